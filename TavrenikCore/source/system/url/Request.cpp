// One download over libcurl. Prepare asks the callback what to send and
// checks it on the caller's thread; Run, on the pool worker, turns it into an
// easy handle (headers, method, proxy, cookie, time-outs), drives it and
// feeds the answer back: the status and headers of the final answer (after
// 1xx answers and followed redirects), then the body piece by piece. Only
// http and https are spoken, redirects included, and TLS peers are verified.
#include "Request.h"

#include "Tavrenik/Sys/Memory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <strings.h>

namespace Tavrenik::URL
{
namespace
{

constexpr const char* USER_AGENT = "Tavrenik Web Client";
constexpr const char* ALLOWED_PROTOCOLS = "http,https";
constexpr long MAX_REDIRECTS = 10;
// The size of the read buffer whose pieces go to OnData.
constexpr long READ_BUFFER_SIZE = 16416;
// Longest Last-Modified text that is reported.
constexpr size_t LAST_MODIFIED_MAX = 255;

using Clock = std::chrono::steady_clock;

struct CurlUrlDeleter
{
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct CurlTextDeleter
{
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

bool GlobalInit()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

// A text that would end its header line early (and so smuggle in another
// header) is refused.
bool HasLineBreak(const char* text)
{
    return text != nullptr && std::strpbrk(text, "\r\n") != nullptr;
}

bool StartsWithNoCase(const char* text, size_t length, const char* prefix)
{
    size_t prefixLength = std::strlen(prefix);
    return length >= prefixLength && strncasecmp(text, prefix, prefixLength) == 0;
}

// The value of a "Name: value" header line, without surrounding blanks and
// the line end.
Memory::String HeaderValue(const char* line, size_t length, size_t nameLength)
{
    const char* begin = line + nameLength;
    const char* end = line + length;
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == '\r' || end[-1] == '\n' || end[-1] == ' ' || end[-1] == '\t'))
        --end;
    return Memory::String(begin, end);
}

// A cookie name or data text must stay one cookie in the Cookie header and
// one record in the cookie engine: no ';', no control character.
bool IsCookieText(const char* text)
{
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c == ';' || *c < 0x20 || *c == 0x7F)
            return false;
    return true;
}

// Statuses that libcurl follows as redirects; any other 3xx (304 above all)
// is a final answer even when it carries a Location.
bool IsRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Multi handles are kept for reuse once their transfer has ended: a multi's
// connection and DNS caches outlive the request, so the next request to the
// same host, from whichever worker, reuses the connection. Every request
// still gets its own easy handle (and so its own cookie engine). The last one
// given back is taken first; they live as long as the process.
class MultiHandles
{
public:
    CURLM* Take()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_idle.empty())
            {
                CURLM* multi = m_idle.back();
                m_idle.pop_back();
                return multi;
            }
        }
        return curl_multi_init();
    }
    void GiveBack(CURLM* multi)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        try
        {
            m_idle.push_back(multi);
            return;
        }
        catch (const std::bad_alloc&)
        {
        }
        curl_multi_cleanup(multi);
    }

private:
    std::mutex m_mutex;
    std::vector<CURLM*> m_idle;
};

MultiHandles& TheMultiHandles()
{
    static auto* handles = new MultiHandles();
    return *handles;
}

// An easy handle attached to a borrowed multi handle for one transfer.
class Attachment
{
public:
    explicit Attachment(CURL* easy) : m_multi(TheMultiHandles().Take()), m_easy(easy)
    {
        if (m_multi != nullptr && curl_multi_add_handle(m_multi, easy) == CURLM_OK)
            m_attached = true;
    }
    ~Attachment()
    {
        if (m_attached)
            curl_multi_remove_handle(m_multi, m_easy);
        if (m_multi != nullptr)
            TheMultiHandles().GiveBack(m_multi);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    bool Attached() const { return m_attached; }
    CURLM* get() const { return m_multi; }

private:
    CURLM* m_multi;
    CURL* m_easy;
    bool m_attached = false;
};

void AppendFormat(Memory::String& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(Memory::String& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0)
    {
        size_t start = text.size();
        text.resize(start + static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, args);
        text.resize(start + static_cast<size_t>(length));
    }
    va_end(args);
}

} // namespace

