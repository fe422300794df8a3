// Download manifests and the global streaming registry: the servers a
// streamed file may come from (with their time-of-day weights, attempts and
// whether a failure switches them off) and the streamed files and folders by
// canonical path (size, content id, servers, address parts, chunk layout).
//
// A manifest is loaded from a local file (LoadManifestFile) or from a text
// whose origin the caller names (LoadManifestText); "file://" server
// locations are accepted only from a local manifest. Text format, one entry
// a line ('#' starts a comment line):
//   [server <name>]      then location=, timeslotid=, maxretry=, candeactivate=
//   [timeslot <id>]      then start=H:MM (UTC), weight=N
//   [file <path>]        then size=, contentid=, servers=a,b, address=,
//                        address2=, chunksize=, partsize=
//   [folder <path>]      a streamed folder (an item of size 0)
// Paths are relative to the streaming root and must stay under it.
#pragma once

#include "Tavrenik/Storage/Streaming.h"
#include "Tavrenik/Sys/Allocator_STL.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace Tavrenik::Streaming::Manifests
{

class ManifestItem
{
public:
    Memory::String name;

    virtual bool SetAttribute(const char* attribute, const char* value);
    virtual ~ManifestItem();
};

struct TimeSlot
{
    int64_t start; // core time of a time of day on 2000-01-01
    uint32_t weight;
};

class ServerItem : public ManifestItem
{
public:
    ServerItem();

    Memory::String location;
    Memory::Vector<Memory::String> timeSlotIds;
    Memory::Vector<TimeSlot> timeSlots; // ordered by start
    uint32_t selectionCount = 0;
    uint32_t canDeactivate = 0;
    uint32_t maxAttempts = 5;
    uint32_t active = 1;

    bool SetAttribute(const char* attribute, const char* value) override;
};

// A streamed file (size above 0) or folder (size 0).
struct FileItem
{
    Memory::String canonicalPath; // map key only
    Memory::String realPath;      // the path as it is opened
    uint64_t size = 0;
    uint32_t contentId = 0;
    Memory::Vector<Memory::String> servers;
    Memory::String address;  // first address part, after the server's location
    Memory::String address2; // second address part
    bool chunked = false;
    uint32_t chunkSize = 0;
    uint64_t partSize = 0;
};

// "H:MM" to the core time of that time of day on 2000-01-01; false when it
// is not a time of day.
bool ParseTimeOfDay(const char* text, int64_t& out);

} // namespace Tavrenik::Streaming::Manifests

namespace Tavrenik::Streaming
{

class ManifestRandomNumberGenerator
{
public:
    ManifestRandomNumberGenerator();
    virtual ~ManifestRandomNumberGenerator() = default;
    // A number below n (n above 0).
    virtual uint32_t Random(uint32_t n);
};

// The global streaming registry: one lock guards every map, the servers'
// counters and flags, and the generator.
struct StreamingRegistry
{
    uint32_t word = 0;
    Memory::Map<Memory::String, Manifests::ServerItem> servers; // by name
    Memory::Map<Memory::String, Manifests::FileItem> items;     // by canonical path
    std::unique_ptr<ManifestRandomNumberGenerator> generator;
};

// The registry's lock and the registry (created on first use when asked).
std::recursive_mutex& RegistryLock();
StreamingRegistry* GetRegistry(bool create);
void DestroyRegistry();
// Replaces the generator (tests inject their own).
void SetRandomNumberGenerator(std::unique_ptr<ManifestRandomNumberGenerator> generator);

// Adds a manifest's servers and items to the registry; nothing is added when
// any line is refused. `error` (when given) receives the reason.
bool LoadManifestText(const char* text, size_t length, const char* streamingRoot, bool localOrigin,
                      Memory::String* error = nullptr);

// Whether text begins with prefix, letters compared without case.
bool StartsWithNoCase(const Memory::String& text, const char* prefix);

// A copy of the item at a canonical path.
bool FindItem(const char* canonicalPath, Manifests::FileItem& out);

// Names of the registry's files (size above 0) or folders (size 0) that lie
// directly in a folder.
Memory::Vector<Memory::String> ListStreamedFiles(const char* folder);
Memory::Vector<Memory::String> ListStreamedFolders(const char* folder);

} // namespace Tavrenik::Streaming
