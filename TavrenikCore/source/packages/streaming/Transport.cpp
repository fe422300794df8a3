// The streaming transport: server choice, request planning across part
// files, the download callback, chunk verification and the remote source.
#include "streaming/Transport.h"

#include "streaming/StorageUnit.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Time.h"
#include "Tavrenik/Util/MD5.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Tavrenik::Streaming::Transport
{

namespace
{

constexpr uint32_t k_digestText = 32;
constexpr uint32_t k_errorValue = 21;

Clock s_clock = nullptr;

const char* ErrorText(int error, uint32_t result)
{
    switch (error)
    {
        case 1:
            return "DownloadURL failed with no error";
        case 2:
            return "Downloaded smaller than expected";
        case 3:
            if (result == URL::DOWNLOAD_TIMEOUT)
                return "DownloadURL failed - Timed out";
            if (result == URL::DOWNLOAD_NOT_FOUND)
                return "DownloadURL failed - File not found";
            return "DownloadURL failed";
        case 4:
            return "MD5 check failed";
        case 5:
            return "Copied smaller than expected";
        default:
            return "Unknown error";
    }
}

// Each thread keeps its own target text for its downloads.
Memory::String& ThreadTarget()
{
    thread_local Memory::String target;
    return target;
}

} // namespace

TransportOptions& Options()
{
    // Never destroyed: the streaming's tear-down at exit still reads it.
    alignas(TransportOptions) static unsigned char storage[sizeof(TransportOptions)];
    static TransportOptions* options = new (storage) TransportOptions();
    return *options;
}

void SetClock(Clock clock)
{
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    s_clock = clock;
}

void Shutdown()
{
    Options().cookieName.clear();
    Options().cookieData.clear();
}

// ---------------------------------------------------------------------------
// Callback

TransportHttpCallback::TransportHttpCallback(Memory::String& target)
    : m_target(target), m_timeoutMs(Options().timeoutMs)
{
    Lock::EventCreate(m_event);
}

TransportHttpCallback::~TransportHttpCallback()
{
    Lock::EventDestroy(m_event);
}

uint32_t TransportHttpCallback::GetTimeoutMs()
{
    return m_timeoutMs;
}

void TransportHttpCallback::GetRange(int64_t& first, int64_t& last)
{
    first = m_first;
    last = m_last;
}

bool TransportHttpCallback::IsCancelled()
{
    return m_stop;
}

bool TransportHttpCallback::WaitsForCompletion()
{
    return Options().synchronous;
}

void TransportHttpCallback::WaitForCompletion()
{
    Lock::EventWait(m_event);
}

void TransportHttpCallback::GetCookie(const char*& name, const char*& data)
{
    name = m_cookieName.empty() ? nullptr : m_cookieName.c_str();
    data = m_cookieData.empty() ? nullptr : m_cookieData.c_str();
}

void TransportHttpCallback::OnStatusCode(uint32_t status)
{
    m_status = status;
}

bool TransportHttpCallback::OnData(const char* buffer, uint32_t size)
{
    const uint64_t expected = static_cast<uint64_t>(m_last - m_first + 1);
    if (m_received >= expected)
        m_stop = true;
    const uint64_t room = expected > m_received ? expected - m_received : 0;
    const auto taken = static_cast<uint32_t>(std::min<uint64_t>(size, room));
    m_target.append(buffer, taken);
    m_received += taken;
    if (taken < size)
        m_stop = true;
    return true;
}

void TransportHttpCallback::OnComplete(uint32_t result)
{
    m_resultCode = result;
    // A range is answered by 206, or by 200 when the whole file is sent from
    // its first byte; anything else would put wrong bytes in the range.
    const bool rangeAnswered = m_status == 206 || (m_status == 200 && m_first <= 0);
    m_success = (result == URL::DOWNLOAD_SUCCESS || result == URL::DOWNLOAD_CANCELLED) && rangeAnswered;
    Lock::EventSet(m_event);
}

void TransportHttpCallback::SetRange(int64_t first, int64_t last)
{
    m_first = first;
    m_last = last;
}

void TransportHttpCallback::SetCookie(const char* name, const char* data)
{
    m_cookieName = name ? name : "";
    m_cookieData = data ? data : "";
}

void TransportHttpCallback::SetTimeout(uint32_t ms)
{
    m_timeoutMs = ms;
}

void TransportHttpCallback::Reset()
{
    m_target.clear();
    m_received = 0;
    m_stop = false;
    m_success = false;
    m_status = 0;
}

// ---------------------------------------------------------------------------
// Chunks and requests

bool VerifyChunks(Memory::String& target, uint32_t chunkSize)
{
    if (target.empty() || chunkSize == 0)
        return false;
    char* text = target.data();
    const size_t total = target.size();
    size_t read = 0;
    size_t write = 0;
    while (read < total)
    {
        const size_t remaining = total - read;
        if (remaining < k_digestText)
            return false;
        const size_t data = std::min<size_t>(chunkSize, remaining - k_digestText);
        uint8_t computed[16];
        Util::MD5::Compute(computed, text + read, data);
        char hex[k_digestText + 1];
        std::memcpy(hex, text + read + data, k_digestText);
        hex[k_digestText] = '\0';
        Util::MD5::Digest stored{};
        Util::MD5::Digest actual{};
        std::memcpy(actual.bytes, computed, sizeof(computed));
        stored.FromHex(hex);
        std::memmove(text + write, text + read, data);
        if (stored != actual)
            return false;
        write += data;
        read += data + k_digestText;
    }
    return true;
}

Memory::Vector<RequestRecord> PlanRequests(const Manifests::FileItem& item, const Memory::String& address,
                                           uint64_t fileSize, int64_t offset, uint32_t length,
                                           uint32_t& firstChunkOffset)
{
    Memory::Vector<RequestRecord> requests;
    firstChunkOffset = 0;
    if (length == 0 || offset < 0)
        return requests;
    if (!item.chunked)
    {
        requests.push_back({address, offset, offset + length - 1, length});
        return requests;
    }
    if (item.partSize == 0 || item.chunkSize == 0)
        return requests;
    const uint64_t chunk = item.chunkSize;
    const uint64_t part = item.partSize;
    const uint64_t start = static_cast<uint64_t>(offset);
    const uint64_t dataFirst = start / chunk * chunk;
    const uint64_t dataEnd = std::min((start + length + chunk - 1) / chunk * chunk, fileSize);
    firstChunkOffset = static_cast<uint32_t>(start - dataFirst);
    uint64_t wantedBefore = 0;
    for (uint64_t index = dataFirst / part; index * part < dataEnd; ++index)
    {
        const uint64_t partStart = index * part;
        const uint64_t from = std::max(dataFirst, partStart) - partStart;
        const uint64_t to = std::min(dataEnd, partStart + part) - partStart;
        const uint64_t first = from + from / chunk * k_digestText;
        const uint64_t last = to + (to + chunk - 1) / chunk * k_digestText - 1;
        uint64_t wanted = requests.empty() ? partStart + to - start : length - wantedBefore;
        wanted = std::min<uint64_t>(wanted, length - wantedBefore);
        char suffix[32];
        String::Format(suffix, sizeof(suffix), ".%llu", static_cast<unsigned long long>(index));
        requests.push_back({address + suffix, static_cast<int64_t>(first), static_cast<int64_t>(last),
                            static_cast<uint32_t>(wanted)});
        wantedBefore += std::min<uint64_t>(wanted, to - from);
    }
    return requests;
}

Memory::String ChooseServer(const Manifests::FileItem& item)
{
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    StreamingRegistry* registry = GetRegistry(false);
    if (!registry)
        return {};
    Time::TimeRec rec{};
    Time::ToCalendar(s_clock ? s_clock() : Time::CurrentTime(), rec);
    rec.year = 2000;
    rec.month = 1;
    rec.day = 1;
    rec.second = 0;
    rec.nanosecond = 0;
    const int64_t now = Time::FromCalendar(rec);

    struct Candidate
    {
        Manifests::ServerItem* server;
        uint64_t runningSum;
    };
    Memory::Vector<Candidate> candidates;
    uint64_t total = 0;
    auto consider = [&](Manifests::ServerItem& server) {
        uint32_t weight = 0;
        if (server.active)
            for (const Manifests::TimeSlot& slot : server.timeSlots)
                if (slot.start <= now)
                    weight = slot.weight;
        if (weight == 0)
            return;
        total += weight;
        candidates.push_back({&server, total});
    };
    if (item.servers.empty())
    {
        for (auto& entry : registry->servers)
            consider(entry.second);
    }
    else
    {
        for (const Memory::String& name : item.servers)
        {
            auto found = registry->servers.find(name);
            if (found != registry->servers.end())
                consider(found->second);
        }
    }
    if (total == 0 || !registry->generator)
        return {};
    const uint32_t draw = registry->generator->Random(static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX)));
    for (const Candidate& candidate : candidates)
        if (candidate.runningSum > draw)
        {
            ++candidate.server->selectionCount;
            return candidate.server->location;
        }
    return {};
}

