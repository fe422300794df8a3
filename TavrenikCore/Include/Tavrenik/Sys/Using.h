// The registry of named core subsystems. A subsystem is declared by name with
// a shut-down function and the names it depends on; every user holds a use on
// it. When the last use of a subsystem goes away at exit, its shut-down runs
// and it gives up its uses of its dependencies, so subsystems shut down after
// everything that uses them and before everything they use.
//
// The registry lives wholly in static storage (no heap) and is constant-
// initialised, so it works before the allocator exists and after it is gone.
// It has no lock: it is used on the main thread during static initialisation
// and at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Tavrenik::Using
{

// Limits (asserted under these names).
inline constexpr int USING_MAX = 32;         // records
inline constexpr int STRINGPOOL_SIZE = 1024; // bytes of names
inline constexpr int DEPENDS_MAX = 128;      // dependency links
inline constexpr int HASH_SIZE = 64;         // hash entries

using ShutdownFunction = void (*)();

// The default shut-down function of a record: does nothing.
void EmptyShutdown();

// One dependency link: the record depended on.
struct Depend
{
    uint16_t id;
    Depend* next;
};

// Record use[ID].
struct UseRecord
{
    const char* name; // in the name pool
    int16_t id;
    int16_t users;
    ShutdownFunction shutdown; // EmptyShutdown by default; null once it has run
    uint16_t dependCount;
    Depend* depends; // singly linked, in the order added
};

struct HashEntry
{
    uint32_t hash; // 0 = empty
    uint16_t id;
};

// FNV-style name hash starting at the FNV prime; never 0.
uint32_t HashName(const char* name);

// A pair "name depends on dependsOn" added beside a registration's own list.
struct DependencyLink
{
    const char* name;
    const char* dependsOn;
};

// The registry's state. The process has one (Global()); tests make their own.
class Registry
{
public:
    constexpr Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Looks the name up, creating its record on first appearance. Null only
    // when a limit overflowed (after its assertion).
    UseRecord* Find(const char* name);
    // Runs the cycle check from a record.
    void Declare(int16_t id);
    // Depth-first over the dependency links; meeting a record on the current
    // path asserts "Cycle involving <name>". Sets are bit masks of IDs.
    void CheckCycles(int16_t id, uint32_t& onPath, uint32_t& visited);
    // name depends on dependsOn (once per pair).
    void AddDependency(const char* name, const char* dependsOn);
    // The shut-down pass: runs every due shut-down, repeating until none is due.
    void Process();

    // A use: Find, one more user, Declare. Null only after a limit assertion.
    UseRecord* AddUse(const char* name);
    // Drops a use taken by AddUse or Register, then runs the shut-down pass.
    void ReleaseUse(UseRecord* record);
    // A registration: AddUse, then (when shutdown is not null) sets the
    // shut-down function, then AddDependency(name, d) for every d in dependsOn
    // and every further pair.
    UseRecord* Register(const char* name, ShutdownFunction shutdown,
                        std::initializer_list<const char*> dependsOn,
                        std::initializer_list<DependencyLink> further = {});
    UseRecord* Register(const char* name, ShutdownFunction shutdown, const char* const* dependsOn,
                        size_t dependsCount, const DependencyLink* further, size_t furtherCount);
    // Sets a record's shut-down function unless it has already run (false then).
    bool SetShutdown(const char* name, ShutdownFunction shutdown);

    // Inspection (tests and diagnostics).
    int RecordCount() const { return m_nextUsingID; }
    const UseRecord* Record(int16_t id) const;
    const UseRecord* Lookup(const char* name) const; // never creates

private:
    int LookupBucket(uint32_t hash) const; // -1 when absent

    UseRecord m_use[USING_MAX]{};
    int16_t m_nextUsingID = 0;
    char m_names[STRINGPOOL_SIZE]{};
    int m_namesTail = 0;
    Depend m_depends[DEPENDS_MAX]{};
    int m_dependsCount = 0;
    HashEntry m_hash[HASH_SIZE]{};
    int m_used = 0;
};

// The process's registry.
Registry& Global();

// The operations on the process's registry.
UseRecord* Find(const char* name);
void Declare(int16_t id);
void CheckCycles(int16_t id, uint32_t& onPath, uint32_t& visited);
void AddDependency(const char* name, const char* dependsOn);
void Process();
UseRecord* AddUse(const char* name);
void ReleaseUse(UseRecord* record);

// Registration object: declares a subsystem with its shut-down function and
// dependencies at construction; drops its use and runs the shut-down pass at
// destruction. A null shutdown keeps the record's function.
class Registration
{
public:
    Registration(const char* name, ShutdownFunction shutdown,
                 std::initializer_list<const char*> dependsOn = {},
                 std::initializer_list<DependencyLink> further = {});
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    UseRecord* m_record;
};

// A use without a registration: a module that only needs a subsystem.
class Use
{
public:
    explicit Use(const char* name);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    UseRecord* m_record;
};

// ---------------------------------------------------------------------------
// The start-up registration table: the items made by the core's static
// initialisers, in this order (their order fixes the IDs), released at exit in
// the reverse order.
namespace Startup
{

enum Item : int
{
    IOStackRecord = 1,       // archive I/O stack's static record (storage package)
    PatchEmptyStream = 2,    // the patch package's empty input stream (storage package)
    DeltaReaderTable = 3,    // the archive delta reader's table (storage package)
    Vessa = 4,               // "Tavrenik::Vessa" (storage package)
    FileUse = 5,             // use of "Tavrenik::File"
    StoragePool = 6,         // the storage system's pool object (storage package)
    LocalityMap = 7,         // the storage package's locality map (storage package)
    FileUse2 = 8,            // use of "Tavrenik::File"
    StorageStatistics = 9,   // the storage statistics (storage package)
    BitFieldFactory = 10,    // the storage package's bit-field factory (storage package)
    Debug = 11,              // "Tavrenik::Debug"
    Inode = 12,              // "Tavrenik::Inode"
    File = 13,               // "Tavrenik::File"
    ReadOnlyFilter = 14,     // the file stack's read-only filter layer
    VessaLock = 15,          // the archive library's global lock (storage package)
    Log = 16,                // "Tavrenik::Log"
    Memory = 17,             // use of "Tavrenik::Memory", setting its shut-down
    AllocatorStacks = 18,    // "Tavrenik::AllocatorStacks"
    Thread = 19,             // "Tavrenik::Thread" (sets up the thread registry)
    ThreadLocalStorage = 20, // use of "Tavrenik::ThreadLocalStorage", setting its shut-down
    Time = 21,               // use of "Tavrenik::Time", setting its shut-down
    GlobalUse = 22,          // "Tavrenik::Using::GlobalUse"
    ItemCount = 22
};

enum class Kind : uint8_t
{
    Object,       // a static object with no registry record
    Registration, // a named subsystem with dependencies (and a shut-down)
    Use           // a use of a named subsystem
};

struct ItemInfo
{
    int order;
    Kind kind;
    const char* name; // null for Object items
    const char* dependsOn[4];
    DependencyLink further; // {null, null} when none
    bool storage;           // its shut-down work comes from the storage package
};

// The table, ItemCount entries in order.
const ItemInfo* Table();

// Starts an item on a registry (what its static initialiser does); returns
// the record of a named item.
UseRecord* StartItem(Registry& registry, const ItemInfo& item, ShutdownFunction shutdown);
// Releases an item (what its destruction at exit does).
void EndItem(Registry& registry, UseRecord* record);

// The storage package installs the shut-down work of its items through this:
// for a named item it becomes the subsystem's shut-down function, for an
// object item it runs when the item is released at exit. False for an item
// that is not the storage package's or whose work can no longer run.
bool InstallShutdown(int item, ShutdownFunction shutdown);

} // namespace Startup

} // namespace Tavrenik::Using
