// One download over libcurl: set up from the callback on the caller's thread,
// run to its end on a pool worker. Private to the URL client.
#pragma once

#include "Tavrenik/Sys/Allocator_STL.h"
#include "Tavrenik/Sys/URL.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <curl/curl.h>

namespace Tavrenik::URL
{

// A Content-Length header value: a decimal number within 64 bits, blanks
// around it allowed; any other text (signs, suffixes, an overflow) gives 0.
uint64_t ParseContentLength(const char* text, size_t length);

// DownloadResult of a final HTTP status (2xx is success).
uint32_t ResultFromStatus(uint32_t status);
// DownloadResult of a libcurl transfer code other than CURLE_OK.
uint32_t ResultFromTransferCode(CURLcode code);

class Request
{
public:
    // Asks the callback's set-up slots and builds the transfer. Null when the
    // download cannot be started; the callback then gets no further call.
    // waitsForCompletion receives the callback's WaitsForCompletion answer.
    static std::unique_ptr<Request> Prepare(const char* url, DownloadCallback* callback,
                                            bool& waitsForCompletion);

    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Runs the transfer to its end, calling the callback's reply slots, and
    // returns the result for OnComplete (which the caller makes once the
    // request is freed).
    uint32_t Run();

    DownloadCallback* Callback() const { return m_callback; }

    // Requests live on the core heap; a failed allocation gives null.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

private:
    explicit Request(DownloadCallback* callback);
    // Makes and sets up the easy handle from what Prepare gathered.
    bool Build();

    static size_t HeaderThunk(char* data, size_t size, size_t count, void* self);
    static size_t WriteThunk(char* data, size_t size, size_t count, void* self);
    static int PrereqThunk(void* self, char*, char*, int, int);
    static int ProgressThunk(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);

    size_t OnHeaderLine(const char* line, size_t length);
    size_t OnBody(const char* data, size_t length);
    // Reports the final answer's status and headers; false when the transfer
    // stops here (non-2xx, or no body wanted), with m_result set.
    bool OnFinalHeaders(uint32_t status);
    void Stop(uint32_t result);
    void NoteActivity() { m_lastActivity = std::chrono::steady_clock::now(); }

    DownloadCallback* m_callback;

    // What to send, gathered from the callback by Prepare; the texts are the
    // callback's own.
    Memory::String m_address;
    Memory::String m_cookieRecord; // empty: no cookie
    bool m_direct = false;
    bool m_noCookies = false;
    uint32_t m_timeoutMs = 0;
    const char* m_method = nullptr;
    const char* m_body = nullptr;
    const char* m_contentType = nullptr;
    const char* m_ifModifiedSince = nullptr;
    int64_t m_rangeFirst = -1;
    int64_t m_rangeLast = -1;

    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;

    // Worker-side state of the running transfer.
    bool m_responseStarted = false;
    bool m_finalSeen = false; // OnFinalHeaders has run
    bool m_stopped = false;   // the transfer was ended by the client; m_result holds why
    bool m_connected = false; // the inactivity limit runs from the first connection on
    uint32_t m_result = DOWNLOAD_SUCCESS;
    bool m_blockHasLocation = false;
    bool m_blockHasLastModified = false;
    bool m_blockHasContentLength = false;
    bool m_blockContentLengthsDiffer = false; // two Content-Length headers that disagree
    uint32_t m_lastStatus = 0;                 // of the last header block received (not 1xx)
    Memory::String m_lastModified;
    Memory::String m_contentLength;
    curl_off_t m_uploaded = 0;
    std::chrono::steady_clock::time_point m_lastActivity;
};

} // namespace Tavrenik::URL
