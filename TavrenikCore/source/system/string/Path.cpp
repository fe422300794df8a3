// Path functions over UTF-8 strings with either separator ('/' or '\'), and
// the program's own folder.
#include "Tavrenik/Sys/String.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Process.h"

#include <climits>
#include <cstring>

namespace Tavrenik::Path
{
namespace
{
inline bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}
inline char OtherSeparator(char sep)
{
    return sep == '/' ? '\\' : '/';
}

const char* LastSeparator(const char* path)
{
    const char* last = nullptr;
    for (const char* p = path; *p; ++p)
    {
        if (IsSeparator(*p))
            last = p;
    }
    return last;
}

// A bounded copy that maps every byte; src and dst may be the same buffer.
template <class Map> char* CopyMapped(const char* src, char* dst, size_t size, Map map)
{
    if (!dst || size == 0)
        return dst;
    size_t n = 0;
    if (src)
    {
        for (; n < size - 1 && src[n]; ++n)
            dst[n] = map(src[n]);
    }
    dst[n] = 0;
    return dst;
}
} // namespace

const char* GetFileName(const char* path)
{
    if (!path)
        return "";
    const char* last = LastSeparator(path);
    return last ? last + 1 : path;
}

const char* FindExtension(const char* path, bool skipDot)
{
    if (!path)
        return "";
    const char* name = GetFileName(path);
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return name + std::strlen(name);
    return dot + (skipDot ? 1 : 0);
}

const char* GetExtension(const char* path)
{
    return FindExtension(path, true);
}
const char* GetExtensionWithDot(const char* path)
{
    return FindExtension(path, false);
}

const char* FindLastSeparator(const char* s, char sep, size_t maxLen)
{
    if (!s)
        return nullptr;
    const bool eitherKind = IsSeparator(sep);
    const char* last = nullptr;
    for (size_t i = 0; i < maxLen && s[i]; ++i)
    {
        if (eitherKind ? IsSeparator(s[i]) : s[i] == sep)
            last = s + i;
    }
    return last;
}

void Split(const char* path, char* dir, size_t dirSize, char* name, size_t nameSize)
{
    if (!path)
    {
        String::Copy(dir, "", dirSize);
        String::Copy(name, "", nameSize);
        return;
    }
    const char* last = LastSeparator(path);
    const size_t dirLength = last ? static_cast<size_t>(last - path) + 1 : 0;
    if (dir && dirSize > 0)
    {
        const size_t n = dirLength < dirSize - 1 ? dirLength : dirSize - 1;
        std::memmove(dir, path, n);
        dir[n] = 0;
    }
    String::Copy(name, path + dirLength, nameSize);
}

void ForceTrailingSeparator(char* path, size_t size, char sep)
{
    if (!path || size == 0)
        return;
    const long long bufMax = size < LLONG_MAX ? static_cast<long long>(size) : LLONG_MAX;
    long long len = static_cast<long long>(::strnlen(path, size));
    if (len == bufMax) // no terminator within the buffer: cut it first
        path[--len] = 0;
    if (sep == 0)
    {
        const char* first = std::strpbrk(path, "/\\");
        sep = first ? *first : '\\';
    }
    if (len > 0 && path[len - 1] == sep)
        return;
    if (len > 0 && path[len - 1] == OtherSeparator(sep) && IsSeparator(sep))
    {
        path[len - 1] = sep;
        return;
    }
    TAVRENIK_ASSERT(len <= bufMax - 2);
    if (bufMax < 2)
        return;
    if (len > bufMax - 2)
        len = bufMax - 2;
    path[len] = sep;
    path[len + 1] = 0;
}

void UnifySeparators(const char* src, char* dst, size_t size)
{
    char first = 0;
    CopyMapped(src, dst, size,
               [&first](char c)
               {
                   if (!IsSeparator(c))
                       return c;
                   if (first == 0)
                       first = c;
                   return first;
               });
}

void Join(char* dst, size_t size, const char* dir, const char* name)
{
    if (!dst || size == 0)
        return;
    String::Copy(dst, dir, size);
    if (dst[0] != 0)
        ForceTrailingSeparator(dst, size, 0);
    if (name)
    {
        while (IsSeparator(*name))
            ++name;
    }
    String::Append(dst, name, size);
    UnifySeparators(dst, dst, size);
}

char* CopyForwardSlashes(const char* src, char* dst, size_t size)
{
    return CopyMapped(src, dst, size, [](char c) { return c == '\\' ? '/' : c; });
}

char* CopyBackslashes(const char* src, char* dst, size_t size)
{
    return CopyMapped(src, dst, size, [](char c) { return c == '/' ? '\\' : c; });
}

} // namespace Tavrenik::Path

namespace Tavrenik::System
{

bool GetExecutableDirectory(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return false;
    char path[PATH_MAX];
    if (!GetExecutablePath(path, sizeof(path)))
    {
        buffer[0] = 0;
        return false;
    }
    // A cut folder would name some other folder: refuse instead.
    const char* name = Path::GetFileName(path);
    if (static_cast<size_t>(name - path) >= size)
    {
        buffer[0] = 0;
        return false;
    }
    Path::Split(path, buffer, size, nullptr, 0);
    return true;
}

} // namespace Tavrenik::System
