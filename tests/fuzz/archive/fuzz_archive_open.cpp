// A random archive file: opened, its list of names read, and every listed
// file loaded whole. Nothing may crash or hang, and nothing is allocated by
// a size the file states beyond what the file holds.
#include "vessa/ArchiveFiles.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace System_SFile;
    static const std::string path = "fuzz_archive_" + std::to_string(::getpid()) + ".vsa";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    State().options.noRetry = 1;
    uint32_t handle = 0;
    if (OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_EXTENDED_TABLES, &handle))
    {
        Archive* archive = GetArchivePtr(handle, true);
        for (const std::string& name : ListedNames(archive))
        {
            std::vector<uint8_t> bytes;
            uint64_t loaded = 0;
            SFileLoadFile(handle, name.c_str(), &bytes, &loaded, 1, 0);
        }
        CloseArchiveInternal(archive);
        CloseArchive(handle);
    }
    ::unlink(path.c_str());
    return 0;
}
