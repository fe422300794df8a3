// Bounded string functions on caller-owned buffers, the heap copy, and the
// heap-only byte buffer. Case folding is plain ASCII so that it never depends
// on the C locale (the window side calls setlocale).
#include "Tavrenik/Sys/String.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Memory.h"

#include <cstdint>
#include <cstring>

namespace Tavrenik::String
{
size_t Length(const char* s)
{
    return s ? std::strlen(s) : 0;
}

size_t Copy(char* dst, const char* src, size_t size)
{
    if (!dst || size == 0)
        return 0;
    size_t n = 0;
    if (src)
    {
        while (n < size - 1 && src[n])
        {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = 0;
    return n;
}

size_t Append(char* dst, const char* src, size_t size)
{
    if (!dst)
        return 0;
    const size_t length = ::strnlen(dst, size);
    if (length == size)
        return size;
    if (!src)
        return length;
    return length + Copy(dst + length, src, size - length);
}

bool Equal(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

bool EqualNoCase(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y)
    {
        if (ToLowerAscii(static_cast<char>(*x)) != ToLowerAscii(static_cast<char>(*y)))
            return false;
        if (*x == 0)
            return true;
    }
}

int Compare(const char* a, const char* b)
{
    if (a == b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    const int result = std::strcmp(a, b); // compares as unsigned char
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void ToLower(char* s)
{
    if (!s)
        return;
    for (; *s; ++s)
        *s = ToLowerAscii(*s);
}

const char* FindFirstOf(const char* s, const char* set, size_t maxLen)
{
    if (!s || !set || maxLen == 0 || *s == 0 || *set == 0)
        return nullptr;
    for (size_t i = 0; i < maxLen && s[i]; ++i)
    {
        if (std::strchr(set, s[i]))
            return s + i;
    }
    return nullptr;
}

const char* Find(const char* s, char ch, size_t maxLen)
{
    if (!s || ch == 0)
        return nullptr;
    for (size_t i = 0; i < maxLen && s[i]; ++i)
    {
        if (s[i] == ch)
            return s + i;
    }
    return nullptr;
}

const char* FindString(const char* string, const char* search, size_t maxLen)
{
    TAVRENIK_ASSERT(string);
    TAVRENIK_ASSERT(search);
    if (!string || !search)
        return nullptr;
    const size_t limit = ::strnlen(string, maxLen);
    const size_t searchLength = std::strlen(search);
    if (searchLength > limit)
        return nullptr;
    for (size_t p = 0; p + searchLength <= limit; ++p)
    {
        if (std::memcmp(string + p, search, searchLength) == 0)
            return string + p;
    }
    return nullptr;
}

const char* FindLastChar(const char* s, char ch, size_t maxLen)
{
    if (!s || ch == 0)
        return nullptr;
    const char* last = nullptr;
    for (size_t i = 0; i < maxLen && s[i]; ++i)
    {
        if (s[i] == ch)
            last = s + i;
    }
    return last;
}

char* Duplicate(const char* s, const char* file, int line)
{
    if (!s)
        return nullptr;
    const size_t size = std::strlen(s) + 1;
    if (size > UINT32_MAX)
        return nullptr;
    void* block = nullptr;
    if (!Memory::Allocate(&block, static_cast<uint32_t>(size), 0, file, line, "String::Duplicate") || !block)
        return nullptr;
    std::memcpy(block, s, size);
    return static_cast<char*>(block);
}

} // namespace Tavrenik::String

namespace Tavrenik::Util
{

void DynamicBuffer::Resize(size_t newSize)
{
    if (newSize == m_size)
        return;
    uint8_t* resized = newSize ? new uint8_t[newSize] : nullptr;
    if (resized && m_data)
        std::memcpy(resized, m_data, m_size < newSize ? m_size : newSize);
    delete[] m_data;
    m_data = resized;
    m_size = newSize;
}

} // namespace Tavrenik::Util
