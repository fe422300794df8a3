// Version quads: parsing with overflow and trailing-text checks, comparison
// and printing.
#include "Shared/Version/Quad.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/String.h>

#include <cctype>
#include <cstdio>

namespace Version
{

namespace
{

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads one number as scanf's "%d" does (blanks, an optional sign, at least
// one digit) into *value; false when there is none or it does not fit 32 bits.
bool ReadNumber(const char*& text, int32_t* value)
{
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    int64_t number = 0;
    while (*p >= '0' && *p <= '9')
    {
        number = number * 10 + (*p++ - '0');
        if (number > int64_t{INT32_MAX} + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT32_MAX || number < INT32_MIN)
        return false;
    *value = static_cast<int32_t>(number);
    text = p;
    return true;
}

} // namespace

Quad::Quad() : m_parts{-1, -1, -1, -1} {}

Quad::Quad(int32_t part0, int32_t part1, int32_t part2, int32_t part3) : m_parts{part0, part1, part2, part3} {}

Quad::Quad(const Quad& other) : Quad()
{
    *this = other;
}

Quad& Quad::operator=(const Quad& other)
{
    for (int i = 0; i < Size(); ++i)
        m_parts[i] = other[i];
    return *this;
}

int32_t Quad::operator[](int index) const
{
    if (index < 0)
    {
        Tavrenik::Debug::AssertMessage("index >= 0", "", __FILE__, __LINE__);
        return -1;
    }
    if (index >= Size())
    {
        Tavrenik::Debug::AssertMessage("index < Size()", "", __FILE__, __LINE__);
        return -1;
    }
    return m_parts[index];
}

Quad Quad::Parse(const char* text)
{
    if (text == nullptr || *text == '\0')
        return Quad();
    int32_t parts[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
        {
            if (*p != '.')
                return Quad();
            ++p;
        }
        if (!ReadNumber(p, &parts[i]) || parts[i] < 0)
            return Quad();
    }
    while (IsBlank(*p))
        ++p;
    if (*p != '\0')
        return Quad();
    return Quad(parts[0], parts[1], parts[2], parts[3]);
}

int Quad::Compare(const Quad& a, const Quad& b)
{
    for (int i = 0; i < Size(); ++i)
    {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

Tavrenik::Memory::String Quad::ToString() const
{
    Tavrenik::Memory::String text;
    char buffer[1024];
    for (int i = 0; i < Size(); ++i)
    {
        Tavrenik::String::Format(buffer, sizeof(buffer), "%d", (*this)[i]);
        if (i > 0)
            text += '.';
        text += buffer;
    }
    return text;
}

} // namespace Version
