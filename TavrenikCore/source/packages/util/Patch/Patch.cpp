// Patch containers: the old style (24-byte header, CRC-32 of the source) and
// "v2patch" (tagged chunks, MD5s), the reader that loads patch bytes on
// demand, and the transforms both carry.
#include "Tavrenik/Storage/Patch.h"

#include "util/LittleEndian.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Util/MD5.h"

#include <zlib.h>

#include <cstring>

using Tavrenik::Storage::ReadLE32;

namespace Tavrenik::Patch
{
namespace
{

constexpr uint32_t k_fileInvalid = 1006;
constexpr uint32_t k_legacyHeaderSize = 24;
constexpr uint32_t k_legacyVersion = 4;
constexpr uint32_t k_ptchChunkSize = 16;
constexpr uint32_t k_md5ChunkSize = 40;
constexpr uint32_t k_xfrmHeadSize = 12;
constexpr uint32_t k_bsdiffHeaderSize = 32;
constexpr const char* k_courgetteRefusal =
    "Courgette support isn't included in this build, please recompile with Courgette support enabled.";

uint32_t Crc32(const void* data, uint32_t size)
{
    return static_cast<uint32_t>(crc32(0, static_cast<const Bytef*>(data), size));
}

void RefuseCourgette()
{
    Error::SetLastError(k_fileInvalid);
    Error::PushError(k_fileInvalid, k_courgetteRefusal, 0);
}

// Decodes "BSD0" data (a 4-byte length, then runs) and applies the BSDiff
// data it holds. lengthBias is what the length counts beyond the decoded size.
bool ApplyZeroRunBsdiff(const uint8_t* data, uint64_t size, uint32_t lengthBias, void* destination,
                        uint32_t destinationSize, const void* source, uint32_t sourceSize)
{
    if (size < 4)
        return false;
    const uint32_t length = ReadLE32(data);
    if (length < lengthBias)
        return false;
    std::vector<uint8_t> decoded;
    if (!ZeroRunDecode(data + 4, size - 4, length - lengthBias, &decoded))
        return false;
    return BsdiffApply(decoded.data(), static_cast<uint32_t>(decoded.size()), destination, destinationSize, source,
                       sourceSize);
}

// Finds a chunk with the wanted tag from start; -1 when none. "PTCH" steps
// over 16 bytes, other chunks by their size; a size of 0 or a head that is not
// all inside the patch ends the search.
int64_t FindChunk(PatchReader& reader, uint64_t start, uint32_t wanted)
{
    uint64_t at = start;
    while (at <= reader.Size() && reader.Size() - at >= 8 && reader.Load(at + 8))
    {
        const uint32_t tag = ReadLE32(reader.Data() + at);
        const uint32_t size = ReadLE32(reader.Data() + at + 4);
        if (tag == wanted)
            return static_cast<int64_t>(at);
        if (tag == TAG_PTCH)
            at += k_ptchChunkSize;
        else if (size == 0)
            return -1;
        else
            at += size;
    }
    return -1;
}

class LegacyPatch final : public Patch
{
public:
    LegacyPatch(std::unique_ptr<PatchReader> reader, uint32_t tag, uint32_t crc, uint32_t sourceSize,
                uint32_t targetSize)
        : m_reader(std::move(reader)), m_tag(tag), m_crc(crc), m_sourceSize(sourceSize), m_targetSize(targetSize)
    {
    }

    uint32_t GetSourceSize() const override { return m_sourceSize; }
    uint32_t GetTargetSize() const override { return m_targetSize; }
    uint32_t GetTransformType() const override { return m_tag; }
    const char* GetTypeName() const override { return "legacy"; }
    uint32_t GetHeaderSize() const override { return k_legacyHeaderSize; }

    const uint8_t* GetTransformData(uint32_t* size) override
    {
        *size = 0;
        if (!m_reader->Load(m_reader->Size()))
            return nullptr;
        *size = static_cast<uint32_t>(m_reader->Size() - k_legacyHeaderSize);
        return m_reader->Data() + k_legacyHeaderSize;
    }

    bool Apply(const void* source, uint32_t sourceSize, void* destination, uint32_t destinationSize) override
    {
        if (destinationSize < m_targetSize || sourceSize != m_sourceSize || Crc32(source, sourceSize) != m_crc)
            return false;
        uint32_t dataSize = 0;
        const uint8_t* data = GetTransformData(&dataSize);
        if (!data)
            return false;
        switch (m_tag)
        {
        case TAG_BSDP:
            if (m_reader->Size() < k_bsdiffHeaderSize)
                return false;
            return BsdiffApply(data, dataSize, destination, m_targetSize, source, sourceSize);
        case TAG_BSD0:
            if (m_reader->Size() < k_bsdiffHeaderSize)
                return false;
            return ApplyZeroRunBsdiff(data, dataSize, k_legacyHeaderSize, destination, m_targetSize, source,
                                      sourceSize);
        case TAG_COPY:
        case TAG_CPOG:
            if (dataSize > destinationSize)
                return false;
            if (dataSize > 0)
                std::memcpy(destination, data, dataSize);
            return true;
        default: // COUP
            RefuseCourgette();
            return false;
        }
    }