uint64_t ParseContentLength(const char* text, size_t length)
{
    const char* end = text + length;
    while (text < end && (*text == ' ' || *text == '\t'))
        ++text;
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    if (text == end)
        return 0;
    uint64_t value = 0;
    for (; text < end; ++text)
    {
        if (*text < '0' || *text > '9')
            return 0;
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return 0; // beyond 64 bits: not a number this client can hold
        value = value * 10 + digit;
    }
    return value;
}

uint32_t ResultFromStatus(uint32_t status)
{
    if (status >= 200 && status <= 299)
        return DOWNLOAD_SUCCESS;
    switch (status)
    {
        case 304:
            return DOWNLOAD_NOT_MODIFIED;
        case 400:
            return DOWNLOAD_BAD_REQUEST;
        case 403:
            return DOWNLOAD_FORBIDDEN;
        case 404:
            return DOWNLOAD_NOT_FOUND;
        default:
            return DOWNLOAD_FAILED;
    }
}

uint32_t ResultFromTransferCode(CURLcode code)
{
    switch (code)
    {
        case CURLE_OPERATION_TIMEDOUT:
            return DOWNLOAD_TIMEOUT;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return DOWNLOAD_HOST_NOT_RESOLVED;
        case CURLE_COULDNT_CONNECT:
            return DOWNLOAD_CANNOT_CONNECT;
        default:
            // Among them: a body cut short, a refused redirect, a failed TLS
            // verification, a broken answer.
            return DOWNLOAD_FAILED;
    }
}

void* Request::operator new(size_t size) noexcept
{
    return Memory::AllocateSimple(static_cast<uint32_t>(size));
}

void Request::operator delete(void* block)
{
    Memory::FreeSimple(block);
}

Request::Request(DownloadCallback* callback) : m_callback(callback) {}

Request::~Request()
{
    if (m_easy != nullptr)
        curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headers);
}

