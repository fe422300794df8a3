// The per-chunk MD5 digests behind every stored file of an archive with a
// raw chunk size, written behind a file's stored bytes when its writer
// finishes (reads check them in the MD5-verify layer).
#include "vessa/ArchiveFiles.h"

#include "Tavrenik/Util/MD5.h"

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

} // namespace System_SFile