    bool Verify(const void* data, uint32_t size, std::string* message) override
    {
        const uint32_t actual = Crc32(data, size);
        if (actual == m_crc)
            return true;
        if (message)
            *message = String::FormatBuffer<96>("(CRC mismatch: expected 0x%08x, actual 0x%08x.)", m_crc, actual)
                           .c_str();
        return false;
    }

private:
    std::unique_ptr<PatchReader> m_reader;
    uint32_t m_tag;
    uint32_t m_crc;
    uint32_t m_sourceSize;
    uint32_t m_targetSize;
};

class V2Patch final : public Patch
{
public:
    V2Patch(std::unique_ptr<PatchReader> reader, const uint8_t* ptch, const uint8_t* md5, uint32_t transformTag,
            uint64_t dataOffset, uint32_t dataSize)
        : m_reader(std::move(reader)), m_transformTag(transformTag), m_dataOffset(dataOffset), m_dataSize(dataSize)
    {
        m_sourceSize = ReadLE32(ptch + 8);
        m_targetSize = ReadLE32(ptch + 12);
        std::memcpy(m_sourceMd5, md5 + 8, 16);
    }

    uint32_t GetSourceSize() const override { return m_sourceSize; }
    uint32_t GetTargetSize() const override { return m_targetSize; }
    uint32_t GetTransformType() const override { return m_transformTag; }
    const char* GetTypeName() const override { return "v2patch"; }
    uint32_t GetHeaderSize() const override { return static_cast<uint32_t>(m_dataOffset); }

    const uint8_t* GetTransformData(uint32_t* size) override
    {
        *size = 0;
        if (!m_reader->Load(m_dataOffset + m_dataSize))
            return nullptr;
        *size = m_dataSize;
        return m_reader->Data() + m_dataOffset;
    }

    bool Apply(const void* source, uint32_t sourceSize, void* destination, uint32_t destinationSize) override
    {
        Transform transform{m_transformTag, nullptr, 0};
        transform.data = GetTransformData(&transform.size);
        if (!transform.data)
            return false;
        return ApplyTransform(transform, destination, destinationSize, source, sourceSize);
    }

