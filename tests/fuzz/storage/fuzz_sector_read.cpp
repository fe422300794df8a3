// A stored file read through the archive's sector handlers, as a file of an
// archive reaches them: the first 8 bytes give the file size (at most
// 256 KiB) and the flags' compression and checksum bits and the sector size
// shift; the rest is the stored file (sector offset table, sectors, checksum
// table). The whole file is read, then a few ranges.
#include "../../TavrenikCore/packages/vessa/MemoryArchive.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace System_Vessa;
    using namespace Tavrenik::Vessa;
    if (size < 8)
        return 0;
    uint32_t fileSize, control;
    std::memcpy(&fileSize, data, 4);
    std::memcpy(&control, data + 4, 4);
    fileSize &= (1u << 18) - 1;
    MemoryArchive archive(512u << (control & 3), 0);
    archive.bytes.bytes.assign(data + 8, data + size);
    BlockEntry entry;
    entry.dataOffset = 0;
    entry.storedSize = size - 8;
    entry.fileSize = fileSize;
    entry.flags = VSA_FILE_EXISTS | ((control & 4) ? VSA_COMPRESSED_SCOMP : 0x0100) |
                  ((control & 8) ? VSA_FILE_SINGLESECTOR : 0) | ((control & 16) ? VSA_FILE_SECTOR_CHECKSUMS : 0) |
                  ((control & 32) ? 0x00010000 : 0);
    const uint32_t index = archive.NewEntry(entry.fileSize, entry.flags);
    archive.StoreEntry(index, entry);
    auto file = OpenArchivedFile(&archive, false, "fuzz/file.bin", entry, index, 0);
    if (!file)
        return 0;
    std::vector<uint8_t> out(fileSize + 1);
    uint32_t amount = fileSize;
    StackRead(file->Get(), out.data(), 0, &amount);
    for (uint32_t offset : {1u, 511u, fileSize / 2})
    {
        amount = 700;
        StackRead(file->Get(), out.data(), offset, &amount);
    }
    return 0;
}
