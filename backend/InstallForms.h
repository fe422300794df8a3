// The JSON texts that the backend posts to the agent's install form: start an
// install from the install data, the player's install ticket, a changed
// folder, the installer data archive, and the languages. Every text put into
// them is escaped as a JSON string, so that no outside text can add members.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Ostrane::InstallForm
{

// The bodies are formatted into one buffer of this size; longer ones are cut.
constexpr size_t BodyBufferSize = 8192;

// A text as the inside of a JSON string: '"' and '\' get a backslash, control
// characters their short escape or \u00XX; every other byte stays.
std::string EscapeText(const std::string& text);
// A folder: every backslash turned into a forward slash, then escaped.
std::string FolderText(const std::string& folder);

std::string BlobBody(int processId, const std::string& uid, const std::string& installDataAddress);
// The ticket's "target_dir", "target_language" (the quoted, comma-separated
// list) and "replace_install"; a missing key counts as empty.
std::string TicketBody(int processId, const std::string& uid, const std::map<std::string, std::string>& ticket);
std::string FolderBody(const std::string& uid, const std::string& folder, bool replaceInstall);
std::string ArchiveBody(const std::string& uid, const std::string& archivePath);
std::string LanguageBody(const std::string& uid, const std::vector<std::string>& languages);

} // namespace Ostrane::InstallForm
