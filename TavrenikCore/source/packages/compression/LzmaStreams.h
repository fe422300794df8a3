// Sequential in and out streams over memory for the LZMA coder. They are
// reference counted in the COM manner: QueryInterface answers the stream's
// own interface only, Release of the last reference deletes the object.
#pragma once

#include <LzmaEnc.h>

#include <atomic>
#include <cstdint>

namespace System_SComp
{

// Interface identifiers understood by QueryInterface.
enum StreamInterface : uint32_t
{
    IID_SEQ_IN_STREAM = 1,
    IID_SEQ_OUT_STREAM = 2,
};

inline constexpr uint32_t k_resultOk = 0;
inline constexpr uint32_t k_resultNoInterface = 0x80004002u;
inline constexpr uint32_t k_resultFail = 0x80004005u;

// The reference count and interface query that both streams share.
template <class Derived, uint32_t Iid> class RefCountedStream
{
public:
    uint32_t QueryInterface(uint32_t iid, void** out)
    {
        if (iid != Iid)
        {
            *out = nullptr;
            return k_resultNoInterface;
        }
        *out = static_cast<Derived*>(this);
        AddRef();
        return k_resultOk;
    }
    uint32_t AddRef() { return ++m_references; }
    uint32_t Release()
    {
        const uint32_t left = --m_references;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

protected:
    ~RefCountedStream() = default;

private:
    std::atomic<uint32_t> m_references{1};
};

class CInStreamMemory : public RefCountedStream<CInStreamMemory, IID_SEQ_IN_STREAM>
{
public:
    CInStreamMemory(const void* buffer, uint64_t size);

    // Copies min(asked, left) bytes and advances; 0 bytes at the end.
    uint32_t Read(void* data, uint64_t asked, uint64_t* done);
    // The coder's view of the stream.
    ISeqInStream* Coder() { return &m_adapter.stream; }

private:
    friend class RefCountedStream<CInStreamMemory, IID_SEQ_IN_STREAM>;
    ~CInStreamMemory() = default;
    struct Adapter
    {
        ISeqInStream stream;
        CInStreamMemory* owner;
    };
    Adapter m_adapter;
    const uint8_t* m_buffer;
    uint64_t m_size;
    uint64_t m_position = 0;
};

class COutStreamMemory : public RefCountedStream<COutStreamMemory, IID_SEQ_OUT_STREAM>
{
public:
    COutStreamMemory(void* buffer, uint64_t capacity);

    // A write that does not fit writes nothing, sets the overflow flag and
    // returns k_resultFail.
    uint32_t Write(const void* data, uint64_t size);
    // Writes one byte value count times under the same rule.
    uint32_t WriteRepeated(uint8_t value, uint64_t count);

    uint64_t Position() const { return m_position; }
    bool Overflowed() const { return m_overflow; }
    ISeqOutStream* Coder() { return &m_adapter.stream; }

private:
    friend class RefCountedStream<COutStreamMemory, IID_SEQ_OUT_STREAM>;
    ~COutStreamMemory() = default;
    struct Adapter
    {
        ISeqOutStream stream;
        COutStreamMemory* owner;
    };
    Adapter m_adapter;
    uint8_t* m_buffer;
    uint64_t m_capacity;
    uint64_t m_position = 0;
    bool m_overflow = false;
};

} // namespace System_SComp
