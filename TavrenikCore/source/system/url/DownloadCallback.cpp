// Base behaviour of the download callback: a plain GET (or HEAD when no body
// is wanted, POST when there is a body) with no range, no conditional header,
// no cookie, the system's proxy settings and a 60 second time-out.
#include "Tavrenik/Sys/URL.h"

namespace Tavrenik::URL
{

DownloadCallback::~DownloadCallback() = default;

const char* DownloadCallback::GetIfModifiedSince()
{
    return nullptr;
}

bool DownloadCallback::WantsBody()
{
    return true;
}

void DownloadCallback::OnLastModified(const char*) {}

void DownloadCallback::OnContentLength(uint64_t) {}

void DownloadCallback::OnResponseStarted() {}

void DownloadCallback::OnStatusCode(uint32_t) {}

uint32_t DownloadCallback::GetTimeoutMs()
{
    return 60000;
}

void DownloadCallback::GetRange(int64_t& first, int64_t& last)
{
    first = -1;
    last = -1;
}

bool DownloadCallback::IsCancelled()
{
    return false;
}

bool DownloadCallback::WaitsForCompletion()
{
    return false;
}

void DownloadCallback::WaitForCompletion() {}

const char* DownloadCallback::GetPostData()
{
    return nullptr;
}

const char* DownloadCallback::GetContentType()
{
    return nullptr;
}

const char* DownloadCallback::GetMethod()
{
    if (GetPostData() != nullptr)
        return "POST";
    return WantsBody() ? "GET" : "HEAD";
}

bool DownloadCallback::UseDirectConnection()
{
    return false;
}

void DownloadCallback::GetCookie(const char*& name, const char*& data)
{
    name = nullptr;
    data = nullptr;
}

bool DownloadCallback::DisableCookies()
{
    return false;
}

} // namespace Tavrenik::URL