    bool Verify(const void* data, uint32_t size, std::string* message) override
    {
        Util::MD5::Digest actual, expected;
        Util::MD5::Compute(actual.bytes, data, size);
        std::memcpy(expected.bytes, m_sourceMd5, 16);
        if (actual == expected)
            return true;
        if (message)
        {
            char expectedHex[33], actualHex[33];
            expected.ToHex(expectedHex, sizeof(expectedHex));
            actual.ToHex(actualHex, sizeof(actualHex));
            *message = String::FormatBuffer<128>("(MD5 mismatch: expected 0x%s, actual 0x%s.)", expectedHex,
                                                 actualHex)
                           .c_str();
        }
        return false;
    }

private:
    std::unique_ptr<PatchReader> m_reader;
    uint32_t m_transformTag;
    uint64_t m_dataOffset;
    uint32_t m_dataSize;
    uint32_t m_sourceSize = 0;
    uint32_t m_targetSize = 0;
    uint8_t m_sourceMd5[16] = {};
};

std::unique_ptr<Patch> ReadV2(std::unique_ptr<PatchReader>& reader, std::string* message)
{
    const int64_t ptch = FindChunk(*reader, 0, TAG_PTCH);
    if (ptch < 0 || !reader->Load(static_cast<uint64_t>(ptch) + k_ptchChunkSize))
        return nullptr;
    const uint64_t afterPtch = static_cast<uint64_t>(ptch) + k_ptchChunkSize;
    const int64_t md5 = FindChunk(*reader, afterPtch, TAG_MD5);
    if (md5 < 0 || !reader->Load(static_cast<uint64_t>(md5) + k_md5ChunkSize))
    {
        *message = "New style patch - couldn't find MD5 chunk";
        return nullptr;
    }
    const uint64_t afterMd5 = static_cast<uint64_t>(md5) + k_md5ChunkSize;
    const int64_t xfrm = FindChunk(*reader, afterMd5, TAG_XFRM);
    if (xfrm < 0 || !reader->Load(static_cast<uint64_t>(xfrm) + k_xfrmHeadSize))
    {
        *message = "New style patch - couldn't find transform chunk";
        return nullptr;
    }
    const uint8_t* head = reader->Data() + xfrm;
    const uint32_t chunkSize = ReadLE32(head + 4);
    const uint64_t dataOffset = static_cast<uint64_t>(xfrm) + k_xfrmHeadSize;
    // The chunk must hold its own head and lie inside the patch.
    if (chunkSize < k_xfrmHeadSize || chunkSize - k_xfrmHeadSize > reader->Size() - dataOffset)
    {
        *message = "New style patch - transform chunk runs past the end of the patch";
        return nullptr;
    }
    // Copies of the two small chunks: later loads may move the buffer.
    uint8_t ptchBytes[k_ptchChunkSize], md5Bytes[k_md5ChunkSize];
    std::memcpy(ptchBytes, reader->Data() + ptch, sizeof(ptchBytes));
    std::memcpy(md5Bytes, reader->Data() + md5, sizeof(md5Bytes));
    const uint32_t transformTag = ReadLE32(head + 8);
    return std::make_unique<V2Patch>(std::move(reader), ptchBytes, md5Bytes, transformTag, dataOffset,
                                     chunkSize - k_xfrmHeadSize);
}

std::unique_ptr<Patch> ReadLegacy(std::unique_ptr<PatchReader>& reader, std::string* message)
{
    if (reader->Size() < k_legacyHeaderSize || !reader->Load(k_legacyHeaderSize))
    {
        *message = "Failed to read old-style header - too short?";
        return nullptr;
    }
    const uint8_t* header = reader->Data();
    const uint32_t headerSize = static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8;
    uint32_t tag = 0;
    switch (header[3])
    {
    case 1:
        tag = TAG_COPY;
        break;
    case 2:
        tag = TAG_BSDP;
        break;
    case 4:
        tag = TAG_BSD0;
        break;
    case 16:
        tag = TAG_CPOG;
        break;
    case 32:
        tag = TAG_COUP;
        break;
    default:
        break;
    }
    if (headerSize != k_legacyHeaderSize)
        *message = "Old style patch - header size mismatch";
    else if (header[2] != k_legacyVersion)
        *message = "Old style patch - version mismatch";
    else if (tag == 0)
        *message = "Old style patch - Invalid flag for transform type";
    if (!message->empty())
        return nullptr;
    const uint32_t crc = ReadLE32(header + 4), sourceSize = ReadLE32(header + 8), targetSize = ReadLE32(header + 12);
    return std::make_unique<LegacyPatch>(std::move(reader), tag, crc, sourceSize, targetSize);
}

} // namespace

NullStream& NullStream::Instance()
{
    static NullStream stream;
    return stream;
}

PatchReader::PatchReader(const void* bytes, uint64_t size)
    : m_stream(NullStream::Instance()), m_data(static_cast<const uint8_t*>(bytes)), m_loaded(size), m_size(size)
{
}

PatchReader::PatchReader(IStream& stream, uint64_t size)
    : m_stream(stream), m_data(nullptr), m_loaded(0), m_size(size)
{
}

bool PatchReader::Load(uint64_t end)
{
    if (end > m_size)
        return false;
    if (end <= m_loaded)
        return true;
    // Only a reader that owns its buffer reads more.
    if (m_data != nullptr && m_data != m_owned.data())
        return false;
    m_owned.resize(static_cast<size_t>(end));
    m_data = m_owned.data();
    if (!m_stream.Read(m_loaded, m_owned.data() + m_loaded, end - m_loaded))
    {
        m_owned.resize(static_cast<size_t>(m_loaded));
        m_data = m_owned.data();
        return false;
    }
    m_loaded = end;
    return true;
}

std::unique_ptr<Patch> ReadPatch(std::unique_ptr<PatchReader> reader, std::string* message)
{
    std::string ignored;
    std::string& text = message ? *message : ignored;
    text.clear();
    if (!reader)
        return nullptr;
    if (auto patch = ReadV2(reader, &text))
        return patch;
    if (!text.empty())
        return nullptr;
    if (auto patch = ReadLegacy(reader, &text))
        return patch;
    if (text.empty())
        text = "Unknown patch type!";
    return nullptr;
}

std::unique_ptr<Patch> OpenPatch(const void* bytes, uint32_t size)
{
    if (bytes == nullptr && size > 0)
        return nullptr;
    std::string message;
    return ReadPatch(std::make_unique<PatchReader>(bytes, size), &message);
}

bool ApplyPatch(const void* patch, uint32_t patchSize, void* destination, uint32_t destinationSize,
                const void* source, uint32_t sourceSize)
{
    std::unique_ptr<Patch> opened = OpenPatch(patch, patchSize);
    return opened && opened->Apply(source, sourceSize, destination, destinationSize);
}

bool ApplyTransform(const Transform& transform, void* destination, uint32_t destinationSize, const void* source,
                    uint32_t sourceSize)
{
    switch (transform.tag)
    {
    case TAG_BSDP:
        return BsdiffApply(transform.data, transform.size, destination, destinationSize, source, sourceSize);
    case TAG_BSD0:
        return ApplyZeroRunBsdiff(transform.data, transform.size, 0, destination, destinationSize, source,
                                  sourceSize);
    case TAG_COPY:
        if (destinationSize == sourceSize)
        {
            if (sourceSize > 0)
                std::memmove(destination, source, sourceSize);
            return true;
        }
        break;
    case TAG_COUP:
        RefuseCourgette();
        return false;
    default:
        break;
    }
    Error::SetLastError(k_fileInvalid);
    Error::PushError(k_fileInvalid,
                     String::FormatBuffer<160>("%s - apply patch error %u %u %u %u", "Tavrenik::Patch::ApplyTransform",
                                               transform.tag, transform.size, destinationSize, sourceSize)
                         .c_str(),
                     0);
    return false;
}

} // namespace Tavrenik::Patch
