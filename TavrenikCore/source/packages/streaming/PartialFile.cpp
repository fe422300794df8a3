// Partial files: opening with the lock file, the trailer and bit field on
// disk, chunk writes and the range questions a storage unit asks. The file
// itself is reached through the file stack the opener names (the layer below
// the streaming layer), so its own path is never taken for a streamed file.
#include "streaming/PartialFile.h"

#include "util/LittleEndian.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Time.h"

#include <sys/stat.h>
#include <bit>
#include <climits>
#include <cstring>
#include <new>

namespace Tavrenik::Storage
{

namespace
{

using File::FileParms;
using File::FileStackLayer;
using File::StreamRecord;

constexpr uint32_t k_lockMode = 1027; // read, write, create; not shared
constexpr uint32_t k_fileMode = 527;  // read, write, shared, append
constexpr int64_t k_staleLockNs = 50LL * 1000 * 1000 * 1000;
constexpr int64_t k_flushIntervalMs = 28000;
constexpr uint32_t k_readPiece = 1u << 30;

FileParms Parms(uint32_t op)
{
    FileParms parms{};
    parms.op = op;
    return parms;
}

FileStackLayer* StackOrTop(FileStackLayer* stack)
{
    return stack ? stack : File::EnsureStack();
}

StreamRecord* OpenOn(FileStackLayer* stack, const char* path, uint32_t mode)
{
    FileParms parms = Parms(File::OP_OPEN);
    parms.path = path;
    parms.mode = mode;
    if (!File::CallLayer(stack, &parms))
        return nullptr;
    return parms.file;
}

void CloseOn(FileStackLayer* stack, StreamRecord* file)
{
    FileParms parms = Parms(File::OP_CLOSE);
    parms.file = file;
    File::CallLayer(stack, &parms);
}

bool DeleteOn(FileStackLayer* stack, const char* path)
{
    FileParms parms = Parms(File::OP_DELETE);
    parms.path = path;
    return File::CallLayer(stack, &parms);
}

bool InfoOn(FileStackLayer* stack, const char* path, File::FileInfo& out)
{
    FileParms parms = Parms(File::OP_GET_FILE_INFO);
    parms.path = path;
    parms.info = &parms.infoStorage;
    parms.wantedMask = 0xFFFFFFFFu;
    if (!File::CallLayer(stack, &parms) || !parms.info)
        return false;
    out = *parms.info;
    return true;
}

bool FileLengthOn(FileStackLayer* stack, StreamRecord* file, uint64_t& out)
{
    FileParms parms = Parms(File::OP_GET_FILE_INFO);
    parms.file = file;
    parms.wantedMask = 0xFFFFFFFFu;
    if (!File::CallLayer(stack, &parms) || !parms.info)
        return false;
    out = parms.info->size;
    return true;
}

void Store32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void NormalisePath(const char* path, char* out, size_t size)
{
    size_t i = 0;
    for (; path[i] && i + 1 < size; ++i)
        out[i] = String::ToLowerAscii(path[i] == '/' ? '\\' : path[i]);
    out[i] = '\0';
}

PartialFile::SleepFunction s_retrySleep = nullptr;

// Trackers parked by path until the next partial file of that path.
using ParkedMap = Memory::Map<Memory::String, PartialChunkTracker::ChunkMap>;
Lock::Mutex s_parkedLock{};
int32_t s_parkedLockMade = 0;
int32_t s_parkedLockCounter = 0;
ParkedMap* s_parked = nullptr;

Lock::Mutex& ParkedLock()
{
    Atomic::CreateOnce(&s_parkedLockMade, &s_parkedLockCounter, [] { Lock::MutexCreate(s_parkedLock); });
    return s_parkedLock;
}

} // namespace

void ClearParkedTrackers()
{
    Lock::ScopedLock guard(ParkedLock());
    if (!s_parked)
        return;
    s_parked->~ParkedMap();
    Memory::FreeSimple(s_parked);
    s_parked = nullptr;
}

// ---------------------------------------------------------------------------
// Trailer

bool ParseTrailer(const uint8_t* bytes, Trailer& out)
{
    std::memcpy(out.magic, bytes, 4);
    out.version = ReadLE32(bytes + 4);
    out.contentId = ReadLE32(bytes + 8);
    out.logicalSize = uint64_t{ReadLE32(bytes + 12)} | uint64_t{ReadLE32(bytes + 16)} << 32;
    out.chunkSize = ReadLE32(bytes + 20);
    return std::memcmp(out.magic, "ptv3", 4) == 0 && out.version == k_trailerVersion && out.chunkSize != 0 &&
           out.chunkSize == GetChunkSize();
}

void EncodeTrailer(const Trailer& trailer, uint8_t* bytes)
{
    std::memcpy(bytes, "ptv3", 4);
    Store32(bytes + 4, trailer.version);
    Store32(bytes + 8, trailer.contentId);
    Store32(bytes + 12, static_cast<uint32_t>(trailer.logicalSize));
    Store32(bytes + 16, static_cast<uint32_t>(trailer.logicalSize >> 32));
    Store32(bytes + 20, trailer.chunkSize);
}

bool ChunkCountOf(uint64_t logicalSize, uint32_t chunkSize, uint32_t& chunks)
{
    if (chunkSize == 0)
        return false;
    const uint64_t count = logicalSize / chunkSize + (logicalSize % chunkSize != 0 ? 1 : 0);
    if (count > k_maxBitCount)
        return false;
    chunks = static_cast<uint32_t>(count);
    return true;
}

bool TrailerFits(const Trailer& trailer, uint64_t fileLength)
{
    uint32_t chunks = 0;
    if (!ChunkCountOf(trailer.logicalSize, trailer.chunkSize, chunks))
        return false;
    const uint64_t tail = (uint64_t{chunks} + 7) / 8 + k_trailerSize;
    return fileLength >= tail && fileLength - tail == trailer.logicalSize;
}

// ---------------------------------------------------------------------------
// Partial-chunk tracker

PartialChunkTracker::PartialChunkTracker(const char* path, uint64_t logicalSize, uint32_t chunkSize)
    : m_chunkSize(chunkSize), m_path(path)
{
    uint32_t chunks = 0;
    ChunkCountOf(logicalSize, chunkSize, chunks);
    m_chunkCount = chunks;
    const uint64_t tail = logicalSize % chunkSize;
    m_lastChunkSize = tail ? static_cast<uint32_t>(tail) : chunkSize;
    Lock::ScopedLock guard(ParkedLock());
    if (s_parked)
    {
        auto parked = s_parked->find(m_path);
        if (parked != s_parked->end())
        {
            m_chunks = std::move(parked->second);
            s_parked->erase(parked);
        }
    }
}

PartialChunkTracker::~PartialChunkTracker()
{
    if (m_chunks.empty())
        return;
    Lock::ScopedLock guard(ParkedLock());
    try
    {
        if (!s_parked)
        {
            void* block = nullptr;
            if (!Memory::Allocate(&block, sizeof(ParkedMap), 0, __FILE__, __LINE__, "ParkedTrackers"))
                return;
            s_parked = new (block) ParkedMap();
        }
        (*s_parked)[m_path] = std::move(m_chunks);
    }
    catch (const std::bad_alloc&)
    {
        // What was received of those chunks is fetched again.
    }
}

uint32_t PartialChunkTracker::ChunkBytes(uint32_t chunk) const
{
    return chunk + 1 == m_chunkCount ? m_lastChunkSize : m_chunkSize;
}

bool PartialChunkTracker::Add(uint32_t chunk, uint32_t begin, uint32_t end)
{
    if (chunk >= m_chunkCount)
        return false;
    const uint32_t whole = ChunkBytes(chunk);
    end = std::min(end, whole);
    if (begin >= end)
        return false;
    Intervals& intervals = m_chunks[chunk];
    // Merge [begin, end) with every interval it touches.
    auto it = intervals.upper_bound(begin);
    if (it != intervals.begin())
    {
        auto before = std::prev(it);
        if (before->second >= begin)
            it = before;
    }
    while (it != intervals.end() && it->first <= end)
    {
        begin = std::min(begin, it->first);
        end = std::max(end, it->second);
        it = intervals.erase(it);
    }
    intervals.emplace(begin, end);
    if (intervals.size() == 1 && intervals.begin()->first == 0 && intervals.begin()->second == whole)
    {
        m_chunks.erase(chunk);
        return true;
    }
    return false;
}

uint32_t PartialChunkTracker::Received(uint32_t chunk) const
{
    auto found = m_chunks.find(chunk);
    if (found == m_chunks.end())
        return 0;
    uint32_t total = 0;
    for (const auto& [begin, end] : found->second)
        total += end - begin;
    return total;
}

// ---------------------------------------------------------------------------
// Lock file

Memory::String LockPathOf(const char* path)
{
    Memory::String lock(path);
    lock += ".lock";
    return lock;
}

StreamRecord* OpenLockFile(FileStackLayer* stack, const char* lockPath)
{
    StreamRecord* lock = OpenOn(stack, lockPath, k_lockMode);
    if (!lock)
        return nullptr;
    // A lock file that its old owner unlinked after we opened it is not won.
    struct stat opened;
    struct stat named;
    if (::fstat(lock->handle, &opened) != 0 || ::stat(lock->path, &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev)
    {
        CloseOn(stack, lock);
        return nullptr;
    }
    return lock;
}

// ---------------------------------------------------------------------------
// Partial file

void PartialFile::SetRetrySleep(SleepFunction sleep)
{
    s_retrySleep = sleep;
}

PartialFile::PartialFile(FileStackLayer* stack, const char* path, uint64_t logicalSize, uint32_t contentId)
    : m_chunkSize(Storage::GetChunkSize()), m_logicalSize(logicalSize), m_contentId(contentId), m_path(path),
      m_stack(stack)
{
    ChunkCountOf(logicalSize, m_chunkSize, m_chunkCount);
    Lock::MutexCreate(m_lock);
}

PartialFile::~PartialFile()
{
    Close();
    GetBitfieldFactory().Free(m_bits);
    m_bits = nullptr;
    if (StreamRecord* lock = __atomic_load_n(&m_lockFile, __ATOMIC_SEQ_CST))
    {
        // Unlinked while still held, so nobody locks the old file meanwhile.
        DeleteOn(m_stack, LockPathOf(m_path.c_str()).c_str());
        CloseOn(m_stack, lock);
        m_lockFile = nullptr;
    }
    m_tracker.reset();
    Lock::MutexDestroy(m_lock);
}

std::unique_ptr<PartialFile> PartialFile::Open(FileStackLayer* stack, const char* path, uint64_t logicalSize,
                                               uint32_t contentId)
{
    stack = StackOrTop(stack);
    uint32_t chunks = 0;
    if (!stack || !path || !*path || !ChunkCountOf(logicalSize, Storage::GetChunkSize(), chunks))
        return nullptr;

    // The folder must exist (or be made); a file in its place fails.
    const char* slash = String::FindLastChar(path, '/', SIZE_MAX);
    const char* backslash = String::FindLastChar(path, '\\', SIZE_MAX);
    const char* separator = (slash && backslash) ? std::max(slash, backslash) : (slash ? slash : backslash);
    if (separator && separator != path)
    {
        Memory::String folder(path, static_cast<size_t>(separator - path));
        uint32_t type = File::GetFileTypeOn(stack, folder.c_str());
        if (type == File::TYPE_FILE)
            return nullptr;
        if (type == File::TYPE_NONE)
        {
            FileParms parms = Parms(File::OP_CREATE_DIRECTORY);
            parms.path = folder.c_str();
            parms.recursive = 1;
            File::CallLayer(stack, &parms);
            if (File::GetFileTypeOn(stack, folder.c_str()) != File::TYPE_DIRECTORY)
                return nullptr;
        }
    }

    const Memory::String lockPath = LockPathOf(path);
    StreamRecord* lock = OpenLockFile(stack, lockPath.c_str());

    static constexpr uint32_t k_pauses[] = {100, 500, 1000, 2000, 3000, 5000, 7000, 10000, 12000, 15000, 1};
    for (uint32_t pause : k_pauses)
    {
        if (StreamRecord* file = OpenOn(stack, path, k_fileMode))
        {
            std::unique_ptr<PartialFile> partial(new (std::nothrow) PartialFile(stack, path, logicalSize, contentId));
            if (partial)
            {
                partial->m_file = file;
                partial->m_opened = 1;
                partial->m_lockFile = lock;
                if (partial->Initialise())
                    return partial;
                partial->m_lockFile = nullptr; // kept for the next try
            }
            else
                CloseOn(stack, file);
        }
        if (s_retrySleep)
            s_retrySleep(pause);
        else
            Lock::Sleep(pause);
    }
    if (lock)
    {
        DeleteOn(stack, lockPath.c_str());
        CloseOn(stack, lock);
    }
    return nullptr;
}

bool PartialFile::ReadFile(void* buffer, int64_t offset, uint32_t amount)
{
    FileParms parms = Parms(File::OP_READ_AT);
    parms.file = m_file;
    parms.buffer = buffer;
    parms.amount = amount;
    parms.offset = offset;
    return File::CallLayer(m_stack, &parms) && parms.amount == amount;
}

bool PartialFile::WriteFile(const void* buffer, int64_t offset, uint32_t amount)
{
    FileParms parms = Parms(File::OP_WRITE_AT);
    parms.file = m_file;
    parms.buffer = const_cast<void*>(buffer);
    parms.amount = amount;
    parms.offset = offset;
    return File::CallLayer(m_stack, &parms) && parms.amount == amount;
}

bool PartialFile::SetLength(int64_t length)
{
    FileParms parms = Parms(File::OP_SET_END_OF_FILE);
    parms.file = m_file;
    parms.offset = length;
    parms.origin = 0;
    return File::CallLayer(m_stack, &parms);
}

bool PartialFile::FlushFile()
{
    FileParms parms = Parms(File::OP_FLUSH);
    parms.file = m_file;
    return File::CallLayer(m_stack, &parms);
}

bool PartialFile::Initialise()
{
    uint64_t length = 0;
    if (!FileLengthOn(m_stack, m_file, length))
        return false;
    IBitfieldFactory& factory = GetBitfieldFactory();
    const char* id = m_path.c_str();
    if (length == m_logicalSize)
    {
        m_bits = factory.Attach(id, m_chunkCount, factory.Allocate(id, m_chunkCount));
        if (!m_bits)
            return false;
        for (uint32_t i = 0; i < m_chunkCount; ++i)
            SetBit(*m_bits, i);
        m_complete = 1;
        return RebuildHeader();
    }
    if (length >= k_trailerSize)
    {
        uint8_t bytes[k_trailerSize];
        Trailer trailer{};
        if (ReadFile(bytes, static_cast<int64_t>(length - k_trailerSize), k_trailerSize) &&
            ParseTrailer(bytes, trailer) && TrailerFits(trailer, length) && trailer.logicalSize == m_logicalSize &&
            trailer.contentId == m_contentId)
        {
            m_chunkSize = trailer.chunkSize;
            m_bits = factory.Attach(id, m_chunkCount, factory.Allocate(id, m_chunkCount));
            if (!m_bits)
                return false;
            if (m_bits->length && !ReadFile(m_bits->bytes, static_cast<int64_t>(m_logicalSize), m_bits->length))
                return false;
            m_complete = AllBitsSet() ? 1 : 0;
            return true;
        }
    }
    m_bits = factory.Attach(id, m_chunkCount, factory.Allocate(id, m_chunkCount));
    if (!m_bits)
        return false;
    m_complete = 0;
    return RebuildHeader();
}

bool PartialFile::RebuildHeader()
{
    if (IsReadOnly())
        return true;
    Lock::ScopedLock guard(m_lock);
    const int64_t wanted = static_cast<int64_t>(m_logicalSize + m_bits->length + k_trailerSize);
    uint64_t length = 0;
    bool ok = FileLengthOn(m_stack, m_file, length);
    if (ok && static_cast<int64_t>(length) != wanted)
        ok = SetLength(wanted);
    if (ok && m_bits->length)
    {
        Memory::Vector<uint8_t> copy(m_bits->length);
        for (uint32_t i = 0; i < m_bits->length; ++i)
            copy[i] = __atomic_load_n(&m_bits->bytes[i], __ATOMIC_SEQ_CST);
        ok = WriteFile(copy.data(), static_cast<int64_t>(m_logicalSize), m_bits->length);
    }
    if (ok)
    {
        uint8_t bytes[k_trailerSize];
        EncodeTrailer({{'p', 't', 'v', '3'}, k_trailerVersion, m_contentId, m_logicalSize, m_chunkSize}, bytes);
        ok = WriteFile(bytes, static_cast<int64_t>(m_logicalSize + m_bits->length), k_trailerSize);
    }
    if (ok)
        ok = FlushFile();
    if (ok && m_lockFile)
        ::futimens(m_lockFile->handle, nullptr); // the bit field was written
    if (!ok)
        Error::PushError(0, "Storage::PartialFile::RebuildHeader - Failed to write to disk", 0);
    return ok;
}

bool PartialFile::ChunkPresent(uint32_t chunk) const
{
    return m_bits && chunk < m_chunkCount && TestBit(*m_bits, chunk);
}

int64_t PartialFile::ChunkEnd(uint32_t chunk) const
{
    const uint64_t end = (uint64_t{chunk} + 1) * m_chunkSize;
    return static_cast<int64_t>(std::min(end, m_logicalSize));
}

bool PartialFile::AllBitsSet() const
{
    if (!m_bits)
        return false;
    const uint32_t wholeBytes = m_chunkCount / 8;
    uint32_t i = 0;
    for (; i + 8 <= wholeBytes; i += 8)
    {
        uint64_t word;
        std::memcpy(&word, m_bits->bytes + i, 8);
        if (word != ~uint64_t{0})
            return false;
    }
    for (; i < wholeBytes; ++i)
        if (m_bits->bytes[i] != 0xFF)
            return false;
    for (uint32_t bit = wholeBytes * 8; bit < m_chunkCount; ++bit)
        if (!TestBit(*m_bits, bit))
            return false;
    return true;
}

bool PartialFile::Read(void* buffer, int64_t offset, int64_t amount)
{
    if (!m_opened || offset < 0 || amount < 0 || static_cast<uint64_t>(offset) > m_logicalSize ||
        static_cast<uint64_t>(amount) > m_logicalSize - static_cast<uint64_t>(offset))
        return false;
    if (!IsComplete() && !IsRangeLocal(offset, amount))
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    while (amount > 0)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min<int64_t>(amount, k_readPiece));
        if (!ReadFile(out, offset, piece))
            return false;
        out += piece;
        offset += piece;
        amount -= piece;
    }
    return true;
}

