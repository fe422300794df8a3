// A small stand-in for the archive library, for the tests of the I/O
// handlers: the archive's file in memory, its block entries, its end of data
// with the append lock and reservations.
#pragma once

#include "vessa/IOHandlers.h"

#include <mutex>
#include <vector>

class MemoryArchive : public System_Vessa::ArchiveStore
{
public:
    explicit MemoryArchive(uint32_t sectorSize = 4096, uint64_t dataStart = 32)
        : space(dataStart), m_sectorSize(sectorSize)
    {
        m_file = System_Vessa::OpenMemoryFile(&bytes);
        bytes.bytes.assign(dataStart, 0);
    }

    uint32_t SectorSize() const override { return m_sectorSize; }
    std::vector<System_SComp::Algorithm> Methods() const override { return methods; }
    System_Vessa::IOStackHandle* ArchiveFile() override { return m_file->Get(); }
    bool IsStreamed() const override { return streamed; }

    bool BeginAppend(const void* owner, uint64_t* end) override { return space.BeginAppend(owner, end); }
    void EndAppend(const void* owner, uint64_t newEnd) override { space.EndAppend(owner, newEnd); }
    uint64_t Reserve(uint64_t size) override { return space.Reserve(size); }
    void ReleaseReserved(uint64_t position, uint64_t reserved, uint64_t used) override
    {
        space.ReleaseReserved(position, reserved, used);
    }
    bool LoadEntry(uint32_t index, Tavrenik::Vessa::BlockEntry* entry) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (index >= entries.size())
            return false;
        *entry = entries[index];
        return true;
    }
    bool StoreEntry(uint32_t index, const Tavrenik::Vessa::BlockEntry& entry) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (index >= entries.size())
            return false;
        entries[index] = entry;
        return true;
    }

    // A new entry for a file of size bytes; returns its index.
    uint32_t NewEntry(uint64_t size, uint32_t flags)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        Tavrenik::Vessa::BlockEntry entry;
        entry.fileSize = size;
        entry.flags = flags;
        entries.push_back(entry);
        return static_cast<uint32_t>(entries.size() - 1);
    }
    Tavrenik::Vessa::BlockEntry Entry(uint32_t index)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return entries[index];
    }
    uint64_t End() const { return space.End(); }

    System_Vessa::MemoryBuffer bytes;
    std::vector<System_SComp::Algorithm> methods;
    bool streamed = false;
    System_Vessa::ArchiveSpace space;

private:
    uint32_t m_sectorSize;
    std::mutex m_lock;
    std::vector<Tavrenik::Vessa::BlockEntry> entries;
    std::unique_ptr<System_Vessa::HandleHolder> m_file;
};
