// The registry of named core subsystems: records, name pool, hash table and
// dependency links in fixed static arrays, the cycle check and the shut-down
// pass that runs each subsystem's shut-down after its last user has gone.
#include "Tavrenik/Sys/Using.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/String.h"

namespace Tavrenik::Using
{
namespace
{
constinit Registry s_global;

void Report(const char* expression, const char* message, int line)
{
    Debug::AssertMessage(expression, message, __FILE__, line);
}
} // namespace

void EmptyShutdown() {}

uint32_t HashName(const char* name)
{
    uint32_t h = 16777619u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name ? name : ""); *p; ++p)
        h = (h ^ *p) * 16777619u;
    return h == 0 ? 1 : h;
}

int Registry::LookupBucket(uint32_t hash) const
{
    int bucket = static_cast<int>(hash & (HASH_SIZE - 1));
    for (int probe = 0; probe < HASH_SIZE; ++probe)
    {
        const HashEntry& entry = m_hash[bucket];
        if (entry.hash == 0)
            return -1;
        if (entry.hash == hash)
            return bucket;
        bucket = (bucket + 1) & (HASH_SIZE - 1);
    }
    return -1;
}

UseRecord* Registry::Find(const char* name)
{
    if (!name)
        name = "";
    const uint32_t hash = HashName(name);
    const int bucket = LookupBucket(hash);
    int16_t id;
    if (bucket >= 0)
    {
        id = static_cast<int16_t>(m_hash[bucket].id);
    }
    else
    {
        // Every limit is checked before anything is taken, so a refused name
        // leaves the registry as it was.
        if (!(m_nextUsingID < USING_MAX))
        {
            Report("s_NextUsingID < USING_MAX", "", __LINE__);
            return nullptr;
        }
        const int length = static_cast<int>(String::Length(name));
        if (!(m_namesTail + length + 1 <= STRINGPOOL_SIZE))
        {
            Report("s_UsingNamesTail + String::Length(name) + 1 - s_UsingNames <= STRINGPOOL_SIZE", "",
                   __LINE__);
            return nullptr;
        }
        if (!(m_used < HASH_SIZE))
        {
            Report("m_used < HASH_SIZE", "", __LINE__);
            return nullptr;
        }
        id = m_nextUsingID++;
        char* stored = m_names + m_namesTail;
        for (int i = 0; i < length; ++i)
            stored[i] = name[i];
        stored[length] = '\0';
        m_namesTail += length + 1;

        UseRecord& record = m_use[id];
        record.name = stored;
        record.id = id;
        record.users = 0;
        record.shutdown = &EmptyShutdown;
        record.dependCount = 0;
        record.depends = nullptr;

        int free = static_cast<int>(hash & (HASH_SIZE - 1));
        while (m_hash[free].hash != 0)
            free = (free + 1) & (HASH_SIZE - 1);
        m_hash[free].hash = hash;
        m_hash[free].id = static_cast<uint16_t>(id);
        ++m_used;
    }
    UseRecord* record = &m_use[id];
    // Lookup compares hashes only: two names with one hash are reported here.
    if (!String::Equal(name, record->name))
        Report("String::Equal(name, use[ID].name)", "", __LINE__);
    return record;
}

void Registry::Declare(int16_t id)
{
    uint32_t onPath = 0;
    uint32_t visited = 0;
    CheckCycles(id, onPath, visited);
}

void Registry::CheckCycles(int16_t id, uint32_t& onPath, uint32_t& visited)
{
    if (id < 0 || id >= m_nextUsingID)
        return;
    const uint32_t bit = 1u << id;
    if (onPath & bit)
    {
        char message[STRINGPOOL_SIZE + 32];
        String::Format(message, sizeof(message), "Cycle involving %s\n", m_use[id].name);
        Report("false", message, __LINE__);
        return;
    }
    if (visited & bit)
        return;
    visited |= bit;
    onPath |= bit;
    for (const Depend* link = m_use[id].depends; link; link = link->next)
        CheckCycles(static_cast<int16_t>(link->id), onPath, visited);
    onPath &= ~bit;
}

void Registry::AddDependency(const char* name, const char* dependsOn)
{
    UseRecord* record = Find(name);
    UseRecord* target = Find(dependsOn);
    if (!record || !target)
        return;
    Depend** tail = &record->depends;
    for (; *tail; tail = &(*tail)->next)
    {
        if ((*tail)->id == static_cast<uint16_t>(target->id))
            return;
    }
    // Checked before the counts grow: a link that cannot be kept would leave
    // the target with a user that never goes away.
    if (!(m_dependsCount < DEPENDS_MAX))
    {
        Report("s_dependsCount < DEPENDS_MAX", "", __LINE__);
        return;
    }
    ++record->dependCount;
    ++target->users;
    Depend* link = &m_depends[m_dependsCount++];
    link->id = static_cast<uint16_t>(target->id);
    link->next = nullptr;
    *tail = link;
    Declare(record->id);
}

