// The per-chunk MD5 digests behind every stored file of an archive with a
// raw chunk size: written behind a file's stored bytes when its writer
// finishes, and checked chunk by chunk (the last chunk over the bytes it
// holds) before a file is read. A chunk that fails is handed to the
// library's chunk error handler, at most three times, until it matches.
#include "vessa/ArchiveFiles.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Util/MD5.h"

#include <cstring>

using namespace Tavrenik::Vessa;

namespace System_SFile
{

uint64_t ChunkDigestsSize(const Archive* archive, uint64_t length)
{
    uint64_t stored = length;
    StoredSizeWithTrailer(length, archive->RawChunkSize(), &stored);
    return stored - length;
}

bool WriteChunkDigests(Archive* archive, uint64_t position, uint64_t length)
{
    const uint32_t chunk = archive->RawChunkSize();
    if (chunk == 0 || length == 0)
        return true;
    std::vector<uint8_t> bytes(chunk), digests;
    for (uint64_t at = 0; at < length; at += chunk)
    {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk, length - at));
        if (!archive->io->ReadAt(archive->archiveOffset + position + at, bytes.data(), n))
            return false;
        uint8_t digest[16];
        Tavrenik::Util::MD5::Compute(digest, bytes.data(), n);
        digests.insert(digests.end(), digest, digest + 16);
    }
    return archive->io->WriteAt(archive->archiveOffset + position + length, digests.data(), digests.size());
}

bool VerifyChunkDigests(Archive* archive, const BlockEntry& entry, const char* name)
{
    const uint32_t chunk = archive->RawChunkSize();
    const uint64_t length = entry.storedSize;
    if (chunk == 0 || length == 0)
        return true;
    const uint64_t count = (length - 1) / chunk + 1;
    const uint64_t start = archive->archiveOffset + entry.dataOffset;
    if (entry.dataOffset > archive->fileSize || length + count * 16 > archive->fileSize - entry.dataOffset)
        return false;
    std::vector<uint8_t> table(count * 16), bytes(chunk);
    if (!archive->io->ReadAt(start + length, table.data(), table.size()))
        return false;
    for (uint64_t index = 0; index < count; ++index)
    {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(chunk, length - index * chunk));
        if (!archive->io->ReadAt(start + index * chunk, bytes.data(), n))
            return false;
        uint8_t digest[16];
        Tavrenik::Util::MD5::Compute(digest, bytes.data(), n);
        uint8_t* expected = table.data() + index * 16;
        for (int attempt = 0; std::memcmp(digest, expected, 16) != 0; ++attempt)
        {
            Tavrenik::Error::PushError(ERROR_FILE_INVALID,
                                       Tavrenik::String::FormatBuffer<512>(
                                           "%s - ValidateBlock fail %d %d %d %d", "System_Vessa::MD5VerifyData::ValidateBlock",
                                           static_cast<int>(index), static_cast<int>(n), static_cast<int>(chunk), attempt)
                                           .c_str(),
                                       0);
            const ChunkErrorHandler handler = State().chunkErrorHandler;
            if (attempt >= 3 || !handler || !handler(archive, name, bytes.data(), length, static_cast<uint32_t>(index), chunk, n, expected))
            {
                Tavrenik::Error::SetLastError(ERROR_FILE_INVALID);
                return false;
            }
            Tavrenik::Util::MD5::Compute(digest, bytes.data(), n);
        }
    }
    return true;
}

} // namespace System_SFile
