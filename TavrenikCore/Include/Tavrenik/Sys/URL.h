// The core library's HTTP(S) download and post client. One call fetches or
// posts one URL; a callback object says what to send (method, body, range,
// conditional header, cookie, time-out) and receives what comes back (status,
// headers, data, completion). Download sets the request up on the caller's
// thread and returns once it is handed to a core thread-pool worker, which
// runs the transfer and the callback's reply slots; OnComplete is called
// exactly once per request that was started, and always last. A caller that
// needs the answer waits in WaitForCompletion for an event that its
// OnComplete sets.
#pragma once

#include <cstdint>

namespace Tavrenik::URL
{

// Result codes passed to DownloadCallback::OnComplete.
enum DownloadResult : uint32_t
{
    DOWNLOAD_SUCCESS = 0,           // 2xx, every byte handed to OnData (or no body wanted)
    DOWNLOAD_FAILED = 1,            // other status, unreadable status, read or network failure
    DOWNLOAD_TIMEOUT = 2,           // connect time-out, or no data within GetTimeoutMs
    DOWNLOAD_NOT_FOUND = 3,         // 404
    DOWNLOAD_NOT_MODIFIED = 4,      // 304
    DOWNLOAD_STOPPED = 5,           // OnData returned false
    DOWNLOAD_FORBIDDEN = 6,         // 403
    DOWNLOAD_HOST_NOT_RESOLVED = 7, // host name not resolved
    DOWNLOAD_CANNOT_CONNECT = 8,    // connection refused or unreachable
    DOWNLOAD_CANCELLED = 9,         // IsCancelled returned true
    DOWNLOAD_BAD_REQUEST = 10,      // 400
};

// Drives one download. Texts returned by the slots are zero-terminated and
// owned by the callback; they, and the callback itself, must stay valid until
// OnComplete has run.
//
// Called on the caller's thread inside Download, in this order:
// UseDirectConnection, GetTimeoutMs, DisableCookies, GetMethod, GetPostData,
// GetContentType (only with a body), GetIfModifiedSince, GetRange,
// GetCookie, WaitsForCompletion; once the request is handed on,
// WaitForCompletion when WaitsForCompletion said so.
// Called on the pool worker, in this order: OnResponseStarted, OnStatusCode
// (the final status, after 1xx answers and followed redirects); for a 2xx
// answer OnLastModified, OnContentLength, WantsBody, then OnData and
// IsCancelled for every piece; OnComplete last.
class DownloadCallback
{
public:
    virtual ~DownloadCallback();

    // Text for "If-Modified-Since", or null for no conditional header.
    virtual const char* GetIfModifiedSince();
    // False: the body of a 2xx answer is not read (result 0 after the headers).
    virtual bool WantsBody();
    virtual void OnLastModified(const char* text);
    virtual void OnContentLength(uint64_t length);
    // The first bytes of the answer arrived.
    virtual void OnResponseStarted();
    virtual void OnStatusCode(uint32_t status);
    // Connect time-out and the longest wait for further data (default 60000).
    virtual uint32_t GetTimeoutMs();
    // Both -1 (the default): no range. Anything else sends "bytes=first-last".
    virtual void GetRange(int64_t& first, int64_t& last);
    // Asked after every piece handed to OnData; true ends with result 9.
    virtual bool IsCancelled();
    virtual bool WaitsForCompletion();
    virtual void WaitForCompletion();
    // Zero-terminated body to post, or null for none.
    virtual const char* GetPostData();
    // Content type of the body; null sends "text/html".
    virtual const char* GetContentType();
    // "POST" with a body, else "GET" when WantsBody, else "HEAD".
    virtual const char* GetMethod();
    // True: no proxy at all; false: the system's proxy configuration.
    virtual bool UseDirectConnection();
    // A cookie for the URL's host; both null (the default) for none.
    virtual void GetCookie(const char*& name, const char*& data);
    // True: no cookies are sent or kept for this request.
    virtual bool DisableCookies();
    // One piece of the body; false stops the transfer with result 5.
    virtual bool OnData(const char* buffer, uint32_t size) = 0;
    // The outcome (DownloadResult); the last call made on the callback.
    virtual void OnComplete(uint32_t result) = 0;
};

// Starts fetching or posting url. True when the request was handed on (the
// outcome then arrives through the callback); false when it cannot be started
// (null callback; null, empty, unparsable or non-http(s) address; a header
// text or cookie holding a line break; no worker), in which case no reply slot and no OnComplete is
// called.
bool Download(const char* url, DownloadCallback* callback);

} // namespace Tavrenik::URL