void Registry::Process()
{
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (int bucket = 0; bucket < HASH_SIZE; ++bucket)
        {
            if (m_hash[bucket].hash == 0)
                continue;
            UseRecord& record = m_use[m_hash[bucket].id];
            if (!record.shutdown || record.users > 0)
                continue;
            // Cleared before the call, so a shut-down that releases uses of its
            // own (and so runs this pass again) cannot run twice.
            ShutdownFunction shutdown = record.shutdown;
            record.shutdown = nullptr;
            shutdown();
            for (const Depend* link = record.depends; link; link = link->next)
                --m_use[link->id].users;
            record.depends = nullptr;
            record.dependCount = 0;
            changed = true;
        }
    }
}

UseRecord* Registry::AddUse(const char* name)
{
    UseRecord* record = Find(name);
    if (!record)
        return nullptr;
    ++record->users;
    Declare(record->id);
    return record;
}

void Registry::ReleaseUse(UseRecord* record)
{
    if (!record)
        return;
    --record->users;
    Process();
}

UseRecord* Registry::Register(const char* name, ShutdownFunction shutdown, const char* const* dependsOn,
                              size_t dependsCount, const DependencyLink* further, size_t furtherCount)
{
    UseRecord* record = AddUse(name);
    if (!record)
        return nullptr;
    if (shutdown)
        record->shutdown = shutdown;
    for (size_t i = 0; i < dependsCount; ++i)
    {
        if (dependsOn[i])
            AddDependency(name, dependsOn[i]);
    }
    for (size_t i = 0; i < furtherCount; ++i)
    {
        if (further[i].name && further[i].dependsOn)
            AddDependency(further[i].name, further[i].dependsOn);
    }
    return record;
}

UseRecord* Registry::Register(const char* name, ShutdownFunction shutdown,
                              std::initializer_list<const char*> dependsOn,
                              std::initializer_list<DependencyLink> further)
{
    return Register(name, shutdown, dependsOn.begin(), dependsOn.size(), further.begin(), further.size());
}

bool Registry::SetShutdown(const char* name, ShutdownFunction shutdown)
{
    UseRecord* record = Find(name);
    if (!record || !record->shutdown || !shutdown)
        return false;
    record->shutdown = shutdown;
    return true;
}

const UseRecord* Registry::Record(int16_t id) const
{
    return id >= 0 && id < m_nextUsingID ? &m_use[id] : nullptr;
}

const UseRecord* Registry::Lookup(const char* name) const
{
    const int bucket = LookupBucket(HashName(name));
    return bucket < 0 ? nullptr : &m_use[m_hash[bucket].id];
}

Registry& Global()
{
    return s_global;
}

UseRecord* Find(const char* name)
{
    return s_global.Find(name);
}
void Declare(int16_t id)
{
    s_global.Declare(id);
}
void CheckCycles(int16_t id, uint32_t& onPath, uint32_t& visited)
{
    s_global.CheckCycles(id, onPath, visited);
}
void AddDependency(const char* name, const char* dependsOn)
{
    s_global.AddDependency(name, dependsOn);
}
void Process()
{
    s_global.Process();
}
UseRecord* AddUse(const char* name)
{
    return s_global.AddUse(name);
}
void ReleaseUse(UseRecord* record)
{
    s_global.ReleaseUse(record);
}

Registration::Registration(const char* name, ShutdownFunction shutdown,
                           std::initializer_list<const char*> dependsOn,
                           std::initializer_list<DependencyLink> further)
    : m_record(s_global.Register(name, shutdown, dependsOn, further))
{
}

Registration::~Registration()
{
    s_global.ReleaseUse(m_record);
}

Use::Use(const char* name) : m_record(s_global.AddUse(name)) {}

Use::~Use()
{
    s_global.ReleaseUse(m_record);
}

namespace Startup
{

UseRecord* StartItem(Registry& registry, const ItemInfo& item, ShutdownFunction shutdown)
{
    if (item.kind == Kind::Object || !item.name)
        return nullptr;
    size_t count = 0;
    while (count < sizeof(item.dependsOn) / sizeof(item.dependsOn[0]) && item.dependsOn[count])
        ++count;
    const size_t furtherCount = item.further.name ? 1 : 0;
    return registry.Register(item.name, shutdown, item.dependsOn, count, &item.further, furtherCount);
}

void EndItem(Registry& registry, UseRecord* record)
{
    registry.ReleaseUse(record);
}

} // namespace Startup

} // namespace Tavrenik::Using
