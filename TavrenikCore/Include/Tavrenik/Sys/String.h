// Strings, paths and UTF conversion of the core library. Strings are
// zero-terminated UTF-8 in caller-owned buffers whose size (in bytes, the
// terminator included) every operation takes; every operation leaves a
// terminated string. Paths are such strings with either separator ('/' or
// '\'). Formatted text goes through a bounded printf that also takes
// positional arguments ("%2$s"). Case folding is ASCII-only and does not
// depend on the C locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Tavrenik
{
// The writable forms of the search functions take exactly char* (templates,
// so that a null literal still picks the const form).
template <class C>
concept MutableChar = std::is_same_v<C, char>;
} // namespace Tavrenik

namespace Tavrenik::String
{

// One byte's letter case, for ASCII letters only, whatever the C locale says.
inline char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char ToUpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of one hexadecimal digit (either case); -1 for any other byte.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes before the terminator; 0 for null.
size_t Length(const char* s);

// Copies at most size - 1 bytes and terminates; returns the bytes copied.
// 0 when dst is null or size is 0; a null src gives "".
size_t Copy(char* dst, const char* src, size_t size);

// Appends src within size and terminates; returns the new length. When dst
// holds no terminator within size, returns size and changes nothing; a null
// src returns the current length.
size_t Append(char* dst, const char* src, size_t size);

// True when both are non-null and byte-equal.
bool Equal(const char* a, const char* b);
// ASCII case-blind equality; false when either is null.
bool EqualNoCase(const char* a, const char* b);
// -1, 0 or 1 by unsigned bytes; the same pointer gives 0; null sorts first.
int Compare(const char* a, const char* b);
// Lower-cases 'A'..'Z' in place (other bytes unchanged); null is ignored.
void ToLower(char* s);

// First byte of s, within maxLen bytes, that occurs in set; null when none or
// when s, set, maxLen or s's first byte is empty.
const char* FindFirstOf(const char* s, const char* set, size_t maxLen);
// First ch before the terminator within maxLen; null for a null s or ch 0.
const char* Find(const char* s, char ch, size_t maxLen);
// First place where search starts and ends within min(Length(s), maxLen);
// null when none. A null s or search is a programming error.
const char* FindString(const char* s, const char* search, size_t maxLen);
// Last ch before the terminator within maxLen; null when none.
const char* FindLastChar(const char* s, char ch, size_t maxLen);

template <MutableChar C> C* FindFirstOf(C* s, const char* set, size_t maxLen)
{
    return const_cast<C*>(FindFirstOf(static_cast<const C*>(s), set, maxLen));
}
template <MutableChar C> C* Find(C* s, char ch, size_t maxLen)
{
    return const_cast<C*>(Find(static_cast<const C*>(s), ch, maxLen));
}
template <MutableChar C> C* FindString(C* s, const char* search, size_t maxLen)
{
    return const_cast<C*>(FindString(static_cast<const C*>(s), search, maxLen));
}
template <MutableChar C> C* FindLastChar(C* s, char ch, size_t maxLen)
{
    return const_cast<C*>(FindLastChar(static_cast<const C*>(s), ch, maxLen));
}

// Heap copy through Tavrenik::Memory::Allocate (named "String::Duplicate",
// freed with Tavrenik::Memory::Free); null for null.
char* Duplicate(const char* s, const char* file, int line);

// Bounded printf with positional arguments. Conversions: d i o u x X c C D O
// U (32-bit; 64-bit after "ll" or "I64"), e E f F g G (double), p P s S
// (pointer-sized), "%%"; flags ' ', '#', '+', '-', width and precision
// digits, '.', and "n$" for the argument's position (from 1). D, O, U print
// as d, o, u; S takes a UTF-16 string (const char16_t*) and C a UTF-16 unit,
// both printed as UTF-8; P prints as p. A single 'l' or
// 'h', '*', any other conversion, more than 64 conversions, an unused
// position or one position used with two kinds give "" and 0. Otherwise
// returns the length written (not the length needed); the text is cut to
// size - 1 bytes. 0 and nothing written when dst is null or size is 0; a null
// format gives "".
int Format(char* dst, size_t size, const char* format, ...);
int VFormat(char* dst, size_t size, const char* format, va_list args);
// The formatter behind VFormat.
int PositionalFormat(char* dst, size_t size, const char* format, va_list args);
// VFormat into the caller's 1024-byte buffer; returns the buffer.
char* Printf1024(char* buffer, const char* format, ...);
// The platform's bounded printf with forced termination (plain printf
// grammar); returns the length the text needs, also when it was cut.
int FormatOne(char* dst, size_t size, const char* format, ...);

// A char array of N bytes filled at construction from a format (the bounded
// printf above; empty for a null format). Carries short texts such as
// assertion messages.
template <size_t N> struct FormatBuffer
{
    char text[N];

    explicit FormatBuffer(const char* format, ...)
    {
        text[0] = 0;
        if (!format)
            return;
        va_list args;
        va_start(args, format);
        VFormat(text, N, format, args);
        va_end(args);
    }
    const char* c_str() const { return text; }
    operator const char*() const { return text; }
};
using FormatBuffer24 = FormatBuffer<24>;
using FormatBuffer32 = FormatBuffer<32>;
using FormatBuffer40 = FormatBuffer<40>;
static_assert(sizeof(FormatBuffer24) == 24 && sizeof(FormatBuffer40) == 40);

// UTF-16 to UTF-8. srcLen counts 16-bit units, negative: up to the
// terminator. Returns -1 when the input is used up (no terminator written), 0
// when the terminator was reached and written, n > 0 when the next character
// needs n bytes that do not fit (nothing of it written). A surrogate pair
// gives one 4-byte sequence, any other surrogate unit its own 3-byte
// sequence; a high surrogate as the last unit of bounded input is dropped
// (result -1). written counts output bytes (the terminator included when
// written), consumed input units (the terminator not included); either may be
// null.
int32_t ConvertUTF16toUTF8(char* dst, size_t dstSize, const char16_t* src, int32_t srcLen, size_t* written,
                           size_t* consumed);

// UTF-8 to UTF-16. srcLen in bytes, negative: up to the terminator. A
// sequence's length comes from its first byte alone; continuation bytes are
// not checked. Values above 0xFFFF become a surrogate pair (only when both
// units fit), above 0x10FFFF U+FFFD. Returns -1 input used up, 0 terminator
// reached and written, 1 output full, -n when the input ends inside an n-byte
// sequence (for terminated input: a zero byte inside the sequence, which is
// never read past).
int32_t ConvertUTF8toUTF16(char16_t* dst, size_t dstUnits, const char* src, int32_t srcLen, size_t* written,
                           size_t* consumed);

// Terminated UTF-16 to UTF-8 in dst (cut to size, always terminated when
// size > 0; a null wide gives "").
void FromWide(char* dst, size_t size, const char16_t* wide);

// Text in the system's narrow (locale) encoding, which is UTF-8 on this
// platform, to UTF-8: converted through a UTF-16 temporary and back, so the
// result is bounded and terminated like FromWide's.
void FromAnsi(char* dst, size_t size, const char* text);

// A temporary UTF-16 copy of a UTF-8 string (with its terminator) for one
// system call; up to 300 units inline, more on the heap.
class ToWide
{
public:
    static constexpr size_t k_inlineUnits = 300;

