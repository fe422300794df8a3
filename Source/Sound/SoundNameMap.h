// The sound system's caches: a hash map keyed by sound name without regard
// to letter case. Open addressing with linear probing over a power-of-two
// number of entries; the key hash is FNV-1a over the upper-cased name with
// bit 31 set, so 0 marks an empty entry. Entries are never removed one by
// one; the whole map can be cleared.
#pragma once

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Util/Hash.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Reports a broken map invariant under its own text.
#define SOUND_MAP_CHECK(condition, text)                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            ::Tavrenik::Debug::AssertMessage(text, "", __FILE__, __LINE__);                                  \
    } while (0)

template <class Value> class SoundNameMap
{
public:
    // The value stored under the name, or null.
    Value* Find(const char* name)
    {
        if (m_entries.empty())
            return nullptr;
        const uint32_t hash = HashOf(name);
        const size_t mask = m_entries.size() - 1;
        for (size_t i = hash & mask, probes = 0; probes < m_entries.size(); i = (i + 1) & mask, ++probes)
        {
            Entry& entry = m_entries[i];
            if (entry.hash == 0)
                return nullptr;
            if (entry.hash == hash && SameName(entry.key.c_str(), name))
                return &entry.value;
        }
        return nullptr;
    }

    // Stores a value under a name that is not in the map yet.
    Value& Insert(const char* name, Value value)
    {
        if (m_entries.empty() || m_used * 4 >= m_entries.size() * 3)
            Grow(std::max<size_t>(m_entries.size() * 2, 8));
        SOUND_MAP_CHECK(m_used < m_entries.size(), "m_used < m_capacity");
        const uint32_t hash = HashOf(name);
        const size_t mask = m_entries.size() - 1;
        size_t i = hash & mask;
        bool found = false;
        while (m_entries[i].hash != 0)
        {
            found = found || (m_entries[i].hash == hash && SameName(m_entries[i].key.c_str(), name));
            i = (i + 1) & mask;
        }
        SOUND_MAP_CHECK(!found, "!found");
        m_entries[i].hash = hash;
        m_entries[i].key = name;
        m_entries[i].value = std::move(value);
        ++m_used;
        return m_entries[i].value;
    }

    size_t Size() const { return m_used; }
    size_t Capacity() const { return m_entries.size(); }

    template <class Function> void ForEach(Function&& function)
    {
        for (Entry& entry : m_entries)
            if (entry.hash != 0)
                function(entry.key.c_str(), entry.value);
    }

    void Clear()
    {
        m_entries.clear();
        m_used = 0;
    }

    static uint32_t HashOf(const char* name) { return HashCStringNoCaseFnv1a(name) | 0x80000000u; }

private:
    struct Entry
    {
        uint32_t hash = 0;
        std::string key;
        Value value{};
    };

    static bool SameName(const char* a, const char* b)
    {
        for (;; ++a, ++b)
        {
            const char ca = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
            const char cb = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
            if (ca != cb)
                return false;
            if (ca == 0)
                return true;
        }
    }

    void Grow(size_t size)
    {
        SOUND_MAP_CHECK(size > 0, "size > 0");
        SOUND_MAP_CHECK(size > m_used, "size > m_used");
        std::vector<Entry> old = std::move(m_entries);
        m_entries.clear();
        m_entries.resize(size);
        const size_t mask = size - 1;
        for (Entry& entry : old)
        {
            if (entry.hash == 0)
                continue;
            size_t i = entry.hash & mask;
            while (m_entries[i].hash != 0)
                i = (i + 1) & mask;
            m_entries[i] = std::move(entry);
        }
    }

    std::vector<Entry> m_entries;
    size_t m_used = 0;
};
