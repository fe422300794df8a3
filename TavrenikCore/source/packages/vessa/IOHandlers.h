// Archive I/O handlers: they turn reads and writes of an archived file, as
// offsets into the file's own data, into transfers of its stored bytes.
// Whole-file handlers move bytes unchanged; sector handlers split the file
// into sectors (each possibly enciphered, checksummed and compressed) behind
// a sector offset table. Writers write a file once, sequentially, at the end
// of the archive; in-place writers rewrite a file inside its old space.
#pragma once

#include "vessa/IOStack.h"
#include "vessa/VessaFormat.h"

#include "Tavrenik/Storage/SComp.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tavrenik::Vessa
{

// The decisions on damaged data (the repair handlers build on it). The plain
// handler repairs nothing: every question is answered false.
class VsaErrorHandler
{
public:
    virtual ~VsaErrorHandler() = default;
    // The sector offset table could not be read (streamed archives only).
    virtual bool HandleSectorTableError(System_Vessa::IOStackHandle*, uint32_t*, int64_t, uint32_t) { return false; }
    // The checksum table is unusable; true goes on without checksums.
    virtual bool HandleChecksumTableError(System_Vessa::IOStackHandle*) { return false; }
    // A sector failed to decode; true goes on with the read.
    virtual bool HandleSectorError(System_Vessa::IOStackHandle*, uint32_t) { return false; }
    // A read failed; true when the handler delivered the bytes itself.
    virtual bool HandleReadError(System_Vessa::IOStackHandle*, void*, int64_t, uint32_t*) { return false; }
    // A chunk of length bytes failed its digest (digest points at its table
    // entry); true when the chunk or its digest was mended.
    virtual bool HandleMD5BlockError(System_Vessa::IOStackHandle*, uint8_t* /*data*/, int64_t /*dataLength*/,
                                     uint32_t /*chunkIndex*/, uint32_t /*chunkLength*/, uint32_t /*length*/,
                                     uint8_t* /*digest*/)
    {
        return false;
    }
    // A sector read failed for a file outside streamed storage; true when the
    // handler delivered the bytes itself.
    virtual bool HandleCachedFile(System_Vessa::IOStackHandle*, void*, int64_t, uint64_t) { return false; }
    // Hands over what the handler collected.
    virtual bool CollectedSectors(std::vector<uint32_t>*) { return false; }
};

} // namespace Tavrenik::Vessa

namespace System_Vessa
{

// The archive's append lock: held by one handler from its first raw write of
// a new file until that file is finished. Another thread waits for it; a
// second claim from the thread that holds it fails instead of waiting on
// itself.
class AppendLock
{
public:
    bool Acquire(const void* owner);
    void Release(const void* owner);
    bool IsHeld() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    const void* m_owner = nullptr;
    std::thread::id m_thread;
};

// The end of an archive's data: the append lock for files whose size is
// known only when they are finished, and reservations for files whose size
// is known first. Giving back part of a reservation moves the end back only
// when that reservation is the last one.
class ArchiveSpace
{
public:
    explicit ArchiveSpace(uint64_t end) : m_end(end) {}
    bool BeginAppend(const void* owner, uint64_t* end);
    void EndAppend(const void* owner, uint64_t newEnd);
    uint64_t Reserve(uint64_t size);
    void ReleaseReserved(uint64_t position, uint64_t reserved, uint64_t used);
    uint64_t End() const;

private:
    mutable std::mutex m_lock;
    uint64_t m_end;
    AppendLock m_append;
};

// What a handler needs of the archive it serves.
class ArchiveStore
{
public:
    virtual ~ArchiveStore() = default;
    virtual uint32_t SectorSize() const = 0;
    // The compression list of the archive (empty: zlib alone).
    virtual std::vector<System_SComp::Algorithm> Methods() const = 0;
    // The archive's own file, through which stored bytes move.
    virtual IOStackHandle* ArchiveFile() = 0;
    virtual bool IsStreamed() const { return false; }
    // Appending: takes the append lock and answers the end of data.
    virtual bool BeginAppend(const void* owner, uint64_t* end) = 0;
    // Sets the new end of data and releases the append lock.
    virtual void EndAppend(const void* owner, uint64_t newEnd) = 0;
    // Reserves size bytes at the end of data, under the archive's lock.
    virtual uint64_t Reserve(uint64_t size) = 0;
    // Gives back the reserved bytes beyond used; the end of data moves back
    // only when this reservation is the last one.
    virtual void ReleaseReserved(uint64_t position, uint64_t reserved, uint64_t used) = 0;
    virtual bool LoadEntry(uint32_t blockIndex, Tavrenik::Vessa::BlockEntry* entry) = 0;
    virtual bool StoreEntry(uint32_t blockIndex, const Tavrenik::Vessa::BlockEntry& entry) = 0;
    // The error handler of a file's verify handle.
    virtual std::unique_ptr<Tavrenik::Vessa::VsaErrorHandler> MakeVerifyErrorHandler()
    {
        return std::make_unique<Tavrenik::Vessa::VsaErrorHandler>();
    }
};

// Whole file, raw transfers through a stack handle.
class IOHandler
{
public:
    IOHandler(IOStackHandle* handle, IOStackHandle* through);
    virtual ~IOHandler();
    IOHandler(const IOHandler&) = delete;
    IOHandler& operator=(const IOHandler&) = delete;