    explicit ToWide(const char* utf8);
    ~ToWide();
    ToWide(const ToWide&) = delete;
    ToWide& operator=(const ToWide&) = delete;

    // Units including the terminator.
    size_t Length() const { return m_length; }
    const char16_t* Get() const { return m_pointer; }
    operator const char16_t*() const { return m_pointer; }

private:
    size_t m_length;
    char16_t* m_pointer;
    char16_t m_inline[k_inlineUnits];
};

} // namespace Tavrenik::String

namespace Tavrenik::Path
{

// The part after the last '/' or '\' ("" for null).
const char* GetFileName(const char* path);
// The last '.' of the last component, plus skipDot; the terminator when the
// last component has no dot; "" for null.
const char* FindExtension(const char* path, bool skipDot);
// The extension without the dot, and from the dot (cut a path there to strip
// its extension).
const char* GetExtension(const char* path);
const char* GetExtensionWithDot(const char* path);
// Last byte within maxLen that is sep; when sep is a separator, either
// separator matches. Null when none.
const char* FindLastSeparator(const char* s, char sep, size_t maxLen);

template <MutableChar C> C* GetFileName(C* path)
{
    return const_cast<C*>(GetFileName(static_cast<const C*>(path)));
}
template <MutableChar C> C* FindExtension(C* path, bool skipDot)
{
    return const_cast<C*>(FindExtension(static_cast<const C*>(path), skipDot));
}
template <MutableChar C> C* GetExtension(C* path)
{
    return const_cast<C*>(GetExtension(static_cast<const C*>(path)));
}
template <MutableChar C> C* GetExtensionWithDot(C* path)
{
    return const_cast<C*>(GetExtensionWithDot(static_cast<const C*>(path)));
}
template <MutableChar C> C* FindLastSeparator(C* s, char sep, size_t maxLen)
{
    return const_cast<C*>(FindLastSeparator(static_cast<const C*>(s), sep, maxLen));
}

// dir = the path up to and including its last separator (cut to dirSize),
// name = the rest (cut to nameSize); either output may be null; a null path
// gives "" in both.
void Split(const char* path, char* dir, size_t dirSize, char* name, size_t nameSize);

// Makes the path end in sep (0: the kind of the path's first separator,
// backslash when it has none); a final separator of the other kind is
// replaced. When the separator does not fit, asserts and overwrites the last
// byte before the terminator.
void ForceTrailingSeparator(char* path, size_t size, char sep);

// Copies src to dst (bounded); every separator after the first takes the
// first one's kind. src and dst may be the same buffer.
void UnifySeparators(const char* src, char* dst, size_t size);

// dir, a separator when dir is not empty, name without its leading
// separators; the separators are then unified.
void Join(char* dst, size_t size, const char* dir, const char* name);

// Bounded copies turning '\' into '/' and '/' into '\'; return dst.
char* CopyForwardSlashes(const char* src, char* dst, size_t size);
char* CopyBackslashes(const char* src, char* dst, size_t size);

} // namespace Tavrenik::Path

