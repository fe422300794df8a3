// The room of the per-chunk MD5 digests behind every stored file of an
// archive with a raw chunk size (the MD5-verify layer writes and checks
// them).
#include "vessa/ArchiveFiles.h"

using namespace Tavrenik::Vessa;

namespace System_SFile
{

uint64_t ChunkDigestsSize(const Archive* archive, uint64_t length)
{
    uint64_t stored = length;
    StoredSizeWithTrailer(length, archive->RawChunkSize(), &stored);
    return stored - length;
}

} // namespace System_SFile
