// Random texts through the version-quad parser, as driver versions and rule
// texts reach it: no overflow, and a valid quad prints back to itself.
#include "Shared/Version/Quad.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Version::Quad quad = Version::Quad::Parse(text.c_str());
    if (Version::Quad::Compare(quad, quad) != 0)
        abort();
    if (quad != Version::Quad())
    {
        for (int i = 0; i < Version::Quad::Size(); ++i)
        {
            if (quad[i] < 0)
                abort();
        }
        const Version::Quad back = Version::Quad::Parse(quad.ToString().c_str());
        if (back != quad)
            abort();
        if (!(Version::Quad() <= quad) || Version::Quad() >= quad)
            abort();
    }
    return 0;
}
