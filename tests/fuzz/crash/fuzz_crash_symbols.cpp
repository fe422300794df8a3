// The crash report's symbol lookup in an ELF file image. Input: the address
// to look up (8 bytes, little-endian), then the file's bytes.
#include "system/debug/CrashInternal.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    uint64_t address = 0;
    std::memcpy(&address, data, 8);
    // The report maps files page-aligned; the copy keeps that alignment.
    std::vector<uint64_t> image((size - 8 + 7) / 8 + 1);
    std::memcpy(image.data(), data + 8, size - 8);
    char name[256];
    uint64_t displacement = 0;
    if (Tavrenik::Debug::Crash::FindSymbolInImage(reinterpret_cast<const uint8_t*>(image.data()), size - 8, address,
                                                   name, sizeof(name), &displacement))
    {
        // A found name is terminated within the buffer and the address lies in it.
        if (std::strlen(name) >= sizeof(name) || displacement > address)
            __builtin_trap();
    }
    return 0;
}