bool PartialFile::SkipLocal(Range& range)
{
    while (range.length > 0 && range.offset >= 0 && ChunkPresent(static_cast<uint32_t>(range.offset / m_chunkSize)))
    {
        const int64_t next = (range.offset / m_chunkSize + 1) * m_chunkSize;
        range.length = std::max<int64_t>(0, range.length - (next - range.offset));
        range.offset = next;
    }
    return range.length > 0;
}

bool PartialFile::MeasureMissing(Range& range)
{
    if (range.offset < 0 || range.length <= 0)
    {
        range.length = 0;
        return false;
    }
    const int64_t end = range.offset + range.length;
    int64_t position = range.offset;
    while (position < end && static_cast<uint64_t>(position) < m_logicalSize &&
           !ChunkPresent(static_cast<uint32_t>(position / m_chunkSize)))
        position = std::min<int64_t>((position / m_chunkSize + 1) * m_chunkSize, end);
    range.length = position - range.offset;
    return range.length > 0;
}

void PartialFile::AdjustRange(Range& range)
{
    const int64_t start = range.offset / m_chunkSize * m_chunkSize;
    int64_t end = (range.offset + range.length + m_chunkSize - 1) / m_chunkSize * m_chunkSize;
    end = std::min<int64_t>(end, static_cast<int64_t>(m_logicalSize));
    range.offset = start;
    range.length = std::max<int64_t>(0, end - start);
    const int64_t count = (range.length + m_chunkSize - 1) / m_chunkSize;
    if (count > INT_MAX)
        Debug::AssertMessage("temporaryCount <= INT_MAX", "", __FILE__, __LINE__);
    range.count = static_cast<uint32_t>(count);
}