    virtual bool ReadData(void* buffer, int64_t offset, uint32_t* amount);
    virtual bool InitializeAndRead(void* buffer, int64_t offset, uint32_t* amount);
    virtual bool WriteData(const void* buffer, int64_t offset, uint32_t amount);
    virtual bool Flush();
    virtual uint32_t ClampReadAmount(uint32_t amount, int64_t position) const;
    virtual void ResetPosition();
    virtual bool ResizeSectorTable();
    virtual void SetWriteLimit(uint64_t limit);

    // The handle's read and write entries.
    bool ReadEntry(void* buffer, int64_t offset, uint32_t* amount);
    bool WriteEntry(const void* buffer, int64_t offset, uint32_t amount) { return WriteData(buffer, offset, amount); }

    int64_t BasePosition() const { return m_base; }
    // The handle this handler transfers through.
    IOStackHandle* Through() const { return m_through; }
    // Moves this handler's transfers onto another handle (a verify handle).
    void TransferThrough(std::unique_ptr<HandleHolder> through);
    // Gives up the handle this handler transfers through.
    std::unique_ptr<HandleHolder> ReleaseThrough();
    // Closes the verify handle this handler transfers through, if any (a
    // written file's digest table goes behind it then); false when that
    // table could not be written.
    bool CloseVerifyHandle();

protected:
    // The file got its place in the archive at m_base.
    void Placed();

    IOStackHandle* m_handle;
    IOStackHandle* m_through;
    std::unique_ptr<HandleHolder> m_throughReference; // the last one closes the archive's file
    int64_t m_base;
    bool m_initialized = true; // false until the first read has set up the handler
};

// Whole file, read only, with repair of failed reads.
class VessaReadHandler : public IOHandler
{
public:
    VessaReadHandler(IOStackHandle* handle, ArchiveStore* archive, Tavrenik::Vessa::VsaErrorHandler* errors);
    bool ReadData(void* buffer, int64_t offset, uint32_t* amount) override;
    bool WriteData(const void*, int64_t, uint32_t) override { return false; }
    virtual bool ReadRaw(void* buffer, int64_t offset, uint32_t amount);

protected:
    ArchiveStore* m_archive;
    Tavrenik::Vessa::VsaErrorHandler* m_errors;
};

// Whole file, written once and sequentially into space reserved at the end.
class VessaReadWriteHandler : public VessaReadHandler
{
public:
    VessaReadWriteHandler(IOStackHandle* handle, ArchiveStore* archive, Tavrenik::Vessa::VsaErrorHandler* errors);
    bool WriteData(const void* buffer, int64_t offset, uint32_t amount) override;
    bool Flush() override;
    void SetWriteLimit(uint64_t limit) override { m_limit = limit; }

protected:
    bool Place();
    bool Finish();
    uint64_t m_written = 0;
    uint64_t m_limit = 0;
    uint64_t m_reserved = 0;
};

// Whole file, rewritten in place: one write of the whole new content.
class VessaInPlaceReadWriteHandler : public VessaReadWriteHandler
{
public:
    using VessaReadWriteHandler::VessaReadWriteHandler;
    bool WriteData(const void* buffer, int64_t offset, uint32_t amount) override;
};

// Sectors, read only.
class SectorReadHandler : public VessaReadHandler
{
public:
    SectorReadHandler(IOStackHandle* handle, ArchiveStore* archive, Tavrenik::Vessa::VsaErrorHandler* errors);
    bool ReadData(void* buffer, int64_t offset, uint32_t* amount) override;
    bool InitializeAndRead(void* buffer, int64_t offset, uint32_t* amount) override;
    uint32_t ClampReadAmount(uint32_t amount, int64_t position) const override;

    bool InitializeSectorTable();
    const std::vector<uint32_t>& SectorTable() const { return m_table; }
    const std::vector<uint32_t>& ChecksumTable() const { return m_checksums; }
    int32_t BufferedSector() const { return m_bufferedSector; }

protected:
    bool InitializeChecksumTable();
    bool ReadAndDecompressData(uint8_t* destination, int64_t offset, uint32_t amount);
    bool DecodeSector(uint8_t* stored, uint32_t storedLength, uint8_t* destination, uint32_t expected,
                      uint32_t index);
    uint32_t SectorLength(uint32_t index) const;
    bool ReadFailed(void* buffer, int64_t offset, uint32_t* amount);

