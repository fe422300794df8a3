// Pieces of the process unit that its tests reach directly: the command-line
// text Launch builds and its split back into arguments, the "file://"
// decoding, the write-open probe, and the count of children still watched.
#pragma once

#include <string>
#include <vector>

namespace Tavrenik::Process::Internal
{

// "\"path\"" followed by " arg" per argument line; arguments holding a blank
// or a tab are double-quoted; runs of line breaks are skipped.
std::string BuildCommandLine(const char* path, const char* arguments);

// Blanks (space, tab) separate arguments; double quotes group and are removed.
std::vector<std::string> SplitCommandLine(const char* commandLine);

// Each "%" with two hexadecimal digits becomes that byte; at an incomplete
// escape decoding stops and the rest is kept as it stands.
std::string PercentDecode(const char* text);

// True when opening the existing file for writing answers "text file busy"
// (ETXTBSY), as a running program's file does; other refusals answer false.
bool FileRefusesWriting(const char* path);

// Children started by the core that have not yet been reaped.
size_t WatchedProcessCount();

} // namespace Tavrenik::Process::Internal
