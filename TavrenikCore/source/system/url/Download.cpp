// Entry of the URL client: the request is set up on the caller's thread and
// run on a worker of the core's default thread pool, which calls OnComplete
// once the request and its handles are gone, so the callback may be freed
// from OnComplete on.
#include "Request.h"

#include "Tavrenik/Sys/Thread.h"

namespace Tavrenik::URL
{
namespace
{

uint32_t RequestWorker(void* argument)
{
    std::unique_ptr<Request> request(static_cast<Request*>(argument));
    uint32_t result = request->Run();
    DownloadCallback* callback = request->Callback();
    request.reset();
    callback->OnComplete(result);
    return 0;
}

} // namespace

bool Download(const char* url, DownloadCallback* callback)
{
    bool waitsForCompletion = false;
    std::unique_ptr<Request> request = Request::Prepare(url, callback, waitsForCompletion);
    if (!request)
        return false;
    if (!Thread::ThreadPool::RunDetached(nullptr, &RequestWorker, request.get(), 0, 0))
        return false;
    // The worker owns the request from here on.
    request.release();
    if (waitsForCompletion)
        callback->WaitForCompletion();
    return true;
}

} // namespace Tavrenik::URL