bool DownloadURL(const Manifests::FileItem& item, const Memory::String& address, uint32_t attempts, void* buffer,
                 uint64_t fileSize, int64_t offset, uint32_t length)
{
    Memory::String& target = ThreadTarget();
    target.clear();
    TransportHttpCallback callback(target);
    const uint64_t reserve = uint64_t{length} + (item.chunked && item.chunkSize
                                                     ? uint64_t{length} / item.chunkSize * k_digestText + 2 * k_digestText
                                                     : 0);
    target.reserve(static_cast<size_t>(std::min<uint64_t>(reserve, 64u << 20)));

    uint32_t firstChunkOffset = 0;
    const Memory::Vector<RequestRecord> requests =
        PlanRequests(item, address, fileSize, offset, length, firstChunkOffset);
    TransportOptions& options = Options();
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t copied = 0;
    int error = 0;
    bool success = false;
    bool firstRequest = true;
    for (const RequestRecord& request : requests)
    {
        callback.Reset();
        callback.SetRange(request.first, request.last);
        if (!options.cookieName.empty() && !options.cookieData.empty())
            callback.SetCookie(options.cookieName.c_str(), options.cookieData.c_str());
        const uint64_t expected = static_cast<uint64_t>(request.last - request.first + 1);
        success = false;
        for (uint32_t attempt = 0; attempt < attempts && !success; ++attempt)
        {
            if (!URL::Download(request.address.c_str(), &callback))
            {
                error = 1;
                Lock::Sleep(10);
            }
            else
            {
                if (!options.synchronous)
                    callback.WaitForCompletion();
                if (!callback.Succeeded())
                {
                    error = 3;
                    Lock::Sleep(10);
                }
                else if (callback.Received() != expected)
                    error = 2;
                else if (item.chunked && !VerifyChunks(target, item.chunkSize))
                    error = 4;
                else
                {
                    error = 0;
                    success = true;
                    break;
                }
            }
            const bool timedOut = callback.ResultCode() == URL::DOWNLOAD_TIMEOUT;
            callback.Reset();
            if (timedOut)
                callback.SetTimeout(NextTimeout(callback.GetTimeoutMs()));
        }
        if (success)
        {
            // Data bytes of this answer (the MD5 texts are gone after the check).
            uint64_t data = callback.Received();
            if (item.chunked)
                data -= (data + item.chunkSize + k_digestText - 1) / (item.chunkSize + k_digestText) * k_digestText;
            const uint64_t skip = firstRequest ? firstChunkOffset : 0;
            const uint64_t available = data > skip ? data - skip : 0;
            const auto take = static_cast<uint32_t>(
                std::min<uint64_t>({request.wanted, uint64_t{length} - copied, available}));
            std::memcpy(out + copied, target.data() + skip, take);
            copied += take;
        }
        firstRequest = false;
    }
    if (requests.empty())
        success = false;
    if (success && copied < length)
    {
        error = 5;
        success = false;
    }
    if (!success)
    {
        char text[1200];
        String::Format(text, sizeof(text), "%s - %s", ErrorText(error, callback.ResultCode()), address.c_str());
        Error::PushError(callback.ResultCode(), text, k_errorValue);
    }
    return success;
}

} // namespace Tavrenik::Streaming::Transport

