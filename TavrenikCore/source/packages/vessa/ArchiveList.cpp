// The archive library's process-wide state and list of open archives:
// creation on first use, the registry and its lock, internal references
// and the last release, the archive's own file on disk, and the joining of
// names under a folder. The archive's own file, its backup and the files of
// folder archives are reached through the core file stack.
#include "vessa/Archive.h"
#include "vessa/ArchiveRepair.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/Process.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Using.h"

#include "Tavrenik/Sys/File.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace System_SFile
{

std::atomic<bool> s_archiveListMutable{true};

namespace
{

std::atomic<bool> s_stateCreated{false};
std::atomic<int32_t> s_stateCounter{0};
LibraryState* s_state = nullptr;

std::string ExecutableFolder()
{
    char path[4096];
    if (!Tavrenik::System::GetExecutablePath(path, sizeof(path)))
        return {};
    std::string folder(path);
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash + 1 > 260)
        return {};
    return folder.substr(0, slash + 1);
}

// A file opened on the core file stack, so that whatever layers the stack
// carries (the streaming layer among them) serve the archive's header and
// tables as they serve its files.
class StackArchiveFile final : public ArchiveIO
{
public:
    explicit StackArchiveFile(Tavrenik::File::StreamRecord* file) : m_file(file) {}
    ~StackArchiveFile() override { Tavrenik::File::Close(m_file); }
    StackArchiveFile(const StackArchiveFile&) = delete;
    StackArchiveFile& operator=(const StackArchiveFile&) = delete;

    bool ReadAt(uint64_t position, void* buffer, size_t size) override
    {
        uint8_t* at = static_cast<uint8_t*>(buffer);
        while (size > 0)
        {
            if (position > static_cast<uint64_t>(INT64_MAX))
                return false;
            uint32_t amount = static_cast<uint32_t>(std::min<size_t>(size, k_piece));
            // The end of the file answers true with nothing read: short.
            if (!Tavrenik::File::ReadAt(m_file, at, static_cast<int64_t>(position), &amount, 0) || amount == 0)
                return false;
            at += amount, position += amount, size -= amount;
        }
        return true;
    }
    bool WriteAt(uint64_t position, const void* buffer, size_t size) override
    {
        const uint8_t* at = static_cast<const uint8_t*>(buffer);
        while (size > 0)
        {
            if (position > static_cast<uint64_t>(INT64_MAX))
                return false;
            uint32_t amount = static_cast<uint32_t>(std::min<size_t>(size, k_piece));
            if (!Tavrenik::File::WriteAt(m_file, at, static_cast<int64_t>(position), &amount, 0) || amount == 0)
                return false;
            at += amount, position += amount, size -= amount;
        }
        return true;
    }
    bool Flush() override
    {
        Tavrenik::File::FileParms request{};
        request.op = Tavrenik::File::OP_FLUSH;
        request.file = m_file;
        return Tavrenik::File::Request(&request);
    }
    bool SetSize(uint64_t size) override
    {
        return size <= static_cast<uint64_t>(INT64_MAX) &&
               Tavrenik::File::SetEndOfFile(m_file, static_cast<int64_t>(size));
    }
    uint64_t Size() override
    {
        Tavrenik::File::FileInfo info{};
        return Tavrenik::File::GetStreamFileInfo(m_file, &info) ? info.size : 0;
    }

private:
    static constexpr size_t k_piece = size_t{1} << 30; // one request moves at most this much
    Tavrenik::File::StreamRecord* m_file;
};

} // namespace

std::unique_ptr<ArchiveIO> OpenDiskFile(const char* path, bool writable, bool create)
{
    namespace Mode = Tavrenik::File::Mode;
    // Others write the same file while it is open (the archive's I/O stack
    // handle has it too), so its information is read afresh on every query.
    uint32_t mode = Mode::read | Mode::shareRead | Mode::shareWrite;
    if (writable || create)
        mode |= Mode::write;
    mode |= create ? Mode::create : Mode::mustExist;
    Tavrenik::File::StreamRecord* file = nullptr;
    if (path == nullptr || !Tavrenik::File::Open(path, mode, &file))
        return nullptr;
    auto opened = std::make_unique<StackArchiveFile>(file);
    Tavrenik::File::FileInfo info{};
    if (!Tavrenik::File::GetStreamFileInfo(file, &info) || info.type != Tavrenik::File::TYPE_FILE)
        return nullptr;
    return opened;
}

