// Random bytes through the core's UTF-8 and UTF-16 conversions, as file
// names and texts from disk reach them: bounded and terminated input, small
// and large output buffers. Nothing may be read or written out of bounds, and
// no ASCII character may come out of bytes that were not ASCII (overlong
// forms such as C0 AF must not spell '/').
#include <Tavrenik/Sys/String.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    for (size_t units : {size_t{1}, size_t{3}, size + 1, 2 * size + 2}) {
        std::vector<char16_t> wide(units);
        size_t written = 0, consumed = 0;
        Tavrenik::String::ConvertUTF8toUTF16(wide.data(), wide.size(), text, static_cast<int32_t>(size), &written,
                                             &consumed);
        if (written > units || consumed > size)
            abort();
        size_t asciiIn = 0, asciiOut = 0;
        for (size_t i = 0; i < consumed; ++i)
            asciiIn += data[i] != 0 && data[i] < 0x80;
        for (size_t i = 0; i < written; ++i)
            asciiOut += wide[i] != 0 && wide[i] < 0x80; // a written terminator is not counted
        if (asciiOut > asciiIn)
            abort();
        std::vector<char> back(4 * written + 4);
        size_t backWritten = 0;
        Tavrenik::String::ConvertUTF16toUTF8(back.data(), back.size(), wide.data(), static_cast<int32_t>(written),
                                             &backWritten, nullptr);
        if (backWritten > back.size())
            abort();
    }
    // The same bytes as terminated input.
    std::vector<char> terminated(text, text + size);
    terminated.push_back('\0');
    std::vector<char16_t> wide(size + 1);
    Tavrenik::String::ConvertUTF8toUTF16(wide.data(), wide.size(), terminated.data(), -1, nullptr, nullptr);
    return 0;
}
