// A partial file's bytes from disk, as a later run finds them: the trailer
// and bit field are read by the same opener the streaming layer uses, then
// the opened file answers range questions and reads. The logical size comes
// from the trailer (or the input's length), as a manifest would give it.
#include "streaming/PartialFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One folder for every run (in memory where there is such a folder: the
// header write flushes), one file name per process.
const std::string& FilePath()
{
    static const std::string path = [] {
        std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/tavrenik-fuzz-partial" : "/tmp/tavrenik-fuzz-partial";
        mkdir(folder.c_str(), 0700);
        return folder + "/file-" + std::to_string(getpid()) + ".bin";
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Tavrenik::Storage;
    if (size > (1u << 20))
        return 0;
    PartialFile::SetRetrySleep([](uint32_t) {});
    const std::string& path = FilePath();
    if (FILE* out = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    uint64_t logical = size;
    uint32_t id = 0;
    if (size >= k_trailerSize)
    {
        Trailer trailer{};
        ParseTrailer(data + size - k_trailerSize, trailer);
        if (trailer.logicalSize <= (1u << 20))
            logical = trailer.logicalSize;
        id = trailer.contentId;
    }
    if (auto partial = PartialFile::Open(nullptr, path.c_str(), logical, id))
    {
        Range run{};
        partial->FirstMissingRun(0, static_cast<int64_t>(logical), run);
        partial->GetLocalBytes();
        partial->IsComplete();
        partial->LocalBytesInRange(1, static_cast<int64_t>(logical));
        Range range{static_cast<int64_t>(logical / 3), static_cast<int64_t>(logical / 2), 0};
        partial->SkipLocal(range);
        partial->MeasureMissing(range);
        partial->AdjustRange(range);
        std::string buffer(static_cast<size_t>(std::min<uint64_t>(logical, 4096)), '\0');
        partial->Read(buffer.data(), 0, static_cast<int64_t>(buffer.size()));
    }
    unlink(path.c_str());
    return 0;
}