    uint32_t m_sectorSize;
    uint32_t m_key = 0;
    bool m_encrypted = false;
    std::vector<uint32_t> m_table;
    std::vector<uint32_t> m_checksums;
    uint32_t m_sectorCount = 0;
    std::vector<uint8_t> m_sectorBuffer;
    int32_t m_bufferedSector = -1;
    std::vector<uint8_t> m_stored;
};

// Sectors, written once and sequentially at the end of the archive.
class SectorReadWriteHandler : public SectorReadHandler
{
public:
    SectorReadWriteHandler(IOStackHandle* handle, ArchiveStore* archive, Tavrenik::Vessa::VsaErrorHandler* errors);
    ~SectorReadWriteHandler() override;
    bool WriteData(const void* buffer, int64_t offset, uint32_t amount) override;
    bool Flush() override;
    bool ResizeSectorTable() override;
    void SetWriteLimit(uint64_t limit) override { m_limit = limit; }

    bool WriteChecksumTable();
    bool FinishWrite();
    bool WriteRaw(const void* buffer, int64_t offset, uint32_t amount);
    bool CompressAndWriteSectors(const uint8_t* source, uint32_t first, uint32_t count);

protected:
    void PrepareTable();
    uint32_t m_written = 0;
    uint64_t m_limit = 0;
    std::vector<System_SComp::Algorithm> m_methods;
    bool m_appended = false;
    bool m_finished = false;
    uint32_t m_pending = 0; // bytes of a partial sector in the sector buffer
    std::vector<uint8_t> m_work;
};

// Sectors, rewritten in place within the file's old extent.
class SectorInPlaceReadWriteHandler : public SectorReadWriteHandler
{
public:
    using SectorReadWriteHandler::SectorReadWriteHandler;
    bool WriteData(const void* buffer, int64_t offset, uint32_t amount) override;

protected:
    uint64_t m_oldStoredSize = 0;
};

// Whether a unit of plain bytes (a sector, or a whole single-sector file)
// can come from stored bytes: at most 4096 times their size, 64 KiB always.
// Keeps a size an archive claims from sizing an allocation by itself.
inline bool PlausibleUnitSize(uint64_t plain, uint64_t stored)
{
    return plain <= 65536 || plain / 4096 <= stored;
}

// Open flags of archived files.
inline constexpr uint32_t OPEN_WRITE = 0x4;
inline constexpr uint32_t OPEN_IN_PLACE = 0x200;
inline constexpr uint32_t OPEN_RAW = 0x400;
// Opened again over an entry a layer above has already adjusted (a delta
// file's patch): the read layer keeps the handle's entry.
inline constexpr uint32_t OPEN_ADJUSTED_ENTRY = 0x10000;

// What an archive open needs to know of the archive and the library.
struct ArchiveStackOptions
{
    bool keepsAttributes = false; // the archive keeps CRC32 or MD5 attributes
    bool verify = false;          // the library's verify setting
    uint32_t rawChunkSize = 0;    // above 0: stored files carry a digest per chunk
};

// The stack key of a file of an archive opened for reading or writing.
uint32_t ReadStackKey(uint32_t openFlags, const Tavrenik::Vessa::BlockEntry& entry,
                      const ArchiveStackOptions& options);
uint32_t WriteStackKey(uint32_t openFlags, const Tavrenik::Vessa::BlockEntry& entry,
                       const ArchiveStackOptions& options);

// Puts a verify handle (the STACK_MD5VERIFY stack, chunk digests of the
// given chunk length, written along with the file when openFlags hold
// OPEN_WRITE) under the transfers of handle's I/O handler.
bool AttachVerifyHandle(IOStackHandle* handle, ArchiveStore* archive, uint32_t chunkLength,
                        uint32_t openFlags = 0);
// Tells a verify handle where its new file was placed in the archive.
void PlaceVerifyHandle(IOStackHandle* verifyHandle, int64_t position);
// The same for the I/O handler of handle (true when it has none).
bool CloseVerifyHandle(IOStackHandle* handle);

// Opens a file of an archive on the archive read layer: the handler comes
// from the open flags and the entry (in place, writable, sector or whole
// file), with the plain error handler unless one is given.
std::unique_ptr<HandleHolder> OpenArchivedFile(ArchiveStore* archive, bool archiveWritable, const char* name,
                                               const Tavrenik::Vessa::BlockEntry& entry, uint32_t blockIndex,
                                               uint32_t openFlags,
                                               Tavrenik::Vessa::VsaErrorHandler* errors = nullptr,
                                               const ArchiveStackOptions& options = {});

} // namespace System_Vessa
