// Header values from the network through the URL client's Content-Length
// parser: any bytes of any length. The answer must be what a strict reading
// gives: a whole decimal number within 64 bits (blanks around it), else 0.
#include "system/url/Request.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const uint64_t value = Tavrenik::URL::ParseContentLength(text.data(), text.size());

    // The same reading written plainly, for comparison.
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t\r\n");
    uint64_t expected = 0;
    if (begin != std::string::npos && end != std::string::npos && begin <= end)
    {
        const std::string digits = text.substr(begin, end - begin + 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos)
        {
            errno = 0;
            char* stop = nullptr;
            const unsigned long long parsed = std::strtoull(digits.c_str(), &stop, 10);
            if (errno == 0 && *stop == '\0')
                expected = parsed;
        }
    }
    if (value != expected)
        abort();
    return 0;
}
