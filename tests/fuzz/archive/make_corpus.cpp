// Writes the seed corpus of the archive fuzz target: small archives of each
// format version made by the archive library itself, with raw, compressed and
// single-sector files, a removed file, and compressed tables.
#include "vessa/ArchiveFiles.h"

#include <cstdio>
#include <string>

using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

bool Empty(const std::string& path, uint16_t version, bool compressedTables)
{
    VsaHeader header{};
    header.version = version;
    header.sectorSizeShift = 0; // 512-byte sectors keep the seeds small
    header.hashTableEntries = 4;
    const uint32_t headerSize = HeaderSizeForVersion(version);
    const auto hash = EncodeHashTable(EmptyHashTable(4), compressedTables);
    header.SetHashTablePos(headerSize);
    header.SetBlockTablePos(headerSize + hash.size());
    header.SetArchiveSize(headerSize + hash.size());
    uint8_t bytes[HEADER_SIZE_V3];
    uint32_t written = 0;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || !WriteHeader(header, bytes, &written))
        return false;
    std::fwrite(bytes, 1, written, out);
    std::fwrite(hash.data(), 1, hash.size(), out);
    return std::fclose(out) == 0;
}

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
    for (uint16_t version = 0; version <= 3; ++version)
    {
        const std::string path = std::string(argv[1]) + "/v" + std::to_string(version) + ".vsa";
        if (!Empty(path, version, version % 2 == 1))
            return 1;
        uint32_t handle = 0;
        if (!OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_WRITE_PERMISSION | SFILE_ARCHIVE_KEEP_CRC | SFILE_ARCHIVE_KEEP_MD5,
                         &handle) ||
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
