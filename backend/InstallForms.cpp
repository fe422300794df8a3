// Install-form bodies, built from their fixed templates with escaped texts.
#include "backend/InstallForms.h"

#include <cstdarg>
#include <cstdio>

namespace Ostrane::InstallForm
{

namespace
{

// printf into a buffer of the given size; a longer text is cut to size - 1.
__attribute__((format(printf, 2, 3))) std::string FormatCut(size_t size, const char* format, ...)
{
    std::string buffer(size, '\0');
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer.data(), size, format, args);
    va_end(args);
    if (length < 0)
        return std::string();
    buffer.resize(std::min(static_cast<size_t>(length), size - 1));
    return buffer;
}

std::string ForwardSlashes(std::string text)
{
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    return text;
}

// One language code in quotes, as the list items are.
std::string QuotedItem(const std::string& code)
{
    return FormatCut(1024, "\"%s\"", EscapeText(code).c_str());
}

// The ticket's language list is written by the user interface as quoted codes
// joined by ", ". It is taken apart in that form and every code written again
// escaped, so that the list stays byte-identical for plain codes and a quote
// inside a code cannot end the list.
std::string TicketLanguages(const std::string& list)
{
    if (list.empty())
        return list;
    std::vector<std::string> codes;
    if (list.size() >= 2 && list.front() == '"' && list.back() == '"')
    {
        const std::string inner = list.substr(1, list.size() - 2);
        const std::string separator = "\", \"";
        size_t begin = 0;
        for (size_t end; (end = inner.find(separator, begin)) != std::string::npos; begin = end + separator.size())
            codes.push_back(inner.substr(begin, end - begin));
        codes.push_back(inner.substr(begin));
    }
    else
        codes.push_back(list);
    std::string joined;
    for (const std::string& code : codes)
    {
        if (!joined.empty())
            joined += ", ";
        joined += QuotedItem(code);
    }
    return joined;
}

std::string TicketValue(const std::map<std::string, std::string>& ticket, const char* key)
{
    auto found = ticket.find(key);
    return found == ticket.end() ? std::string() : found->second;
}

} // namespace

std::string EscapeText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '"':
            escaped += "\\\"";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        case '\b':
            escaped += "\\b";
            break;
        case '\f':
            escaped += "\\f";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            if (byte < 0x20)
            {
                char unicode[8];
                std::snprintf(unicode, sizeof(unicode), "\\u%04x", byte);
                escaped += unicode;
            }
            else
                escaped += c;
        }
    }
    return escaped;
}

std::string FolderText(const std::string& folder)
{
    return EscapeText(ForwardSlashes(folder));
}

std::string BlobBody(int processId, const std::string& uid, const std::string& installDataAddress)
{
    return FormatCut(BodyBufferSize, "{\t\"monitor_pid\":%d,\n\t\"uid\":\"%s\",\n\t\"blob_url\":\"%s\"\n}\n", processId,
                     EscapeText(uid).c_str(), EscapeText(installDataAddress).c_str());
}

std::string TicketBody(int processId, const std::string& uid, const std::map<std::string, std::string>& ticket)
{
    const bool replace = TicketValue(ticket, "replace_install") == "true";
    return FormatCut(BodyBufferSize,
                     "{\t\"monitor_pid\":%d,\n\t\"uid\":\"%s\",\n\t\"config\":{\n\t\t\"form\":{\t\t\t\"eula\":{\"eula\":"
                     "true},\n\t\t\t\"game_dir\":{\"game_dir\":\"%s\", \"replace_install\":%s},\n\t\t\t\"language\":{"
                     "\"language\":[%s]}\n\t\t}\n\t}\n}\n",
                     processId, EscapeText(uid).c_str(), FolderText(TicketValue(ticket, "target_dir")).c_str(),
                     replace ? "true" : "false", TicketLanguages(TicketValue(ticket, "target_language")).c_str());
}

std::string FolderBody(const std::string& uid, const std::string& folder, bool replaceInstall)
{
    return FormatCut(BodyBufferSize,
                     "{\t\"uid\":\"%s\",\n\t\"config\":{\n\t\t\"form\":{\t\t\t\"eula\":{\"eula\":false},\n\t\t\t\"game_"
                     "dir\":{\"game_dir\":\"%s\", \"replace_install\":%s}\n\t\t}\n\t}\n}\n",
                     EscapeText(uid).c_str(), FolderText(folder).c_str(), replaceInstall ? "true" : "false");
}

std::string ArchiveBody(const std::string& uid, const std::string& archivePath)
{
    // The path as the agent's paths are: at most 259 characters.
    const std::string path = ForwardSlashes(archivePath.substr(0, 259));
    return FormatCut(BodyBufferSize,
                     "{\t\"uid\":\"%s\",\n\t\"config\":{\n\t\t\"form\":{\n\t\t\t\"tome_path\":{\n\t\t\t\t\"tome_path\":\"%"
                     "s\"\t\t\t}\n\t\t}\n\t}\n}\n",
                     EscapeText(uid).c_str(), EscapeText(path).c_str());
}

std::string LanguageBody(const std::string& uid, const std::vector<std::string>& languages)
{
    std::string list;
    for (const std::string& language : languages)
    {
        if (!list.empty())
            list += ", ";
        list += QuotedItem(language);
    }
    return FormatCut(BodyBufferSize,
                     "{\t\"uid\":\"%s\",\n\t\"config\":{\n\t\t\"form\":{\t\t\t\"language\":{\"language\":[%s]}\n\t\t}"
                     "\n\t}\n}\n",
                     EscapeText(uid).c_str(), list.c_str());
}

} // namespace Ostrane::InstallForm
