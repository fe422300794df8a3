// LZMA units of the sector compression: an in-memory encoder and decoder over
// the LZMA SDK, the memory streams the encoder writes through, and the
// method coders that run them on the per-thread arena.
//
// Unit layout: one zero byte, the 5 property bytes, the plain size as 64-bit
// little endian, then the raw stream without end marker (at least 14 bytes).
#include "Tavrenik/Storage/SComp.h"

#include "compression/Arena.h"
#include "compression/LzmaStreams.h"

#include <LzmaDec.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace System_SComp
{

// ---------------------------------------------------------------------------
// Memory streams.

CInStreamMemory::CInStreamMemory(const void* buffer, uint64_t size)
    : m_buffer(static_cast<const uint8_t*>(buffer)), m_size(size)
{
    m_adapter.owner = this;
    m_adapter.stream.Read = [](void* p, void* buf, size_t* size) -> SRes
    {
        uint64_t done = 0;
        static_cast<Adapter*>(p)->owner->Read(buf, *size, &done);
        *size = static_cast<size_t>(done);
        return SZ_OK;
    };
}

uint32_t CInStreamMemory::Read(void* data, uint64_t asked, uint64_t* done)
{
    const uint64_t count = std::min(asked, m_size - m_position);
    if (count > 0)
        std::memcpy(data, m_buffer + m_position, count);
    m_position += count;
    if (done)
        *done = count;
    return k_resultOk;
}

COutStreamMemory::COutStreamMemory(void* buffer, uint64_t capacity)
    : m_buffer(static_cast<uint8_t*>(buffer)), m_capacity(capacity)
{
    m_adapter.owner = this;
    m_adapter.stream.Write = [](void* p, const void* buf, size_t size) -> size_t
    { return static_cast<Adapter*>(p)->owner->Write(buf, size) == k_resultOk ? size : 0; };
}

uint32_t COutStreamMemory::Write(const void* data, uint64_t size)
{
    if (size > m_capacity - m_position)
    {
        m_overflow = true;
        return k_resultFail;
    }
    if (size > 0)
        std::memcpy(m_buffer + m_position, data, size);
    m_position += size;
    return k_resultOk;
}

uint32_t COutStreamMemory::WriteRepeated(uint8_t value, uint64_t count)
{
    if (count > m_capacity - m_position)
    {
        m_overflow = true;
        return k_resultFail;
    }
    if (count > 0)
        std::memset(m_buffer + m_position, value, count);
    m_position += count;
    return k_resultOk;
}

} // namespace System_SComp

// ---------------------------------------------------------------------------
// In-memory encoder and decoder.

namespace
{

constexpr uint64_t k_headerSize = 14;
constexpr uint32_t k_maximumDictionary = 64u << 20;

// The process-wide callback table of the encoder, filled on first use.
struct LzmaCallbacks
{
    LzmaAllocFunction allocate = nullptr;
    LzmaFreeFunction release = nullptr;
    LzmaCopyFunction copy = nullptr;
};
LzmaCallbacks s_callbacks;
std::mutex s_callbacksLock;

LzmaCallbacks FillCallbacks(LzmaAllocFunction allocate, LzmaFreeFunction release, LzmaCopyFunction copy)
{
    std::lock_guard<std::mutex> hold(s_callbacksLock);
    if (!s_callbacks.allocate)
        s_callbacks.allocate = allocate;
    if (!s_callbacks.release)
        s_callbacks.release = release;
    if (!s_callbacks.copy)
        s_callbacks.copy = copy;
    return s_callbacks;
}

// The SDK's allocator interface over a pair of callbacks.
struct CallbackAlloc
{
    ISzAlloc alloc;
    LzmaAllocFunction allocate;
    LzmaFreeFunction release;
};

CallbackAlloc MakeAlloc(LzmaAllocFunction allocate, LzmaFreeFunction release)
{
    CallbackAlloc result;
    result.alloc.Alloc = [](void* p, size_t size) -> void*
    {
        auto* self = static_cast<CallbackAlloc*>(p);
        return self->allocate ? self->allocate(size) : nullptr;
    };
    result.alloc.Free = [](void* p, void* address)
    {
        auto* self = static_cast<CallbackAlloc*>(p);
        if (address && self->release)
            self->release(address);
    };
    result.allocate = allocate;
    result.release = release;
    return result;
}

uint32_t DictionarySize(uint64_t sourcesize)
{
    uint64_t size = 2;
    while (size <= sourcesize && size < k_maximumDictionary)
        size <<= 1;
    return static_cast<uint32_t>(size);
}

// The encoder's handle, destroyed on every path.
struct EncoderHandle
{
    CLzmaEncHandle handle;
    ISzAlloc* alloc;
    ~EncoderHandle()
    {
        if (handle)
            LzmaEnc_Destroy(handle, alloc, alloc);
    }
};

} // namespace