uint64_t PartialFile::GetLocalBytes()
{
    if (IsComplete())
        return m_logicalSize;
    if (!m_bits)
        return 0;
    uint64_t set = 0;
    for (uint32_t i = 0; i < m_bits->length; ++i)
        set += static_cast<uint64_t>(std::popcount(__atomic_load_n(&m_bits->bytes[i], __ATOMIC_SEQ_CST)));
    return set * m_chunkSize;
}

void PartialFile::WidenDirty(uint32_t first, uint32_t last)
{
    if (m_dirtyFirst < 0 || first < m_dirtyFirst)
        m_dirtyFirst = first;
    if (m_dirtyLast < 0 || last > m_dirtyLast)
        m_dirtyLast = last;
}

void PartialFile::MarkChunks(uint32_t first, uint32_t last)
{
    for (uint32_t chunk = first; chunk <= last; ++chunk)
        SetBit(*m_bits, chunk);
    WidenDirty(first, last);
}

bool PartialFile::WriteChunks(const void* buffer, int64_t offset, uint32_t amount)
{
    if (!m_opened || !m_bits || offset < 0 || amount == 0 || offset % m_chunkSize != 0)
        return false;
    const uint64_t end = static_cast<uint64_t>(offset) + amount;
    if (end > m_logicalSize || (amount % m_chunkSize != 0 && end != m_logicalSize))
        return false;
    // A read-only partial file belongs to another writer.
    if (IsReadOnly() && !TryTakeStaleLock())
        return false;
    if (!WriteFile(buffer, offset, amount))
        return false;
    const uint32_t first = static_cast<uint32_t>(offset / m_chunkSize);
    const uint32_t last = static_cast<uint32_t>((end - 1) / m_chunkSize);
    bool flush = false;
    {
        Lock::ScopedLock guard(m_lock);
        MarkChunks(first, last);
        flush = Time::TickMilliseconds() - m_lastBitfieldWrite >= (offset % 4096) + k_flushIntervalMs;
    }
    if (flush)
        FlushBitfield();
    return true;
}

