// The streaming transport: the remote source of a streamed file's storage
// unit. It picks a server for the item by time of day and weight, builds the
// item's address, fetches the range over HTTP(S) with the core's URL client
// (or copies it from a "file://" location named by a local manifest), checks
// each chunk against the MD5 text the server keeps behind it, retries, and
// switches a failing server off when its manifest allows it.
#pragma once

#include "streaming/Manifest.h"
#include "streaming/PartialFile.h"

#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/URL.h"

#include <cstdint>

namespace Tavrenik::Streaming::Transport
{

struct TransportOptions
{
    uint32_t timeoutMs = 10000;
    bool synchronous = false;
    Memory::String cookieName;
    Memory::String cookieData;
};

// The process's options (made on first use).
TransportOptions& Options();

// The doubling per-attempt time-out stops here, whatever the attempts.
inline constexpr uint32_t k_maxTimeoutMs = 60000;
inline uint32_t NextTimeout(uint32_t ms)
{
    return ms >= k_maxTimeoutMs / 2 ? k_maxTimeoutMs : ms * 2;
}

class TransportHttpCallback final : public URL::DownloadCallback
{
public:
    explicit TransportHttpCallback(Memory::String& target);
    ~TransportHttpCallback() override;

    uint32_t GetTimeoutMs() override;
    void GetRange(int64_t& first, int64_t& last) override;
    bool IsCancelled() override;
    bool WaitsForCompletion() override;
    void WaitForCompletion() override;
    void GetCookie(const char*& name, const char*& data) override;
    void OnStatusCode(uint32_t status) override;
    bool OnData(const char* buffer, uint32_t size) override;
    void OnComplete(uint32_t result) override;

    void SetRange(int64_t first, int64_t last);
    void SetCookie(const char* name, const char* data);
    void SetTimeout(uint32_t ms);

    // Clears the target and the outcome before an attempt.
    void Reset();
    uint32_t Received() const { return m_received; }
    uint32_t ResultCode() const { return m_resultCode; }
    bool Succeeded() const { return m_success; }

private:
    Memory::String& m_target;
    Memory::String m_cookieName;
    Memory::String m_cookieData;
    uint32_t m_received = 0;
    int64_t m_first = -1;
    int64_t m_last = -1;
    uint32_t m_timeoutMs;
    Lock::Event m_event{};
    bool m_stop = false;
    uint32_t m_status = 0;
    uint32_t m_resultCode = 0;
    bool m_success = false;
};

// One request of a read: an address and its range, and how many of the data
// bytes it brings are wanted.
struct RequestRecord
{
    Memory::String address;
    int64_t first;
    int64_t last;
    uint32_t wanted;
};

// Checks chunks of `chunkSize` data bytes each followed by 32 hexadecimal MD5
// digits, and moves the data of all chunks to the front of the text (its
// length does not change). False when empty, short or a digest differs.
bool VerifyChunks(Memory::String& target, uint32_t chunkSize);

// The requests a read of [offset, offset + length) of an item makes at its
// address (none for a chunked item without a part size); firstChunkOffset
// receives where the wanted bytes begin in the first request's data.
Memory::Vector<RequestRecord> PlanRequests(const Manifests::FileItem& item, const Memory::String& address,
                                           uint64_t fileSize, int64_t offset, uint32_t length,
                                           uint32_t& firstChunkOffset);

// The chosen server's location for an item (its selection count rises), or
// an empty text when no server has weight now.
Memory::String ChooseServer(const Manifests::FileItem& item);

bool DownloadURL(const Manifests::FileItem& item, const Memory::String& address, uint32_t attempts, void* buffer,
                 uint64_t fileSize, int64_t offset, uint32_t length);

// The clock ChooseServer reads (core time); null restores the core clock.
using Clock = int64_t (*)();
void SetClock(Clock clock);

// Forgets the options' cookie (at streaming shut-down).
void Shutdown();

} // namespace Tavrenik::Streaming::Transport

namespace Tavrenik::Storage
{

// The remote source of a streamed file.
class HttpSource final : public StorageSource
{
public:
    HttpSource(const char* canonicalPath, uint64_t size);

    bool Read(void* buffer, int64_t offset, int64_t amount) override;
    bool SkipLocal(Range&) override { return false; }
    bool MeasureMissing(Range&) override { return false; }
    void AdjustRange(Range&) override {}

private:
    Memory::String m_path;
    uint64_t m_size;
};

} // namespace Tavrenik::Storage