LibraryState& State()
{
    if (!s_stateCreated.load(std::memory_order_acquire))
    {
        if (s_stateCounter.fetch_add(1) == 0)
        {
            s_state = new LibraryState;
            s_state->baseDirectory = ExecutableFolder();
            // Damaged data is repaired on demand unless the no-repair option is set.
            Tavrenik::Vessa::InstallRepairHandlers(s_state);
            s_stateCreated.store(true, std::memory_order_release);
        }
        else
        {
            while (!s_stateCreated.load(std::memory_order_acquire))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return *s_state;
}

void ShutdownState()
{
    if (s_stateCreated.load(std::memory_order_acquire))
    {
        delete s_state;
        s_state = nullptr;
    }
    // Both reset: a later first use builds the state again instead of
    // waiting for a flag nobody will set.
    s_stateCreated.store(false, std::memory_order_release);
    s_stateCounter.store(0);
}

Archive* GetArchivePtr(uint32_t handle, bool addReference)
{
    if (handle == 0)
        return nullptr;
    LibraryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.listLock);
    const auto found = state.registry.find(handle);
    if (found == state.registry.end())
    {
        Tavrenik::Error::SetLastError(Tavrenik::Vessa::ERROR_INVALID_HANDLE);
        Tavrenik::Error::PushError(Tavrenik::Vessa::ERROR_INVALID_HANDLE,
                                   "GetArchivePtr - SFILE_ERROR_INVALID_HANDLE", 0);
        return nullptr;
    }
    if (addReference)
        found->second->internalRefs.fetch_add(1);
    return found->second;
}

Archive* ArchiveRef::Reset(uint32_t handle, bool holdListLock)
{
    if (m_archive)
        CloseArchiveInternal(m_archive);
    m_archive = nullptr;
    if (m_listLock.owns_lock())
        m_listLock.unlock();
    if (handle == 0)
        return nullptr;
    m_archive = GetArchivePtr(handle, true);
    if (m_archive && holdListLock)
        m_listLock = std::unique_lock<std::recursive_mutex>(State().listLock);
    return m_archive;
}

void ArchiveRef::Adopt(Archive* archive)
{
    Reset(0);
    m_archive = archive;
}

bool CloseArchiveInternal(Archive* archive)
{
    if (archive->internalRefs.fetch_sub(1) - 1 > 0)
        return true;
    TAVRENIK_ASSERT_MSG(s_archiveListMutable.load(), "Unable to close archives while the archive list is locked.");
    LibraryState& state = State();
    std::unique_lock<std::recursive_mutex> guard(state.listLock);
    if (archive->internalRefs.load() > 0)
    {
        std::fprintf(stderr, "Potential race condition in client code for archive \"%s\"!\n", archive->path.c_str());
        return true;
    }
    TAVRENIK_ASSERT_MSG(archive->externalRefs.load() == 0,
                        Tavrenik::String::FormatBuffer<512>(
                            "Archive \"%s\" has an inconsistent refcount! (No internal references, %d external "
                            "references.)",
                            archive->path.c_str(), static_cast<int>(archive->externalRefs.load()))
                            .c_str());
    archive->internalRefs.store(1);
    bool result = true;
    if (archive->closeCallback)
    {
        const CloseCallback callback = archive->closeCallback;
        archive->closeCallback = nullptr; // runs once
        result = callback(archive);
    }
    state.registry.erase(archive->handle);
    // A view holds its base archive by an internal reference.
    Archive* base = archive->baseArchive != 0 ? GetArchivePtr(archive->baseArchive, false) : nullptr;
    guard.unlock();
    // The backup goes only when the changes are on disk; otherwise the next
    // open restores the archive from it.
    if (!archive->backupPath.empty() && archive->changesWritten)
        Tavrenik::File::Delete(archive->backupPath.c_str());
    delete archive;
    if (base && !CloseArchiveInternal(base))
        result = false;
    return result;
}

namespace
{

// The library's start-up item: its state goes when the core shuts the
// subsystems down at exit.
struct VessaStartup
{
    VessaStartup() { Tavrenik::Using::Startup::InstallShutdown(Tavrenik::Using::Startup::Vessa, &ShutdownState); }
};
VessaStartup s_vessaStartup;

} // namespace

bool JoinUnder(const std::string& folder, const char* name, std::string* out)
{
    if (name == nullptr || *name == 0 || name[0] == '/' || name[0] == '\\')
        return false;
    std::string relative(name);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    size_t start = 0;
    while (start <= relative.size())
    {
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    std::string joined = folder;
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += relative;
    if (joined.size() >= 260)
        return false;
    *out = std::move(joined);
    return true;
}

bool FullDiskPath(const char* name, std::string* out)
{
    if (name == nullptr || *name == 0)
        return false;
    if (name[0] == '/')
    {
        if (std::strlen(name) >= 260)
            return false;
        *out = name;
        return true;
    }
    LibraryState& state = State();
    std::lock_guard<std::mutex> guard(state.baseLock);
    return JoinUnder(state.baseDirectory, name, out);
}

} // namespace System_SFile
