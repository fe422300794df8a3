// A helper program for the streaming tests, so that a second process and a
// real exit can be observed:
//   leak N                      takes N pool chunks and returns from main with
//                               a handler that prints each assertion
//   open PATH SIZE ID           opens the partial file and prints
//                               "readonly=0|1"
//   stream FOLDER               streams a file from a local manifest in
//                               FOLDER and returns from main with the storage
//                               still running, for the exit's own shut-down
#include "streaming/Manifest.h"
#include "streaming/PartialFile.h"
#include "streaming/StorageSystem.h"

#include "Tavrenik/Storage/Streaming.h"
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/File.h"

#include <string>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void PrintingHandler(const char* expression, const char*, const char*, int)
{
    std::fprintf(stderr, "assertion: %s\n", expression);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "leak") == 0)
    {
        Tavrenik::Debug::SetAssertHandler(&PrintingHandler);
        const auto count = static_cast<uint32_t>(std::atoi(argv[2]));
        const auto handle = Tavrenik::Storage::StorageSystem::Instance().AllocateExact(count);
        std::printf("taken=%u\n", static_cast<unsigned>(handle.m.length));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "open") == 0)
    {
        auto partial = Tavrenik::Storage::PartialFile::Open(nullptr, argv[2], std::strtoull(argv[3], nullptr, 10),
                                                             static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)));
        if (!partial)
            return 2;
        std::printf("readonly=%d\n", partial->IsReadOnly() ? 1 : 0);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "stream") == 0)
    {
        const std::string folder = argv[2];
        if (!Tavrenik::Storage::StartStreaming() ||
            !Tavrenik::Streaming::LoadManifestFile((folder + "/manifest.txt").c_str(), (folder + "/root").c_str()))
            return 3;
        Tavrenik::File::StreamRecord* file = nullptr;
        if (!Tavrenik::File::Open((folder + "/root/file.bin").c_str(), Tavrenik::File::Mode::read, &file))
            return 4;
        char buffer[100];
        const bool read = Tavrenik::File::ReadBytesAt(file, buffer, 20000, sizeof(buffer), 0);
        Tavrenik::File::Close(file);
        std::printf("read=%d\n", read ? 1 : 0);
        return 0;
    }
    return 1;
}