bool PartialFile::Write(const void* buffer, int64_t offset, uint32_t amount)
{
    if (!m_opened || !m_bits || offset < 0 || static_cast<uint64_t>(offset) + amount > m_logicalSize)
        return false;
    if (IsReadOnly() && !TryTakeStaleLock())
        return false;
    if (!WriteFile(buffer, offset, amount))
        return false;
    MarkWritten(offset, amount);
    return true;
}

void PartialFile::MarkWritten(int64_t offset, uint32_t amount)
{
    if (!m_bits || amount == 0 || offset < 0 || static_cast<uint64_t>(offset) + amount > m_logicalSize)
        return;
    Lock::ScopedLock guard(m_lock);
    const int64_t end = offset + amount;
    const uint32_t first = static_cast<uint32_t>(offset / m_chunkSize);
    const uint32_t last = static_cast<uint32_t>((end - 1) / m_chunkSize);
    for (uint32_t chunk = first; chunk <= last; ++chunk)
    {
        const int64_t chunkStart = int64_t{chunk} * m_chunkSize;
        const int64_t chunkEnd = ChunkEnd(chunk);
        const auto begin = static_cast<uint32_t>(std::max(offset, chunkStart) - chunkStart);
        const auto stop = static_cast<uint32_t>(std::min(end, chunkEnd) - chunkStart);
        bool whole = begin == 0 && stop == chunkEnd - chunkStart;
        if (!whole || m_tracker)
        {
            if (!m_tracker)
                m_tracker = std::make_unique<PartialChunkTracker>(m_path.c_str(), m_logicalSize, m_chunkSize);
            whole = m_tracker->Add(chunk, begin, stop) || whole;
        }
        if (whole)
            MarkChunks(chunk, chunk);
    }
}

