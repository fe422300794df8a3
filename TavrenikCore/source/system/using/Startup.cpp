// The start-up registration table: every item that the core's static
// initialisers make, in the order that fixes the registry's IDs, and the
// static objects that start the items before main and release them at exit in
// the reverse order. The objects are built ahead of every other static
// initialiser (init_priority), so the table's order also holds when another
// module's initialiser reaches the registry early, and they are released after
// every ordinary static object has been destroyed.
//
// The storage package's items stand here with their names and dependencies;
// the core never calls the storage package, which installs their shut-down
// work through InstallShutdown once it is linked in.
#include "Tavrenik/Sys/Using.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Log.h"
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/Thread.h"
#include "Tavrenik/Sys/Time.h"

namespace Tavrenik::Using::Startup
{
namespace
{
constexpr ItemInfo k_table[ItemCount] = {
    {IOStackRecord, Kind::Object, nullptr, {}, {}, true},
    {PatchEmptyStream, Kind::Object, nullptr, {}, {}, true},
    {DeltaReaderTable, Kind::Object, nullptr, {}, {}, true},
    {Vessa,
     Kind::Registration,
     "Tavrenik::Vessa",
     {"Tavrenik::Memory", "Tavrenik::File", "Tavrenik::ThreadLocalStorage", "System_Vessa::IOStackManager"},
     {"Tavrenik::ThreadLocalStorage", "Tavrenik::Memory"},
     true},
    {FileUse, Kind::Use, "Tavrenik::File", {}, {}, false},
    {StoragePool, Kind::Object, nullptr, {}, {}, true},
    {LocalityMap, Kind::Object, nullptr, {}, {}, true},
    {FileUse2, Kind::Use, "Tavrenik::File", {}, {}, false},
    {StorageStatistics, Kind::Object, nullptr, {}, {}, true},
    {BitFieldFactory, Kind::Object, nullptr, {}, {}, true},
    {Debug, Kind::Registration, "Tavrenik::Debug", {}, {"Tavrenik::Memory", "Tavrenik::Debug"}, false},
    {Inode,
     Kind::Registration,
     "Tavrenik::Inode",
     {"Tavrenik::Memory"},
     {"Tavrenik::File", "Tavrenik::Inode"},
     false},
    {File,
     Kind::Registration,
     "Tavrenik::File",
     {"Tavrenik::Memory", "Tavrenik::ThreadLocalStorage"},
     {},
     false},
    {ReadOnlyFilter, Kind::Object, nullptr, {}, {}, false},
    {VessaLock, Kind::Object, nullptr, {}, {}, true},
    {Log, Kind::Registration, "Tavrenik::Log", {"Tavrenik::Time"}, {}, false},
    {Memory, Kind::Use, "Tavrenik::Memory", {}, {}, false},
    {AllocatorStacks, Kind::Registration, "Tavrenik::AllocatorStacks", {"Tavrenik::Memory"}, {}, false},
    {Thread,
     Kind::Registration,
     "Tavrenik::Thread",
     {"Tavrenik::Memory"},
     {"Tavrenik::ThreadLocalStorage", "Tavrenik::Thread"},
     false},
    {ThreadLocalStorage, Kind::Use, "Tavrenik::ThreadLocalStorage", {}, {}, false},
    {Time, Kind::Use, "Tavrenik::Time", {}, {}, false},
    {GlobalUse,
     Kind::Registration,
     "Tavrenik::Using::GlobalUse",
     {"Tavrenik::File", "Tavrenik::Memory"},
     {},
     false},
};

// The core's own shut-down work of an item; null keeps the record's default
// (empty) function.
ShutdownFunction CoreShutdown(int item)
{
    switch (item)
    {
        case Debug:
            return &Tavrenik::Debug::ShutdownCrashReport;
        case Inode:
            return &Tavrenik::Inode::Shutdown;
        case File:
            return &Tavrenik::File::ShutdownAtExit;
        case Log:
            return &Tavrenik::Log::Shutdown;
        case Memory:
            return &Tavrenik::Memory::Shutdown;
        case Thread:
            return &Tavrenik::Thread::Shutdown;
        case ThreadLocalStorage:
            return &Tavrenik::ThreadLocalStorage::Shutdown;
        case Time:
            return &Tavrenik::Time::Shutdown;
        case AllocatorStacks:
        case GlobalUse:
            return &EmptyShutdown;
        default:
            return nullptr;
    }
}

// Runs at an item's start, after its registration.
void CoreStartWork(int item)
{
    switch (item)
    {
        case ReadOnlyFilter:
            Tavrenik::File::SetupReadOnlyLayer();
            break;
        case Thread:
            Tavrenik::Thread::InitRegistry();
            break;
        default:
            break;
    }
}

// Shut-down work of the storage package's object items, installed later;
// constant-initialised, so an installation made by an initialiser that runs
// before this file's is kept.
constinit ShutdownFunction s_objectExitWork[ItemCount + 1] = {};
constinit bool s_released[ItemCount + 1] = {};

class Item
{
public:
    explicit Item(int order) : m_order(order)
    {
        m_record = StartItem(Global(), k_table[order - 1], CoreShutdown(order));
        CoreStartWork(order);
    }
    ~Item()
    {
        s_released[m_order] = true;
        if (ShutdownFunction work = s_objectExitWork[m_order])
        {
            s_objectExitWork[m_order] = nullptr;
            work();
        }
        EndItem(Global(), m_record);
    }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

private:
    int m_order;
    UseRecord* m_record = nullptr;
};

#define TAVRENIK_STARTUP_ITEM(n) Item s_item##n __attribute__((init_priority(101))) (n)
TAVRENIK_STARTUP_ITEM(1);
TAVRENIK_STARTUP_ITEM(2);
TAVRENIK_STARTUP_ITEM(3);
TAVRENIK_STARTUP_ITEM(4);
TAVRENIK_STARTUP_ITEM(5);
TAVRENIK_STARTUP_ITEM(6);
TAVRENIK_STARTUP_ITEM(7);
TAVRENIK_STARTUP_ITEM(8);
TAVRENIK_STARTUP_ITEM(9);
TAVRENIK_STARTUP_ITEM(10);
TAVRENIK_STARTUP_ITEM(11);
TAVRENIK_STARTUP_ITEM(12);
TAVRENIK_STARTUP_ITEM(13);
TAVRENIK_STARTUP_ITEM(14);
TAVRENIK_STARTUP_ITEM(15);
TAVRENIK_STARTUP_ITEM(16);
TAVRENIK_STARTUP_ITEM(17);
TAVRENIK_STARTUP_ITEM(18);
TAVRENIK_STARTUP_ITEM(19);
TAVRENIK_STARTUP_ITEM(20);
TAVRENIK_STARTUP_ITEM(21);
TAVRENIK_STARTUP_ITEM(22);
#undef TAVRENIK_STARTUP_ITEM
} // namespace

const ItemInfo* Table()
{
    return k_table;
}

bool InstallShutdown(int item, ShutdownFunction shutdown)
{
    if (item < 1 || item > ItemCount || !shutdown)
        return false;
    const ItemInfo& info = k_table[item - 1];
    if (!info.storage || s_released[item])
        return false;
    if (info.kind == Kind::Object)
    {
        s_objectExitWork[item] = shutdown;
        return true;
    }
    return Global().SetShutdown(info.name, shutdown);
}

} // namespace Tavrenik::Using::Startup