std::unique_ptr<Request> Request::Prepare(const char* url, DownloadCallback* callback,
                                          bool& waitsForCompletion)
{
    waitsForCompletion = false;
    if (url == nullptr || *url == '\0' || callback == nullptr || !GlobalInit())
        return nullptr;

    // Split the address; only http and https are spoken. Credentials in the
    // address are not sent.
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK)
        return nullptr;
    char* rawText = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &rawText, 0) != CURLUE_OK)
        return nullptr;
    CurlText scheme(rawText);
    if (std::strcmp(scheme.get(), "http") != 0 && std::strcmp(scheme.get(), "https") != 0)
        return nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &rawText, 0) != CURLUE_OK)
        return nullptr;
    CurlText host(rawText);
    curl_url_set(parsed.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(parsed.get(), CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(parsed.get(), CURLUPART_OPTIONS, nullptr, 0);
    if (curl_url_get(parsed.get(), CURLUPART_URL, &rawText, 0) != CURLUE_OK)
        return nullptr;
    CurlText address(rawText);

    // The set-up slots, in their documented order.
    bool direct = callback->UseDirectConnection();
    uint32_t timeoutMs = callback->GetTimeoutMs();
    bool noCookies = callback->DisableCookies();
    const char* method = callback->GetMethod();
    if (method == nullptr || *method == '\0')
        method = "GET";
    const char* body = callback->GetPostData();
    const char* contentType = body != nullptr ? callback->GetContentType() : nullptr;
    const char* ifModifiedSince = callback->GetIfModifiedSince();
    int64_t rangeFirst = -1;
    int64_t rangeLast = -1;
    callback->GetRange(rangeFirst, rangeLast);
    const char* cookieName = nullptr;
    const char* cookieData = nullptr;
    callback->GetCookie(cookieName, cookieData);
    bool waits = callback->WaitsForCompletion();

    bool haveCookie = cookieName != nullptr && *cookieName != '\0' && cookieData != nullptr;
    if (HasLineBreak(method) || std::strpbrk(method, " \t") != nullptr || HasLineBreak(contentType) ||
        HasLineBreak(ifModifiedSince))
        return nullptr;
    // The cookie goes into the cookie engine as one tab-separated record.
    if (haveCookie && (!IsCookieText(cookieName) || !IsCookieText(cookieData)))
        return nullptr;

    std::unique_ptr<Request> request(new Request(callback));
    if (!request)
        return nullptr;
    request->m_address = address.get();
    request->m_direct = direct;
    request->m_noCookies = noCookies;
    request->m_timeoutMs = timeoutMs;
    request->m_method = method;
    request->m_body = body;
    request->m_contentType = contentType;
    request->m_ifModifiedSince = ifModifiedSince;
    request->m_rangeFirst = rangeFirst;
    request->m_rangeLast = rangeLast;
    if (haveCookie && !noCookies)
    {
        // Host-only cookie record: host, no subdomains, path "/", not
        // secure-only, session cookie, name, data.
        const char* hostName = host.get();
        size_t hostLength = std::strlen(hostName);
        if (hostLength >= 2 && hostName[0] == '[' && hostName[hostLength - 1] == ']')
        {
            ++hostName;
            hostLength -= 2;
        }
        request->m_cookieRecord.assign(hostName, hostLength);
        AppendFormat(request->m_cookieRecord, "\tFALSE\t/\tFALSE\t0\t%s\t%s", cookieName, cookieData);
    }
    waitsForCompletion = waits;
    return request;
}

bool Request::Build()
{
    // Made here on the worker, which also uses and frees it.
    m_easy = curl_easy_init();
    if (m_easy == nullptr)
        return false;
    CURL* easy = m_easy;

    // The header text, one header per line; empty lines are dropped (the
    // content type line carries a second line break).
    Memory::String headerText;
    if (m_body != nullptr)
    {
        AppendFormat(headerText, "Content-Type: %s\n\n",
                     m_contentType != nullptr ? m_contentType : "text/html");
        AppendFormat(headerText, "Content-Length: %d\n", static_cast<int>(std::strlen(m_body)));
    }
    if (m_ifModifiedSince != nullptr)
        AppendFormat(headerText, "If-Modified-Since: %s\n", m_ifModifiedSince);
    if (m_rangeFirst != -1 || m_rangeLast != -1)
        AppendFormat(headerText, "Range: bytes=%lld-%lld\n", static_cast<long long>(m_rangeFirst),
                     static_cast<long long>(m_rangeLast));
    size_t lineStart = 0;
    while (lineStart < headerText.size())
    {
        size_t lineEnd = headerText.find('\n', lineStart);
        if (lineEnd == Memory::String::npos)
            lineEnd = headerText.size();
        if (lineEnd > lineStart)
        {
            Memory::String line = headerText.substr(lineStart, lineEnd - lineStart);
            curl_slist* grown = curl_slist_append(m_headers, line.c_str());
            if (grown == nullptr)
                return false;
            m_headers = grown;
        }
        lineStart = lineEnd + 1;
    }

    bool ok = true;
    auto set = [&](CURLoption option, auto value)
    { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
    set(CURLOPT_URL, m_address.c_str());
    set(CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
    set(CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_USERAGENT, USER_AGENT);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_BUFFERSIZE, READ_BUFFER_SIZE);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
    if (m_direct)
        set(CURLOPT_PROXY, "");
    if (m_headers != nullptr)
        set(CURLOPT_HTTPHEADER, m_headers);

    if (m_body != nullptr)
    {
        // Not copied: the body stays valid until OnComplete.
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(std::strlen(m_body)));
        set(CURLOPT_POSTFIELDS, m_body);
        if (std::strcmp(m_method, "POST") != 0)
            set(CURLOPT_CUSTOMREQUEST, m_method);
    }
    else if (std::strcmp(m_method, "GET") == 0)
        set(CURLOPT_HTTPGET, 1L);
    else if (std::strcmp(m_method, "HEAD") == 0)
        set(CURLOPT_NOBODY, 1L);
    else
        set(CURLOPT_CUSTOMREQUEST, m_method);

    if (!m_noCookies)
    {
        // This request's own cookie engine; the cookie belongs to the
        // address's host only, so a redirect elsewhere does not carry it.
        set(CURLOPT_COOKIEFILE, "");
        if (!m_cookieRecord.empty())
            set(CURLOPT_COOKIELIST, m_cookieRecord.c_str());
    }

    set(CURLOPT_HEADERFUNCTION, &Request::HeaderThunk);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &Request::WriteThunk);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_PREREQFUNCTION, &Request::PrereqThunk);
    set(CURLOPT_PREREQDATA, this);
    set(CURLOPT_XFERINFOFUNCTION, &Request::ProgressThunk);
    set(CURLOPT_XFERINFODATA, this);
    set(CURLOPT_NOPROGRESS, 0L);
    return ok;
}