bool PartialFile::TryTakeStaleLock()
{
    if (__atomic_load_n(&m_lockFile, __ATOMIC_SEQ_CST))
        return true;
    Lock::ScopedLock guard(m_lock);
    if (m_lockFile)
        return true;
    const Memory::String lockPath = LockPathOf(m_path.c_str());
    File::FileInfo info{};
    // A lock file left by a writer that stopped refreshing it (or none at all).
    if (InfoOn(m_stack, lockPath.c_str(), info) && Time::CurrentTime() - info.modificationTime <= k_staleLockNs)
        return false;
    StreamRecord* lock = OpenLockFile(m_stack, lockPath.c_str());
    if (!lock)
        return false;
    __atomic_store_n(&m_lockFile, lock, __ATOMIC_SEQ_CST);
    // What this opener knows becomes the file's header.
    m_dirtyFirst = -1;
    m_dirtyLast = -1;
    RebuildHeader();
    return true;
}

bool PartialFile::FlushBitfield()
{
    if (!m_opened || !m_bits)
        return false;
    if (IsReadOnly() && !TryTakeStaleLock())
        return true;
    Lock::ScopedLock guard(m_lock);
    bool ok = true;
    if (m_dirtyFirst >= 0)
    {
        const uint32_t firstByte = static_cast<uint32_t>(m_dirtyFirst / 8);
        const uint32_t lastByte = static_cast<uint32_t>(m_dirtyLast / 8);
        Memory::Vector<uint8_t> copy(lastByte - firstByte + 1);
        for (uint32_t i = firstByte; i <= lastByte; ++i)
            copy[i - firstByte] = __atomic_load_n(&m_bits->bytes[i], __ATOMIC_SEQ_CST);
        ok = WriteFile(copy.data(), static_cast<int64_t>(m_logicalSize + firstByte),
                       static_cast<uint32_t>(copy.size()));
        if (StreamRecord* lock = m_lockFile)
            ::futimens(lock->handle, nullptr);
        m_dirtyFirst = -1;
        m_dirtyLast = -1;
    }
    m_lastBitfieldWrite = Time::TickMilliseconds();
    return ok;
}

