// The bounded printf with positional arguments that all formatted text of the
// core goes through. Three passes: parse every conversion and the kind of
// argument it takes, fetch the arguments in position order, then format each
// conversion on its own with the C library's snprintf. A format the grammar
// does not accept gives an empty string, so a wrong length modifier (a single
// 'l', 'h') can never make the C library read an argument of another size.
#include "Tavrenik/Sys/String.h"

#include "PositionalFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Tavrenik::String
{
namespace
{
union ArgValue
{
    int32_t i32;
    int64_t i64;
    double d;
    void* p;
};

constexpr int k_maxNumber = 1 << 20; // digits saturate here; widths above it are refused by snprintf anyway

// UTF-16 text for "%S" (the C library's own %S would read 32-bit units).
std::string Utf8FromUtf16(const char16_t* wide)
{
    std::string text;
    char chunk[256];
    for (;;)
    {
        size_t written = 0, consumed = 0;
        const int32_t result = ConvertUTF16toUTF8(chunk, sizeof(chunk), wide, -1, &written, &consumed);
        if (result == 0)
        {
            text.append(chunk, written - 1);
            return text;
        }
        text.append(chunk, written);
        wide += consumed;
    }
}

// One UTF-16 unit for "%C" as UTF-8.
void Utf8FromUnit(char16_t unit, char (&out)[8])
{
    size_t written = 0;
    ConvertUTF16toUTF8(out, sizeof(out) - 1, &unit, 1, &written, nullptr);
    out[written] = 0;
}

// The precision written in a conversion ("%.5S" gives 5), or -1.
int PrecisionOf(const char* libcFormat)
{
    const char* dot = std::strchr(libcFormat, '.');
    if (!dot)
        return -1;
    int precision = 0;
    for (const char* p = dot + 1; *p >= '0' && *p <= '9'; ++p)
        precision = precision * 10 + (*p - '0');
    return precision;
}

// A precision counts bytes of the UTF-8 text; like C with wide text, a
// character that does not fit whole is left out rather than cut in half.
void CutAtCharacter(std::string& text, int precision)
{
    if (precision < 0 || text.size() <= static_cast<size_t>(precision))
        return;
    size_t end = static_cast<size_t>(precision);
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

// Formats one conversion into out (room bytes of text plus a terminator);
// returns what snprintf returned.
int FormatConversion(char* out, size_t room, const Conversion& conversion, const ArgValue& value)
{
    const size_t bufferSize = room + 1;
    const char* libcFormat = conversion.libcFormat;
    switch (conversion.kind)
    {
        case ArgKind::None:
            return std::snprintf(out, bufferSize, "%%");
        case ArgKind::Int32:
        case ArgKind::Int64:
        {
            const int64_t v = conversion.kind == ArgKind::Int64 ? value.i64 : value.i32;
            if (conversion.type == 'c')
                return std::snprintf(out, bufferSize, libcFormat, static_cast<int>(v));
            if (conversion.type == 'C')
            {
                char unit[8];
                Utf8FromUnit(static_cast<char16_t>(v), unit);
                std::string text = unit;
                CutAtCharacter(text, PrecisionOf(libcFormat));
                return std::snprintf(out, bufferSize, libcFormat, text.c_str());
            }
            if (conversion.kind == ArgKind::Int64)
                return std::snprintf(out, bufferSize, libcFormat, static_cast<long long>(v));
            return std::snprintf(out, bufferSize, libcFormat, value.i32);
        }
        case ArgKind::Double:
            return std::snprintf(out, bufferSize, libcFormat, value.d);
        case ArgKind::Pointer:
            if (conversion.type == 'S')
            {
                if (!value.p)
                    return std::snprintf(out, bufferSize, libcFormat, static_cast<const char*>(nullptr));
                std::string text = Utf8FromUtf16(static_cast<const char16_t*>(value.p));
                CutAtCharacter(text, PrecisionOf(libcFormat));
                return std::snprintf(out, bufferSize, libcFormat, text.c_str());
            }
            return std::snprintf(out, bufferSize, libcFormat, value.p);
    }
    return -1;
}
} // namespace

bool ParseConversion(const char* text, int nextPosition, Conversion& out)
{
    out = Conversion{};
    size_t libcLength = 0;
    out.libcFormat[libcLength++] = '%';
    int number = 0;
    bool inDigits = false;
    size_t digitStart = 0;
    bool wide = false;
    int position = 0;

    for (size_t i = 1;; ++i)
    {
        if (i >= k_maxConversionLength)
            return false;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < ' ' || c > 'x')
            return false;
        if (c >= '0' && c <= '9')
        {
            if (!inDigits)
                digitStart = libcLength;
            inDigits = true;
            number = number * 10 + (c - '0');
            if (number > k_maxNumber)
                number = k_maxNumber;
            out.libcFormat[libcLength++] = static_cast<char>(c);
            continue;
        }
        inDigits = false;
        switch (c)
        {
            case '$':
                if (number < 1 || number > k_maxConversions)
                    return false;
                position = number;
                number = 0;
                libcLength = digitStart; // the "n$" does not reach the C library
                continue;
            case ' ':
            case '#':
            case '+':
            case '-':
            case '.':
                number = 0;
                out.libcFormat[libcLength++] = static_cast<char>(c);
                continue;
            case 'l':
                if (wide || text[i + 1] != 'l')
                    return false;
                wide = true;
                i += 1;
                continue;
            case 'I':
                if (wide || text[i + 1] != '6' || text[i + 2] != '4')
                    return false;
                wide = true;
                i += 2;
                continue;
            case '%':
                if (i != 1)
                    return false;
                out.length = 2;
                out.position = 0;
                out.kind = ArgKind::None;
                out.type = '%';
                out.libcFormat[libcLength++] = '%';
                out.libcFormat[libcLength] = 0;
                return true;
            default:
                break;
        }

        char platformType = static_cast<char>(c);
        switch (c)
        {
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
            case 'c':
            case 'C':
            case 'D':
            case 'O':
            case 'U':
                out.kind = wide ? ArgKind::Int64 : ArgKind::Int32;
                if (c == 'D' || c == 'O' || c == 'U')
                    platformType = static_cast<char>(c + ('a' - 'A'));
                else if (c == 'C')
                    platformType = 's'; // passed as UTF-8 text
                if (wide && c != 'c' && c != 'C')
                {
                    out.libcFormat[libcLength++] = 'l';
                    out.libcFormat[libcLength++] = 'l';
                }
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                if (wide)
                    return false;
                out.kind = ArgKind::Double;
                break;
            case 'p':
            case 'P':
            case 's':
            case 'S':
                if (wide)
                    return false;
                out.kind = ArgKind::Pointer;
                if (c == 'P')
                    platformType = 'p';
                else if (c == 'S')
                    platformType = 's'; // passed as UTF-8 text
                break;
            default:
                return false;
        }
        out.libcFormat[libcLength++] = platformType;
        out.libcFormat[libcLength] = 0;
        out.type = static_cast<char>(c);
        out.length = i + 1;
        out.position = position ? position : nextPosition;
        return out.position >= 1 && out.position <= k_maxConversions;
    }
}

int PositionalFormat(char* dst, size_t size, const char* format, va_list args)
{
    if (!dst || size == 0)
        return 0;
    dst[0] = 0;
    if (!format)
        return 0;

    // 1. Parse.
    Conversion conversions[k_maxConversions];
    size_t offsets[k_maxConversions];
    ArgKind kinds[k_maxConversions + 1] = {};
    int count = 0;
    int maxPosition = 0;
    int nextPosition = 1;
    for (const char* p = format; *p;)
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        if (count == k_maxConversions)
            return 0;
        Conversion& conversion = conversions[count];
        if (!ParseConversion(p, nextPosition, conversion))
            return 0;
        offsets[count++] = static_cast<size_t>(p - format);
        if (conversion.kind != ArgKind::None)
        {
            const int position = conversion.position;
            if (kinds[position] != ArgKind::None && kinds[position] != conversion.kind)
                return 0;
            kinds[position] = conversion.kind;
            if (position > maxPosition)
                maxPosition = position;
            nextPosition = position + 1;
        }
        p += conversion.length;
    }

    // 2. Gather, in position order; a gap in the positions would leave the
    // size of the arguments after it unknown.
    ArgValue values[k_maxConversions + 1];
    va_list list;
    va_copy(list, args);
    for (int position = 1; position <= maxPosition; ++position)
    {
        switch (kinds[position])
        {
            case ArgKind::None:
                va_end(list);
                return 0;
            case ArgKind::Int32:
                values[position].i32 = va_arg(list, int);
                break;
            case ArgKind::Int64:
                values[position].i64 = va_arg(list, long long);
                break;
            case ArgKind::Double:
                values[position].d = va_arg(list, double);
                break;
            case ArgKind::Pointer:
                values[position].p = va_arg(list, void*);
                break;
        }
    }
    va_end(list);

    // 3. Output.
    const size_t limit = size - 1;
    size_t length = 0;
    size_t from = 0;
    auto copyPlain = [&](size_t end)
    {
        while (from < end && length < limit)
            dst[length++] = format[from++];
    };
    for (int k = 0; k < count; ++k)
    {
        copyPlain(offsets[k]);
        const Conversion& conversion = conversions[k];
        const size_t room = limit - length;
        const int n = FormatConversion(dst + length, room, conversion,
                                       values[conversion.kind == ArgKind::None ? 0 : conversion.position]);
        if (n < 0)
        {
            dst[0] = 0;
            return 0;
        }
        length += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
        from = offsets[k] + conversion.length;
    }
    copyPlain(std::strlen(format));
    dst[length] = 0;
    return static_cast<int>(length);
}

int VFormat(char* dst, size_t size, const char* format, va_list args)
{
    if (!dst || size == 0)
        return 0;
    const int result = PositionalFormat(dst, size, format, args);
    dst[size - 1] = 0;
    return result;
}

int Format(char* dst, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = VFormat(dst, size, format, args);
    va_end(args);
    return result;
}

char* Printf1024(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VFormat(buffer, 1024, format, args);
    va_end(args);
    return buffer;
}

int FormatOne(char* dst, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(dst, dst ? size : 0, format ? format : "", args);
    va_end(args);
    if (dst && size > 0)
        dst[size - 1] = 0;
    return needed;
}

} // namespace Tavrenik::String
