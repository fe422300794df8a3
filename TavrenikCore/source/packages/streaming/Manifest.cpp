// Manifest items, the manifest reader and the global streaming registry with
// its lookups and folder listings.
#include "streaming/Manifest.h"

#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Time.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace Tavrenik::Streaming
{
namespace
{

// Decimal digits only, within the limit.
bool ParseUnsigned(const char* text, uint64_t limit, uint64_t& out)
{
    if (!text || !*text)
        return false;
    uint64_t value = 0;
    for (const char* c = text; *c; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(*c - '0');
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

} // namespace
} // namespace Tavrenik::Streaming

namespace Tavrenik::Streaming::Manifests
{

namespace
{

constexpr int64_t k_nsPerMinute = 60LL * 1000 * 1000 * 1000;

// atoi's reading, kept within 32 bits.
uint32_t LeadingNumber(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < 0)
        return 0;
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

} // namespace

bool ManifestItem::SetAttribute(const char*, const char*)
{
    return false;
}

ManifestItem::~ManifestItem() = default;

bool ParseTimeOfDay(const char* text, int64_t& out)
{
    if (!text)
        return false;
    const char* colon = std::strchr(text, ':');
    if (!colon)
        return false;
    Memory::String hours(text, static_cast<size_t>(colon - text));
    uint64_t h = 0;
    uint64_t m = 0;
    if (!ParseUnsigned(hours.c_str(), 23, h) || !ParseUnsigned(colon + 1, 59, m))
        return false;
    out = static_cast<int64_t>(h * 60 + m) * k_nsPerMinute;
    return true;
}

ServerItem::ServerItem()
{
    timeSlots.push_back({0, 100}); // from midnight on
}

bool ServerItem::SetAttribute(const char* attribute, const char* value)
{
    if (!attribute || !value)
        return false;
    if (String::EqualNoCase(attribute, "location"))
        location = value;
    else if (String::EqualNoCase(attribute, "timeslotid"))
        timeSlotIds.emplace_back(value);
    else if (String::EqualNoCase(attribute, "maxretry"))
        maxAttempts = LeadingNumber(value);
    else if (String::EqualNoCase(attribute, "candeactivate"))
        canDeactivate = LeadingNumber(value);
    else
        return false;
    return true;
}

} // namespace Tavrenik::Streaming::Manifests

namespace Tavrenik::Streaming
{

using Manifests::FileItem;
using Manifests::ServerItem;
using Manifests::TimeSlot;

ManifestRandomNumberGenerator::ManifestRandomNumberGenerator()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

uint32_t ManifestRandomNumberGenerator::Random(uint32_t n)
{
    return n ? static_cast<uint32_t>(std::rand()) % n : 0;
}

namespace
{

std::recursive_mutex s_registryLock;
StreamingRegistry* s_registry = nullptr;

Memory::String Trim(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        --end;
    return Memory::String(begin, static_cast<size_t>(end - begin));
}

// A relative path of plain names: no root, no empty, "." or ".." part, no
// control character.
bool IsPlainRelativePath(const Memory::String& path)
{
    if (path.empty() || path.size() > 900 || path[0] == '/' || path[0] == '\\')
        return false;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i)
    {
        if (i < path.size() && static_cast<unsigned char>(path[i]) < 0x20)
            return false;
        if (i == path.size() || path[i] == '/' || path[i] == '\\')
        {
            const Memory::String part = path.substr(start, i - start);
            if (part.empty() || part == "." || part == "..")
                return false;
            start = i + 1;
        }
    }
    return true;
}

struct ParsedManifest
{
    Memory::Vector<Memory::String> fileSections;
    Memory::Map<Memory::String, ServerItem> servers;
    Memory::Map<Memory::String, TimeSlot> slots;
    Memory::Map<Memory::String, FileItem> items;
};

bool Refuse(Memory::String* error, size_t line, const char* why)
{
    if (error)
    {
        char text[160];
        String::Format(text, sizeof(text), "line %u: %s", static_cast<unsigned>(line), why);
        *error = text;
    }
    return false;
}

bool SetFileAttribute(FileItem& item, const Memory::String& key, const Memory::String& value)
{
    uint64_t number = 0;
    if (key == "size")
    {
        if (!ParseUnsigned(value.c_str(), INT64_MAX, number) || number == 0)
            return false;
        item.size = number;
    }
    else if (key == "contentid")
    {
        if (!ParseUnsigned(value.c_str(), UINT32_MAX, number))
            return false;
        item.contentId = static_cast<uint32_t>(number);
    }
    else if (key == "servers")
    {
        item.servers.clear();
        size_t start = 0;
        for (size_t i = 0; i <= value.size(); ++i)
            if (i == value.size() || value[i] == ',')
            {
                Memory::String name = Trim(value.data() + start, value.data() + i);
                if (name.empty())
                    return false;
                item.servers.push_back(std::move(name));
                start = i + 1;
            }
    }
    else if (key == "address")
        item.address = value;
    else if (key == "address2")
        item.address2 = value;
    else if (key == "chunksize")
    {
        if (!ParseUnsigned(value.c_str(), 1u << 30, number) || number == 0)
            return false;
        item.chunked = true;
        item.chunkSize = static_cast<uint32_t>(number);
    }
    else if (key == "partsize")
    {
        if (!ParseUnsigned(value.c_str(), INT64_MAX, number))
            return false;
        item.partSize = number;
    }
    else
        return false;
    return true;
}

bool Parse(const char* text, size_t length, const Memory::String& canonicalRoot, const Memory::String& realRoot,
           bool localOrigin, ParsedManifest& out, Memory::String* error)
{
    enum class Section
    {
        None,
        Server,
        TimeSlot,
        File,
        Folder
    } section = Section::None;
    ServerItem* server = nullptr;
    TimeSlot* slot = nullptr;
    FileItem* item = nullptr;
    size_t lineNumber = 0;
    const char* end = text + length;
    for (const char* line = text; line < end;)
    {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!lineEnd)
            lineEnd = end;
        ++lineNumber;
        const Memory::String content = Trim(line, lineEnd);
        line = lineEnd + 1;
        if (content.empty() || content[0] == '#')
            continue;
        if (content.find('\0') != Memory::String::npos)
            return Refuse(error, lineNumber, "zero byte");
        if (content.front() == '[')
        {
            if (content.back() != ']')
                return Refuse(error, lineNumber, "unterminated section");
            const Memory::String inner = Trim(content.data() + 1, content.data() + content.size() - 1);
            const size_t space = inner.find_first_of(" \t");
            if (space == Memory::String::npos)
                return Refuse(error, lineNumber, "section without a name");
            const Memory::String kind = inner.substr(0, space);
            const Memory::String name = Trim(inner.data() + space, inner.data() + inner.size());
            if (name.empty())
                return Refuse(error, lineNumber, "section without a name");
            server = nullptr;
            slot = nullptr;
            item = nullptr;
            if (kind == "server")
            {
                if (out.servers.count(name))
                    return Refuse(error, lineNumber, "server named twice");
                server = &out.servers[name];
                server->name = name;
                section = Section::Server;
            }
            else if (kind == "timeslot")
            {
                if (out.slots.count(name))
                    return Refuse(error, lineNumber, "time slot named twice");
                slot = &out.slots[name];
                *slot = {0, 0};
                section = Section::TimeSlot;
            }
            else if (kind == "file" || kind == "folder")
            {
                if (!IsPlainRelativePath(name))
                    return Refuse(error, lineNumber, "path outside the streaming root");
                Memory::String canonical = canonicalRoot;
                Memory::String real = realRoot;
                canonical += '\\';
                real += '/';
                for (char c : name)
                {
                    canonical += String::ToLowerAscii(c == '/' ? '\\' : c);
                    real += c == '\\' ? '/' : c;
                }
                if (out.items.count(canonical))
                    return Refuse(error, lineNumber, "path named twice");
                item = &out.items[canonical];
                item->canonicalPath = canonical;
                item->realPath = real;
                section = kind == "file" ? Section::File : Section::Folder;
                if (section == Section::File)
                    out.fileSections.push_back(canonical);
            }
            else
                return Refuse(error, lineNumber, "unknown section");
            continue;
        }
        const size_t equals = content.find('=');
        if (equals == Memory::String::npos)
            return Refuse(error, lineNumber, "expected key=value");
        const Memory::String key = Trim(content.data(), content.data() + equals);
        const Memory::String value = Trim(content.data() + equals + 1, content.data() + content.size());
        switch (section)
        {
            case Section::Server:
                if (!server->SetAttribute(key.c_str(), value.c_str()))
                    return Refuse(error, lineNumber, "unknown server attribute");
                if (String::EqualNoCase(key.c_str(), "location"))
                {
                    const bool web = StartsWithNoCase(value, "http://") || StartsWithNoCase(value, "https://");
                    const bool file = StartsWithNoCase(value, "file://");
                    if (!web && !(file && localOrigin))
                        return Refuse(error, lineNumber, "location must be http, https or (locally) file");
                }
                break;
            case Section::TimeSlot:
            {
                uint64_t weight = 0;
                if (key == "start")
                {
                    if (!Manifests::ParseTimeOfDay(value.c_str(), slot->start))
                        return Refuse(error, lineNumber, "start is not a time of day");
                }
                else if (key == "weight" && ParseUnsigned(value.c_str(), UINT32_MAX, weight))
                    slot->weight = static_cast<uint32_t>(weight);
                else
                    return Refuse(error, lineNumber, "unknown time slot attribute");
                break;
            }
            case Section::File:
                if (!SetFileAttribute(*item, key, value))
                    return Refuse(error, lineNumber, "unknown or bad file attribute");
                break;
            case Section::Folder:
            case Section::None:
                return Refuse(error, lineNumber, "attribute outside a server, time slot or file");
        }
    }
    // Checks that need the whole entry.
    for (const Memory::String& path : out.fileSections)
        if (out.items[path].size == 0)
            return Refuse(error, 0, "file without a size");
    for (auto& [path, file] : out.items)
    {
        if (file.partSize && !file.chunked)
            return Refuse(error, 0, "part size without a chunk size");
        if (file.chunked && file.partSize % file.chunkSize != 0)
            return Refuse(error, 0, "part size is not a whole number of chunks");
    }
    // Named time slots become the servers' slot lists.
    for (auto& [name, entry] : out.servers)
    {
        if (entry.location.empty())
            return Refuse(error, 0, "server without a location");
        if (entry.timeSlotIds.empty())
            continue;
        entry.timeSlots.clear();
        for (const Memory::String& id : entry.timeSlotIds)
        {
            auto found = out.slots.find(id);
            if (found == out.slots.end())
                return Refuse(error, 0, "unknown time slot id");
            entry.timeSlots.push_back(found->second);
        }
        std::stable_sort(entry.timeSlots.begin(), entry.timeSlots.end(),
                         [](const TimeSlot& a, const TimeSlot& b) { return a.start < b.start; });
    }
    return true;
}

// The root as a folder path without a trailing separator.
bool RootForms(const char* streamingRoot, Memory::String& canonical, Memory::String& real)
{
    if (!streamingRoot || !*streamingRoot)
        return false;
    char absolute[1024];
    if (!File::MakeAbsolutePath(streamingRoot, absolute, sizeof(absolute), true))
        return false;
    real = absolute;
    while (real.size() > 1 && (real.back() == '/' || real.back() == '\\'))
        real.pop_back();
    canonical.clear();
    for (char c : real)
        canonical += String::ToLowerAscii(c == '/' ? '\\' : c);
    if (canonical == "\\")
        canonical.clear();
    if (real == "/")
        real.clear();
    return true;
}

} // namespace

std::recursive_mutex& RegistryLock()
{
    return s_registryLock;
}

StreamingRegistry* GetRegistry(bool create)
{
    std::lock_guard<std::recursive_mutex> guard(s_registryLock);
    if (!s_registry && create)
    {
        s_registry = new (std::nothrow) StreamingRegistry();
        if (s_registry)
            s_registry->generator = std::make_unique<ManifestRandomNumberGenerator>();
    }
    return s_registry;
}

void DestroyRegistry()
{
    std::lock_guard<std::recursive_mutex> guard(s_registryLock);
    delete s_registry;
    s_registry = nullptr;
}

void SetRandomNumberGenerator(std::unique_ptr<ManifestRandomNumberGenerator> generator)
{
    std::lock_guard<std::recursive_mutex> guard(s_registryLock);
    if (StreamingRegistry* registry = GetRegistry(true))
        registry->generator = std::move(generator);
}

bool LoadManifestText(const char* text, size_t length, const char* streamingRoot, bool localOrigin,
                      Memory::String* error)
{
    if (!text)
        return Refuse(error, 0, "no text");
    try
    {
        Memory::String canonicalRoot;
        Memory::String realRoot;
        if (!RootForms(streamingRoot, canonicalRoot, realRoot))
            return Refuse(error, 0, "no streaming root");
        ParsedManifest parsed;
        if (!Parse(text, length, canonicalRoot, realRoot, localOrigin, parsed, error))
            return false;
        std::lock_guard<std::recursive_mutex> guard(s_registryLock);
        StreamingRegistry* registry = GetRegistry(true);
        if (!registry)
            return Refuse(error, 0, "out of memory");
        for (auto& [name, server] : parsed.servers)
            registry->servers[name] = std::move(server);
        for (auto& [path, item] : parsed.items)
            registry->items[path] = std::move(item);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return Refuse(error, 0, "out of memory");
    }
}

bool LoadManifestFile(const char* manifestPath, const char* streamingRoot, Memory::String* error)
{
    File::StreamRecord* file = nullptr;
    if (!manifestPath || !File::Open(manifestPath, File::Mode::read | File::Mode::shareRead | File::Mode::mustExist,
                                     &file))
        return Refuse(error, 0, "manifest cannot be opened");
    File::FileInfo info{};
    constexpr uint64_t k_maxManifest = 64u << 20;
    if (!File::GetStreamFileInfo(file, &info) || info.size > k_maxManifest)
    {
        File::Close(file);
        return Refuse(error, 0, "manifest cannot be read");
    }
    Memory::String text(static_cast<size_t>(info.size), '\0');
    const bool read = info.size == 0 || File::ReadBytesAt(file, text.data(), 0, static_cast<uint32_t>(info.size), 0);
    File::Close(file);
    if (!read)
        return Refuse(error, 0, "manifest cannot be read");
    return LoadManifestText(text.data(), text.size(), streamingRoot, true, error);
}

bool StartsWithNoCase(const Memory::String& text, const char* prefix)
{
    const size_t length = String::Length(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (String::ToLowerAscii(text[i]) != String::ToLowerAscii(prefix[i]))
            return false;
    return true;
}

bool FindItem(const char* canonicalPath, FileItem& out)
{
    if (!canonicalPath)
        return false;
    std::lock_guard<std::recursive_mutex> guard(s_registryLock);
    StreamingRegistry* registry = GetRegistry(false);
    if (!registry)
        return false;
    auto found = registry->items.find(Memory::String(canonicalPath));
    if (found == registry->items.end())
        return false;
    out = found->second;
    return true;
}

namespace
{

Memory::Vector<Memory::String> ListDirectly(const char* folder, bool files)
{
    Memory::Vector<Memory::String> names;
    if (!folder)
        return names;
    char absolute[1024];
    if (!File::MakeAbsolutePath(folder, absolute, sizeof(absolute), true))
        return names;
    Memory::String wanted;
    for (const char* c = absolute; *c; ++c)
        wanted += String::ToLowerAscii(*c == '/' ? '\\' : *c);
    if (wanted.empty() || wanted.back() != '\\')
        wanted += '\\';
    std::lock_guard<std::recursive_mutex> guard(s_registryLock);
    StreamingRegistry* registry = GetRegistry(false);
    if (!registry)
        return names;
    for (const auto& [path, item] : registry->items)
    {
        const size_t last = path.rfind('\\');
        if (last == Memory::String::npos || (item.size > 0) != files)
            continue;
        if (last + 1 != wanted.size() || path.compare(0, wanted.size(), wanted) != 0)
            continue;
        const size_t realLast = item.realPath.rfind('/');
        names.push_back(item.realPath.substr(realLast == Memory::String::npos ? 0 : realLast + 1));
    }
    return names;
}

} // namespace

Memory::Vector<Memory::String> ListStreamedFiles(const char* folder)
{
    return ListDirectly(folder, true);
}

Memory::Vector<Memory::String> ListStreamedFolders(const char* folder)
{
    return ListDirectly(folder, false);
}

} // namespace Tavrenik::Streaming
