// The version query: the launcher posts a small XML version record (one
// entry for the online service, one for the product) to the version service
// whose address the agent gave, and the service answers with the same kind
// of record; the product's entry carries the install-data address as its
// text.
#pragma once

#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/URL.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Ostrane
{
namespace Versioning
{

// One entry of a version record: attributes by position (0 program,
// 1 component, 2 unused, 3 version) and the element's text.
struct VersionRecord
{
    std::vector<std::string> attributes;
    std::string text;
};

class IFormatter
{
public:
    virtual void Format(std::string& out) = 0;
    virtual void BuildQuery() = 0;
    virtual bool TakeResult() = 0;
    virtual std::string GetProgram(const VersionRecord& record) const = 0;
    virtual std::string GetComponent(const VersionRecord& record) const = 0;
    virtual std::string GetVersion(const VersionRecord& record) const = 0;
    virtual std::string GetProductName() const = 0;
    virtual ~IFormatter() = default;
};

class IParser
{
public:
    virtual bool Parse(const std::string& text) = 0;
    virtual ~IParser() = default;
};

class LdapXml : public IFormatter, public IParser
{
public:
    void Format(std::string& out) override;
    std::string GetProgram(const VersionRecord& record) const override;
    std::string GetComponent(const VersionRecord& record) const override;
    std::string GetVersion(const VersionRecord& record) const override;
    // False when the text is not well-formed XML; else TakeResult's answer.
    bool Parse(const std::string& text) override;

    const std::list<VersionRecord>& Records() const { return m_records; }

protected:
    std::list<VersionRecord> m_records;

private:
    static void StartElement(void* self, const char* name, const char** attributes);
    static void EndElement(void* self, const char* name);
    static void CharacterData(void* self, const char* data, int length);

    std::string m_currentProgram;
    VersionRecord* m_currentRecord = nullptr;
};

} // namespace Versioning

// The record of one product's query: "Vnet" and the product, both for
// component "Win", version "1".
class LdapSimpleParser : public Versioning::LdapXml
{
public:
    explicit LdapSimpleParser(const std::string& productName);

    void BuildQuery() override;
    // The product record's text becomes the result address.
    bool TakeResult() override;
    std::string GetProductName() const override { return m_productName; }
    const std::string& ResultAddress() const { return m_resultAddress; }

private:
    std::string m_productName;
    std::string m_resultAddress;
};

namespace Transport
{

// Posts a body and collects the answer into the caller's text; the caller
// waits inside the download for its completion.
class HttpPostCallback : public Tavrenik::URL::DownloadCallback
{
public:
    HttpPostCallback(std::string& answer, size_t capacity, const std::string& postData);
    ~HttpPostCallback() override;
    HttpPostCallback(const HttpPostCallback&) = delete;
    HttpPostCallback& operator=(const HttpPostCallback&) = delete;

    uint32_t GetTimeoutMs() override { return m_timeoutMs; }
    bool WaitsForCompletion() override { return true; }
    void WaitForCompletion() override;
    const char* GetPostData() override { return m_postData.c_str(); }
    bool OnData(const char* buffer, uint32_t size) override;
    void OnComplete(uint32_t result) override;

    void SetTimeoutMs(uint32_t milliseconds) { m_timeoutMs = milliseconds; }
    uint32_t Result() const { return m_result; }
    uint32_t BytesReceived() const { return m_bytesReceived; }
    void ClearAnswer();

private:
    Tavrenik::Lock::Event m_done{};
    std::string& m_answer;
    uint32_t m_bytesReceived = 0;
    uint32_t m_result = 0;
    uint32_t m_timeoutMs = 5000;
    const std::string& m_postData;
};

} // namespace Transport

// What the query found: the install-data address with a trailing separator,
// or nothing.
struct VersionQueryOutcome
{
    std::string address;
    bool hasAddress = false;
    std::vector<uint32_t> attemptTimeouts; // the time-out of each attempt made
};

// Runs the query (two attempts at most; a timed-out attempt doubles the
// time-out of the next). No address and no traffic when either text is
// empty; no address when the answer does not parse or names no address.
VersionQueryOutcome QueryInstallDataAddress(const std::string& queryUrl, const std::string& productName,
                                            uint32_t firstTimeoutMs = 5000);

} // namespace Ostrane