void PartialFile::Close()
{
    if (!m_opened)
        return;
    FlushBitfield();
    CloseOn(m_stack, m_file);
    m_file = nullptr;
    m_opened = 0;
}

bool PartialFile::IsRangeLocal(int64_t offset, int64_t amount)
{
    if (amount <= 0)
        return true;
    if (offset < 0)
        return false;
    const uint64_t first = static_cast<uint64_t>(offset) / m_chunkSize;
    const uint64_t last = (static_cast<uint64_t>(offset) + static_cast<uint64_t>(amount) - 1) / m_chunkSize;
    if (last >= m_chunkCount)
        return false;
    for (uint64_t chunk = first; chunk <= last; ++chunk)
        if (!ChunkPresent(static_cast<uint32_t>(chunk)))
            return false;
    return true;
}

uint64_t PartialFile::LocalBytesInRange(int64_t offset, int64_t amount)
{
    if (amount <= 0 || offset < 0)
        return 0;
    const int64_t end = std::min<int64_t>(offset + amount, static_cast<int64_t>(m_logicalSize));
    uint64_t total = 0;
    for (int64_t position = offset; position < end;)
    {
        const auto chunk = static_cast<uint32_t>(position / m_chunkSize);
        const int64_t stop = std::min(end, ChunkEnd(chunk));
        if (ChunkPresent(chunk))
            total += static_cast<uint64_t>(stop - position);
        position = stop;
    }
    return total;
}