namespace Tavrenik::Storage
{

using Streaming::GetRegistry;
using Streaming::RegistryLock;
using Streaming::StreamingRegistry;

HttpSource::HttpSource(const char* canonicalPath, uint64_t size) : m_path(canonicalPath), m_size(size) {}

bool HttpSource::Read(void* buffer, int64_t offset, int64_t amount)
{
    if (!buffer || offset < 0 || amount < 0 || amount > UINT32_MAX)
        return false;
    Streaming::Manifests::FileItem item;
    Memory::String address;
    const bool known = Streaming::FindItem(m_path.c_str(), item);
    if (known)
    {
        const Memory::String server = Streaming::Transport::ChooseServer(item);
        if (!server.empty())
            address = server + item.address + item.address2;
    }
    uint32_t attempts = 2;
    if (known && !address.empty())
    {
        std::lock_guard<std::recursive_mutex> guard(RegistryLock());
        if (StreamingRegistry* registry = GetRegistry(false))
            for (const auto& entry : registry->servers)
                if (Streaming::StartsWithNoCase(address, entry.second.location.c_str()))
                {
                    attempts = entry.second.maxAttempts;
                    break;
                }
    }
    const auto length = static_cast<uint32_t>(amount);
    bool ok = false;
    if (Streaming::StartsWithNoCase(address, "file://"))
        ok = FetchLocalFile(address.c_str(), buffer, offset, length);
    else if (Streaming::StartsWithNoCase(address, "http://") ||
             Streaming::StartsWithNoCase(address, "https://"))
        ok = Streaming::Transport::DownloadURL(item, address, attempts, buffer, m_size, offset, length);
    if (!ok && !address.empty())
    {
        std::lock_guard<std::recursive_mutex> guard(RegistryLock());
        if (StreamingRegistry* registry = GetRegistry(false))
            for (auto& entry : registry->servers)
                if (entry.second.canDeactivate >= 1 &&
                    Streaming::StartsWithNoCase(address, entry.second.location.c_str()))
                    entry.second.active = 0;
    }
    return ok;
}

} // namespace Tavrenik::Storage
