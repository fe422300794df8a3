// The archive library's process-wide state and list of open archives:
// creation on first use, the registry and its lock, internal references
// and the last release, the archive's own file on disk, and the joining of
// names under a folder.
#include "vessa/Archive.h"
#include "vessa/ArchiveRepair.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/Process.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Using.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

class PosixArchiveFile final : public ArchiveIO
{
public:
    explicit PosixArchiveFile(int fd) : m_fd(fd) {}
    ~PosixArchiveFile() override { ::close(m_fd); }

    bool ReadAt(uint64_t position, void* buffer, size_t size) override
    {
        uint8_t* at = static_cast<uint8_t*>(buffer);
        while (size > 0)
        {
            if (position > static_cast<uint64_t>(INT64_MAX))
                return false;
            const ssize_t got = ::pread(m_fd, at, size, static_cast<off_t>(position));
            if (got <= 0)
                return false;
            at += got, position += static_cast<uint64_t>(got), size -= static_cast<size_t>(got);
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
            const ssize_t put = ::pwrite(m_fd, at, size, static_cast<off_t>(position));
            if (put <= 0)
                return false;
            at += put, position += static_cast<uint64_t>(put), size -= static_cast<size_t>(put);
        }
        return true;
    }
    bool Flush() override { return ::fsync(m_fd) == 0; }
    bool SetSize(uint64_t size) override
    {
        return size <= static_cast<uint64_t>(INT64_MAX) && ::ftruncate(m_fd, static_cast<off_t>(size)) == 0;
    }
    uint64_t Size() override
    {
        struct stat info;
        return ::fstat(m_fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    }

private:
    int m_fd;
};

} // namespace

std::unique_ptr<ArchiveIO> OpenDiskFile(const char* path, bool writable, bool create)
{
    const int fd = ::open(path, (writable ? O_RDWR : O_RDONLY) | (create ? O_CREAT | O_TRUNC : 0) | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixArchiveFile>(fd);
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
    guard.unlock();
    // The backup goes only when the changes are on disk; otherwise the next
    // open restores the archive from it.
    if (!archive->backupPath.empty() && archive->changesWritten)
        ::unlink(archive->backupPath.c_str());
    delete archive;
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