size_t Request::HeaderThunk(char* data, size_t size, size_t count, void* self)
{
    return static_cast<Request*>(self)->OnHeaderLine(data, size * count);
}

size_t Request::WriteThunk(char* data, size_t size, size_t count, void* self)
{
    return static_cast<Request*>(self)->OnBody(data, size * count);
}

int Request::PrereqThunk(void* self, char*, char*, int, int)
{
    Request* request = static_cast<Request*>(self);
    request->m_connected = true;
    request->NoteActivity();
    return CURL_PREREQFUNC_OK;
}

int Request::ProgressThunk(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    // Body bytes going out count as activity too.
    Request* request = static_cast<Request*>(self);
    if (uploaded != request->m_uploaded)
    {
        request->m_uploaded = uploaded;
        request->NoteActivity();
    }
    return 0;
}

void Request::Stop(uint32_t result)
{
    m_result = result;
    m_stopped = true;
}

size_t Request::OnHeaderLine(const char* line, size_t length)
{
    NoteActivity();
    if (!m_responseStarted)
    {
        m_responseStarted = true;
        m_callback->OnResponseStarted();
    }
    if (m_finalSeen)
        return length; // trailers of the final answer

    if (StartsWithNoCase(line, length, "HTTP/"))
    {
        // A new answer (interim, redirect or final) begins.
        m_blockHasLocation = false;
        m_blockHasLastModified = false;
        m_blockHasContentLength = false;
        m_blockContentLengthsDiffer = false;
        m_lastModified.clear();
        m_contentLength.clear();
        return length;
    }
    if (length <= 2 && (line[0] == '\r' || line[0] == '\n'))
    {
        // End of a header block: interim answers and redirects that libcurl
        // follows are passed over; the final one is reported.
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status <= 199)
            return length; // interim: the answer is still to come
        m_lastStatus = static_cast<uint32_t>(status);
        if (IsRedirect(status) && m_blockHasLocation)
            return length;
        return OnFinalHeaders(static_cast<uint32_t>(status)) ? length : 0;
    }
    if (StartsWithNoCase(line, length, "Last-Modified:"))
    {
        m_lastModified = HeaderValue(line, length, std::strlen("Last-Modified:"));
        m_blockHasLastModified = true;
    }
    else if (StartsWithNoCase(line, length, "Content-Length:"))
    {
        Memory::String value = HeaderValue(line, length, std::strlen("Content-Length:"));
        if (m_blockHasContentLength && value != m_contentLength)
            m_blockContentLengthsDiffer = true;
        m_contentLength = std::move(value);
        m_blockHasContentLength = true;
    }
    else if (StartsWithNoCase(line, length, "Location:"))
        m_blockHasLocation = !HeaderValue(line, length, std::strlen("Location:")).empty();
    return length;
}