int LzmaMemEncode(const void* source, uint64_t sourcesize, void* dest, uint64_t destsize, uint64_t* written,
                  LzmaAllocFunction allocate, LzmaFreeFunction release, LzmaCopyFunction copy)
{
    using namespace System_SComp;
    const LzmaCallbacks callbacks = FillCallbacks(allocate, release, copy);
    *written = 0;
    CallbackAlloc alloc = MakeAlloc(callbacks.allocate, callbacks.release);
    EncoderHandle encoder{LzmaEnc_Create(&alloc.alloc), &alloc.alloc};
    if (!encoder.handle)
        return 2;

    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.algo = 2; // any value but 0 selects the normal (not fast) mode
    props.dictSize = DictionarySize(sourcesize);
    props.fb = 64;
    props.numThreads = 1;
    if (LzmaEnc_SetProps(encoder.handle, &props) != SZ_OK)
        return 2;

    uint8_t header[k_headerSize] = {};
    SizeT propsSize = LZMA_PROPS_SIZE;
    if (LzmaEnc_WriteProperties(encoder.handle, header + 1, &propsSize) != SZ_OK || propsSize != LZMA_PROPS_SIZE)
        return 2;
    for (int i = 0; i < 8; ++i)
        header[6 + i] = static_cast<uint8_t>(sourcesize >> (8 * i));

    auto* out = new COutStreamMemory(dest, destsize);
    auto* in = new CInStreamMemory(source, sourcesize);
    int result = 0;
    if (out->Write(header, k_headerSize) != k_resultOk)
        result = 1;
    else
    {
        const SRes coded = LzmaEnc_Encode(encoder.handle, out->Coder(), in->Coder(), nullptr, &alloc.alloc,
                                          &alloc.alloc);
        if (out->Overflowed())
            result = 1;
        else if (coded != SZ_OK)
            result = 2;
    }
    *written = out->Position();
    in->Release();
    out->Release();
    return result;
}

bool LzmaMemDecode(const void* source, uint64_t sourcesize, void* dest, uint64_t destsize, uint64_t* plainsize,
                   LzmaAllocFunction allocate, LzmaFreeFunction release)
{
    *plainsize = 0;
    const auto* bytes = static_cast<const uint8_t*>(source);
    if (sourcesize < k_headerSize || bytes[0] != 0 || !allocate)
        return false;
    CLzmaProps props;
    if (LzmaProps_Decode(&props, bytes + 1, LZMA_PROPS_SIZE) != SZ_OK)
        return false;
    uint64_t stated = 0;
    for (int i = 0; i < 8; ++i)
        stated |= static_cast<uint64_t>(bytes[6 + i]) << (8 * i);
    const bool sizeKnown = stated != ~0ull;
    if (sizeKnown && stated > destsize)
        return false;
    const uint64_t limit = sizeKnown ? stated : destsize;

    CallbackAlloc alloc = MakeAlloc(allocate, release);
    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    if (LzmaDec_AllocateProbs(&decoder, bytes + 1, LZMA_PROPS_SIZE, &alloc.alloc) != SZ_OK)
        return false;
    decoder.dic = static_cast<Byte*>(dest);
    decoder.dicBufSize = static_cast<SizeT>(limit);
    LzmaDec_Init(&decoder);
    SizeT inLength = static_cast<SizeT>(sourcesize - k_headerSize);
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    const SRes result =
        LzmaDec_DecodeToDic(&decoder, static_cast<SizeT>(limit), bytes + k_headerSize, &inLength,
                            sizeKnown ? LZMA_FINISH_ANY : LZMA_FINISH_END, &status);
    const uint64_t produced = decoder.dicPos;
    LzmaDec_FreeProbs(&decoder, &alloc.alloc);
    if (result != SZ_OK)
        return false;
    // A known size must be produced exactly; an unknown one needs the end
    // mark (a stream that fills the destination without it overflows).
    if (sizeKnown ? produced != stated || status == LZMA_STATUS_NEEDS_MORE_INPUT
                  : status != LZMA_STATUS_FINISHED_WITH_MARK)
        return false;
    *plainsize = produced;
    return true;
}

// ---------------------------------------------------------------------------
// Method coders.

namespace System_SComp
{

bool LzmaCompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize)
{
    Arena::Reset();
    uint64_t written = 0;
    const int result = LzmaMemEncode(source, sourcesize, dest, *destsize, &written, Arena::Allocate, Arena::Release,
                                     [](void* dst, const void* src, size_t size) { std::memcpy(dst, src, size); });
    if (result != 0)
        return false;
    *destsize = static_cast<uint32_t>(written);
    return true;
}

bool LzmaDecompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize)
{
    Arena::Reset();
    uint64_t plain = 0;
    if (!LzmaMemDecode(source, sourcesize, dest, *destsize, &plain, Arena::Allocate, Arena::Release))
        return false;
    *destsize = static_cast<uint32_t>(plain);
    return true;
}

} // namespace System_SComp
