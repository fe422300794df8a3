// Hooks of the log for its own tests: a replaceable tick clock, one
// housekeeping pass on demand, and the path a file name would get.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavrenik::Log::Testing
{

// The millisecond tick clock of the log's file times; null restores the core
// tick clock. Returns the previous source.
using TickSource = uint32_t (*)();
TickSource SetTickSource(TickSource source);

// Runs one housekeeping pass now (what the log thread does every 5 s).
void RunHousekeeping();

// The path that an entry of the class to `name` writes to (created when
// `create`); false when no path can be built.
bool BuildFilePath(uint32_t logClass, const char* name, char* path, size_t size, bool create);

} // namespace Tavrenik::Log::Testing