bool PartialFile::MarkRangeRemote(int64_t offset, int64_t amount)
{
    if (!m_bits)
        return false;
    if (amount <= 0 || offset < 0 || static_cast<uint64_t>(offset) >= m_logicalSize)
        return true;
    const int64_t end = std::min<int64_t>(offset + amount, static_cast<int64_t>(m_logicalSize));
    const auto first = static_cast<uint32_t>(offset / m_chunkSize);
    const auto last = static_cast<uint32_t>((end - 1) / m_chunkSize);
    Lock::ScopedLock guard(m_lock);
    for (uint32_t chunk = first; chunk <= last; ++chunk)
        ClearBit(*m_bits, chunk);
    WidenDirty(first, last);
    __atomic_store_n(&m_complete, 0, __ATOMIC_SEQ_CST);
    return true;
}

bool PartialFile::IsComplete()
{
    return __atomic_load_n(&m_complete, __ATOMIC_SEQ_CST) != 0;
}

bool PartialFile::IsReadOnly()
{
    return __atomic_load_n(&m_lockFile, __ATOMIC_SEQ_CST) == nullptr;
}

bool PartialFile::FirstMissingRun(int64_t offset, int64_t amount, Range& out)
{
    Range range{offset, amount, 0};
    if (!SkipLocal(range))
    {
        out = {range.offset, 0, 0};
        return true;
    }
    MeasureMissing(range);
    const int64_t end = std::min<int64_t>(range.offset + range.length, static_cast<int64_t>(m_logicalSize));
    range.length = std::max<int64_t>(0, end - range.offset);
    range.count = static_cast<uint32_t>((range.length + m_chunkSize - 1) / m_chunkSize);
    out = range;
    return false;
}

bool PartialFile::Matches(const char* path, uint64_t size, uint32_t contentId)
{
    if (!path || size != m_logicalSize || contentId != m_contentId || !m_file)
        return false;
    char wanted[260];
    char own[260];
    if (String::Length(path) >= sizeof(wanted))
        return false;
    NormalisePath(path, wanted, sizeof(wanted));
    NormalisePath(m_file->path, own, sizeof(own));
    return std::strcmp(wanted, own) == 0;
}

} // namespace Tavrenik::Storage
