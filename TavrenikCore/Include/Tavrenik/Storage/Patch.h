// Binary patches: an old version of a file plus a patch gives the new one.
// Two containers: the old style (a 24-byte header checked by the source's
// CRC-32) and "v2patch" (tagged chunks "PTCH", "MD5_", "XFRM" checked by
// MD5). Both carry one transform: a copy, BSDiff data ("BSDP"), or BSDiff
// data in a zero-run coding ("BSD0"); Courgette transforms are refused.
// Patch bytes are outside input: every size and offset is checked before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrenik::Patch
{

// Four-character tags as little-endian 32-bit values.
constexpr uint32_t MakeTag(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}
inline constexpr uint32_t TAG_COPY = MakeTag("COPY");
inline constexpr uint32_t TAG_BSDP = MakeTag("BSDP");
inline constexpr uint32_t TAG_BSD0 = MakeTag("BSD0");
inline constexpr uint32_t TAG_CPOG = MakeTag("CPOG");
inline constexpr uint32_t TAG_COUP = MakeTag("COUP");
inline constexpr uint32_t TAG_PTCH = MakeTag("PTCH");
inline constexpr uint32_t TAG_MD5 = MakeTag("MD5_");
inline constexpr uint32_t TAG_XFRM = MakeTag("XFRM");

// A source of patch bytes.
class IStream
{
public:
    virtual ~IStream() = default;
    virtual uint64_t GetSize() = 0;
    // Reads count bytes at offset; false when they are not all there.
    virtual bool Read(uint64_t offset, void* destination, uint64_t count) = 0;
};

// The stream with no data: size 0, every read fails. One instance serves
// every patch that lies wholly in memory.
class NullStream final : public IStream
{
public:
    uint64_t GetSize() override { return 0; }
    bool Read(uint64_t, void*, uint64_t) override { return false; }
    static NullStream& Instance();
};

// The bytes of one patch, loaded from its stream as far as they are asked
// for. A patch held in memory is a reader whose buffer is the whole patch,
// already loaded, over the null stream.
class PatchReader
{
public:
    // Wraps bytes in memory (not copied; they must outlive the reader).
    PatchReader(const void* bytes, uint64_t size);
    // Reads size bytes from stream on demand (the stream must outlive the reader).
    PatchReader(IStream& stream, uint64_t size);

    uint64_t Size() const { return m_size; }
    // Makes the bytes up to (not including) end available; false when end
    // lies beyond the patch or the stream fails.
    bool Load(uint64_t end);
    // The bytes loaded so far (valid until the next Load).
    const uint8_t* Data() const { return m_data; }

private:
    IStream& m_stream;
    const uint8_t* m_data;
    std::vector<uint8_t> m_owned;
    uint64_t m_loaded;
    uint64_t m_size;
};

// The transform of a patch: its tag and its data.
struct Transform
{
    uint32_t tag;
    const uint8_t* data;
    uint32_t size;
};

class Patch
{
public:
    virtual ~Patch() = default;
    virtual uint32_t GetSourceSize() const = 0;
    virtual uint32_t GetTargetSize() const = 0;
    virtual uint32_t GetTransformType() const = 0;
    virtual const char* GetTypeName() const = 0;
    // The transform data (loaded on demand); null when it cannot be loaded.
    virtual const uint8_t* GetTransformData(uint32_t* size) = 0;
    virtual uint32_t GetHeaderSize() const = 0;
    virtual bool Apply(const void* source, uint32_t sourceSize, void* destination, uint32_t destinationSize) = 0;
    // Checks data against the patch's checksum of its source; on a mismatch
    // the message says both values.
    virtual bool Verify(const void* data, uint32_t size, std::string* message) = 0;
};

// Reads the container of patch bytes in memory; none when they hold no patch.
std::unique_ptr<Patch> OpenPatch(const void* bytes, uint32_t size);
// Reads the container from a reader: "v2patch" first, then the old style.
// On failure the message says why ("Unknown patch type!" when neither fits).
std::unique_ptr<Patch> ReadPatch(std::unique_ptr<PatchReader> reader, std::string* message);
// Opens a patch, applies it and destroys it.
bool ApplyPatch(const void* patch, uint32_t patchSize, void* destination, uint32_t destinationSize,
                const void* source, uint32_t sourceSize);
// The transform step of "v2patch": no size or checksum check of its own.
bool ApplyTransform(const Transform& transform, void* destination, uint32_t destinationSize, const void* source,
                    uint32_t sourceSize);
// BSDiff data ("BSDIFF40", uncompressed blocks) applied to source; the
// destination size must equal the data's target size.
bool BsdiffApply(const void* data, uint32_t size, void* destination, uint32_t destinationSize, const void* source,
                 uint32_t sourceSize);
// Decodes the zero-run coding of "BSD0" after its 4-byte length; the runs
// must produce exactly decodedSize bytes.
bool ZeroRunDecode(const uint8_t* runs, uint64_t runsSize, uint32_t decodedSize, std::vector<uint8_t>* out);

} // namespace Tavrenik::Patch
