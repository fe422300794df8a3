// Stored units through Decompress, as sectors and tables of an archive reach
// it: the first 4 bytes give the expected plain size (at most 1 MiB), the
// rest is the unit, whose first byte is the method byte. The method decoders
// also get the bytes directly. Nothing may be read or written out of bounds.
#include "Tavrenik/Storage/SComp.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t expected;
    std::memcpy(&expected, data, 4);
    expected &= (1u << 20) - 1;
    const uint8_t* unit = data + 4;
    const uint32_t unitSize = static_cast<uint32_t>(size - 4);
    std::vector<uint8_t> out(expected + 1);
    uint32_t plain = expected;
    System_SComp::Decompress(out.data(), &plain, unit, unitSize);
    if (unitSize > 1)
    {
        using Decoder = bool (*)(void*, uint32_t*, const void*, uint32_t);
        for (Decoder decoder : {Decoder(System_SComp::SparseDecompress), Decoder(System_SComp::ImplodeDecompress),
                                Decoder(System_SComp::LzmaDecompress), Decoder(System_SComp::ZlibDecompress)})
        {
            uint32_t room = expected;
            decoder(out.data(), &room, unit + 1, unitSize - 1);
        }
    }
    return 0;
}