bool Request::OnFinalHeaders(uint32_t status)
{
    m_finalSeen = true;
    m_callback->OnStatusCode(status);
    uint32_t statusResult = ResultFromStatus(status);
    if (statusResult != DOWNLOAD_SUCCESS)
    {
        // The body of a failed answer is never read.
        Stop(statusResult);
        return false;
    }
    if (m_blockContentLengthsDiffer)
    {
        // Which length holds cannot be told: a broken answer.
        Stop(DOWNLOAD_FAILED);
        return false;
    }
    if (m_blockHasLastModified && m_lastModified.size() <= LAST_MODIFIED_MAX)
        m_callback->OnLastModified(m_lastModified.c_str());
    if (m_blockHasContentLength)
        m_callback->OnContentLength(ParseContentLength(m_contentLength.data(), m_contentLength.size()));
    if (!m_callback->WantsBody())
    {
        Stop(DOWNLOAD_SUCCESS);
        return false;
    }
    return true;
}

size_t Request::OnBody(const char* data, size_t length)
{
    NoteActivity();
    if (!m_finalSeen)
    {
        // An answer that libcurl did not follow after all is the final one.
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        if (!OnFinalHeaders(static_cast<uint32_t>(status)))
            return 0;
    }
    if (m_stopped)
        return 0;
    if (length == 0)
        return 0;
    if (!m_callback->OnData(data, static_cast<uint32_t>(length)))
    {
        Stop(DOWNLOAD_STOPPED);
        return 0;
    }
    if (m_callback->IsCancelled())
    {
        Stop(DOWNLOAD_CANCELLED);
        return 0;
    }
    return length;
}

uint32_t Request::Run()
{
    if (!Build())
        return DOWNLOAD_FAILED;
    Attachment multi(m_easy);
    if (!multi.Attached())
        return DOWNLOAD_FAILED;

    // Drive the transfer here rather than in curl_easy_perform so that the
    // inactivity limit is kept to the millisecond.
    const auto limit = std::chrono::milliseconds(m_timeoutMs);
    m_lastActivity = Clock::now();
    bool timedOut = false;
    bool multiFailed = false;
    for (;;)
    {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
        {
            multiFailed = true;
            break;
        }
        if (running == 0)
            break;
        int waitMs = 1000;
        if (m_timeoutMs != 0 && m_connected)
        {
            auto idle = Clock::now() - m_lastActivity;
            if (idle >= limit)
            {
                timedOut = true;
                break;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - idle).count() + 1;
            waitMs = static_cast<int>(std::min<long long>(waitMs, left));
        }
        if (curl_multi_poll(multi.get(), nullptr, 0, waitMs, nullptr) != CURLM_OK)
        {
            multiFailed = true;
            break;
        }
    }

    CURLcode code = CURLE_OK;
    bool finished = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
    {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
        {
            code = message->data.result;
            finished = true;
        }
    }
    if (m_stopped)
        return m_result;
    const bool transferred = !timedOut && !multiFailed && finished && code == CURLE_OK;
    if (!transferred && !m_finalSeen && m_lastStatus != 0)
    {
        // A redirect that was not followed to its end (a loop, another
        // scheme, a failed hop): the last status received is the answer.
        m_finalSeen = true;
        m_callback->OnStatusCode(m_lastStatus);
    }
    if (timedOut)
        return DOWNLOAD_TIMEOUT;
    if (multiFailed || !finished)
        return DOWNLOAD_FAILED;
    if (code != CURLE_OK)
        return ResultFromTransferCode(code);
    if (!m_finalSeen)
    {
        // An answer without a body whose header block looked like a redirect.
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        if (!OnFinalHeaders(static_cast<uint32_t>(status)))
            return m_result;
    }
    return DOWNLOAD_SUCCESS;
}

} // namespace Tavrenik::URL
