// Writes the seed corpus of the archive fuzz target: small archives of each
// format version made by the archive library itself, with raw, compressed and
// single-sector files, a removed file, and compressed tables.
#include "vessa/ArchiveFiles.h"

#include "archive/ArchiveFixture.h"

#include <cstdio>
#include <string>

using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

bool Put(uint32_t handle, const char* name, const std::string& text, uint32_t flags)
{
    std::unique_ptr<SFile> file;
    return SFileCreateFile(handle, name, text.size(), flags, &file) &&
           (text.empty() || SFileWriteFile(file.get(), text.data(), static_cast<uint32_t>(text.size()))) &&
           SFileCloseFile(std::move(file));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    std::string repeated;
    for (int i = 0; i < 60; ++i)
        repeated += "a line of text that repeats\n";
    int made = 0;
    // Versions 0 to 3, and version 3 with per-chunk digests.
    for (uint16_t seed = 0; seed <= 4; ++seed)
    {
        const uint16_t version = seed == 4 ? 3 : seed;
        const uint32_t chunk = seed == 4 ? 256 : 0;
        const std::string path = std::string(argv[1]) + "/v" + std::to_string(version) + (chunk ? "c" : "") + ".vsa";
        // 512-byte sectors keep the seeds small.
        const uint32_t handle = ArchiveTest::OpenBytes(
            path,
            ArchiveTest::BuildArchive({}, {.version = version, .rawChunkSize = chunk, .hashCount = 4, .compressTables = version % 2 == 1,
                                           .sectorShift = 0})
                .bytes,
            SFILE_ARCHIVE_WRITE_PERMISSION | SFILE_ARCHIVE_KEEP_CRC | SFILE_ARCHIVE_KEEP_MD5);
        if (handle == 0 ||
            !Put(handle, "raw.txt", "plain bytes", 0) || !Put(handle, "dir\\packed.txt", repeated, VSA_COMPRESSED_SCOMP) ||
            !Put(handle, "single.txt", repeated, VSA_COMPRESSED_SCOMP | VSA_FILE_SINGLESECTOR) ||
            !Put(handle, "empty.txt", "", 0) || !Put(handle, "gone.txt", "removed", 0) ||
            !SFileRemoveFile(handle, "gone.txt") || !CloseArchive(handle))
            return 1;
        ++made;
    }
    std::printf("%d seed archives\n", made);
    return 0;
}
