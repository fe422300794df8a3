// The version record and the version query (see VersionQuery.h).
#include "VersionQuery.h"

#include "Tavrenik/Sys/String.h"

#include <expat.h>

#include <cstring>

namespace Ostrane
{
namespace Versioning
{
namespace
{
constexpr size_t k_lineSize = 1024;

std::string Attribute(const VersionRecord& record, size_t index)
{
    return record.attributes.size() > index ? record.attributes[index] : std::string();
}
} // namespace

void LdapXml::Format(std::string& out)
{
    BuildQuery();
    char line[k_lineSize];
    Tavrenik::String::FormatOne(line, sizeof(line), "<version program=\"%s\">", GetProductName().c_str());
    out = line;
    for (const VersionRecord& record : m_records)
    {
        Tavrenik::String::FormatOne(
            line, sizeof(line), "<record program=\"%s\" component=\"%s\" version=\"%s\" />",
            GetProgram(record).c_str(), GetComponent(record).c_str(), GetVersion(record).c_str());
        out += line;
    }
    out += "</version>";
}

std::string LdapXml::GetProgram(const VersionRecord& record) const
{
    return Attribute(record, 0);
}
std::string LdapXml::GetComponent(const VersionRecord& record) const
{
    return Attribute(record, 1);
}
std::string LdapXml::GetVersion(const VersionRecord& record) const
{
    return Attribute(record, 3);
}

bool LdapXml::Parse(const std::string& text)
{
    m_currentRecord = nullptr;
    m_currentProgram.clear();
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr)
        return false;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &LdapXml::StartElement, &LdapXml::EndElement);
    XML_SetCharacterDataHandler(parser, &LdapXml::CharacterData);
    bool parsed = false;
    if (void* buffer = XML_GetBuffer(parser, static_cast<int>(text.size() + 1)))
    {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        parsed = XML_ParseBuffer(parser, static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    }
    XML_ParserFree(parser);
    m_currentRecord = nullptr;
    if (!parsed)
        return false;
    return TakeResult();
}

void LdapXml::StartElement(void* self, const char* name, const char** attributes)
{
    LdapXml& xml = *static_cast<LdapXml*>(self);
    if (std::strcmp(name, "record") != 0)
        return;
    for (const char** at = attributes; at[0] != nullptr && at[1] != nullptr; at += 2)
    {
        if (std::strcmp(at[0], "program") == 0)
        {
            xml.m_currentProgram = at[1];
            continue;
        }
        if (xml.m_currentProgram.empty())
            return;
        if (std::strcmp(at[0], "component") != 0)
            return;
        for (VersionRecord& record : xml.m_records)
        {
            if (xml.GetProgram(record) == xml.m_currentProgram && xml.GetComponent(record) == at[1])
            {
                xml.m_currentRecord = &record;
                break;
            }
        }
    }
}

void LdapXml::EndElement(void* self, const char* name)
{
    LdapXml& xml = *static_cast<LdapXml*>(self);
    if (std::strcmp(name, "record") == 0)
    {
        xml.m_currentRecord = nullptr;
        xml.m_currentProgram.clear();
    }
}

void LdapXml::CharacterData(void* self, const char* data, int length)
{
    LdapXml& xml = *static_cast<LdapXml*>(self);
    if (data == nullptr || length <= 0 || data[0] == '\r' || data[0] == '\n')
        return;
    if (xml.m_currentRecord != nullptr)
    {
        // Only the first piece inside an element counts.
        xml.m_currentRecord->text.assign(data, static_cast<size_t>(length));
        xml.m_currentRecord = nullptr;
    }
}

} // namespace Versioning

LdapSimpleParser::LdapSimpleParser(const std::string& productName) : m_productName(productName) {}

void LdapSimpleParser::BuildQuery()
{
    m_records.clear();
    m_records.push_back(Versioning::VersionRecord{{"Vnet", "Win", "", "1"}, ""});
    m_records.push_back(Versioning::VersionRecord{{m_productName, "Win", "", "1"}, ""});
}

bool LdapSimpleParser::TakeResult()
{
    // The list holds the two query records whenever a parse runs after
    // Format; without them there is nothing to take.
    if (m_records.size() < 2)
    {
        m_resultAddress.clear();
        return false;
    }
    m_resultAddress = std::next(m_records.begin())->text;
    return true;
}

namespace Transport
{

HttpPostCallback::HttpPostCallback(std::string& answer, size_t capacity, const std::string& postData)
    : m_answer(answer), m_postData(postData)
{
    Tavrenik::Lock::EventCreate(m_done);
    m_answer.clear();
    m_answer.reserve(capacity);
}

HttpPostCallback::~HttpPostCallback()
{
    Tavrenik::Lock::EventDestroy(m_done);
}

void HttpPostCallback::WaitForCompletion()
{
    Tavrenik::Lock::EventWait(m_done);
}

bool HttpPostCallback::OnData(const char* buffer, uint32_t size)
{
    if (static_cast<int32_t>(size) <= 0)
        return true;
    m_answer.append(buffer, size);
    m_bytesReceived += size;
    return true;
}

void HttpPostCallback::OnComplete(uint32_t result)
{
    m_result = result;
    Tavrenik::Lock::EventSet(m_done);
}

void HttpPostCallback::ClearAnswer()
{
    m_answer.clear();
    m_bytesReceived = 0;
}

} // namespace Transport

VersionQueryOutcome QueryInstallDataAddress(const std::string& queryUrl, const std::string& productName,
                                            uint32_t firstTimeoutMs)
{
    constexpr size_t k_addressSize = 520;
    VersionQueryOutcome outcome;
    if (queryUrl.empty() || productName.empty())
        return outcome;
    LdapSimpleParser parser(productName);
    std::string body;
    parser.Format(body);
    std::string answer;
    Transport::HttpPostCallback callback(answer, 4096, body);
    uint32_t timeout = firstTimeoutMs;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        callback.SetTimeoutMs(timeout);
        outcome.attemptTimeouts.push_back(timeout);
        const bool started = Tavrenik::URL::Download(queryUrl.c_str(), &callback);
        if (started && callback.Result() == Tavrenik::URL::DOWNLOAD_SUCCESS)
        {
            // An answer that does not parse, or names no address, gives none
            // (never a lone separator).
            if (!answer.empty() && parser.Parse(answer) && !parser.ResultAddress().empty() &&
                parser.ResultAddress().size() + 2 <= k_addressSize)
            {
                char address[k_addressSize];
                Tavrenik::String::Copy(address, parser.ResultAddress().c_str(), sizeof(address));
                Tavrenik::Path::ForceTrailingSeparator(address, sizeof(address), 0);
                outcome.address = address;
                outcome.hasAddress = true;
            }
            break;
        }
        callback.ClearAnswer();
        if (started && callback.Result() == Tavrenik::URL::DOWNLOAD_TIMEOUT)
            timeout *= 2;
    }
    return outcome;
}

} // namespace Ostrane