namespace Tavrenik::System
{

// The program file's folder with its trailing separator, as UTF-8; false when
// the program path cannot be read.
bool GetExecutableDirectory(char* buffer, size_t size);

} // namespace Tavrenik::System

namespace Tavrenik
{

// A byte buffer with N bytes of inline storage: the data lives inline up to N
// bytes and in a heap array above. Standard array new/delete, not the
// allocator stack.
template <size_t N> class BasicInlineBuffer
{
public:
    explicit BasicInlineBuffer(size_t size = 0) : m_size(0), m_data(m_inline) { Resize(size); }
    ~BasicInlineBuffer()
    {
        if (m_data != m_inline)
            delete[] m_data;
    }
    BasicInlineBuffer(const BasicInlineBuffer&) = delete;
    BasicInlineBuffer& operator=(const BasicInlineBuffer&) = delete;

    // Keeps the first min(old, new) bytes.
    void Resize(size_t newSize);

    size_t Size() const { return m_size; }
    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }

private:
    size_t m_size;
    uint8_t* m_data;
    uint8_t m_inline[N];
};

using InlineBuffer = BasicInlineBuffer<1024>;

// {count, pointer to count 16-bit units}; no block for 0.
class UInt16Array
{
public:
    explicit UInt16Array(size_t count) : m_count(count), m_data(count ? new uint16_t[count] : nullptr) {}
    ~UInt16Array() { delete[] m_data; }
    UInt16Array(const UInt16Array&) = delete;
    UInt16Array& operator=(const UInt16Array&) = delete;

    size_t Count() const { return m_count; }
    uint16_t* Data() { return m_data; }
    const uint16_t* Data() const { return m_data; }

private:
    size_t m_count;
    uint16_t* m_data;
};

template <size_t N> void BasicInlineBuffer<N>::Resize(size_t newSize)
{
    const size_t keep = m_size < newSize ? m_size : newSize;
    if (newSize <= N)
    {
        if (m_data != m_inline)
        {
            for (size_t i = 0; i < keep; ++i)
                m_inline[i] = m_data[i];
            delete[] m_data;
            m_data = m_inline;
        }
    }
    else if (newSize != m_size)
    {
        uint8_t* grown = new uint8_t[newSize];
        for (size_t i = 0; i < keep; ++i)
            grown[i] = m_data[i];
        if (m_data != m_inline)
            delete[] m_data;
        m_data = grown;
    }
    m_size = newSize;
}

} // namespace Tavrenik

namespace Tavrenik::Util
{

using InlineBuffer4096 = BasicInlineBuffer<4096>;

// {size, data}, always on the heap (none for size 0).
class DynamicBuffer
{
public:
    DynamicBuffer() = default;
    explicit DynamicBuffer(size_t size) { Resize(size); }
    ~DynamicBuffer() { delete[] m_data; }
    DynamicBuffer(const DynamicBuffer&) = delete;
    DynamicBuffer& operator=(const DynamicBuffer&) = delete;

    // Keeps the first min(old, new) bytes; 0 frees the array.
    void Resize(size_t newSize);

    size_t Size() const { return m_size; }
    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }

private:
    size_t m_size = 0;
    uint8_t* m_data = nullptr;
};

} // namespace Tavrenik::Util
