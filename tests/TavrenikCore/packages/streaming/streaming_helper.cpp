// A helper program for the streaming tests, so that a second process and a
// real exit can be observed:
//   leak N                      takes N pool chunks and returns from main with
//                               a handler that prints each assertion
//   open PATH SIZE ID           opens the partial file and prints
//                               "readonly=0|1"
#include "streaming/PartialFile.h"
#include "streaming/StorageSystem.h"

#include "Tavrenik/Sys/Debug.h"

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
    return 1;
}
