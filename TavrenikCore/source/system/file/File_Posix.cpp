// The bottom file layer over POSIX: carries out every operation of the file
// stack against the system and never forwards. Composite operations (copy,
// recursive create and remove, end of file) send their simpler requests back
// through the global stack, so layers above them take part.
//
// Paths are copied into 1024-byte buffers with '\' turned into '/'; a path
// that does not fit fails rather than being cut. Windows share modes are
// emulated with flock: an open without share bits takes an exclusive lock,
// else a shared one, and a held lock refuses the open.
#include "FileInternal.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/String.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

namespace Tavrenik::File::Internal
{

namespace
{

constexpr size_t k_pathBuffer = 1024;
constexpr size_t k_patternBuffer = 512;
constexpr uint32_t k_copyPiece = 10 * 1024 * 1024;
constexpr int64_t k_epoch2000 = 946684800; // seconds from 1970-01-01 to 2000-01-01
constexpr uint32_t k_errorValue = 1;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsValidHandle(int handle)
{
    return handle >= 0;
}

// The system form of a path; false (error 8) for a null path or one that does
// not fit.
bool SystemPath(const char* path, char* out, size_t size = k_pathBuffer)
{
    if (!path)
        return false;
    size_t i = 0;
    for (; path[i]; ++i)
    {
        if (i + 1 >= size)
        {
            out[0] = 0;
            return false;
        }
        out[i] = path[i] == '\\' ? '/' : path[i];
    }
    out[i] = 0;
    return true;
}

bool Fail(uint32_t code)
{
    Error::SetLastError(code);
    return false;
}

void PushEntry(uint32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PushEntry(uint32_t code, const char* format, ...)
{
    char text[k_pathBuffer + 128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    Error::PushError(code, text, k_errorValue);
}

int64_t CoreTime(int64_t seconds, int64_t nanoseconds)
{
    const int64_t since2000 = seconds - k_epoch2000;
    constexpr int64_t limit = INT64_MAX / 1000000000 - 1;
    if (since2000 > limit)
        return INT64_MAX;
    if (since2000 < -limit)
        return INT64_MIN;
    return since2000 * 1000000000 + nanoseconds;
}

timespec FromCoreTime(int64_t time)
{
    int64_t seconds = time / 1000000000;
    int64_t nanoseconds = time % 1000000000;
    if (nanoseconds < 0)
    {
        nanoseconds += 1000000000;
        --seconds;
    }
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds + k_epoch2000);
    result.tv_nsec = static_cast<long>(nanoseconds);
    return result;
}

// Hidden: the last component (trailing separators aside) begins with a dot
// and is not "." or "..".
bool IsHiddenName(const char* path)
{
    size_t end = String::Length(path);
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    size_t start = end;
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    const size_t length = end - start;
    if (length == 0 || path[start] != '.')
        return false;
    if (length == 1 || (length == 2 && path[start + 1] == '.'))
        return false;
    return true;
}

// Fills a FileInfo from the system's record. The name is left to the caller.
void FillInfo(const struct statx& st, const char* path, FileInfo* info)
{
    const bool directory = S_ISDIR(st.stx_mode);
    uint32_t attributes = directory ? Attribute::directory : Attribute::normal;
    if ((st.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= Attribute::readOnly;
    if (IsHiddenName(path))
        attributes |= Attribute::hidden;
    info->size = st.stx_size;
    info->attributes = attributes;
    info->modificationTime = CoreTime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    info->accessTime = CoreTime(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
    info->creationTime = (st.stx_mask & STATX_BTIME) ? CoreTime(st.stx_btime.tv_sec, st.stx_btime.tv_nsec)
                                                     : info->modificationTime;
    info->type = directory ? TYPE_DIRECTORY : TYPE_FILE;
    info->regular = directory ? 0 : 1;
}

bool StatPath(const char* systemPath, struct statx* st)
{
    return statx(AT_FDCWD, systemPath, 0, STATX_BASIC_STATS | STATX_BTIME, st) == 0;
}

bool StatHandle(int handle, struct statx* st)
{
    return statx(handle, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, st) == 0;
}

// Refreshes an open file's info when it is stale or others may write.
void RefreshInfo(StreamRecord* file)
{
    if (file->infoValid && !(file->mode & Mode::shareWrite))
        return;
    file->infoValid = 0;
    struct statx st;
    if (!IsValidHandle(file->handle) || !StatHandle(file->handle, &st))
        return;
    const uint64_t keptSize = file->info.size;
    FillInfo(st, file->path, &file->info);
    const bool streamedUnit = file->streaming && *static_cast<void* const*>(file->streaming) != nullptr;
    if (streamedUnit)
        file->info.size = keptSize;
    file->info.name = file->path;
    file->infoValid = 1;
}

std::atomic<Internal::ShareLockCall> s_shareLock{&::flock};
std::atomic<bool> s_unlockedNoted{false};

// Takes the share-mode lock. A file system that has no flock (NFS without a
// lock daemon, say) refuses every lock: files there are opened without the
// share-mode emulation, and that is said once.
int TakeShareLock(int handle, int operation)
{
    int locked;
    do
        locked = s_shareLock.load()(handle, operation);
    while (locked != 0 && errno == EINTR);
    if (locked == 0)
        return 0;
    const int error = errno;
    if (error != ENOLCK && error != EOPNOTSUPP)
        return error;
    if (!s_unlockedNoted.exchange(true))
        std::fprintf(stderr, "File share modes are not enforced: this file system refuses locks (%s)\n",
                     std::strerror(error));
    return 0;
}

// Opens a system path with a core mode: creation as the mode says, the share
// lock, then truncation (so an open refused for sharing loses no data).
// Returns 0 and the descriptor, or the errno of the failure.
int OpenSystem(const char* systemPath, uint32_t mode, int* out)
{
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    bool truncateAfter = false;
    if (mode & Mode::exclusive)
        flags |= O_CREAT | O_EXCL;
    else if (mode & (Mode::truncate | Mode::create))
    {
        flags |= O_CREAT;
        truncateAfter = true;
    }
    else if (!(mode & Mode::mustExist))
        flags |= O_CREAT;
    const bool wantRead = mode & Mode::read;
    const bool wantWrite = (mode & Mode::write) || truncateAfter;
    flags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (truncateAfter && !(mode & Mode::write))
        flags = (flags & ~O_WRONLY) | O_RDWR; // truncation needs write access
    if (mode & Mode::nocache)
        flags |= O_DSYNC;

    int handle;
    do
        handle = ::open(systemPath, flags, 0666);
    while (handle < 0 && errno == EINTR);
    if (handle < 0)
        return errno;

    auto refuse = [handle](int error)
    {
        ::close(handle);
        return error;
    };
    struct stat st;
    if (::fstat(handle, &st) != 0)
        return refuse(errno);
    if (S_ISDIR(st.st_mode))
        return refuse(EISDIR);
    if (S_ISFIFO(st.st_mode))
        return refuse(EINVAL);
    if (!S_ISREG(st.st_mode))
        ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);

    const int lock = (mode & (Mode::shareRead | Mode::shareWrite)) ? LOCK_SH : LOCK_EX;
    if (const int error = TakeShareLock(handle, lock | LOCK_NB))
        return refuse(error);

    if (truncateAfter && ::ftruncate(handle, 0) != 0)
        return refuse(errno);
    *out = handle;
    return 0;
}

// A copy across file systems for Move: data, permission bits and times.
bool CopyAcross(const char* from, const char* to)
{
    const int source = ::open(from, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (source < 0)
        return false;
    struct stat st;
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(source);
        return false;
    }
    const int target = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, st.st_mode & 07777);
    if (target < 0)
    {
        ::close(source);
        return false;
    }
    constexpr uint32_t piece = 1024 * 1024;
    void* buffer = Memory::AllocateSimple(piece);
    bool ok = buffer != nullptr;
    while (ok)
    {
        const ssize_t got = ::read(source, buffer, piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;)
        {
            const ssize_t put =
                ::write(target, static_cast<char*>(buffer) + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                ok = false;
            else
                done += put;
        }
    }
    Memory::FreeSimple(buffer);
    if (ok)
    {
        ::fchmod(target, st.st_mode & 07777);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(target, times);
    }
    ::close(source);
    if (::close(target) != 0)
        ok = false;
    if (!ok)
        ::unlink(to);
    return ok;
}

// One folder; an existing folder counts as made, as does a refusal of access
// (the system refuses to make some folders that exist, such as roots).
bool CreateOneDirectory(const char* systemPath, bool shared)
{
    if (::mkdir(systemPath, shared ? 02775 : 0777) == 0)
    {
        if (shared)
            ::chmod(systemPath, 02775); // group-writable, new entries keep the group
        return true;
    }
    // A refusal counts only when the folder is already there.
    if (errno == EEXIST || errno == EACCES)
    {
        struct stat st;
        return ::stat(systemPath, &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

// Requests sent back through the global stack.
uint32_t StackFileType(const char* path)
{
    return GetFileType(path);
}

bool StackRequest(FileParms& parms)
{
    return Request(&parms);
}

// Tree removal keeps its folders on a heap stack, not the call stack, so a
// deep tree cannot overflow a thread's stack. The walk of one folder deletes
// its files and notes its subfolders.
struct TreeContext
{
    bool ok;
    bool force;
    std::vector<std::string>* subfolders;
};

bool RemoveTreeEntry(const FileEnumEntry* entry)
{
    auto* context = static_cast<TreeContext*>(entry->context);
    if (std::strchr(entry->name, '\\'))
    {
        // '\' becomes '/' at the system call, so such a name would reach
        // another place ("..\x" lies outside the tree): leave it alone.
        context->ok = false;
        return true;
    }
    char child[k_pathBuffer];
    const int length = String::FormatOne(child, sizeof(child), entry->isDirectory ? "%s%s/" : "%s%s",
                                         entry->directory, entry->name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(child))
    {
        context->ok = false; // never act on a cut path
        return true;
    }
    if (entry->isDirectory)
    {
        context->subfolders->emplace_back(child);
        return true;
    }
    if (context->force)
    {
        FileParms attributes{};
        attributes.op = OP_SET_FILE_INFO;
        attributes.path = child;
        attributes.info = &attributes.infoStorage;
        attributes.infoStorage.attributes = Attribute::normal;
        attributes.fieldMask = FIELD_ATTRIBUTES;
        StackRequest(attributes);
    }
    FileParms remove{};
    remove.op = OP_DELETE;
    remove.path = child;
    if (!StackRequest(remove))
        context->ok = false;
    return true;
}

enum class TreeStep
{
    failed,  // the folder stays
    removed, // gone already (a link)
    walked   // its files are gone, its subfolders noted
};

// The first visit of one folder of the tree. A link given as the folder is
// removed as a link, never followed.
TreeStep WalkTreeFolder(const char* path, bool force, bool& ok, std::vector<std::string>& subfolders)
{
    char systemPath[k_pathBuffer];
    if (!SystemPath(path, systemPath))
        return TreeStep::failed;
    size_t length = String::Length(systemPath);
    while (length > 1 && systemPath[length - 1] == '/')
        systemPath[--length] = 0;
    struct stat st;
    if (::lstat(systemPath, &st) == 0 && S_ISLNK(st.st_mode))
    {
        if (::unlink(systemPath) == 0)
            return TreeStep::removed;
        Fail(ERROR_BAD);
        return TreeStep::failed;
    }

    if (StackFileType(path) != TYPE_DIRECTORY)
        return TreeStep::failed;
    char folder[k_pathBuffer];
    String::Copy(folder, path, sizeof(folder));
    const size_t folderLength = String::Length(folder);
    if (folderLength == 0 || !IsSeparator(folder[folderLength - 1]))
    {
        if (folderLength + 2 > sizeof(folder))
        {
            Fail(ERROR_BAD);
            return TreeStep::failed;
        }
        folder[folderLength] = '/';
        folder[folderLength + 1] = 0;
    }
    TreeContext context{true, force, &subfolders};
    FileParms walk{};
    walk.op = OP_FOR_EACH_FILE;
    walk.path = folder;
    walk.mode = 1;
    walk.enumCallback = &RemoveTreeEntry;
    walk.enumContext = &context;
    if (!StackRequest(walk))
        return TreeStep::failed;
    ok = context.ok;
    return TreeStep::walked;
}

// Removes a folder and everything in it. A folder whose contents could not
// all be removed stays (and so do its parents); the rest of the tree goes.
bool RemoveDirectoryTree(const char* path, bool force)
{
    struct Frame
    {
        std::string folder;
        size_t parent;
        bool walked = false;
        bool ok = true; // everything in it is gone so far
    };
    constexpr size_t k_noParent = ~size_t{0};
    try
    {
        std::vector<Frame> frames;
        frames.push_back(Frame{path, k_noParent});
        std::vector<std::string> subfolders;
        bool removedRoot = false;
        while (!frames.empty())
        {
            const size_t index = frames.size() - 1;
            bool removed;
            if (!frames[index].walked)
            {
                frames[index].walked = true;
                subfolders.clear();
                bool ok = true;
                const TreeStep step = WalkTreeFolder(frames[index].folder.c_str(), force, ok, subfolders);
                if (step == TreeStep::walked)
                {
                    frames[index].ok = ok;
                    for (std::string& subfolder : subfolders)
                        frames.push_back(Frame{std::move(subfolder), index});
                    continue; // the folder itself goes once its subfolders have
                }
                removed = step == TreeStep::removed;
            }
            else
            {
                removed = false;
                if (frames[index].ok)
                {
                    FileParms remove{};
                    remove.op = OP_REMOVE_DIRECTORY;
                    remove.path = frames[index].folder.c_str();
                    removed = StackRequest(remove);
                }
            }
            const size_t parent = frames[index].parent;
            frames.pop_back();
            if (parent == k_noParent)
                removedRoot = removed;
            else if (!removed)
                frames[parent].ok = false;
        }
        return removedRoot;
    }
    catch (const std::bad_alloc&)
    {
        return Fail(ERROR_BAD);
    }
}

bool CheckFile(StreamRecord* file)
{
    if (!file)
    {
        Debug::AssertMessage("file != NULL", "", __FILE__, __LINE__);
        return Fail(ERROR_BAD);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Routines

bool PosixRead(StreamRecord* file, void* buffer, const int64_t* offset, uint32_t* amount)
{
    if (!CheckFile(file))
        return false;
    if (!IsValidHandle(file->handle))
    {
        Error::SetLastError(ERROR_BAD);
        PushEntry(ERROR_BAD, "Win32 Execute - %s", file->path);
        return false;
    }
    if (!amount)
    {
        Debug::AssertMessage("amount != NULL", "", __FILE__, __LINE__);
        return Fail(ERROR_BAD);
    }
    const uint32_t asked = *amount;
    if (asked == 0)
        return true;

    uint32_t got = 0;
    int error = 0;
    while (got < asked)
    {
        char* at = static_cast<char*>(buffer) + got;
        const ssize_t n = offset ? ::pread(file->handle, at, asked - got, *offset + got)
                                 : ::read(file->handle, at, asked - got);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<uint32_t>(n);
    }
    *amount = got;
    if (error == 0 && offset)
        ::lseek(file->handle, *offset + got, SEEK_SET); // the position follows the read
    if (error == 0 && got == 0)
    {
        const int64_t position = offset ? *offset : ::lseek(file->handle, 0, SEEK_CUR);
        struct stat st;
        if (position >= 0 && ::fstat(file->handle, &st) == 0 && position <= st.st_size)
        {
            Error::SetLastError(ERROR_END_OF_FILE);
            PushEntry(ERROR_END_OF_FILE, "Win32 Read - End of File - %s", file->path);
            return true;
        }
        error = EINVAL;
    }
    if (error != 0)
    {
        Error::SetLastError(ERROR_READ);
        PushEntry(ERROR_READ, "Win32 Read - %s %u %u", file->path, asked, got);
        return false;
    }
    return true;
}

bool PosixWrite(StreamRecord* file, const void* buffer, const int64_t* offset, uint32_t* amount)
{
    if (!CheckFile(file))
        return false;
    if (!IsValidHandle(file->handle))
        return Fail(ERROR_BAD);
    if (!amount)
    {
        Debug::AssertMessage("amount != NULL", "", __FILE__, __LINE__);
        return Fail(ERROR_BAD);
    }
    const uint32_t asked = *amount;
    if (asked == 0)
        return true;
    file->infoValid = 0;

    uint32_t put = 0;
    bool failed = false;
    while (put < asked)
    {
        const char* from = static_cast<const char*>(buffer) + put;
        const ssize_t n = offset ? ::pwrite(file->handle, from, asked - put, *offset + put)
                                 : ::write(file->handle, from, asked - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            failed = true;
            break;
        }
        put += static_cast<uint32_t>(n);
    }
    *amount = put;
    if (offset && put > 0)
        ::lseek(file->handle, *offset + put, SEEK_SET); // the position follows the write
    if (failed)
    {
        Error::SetLastError(ERROR_WRITE);
        PushEntry(ERROR_WRITE, "Win32 Write - %s", file->path);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Operation bodies

bool OpSetWorkingDirectory(FileStackLayer*, FileParms* parms)
{
    char systemPath[k_pathBuffer];
    if (!SystemPath(parms->path, systemPath))
        return Fail(ERROR_BAD);
    return ::chdir(systemPath) == 0 || Fail(ERROR_BAD);
}

bool OpClose(FileStackLayer*, FileParms* parms)
{
    StreamRecord* file = parms->file;
    if (!CheckFile(file))
        return false;
    TableRemove(file);
    if (IsValidHandle(file->handle))
        ::close(file->handle);
    Memory::Free(file, 0, __FILE__, __LINE__, "StreamRecord");
    return true;
}

bool OpReserved(FileStackLayer*, FileParms*)
{
    return Fail(ERROR_NOT_SUPPORTED);
}

bool OpGetWorkingDirectory(FileStackLayer*, FileParms* parms)
{
    if (!parms->textBuffer || parms->textSize < 1)
        return Fail(ERROR_BAD);
    parms->textBuffer[0] = 0;
    char folder[k_pathBuffer];
    if (!::getcwd(folder, sizeof(folder)))
        return true; // an empty text
    if (String::Length(folder) >= parms->textSize)
        return Fail(ERROR_BAD); // a cut folder would name another place
    String::Copy(parms->textBuffer, folder, parms->textSize);
    return true;
}

bool OpForEachFile(FileStackLayer*, FileParms* parms)
{
    char systemPath[k_pathBuffer];
    if (!parms->enumCallback || !SystemPath(parms->path, systemPath, k_patternBuffer))
        return Fail(ERROR_BAD);
    // The folder with a trailing separator and a wildcard must fit its buffer.
    size_t length = String::Length(systemPath);
    const size_t patternLength = length + (length > 0 && systemPath[length - 1] == '/' ? 0 : 1) + 1;
    if (patternLength + 1 > k_patternBuffer)
        return Fail(ERROR_BAD);
    DIR* directory = ::opendir(length ? systemPath : ".");
    if (!directory)
        return Fail(ERROR_BAD);
    bool completed = true;
    while (dirent* entry = ::readdir(directory))
    {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN)
        {
            struct stat st;
            isDirectory =
                ::fstatat(::dirfd(directory), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        // A link to a folder is reported as a file: walks do not follow it.
        const FileEnumEntry item{parms->path, name, parms->enumContext,
                                 static_cast<uint8_t>(isDirectory ? 1 : 0)};
        if (!parms->enumCallback(&item))
        {
            completed = false;
            break;
        }
    }
    ::closedir(directory);
    return completed;
}

bool OpGetFileType(FileStackLayer*, FileParms* parms)
{
    FileInfo* info = parms->info ? parms->info : &parms->infoStorage;
    info->type = TYPE_NONE;
    char systemPath[k_pathBuffer];
    if (!SystemPath(parms->path, systemPath))
        return Fail(ERROR_BAD);
    struct stat st;
    if (::stat(systemPath, &st) == 0)
        info->type = S_ISDIR(st.st_mode) ? TYPE_DIRECTORY : TYPE_FILE;
    return true;
}

bool OpFlush(FileStackLayer*, FileParms* parms)
{
    if (!CheckFile(parms->file))
        return false;
    if (!IsValidHandle(parms->file->handle))
        return Fail(ERROR_BAD);
    return ::fsync(parms->file->handle) == 0 || Fail(ERROR_BAD);
}

bool OpGetFileInfo(FileStackLayer*, FileParms* parms)
{
    if (!parms->path)
    {
        StreamRecord* file = parms->file;
        if (!file)
            return Fail(ERROR_BAD);
        RefreshInfo(file);
        parms->info = &file->info;
        if (!file->info.name)
            file->info.name = file->path;
        return file->infoValid != 0;
    }
    char systemPath[k_pathBuffer];
    if (!SystemPath(parms->path, systemPath))
        return Fail(ERROR_BAD);
    struct statx st;
    if (!StatPath(systemPath, &st))
        return Fail(ERROR_BAD);
    if (!parms->info)
        parms->info = &parms->infoStorage;
    FileInfo* info = parms->info;
    FillInfo(st, systemPath, info);
    info->name = nullptr;
    return true;
}

bool OpGetFreeSpace(FileStackLayer*, FileParms* parms)
{
    char systemPath[k_pathBuffer];
    if (!parms->path || !parms->path[0] || !SystemPath(parms->path, systemPath))
        return Fail(ERROR_BAD);
    // The folder part: through the last separator ("." when there is none).
    char* last = String::FindLastChar(systemPath, '/', sizeof(systemPath));
    if (last)
        last[1] = 0;
    struct statvfs volume;
    if (::statvfs(last ? systemPath : ".", &volume) != 0)
        return Fail(ERROR_BAD);
    parms->offset = static_cast<int64_t>(static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize);
    return true;
}

bool OpGetPosition(FileStackLayer*, FileParms* parms)
{
    if (!CheckFile(parms->file))
        return false;
    if (!IsValidHandle(parms->file->handle))
        return Fail(ERROR_BAD);
    const off_t position = ::lseek(parms->file->handle, 0, SEEK_CUR);
    if (position < 0)
        return Fail(ERROR_BAD);
    parms->offset = position;
    return true;
}

bool OpGetRootLength(FileStackLayer*, FileParms* parms)
{
    parms->offset = 0;
    const char* path = parms->path;
    const size_t length = String::Length(path);
    if (length < 1 || !IsSeparator(path[0]))
        return true;
    if (length < 2 || !IsSeparator(path[1]))
    {
        parms->offset = 1;
        return true;
    }
    // "//host/share/...": through the separator behind the share name, or the
    // whole length plus one when the host or the share ends the path.
    size_t i = 2;
    while (i < length && !IsSeparator(path[i]))
        ++i;
    if (i >= length)
    {
        parms->offset = static_cast<int64_t>(length + 1);
        return true;
    }
    ++i;
    while (i < length && !IsSeparator(path[i]))
        ++i;
    parms->offset = static_cast<int64_t>(i >= length ? length + 1 : i + 1);
    return true;
}

bool OpIsAbsolutePath(FileStackLayer*, FileParms* parms)
{
    // Any path from the root is absolute, the root itself too.
    const char* path = parms->path;
    if (path && IsSeparator(path[0]))
        return true;
    return Fail(ERROR_BAD);
}

bool OpIsReadOnly(FileStackLayer*, FileParms* parms)
{
    char systemPath[k_pathBuffer];
    if (!SystemPath(parms->path, systemPath))
        return Fail(ERROR_BAD);
    struct stat st;
    if (::stat(systemPath, &st) != 0)
        return Fail(ERROR_BAD);
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool OpMakeAbsolutePath(FileStackLayer*, FileParms* parms)
{
    if (!parms->textBuffer || parms->textSize < 1)
        return Fail(ERROR_BAD);
    char systemPath[k_pathBuffer];
    if (!parms->path || !parms->path[0] || !SystemPath(parms->path, systemPath))
        return Fail(ERROR_BAD);

    char joined[k_pathBuffer];
    if (systemPath[0] == '/')
        String::Copy(joined, systemPath, sizeof(joined));
    else
    {
        char folder[k_pathBuffer];
        if (!::getcwd(folder, sizeof(folder)))
            return Fail(ERROR_BAD);
        const int length = String::FormatOne(joined, sizeof(joined), "%s/%s", folder, systemPath);
        if (length < 0 || static_cast<size_t>(length) >= sizeof(joined))
            return Fail(ERROR_BAD);
    }

    // Lexical clean-up: "." and empty components go, ".." takes one back
    // (never above the root); a leading "//" (host and share) is kept.
    char result[k_pathBuffer];
    size_t out = 0;
    const bool hostShare = joined[0] == '/' && joined[1] == '/' && joined[2] != '/';
    result[out++] = '/';
    if (hostShare)
        result[out++] = '/';
    const size_t rootLength = out;
    const char* p = joined;
    while (*p)
    {
        while (*p == '/')
            ++p;
        const char* start = p;
        while (*p && *p != '/')
            ++p;
        const size_t length = static_cast<size_t>(p - start);
        if (length == 0 || (length == 1 && start[0] == '.'))
            continue;
        if (length == 2 && start[0] == '.' && start[1] == '.')
        {
            // Drop the last component and the separator before it.
            while (out > rootLength && result[out - 1] != '/')
                --out;
            if (out > rootLength)
                --out;
            continue;
        }
        if (out > rootLength && result[out - 1] != '/')
            result[out++] = '/';
        std::memcpy(result + out, start, length);
        out += length;
    }
    const char* given = parms->path;
    const size_t givenLength = String::Length(given);
    if (givenLength > 0 && IsSeparator(given[givenLength - 1]) && result[out - 1] != '/')
        result[out++] = '/';
    result[out] = 0;
    if (out >= parms->textSize)
        return Fail(ERROR_BAD);
    String::Copy(parms->textBuffer, result, parms->textSize);
    return true;
}

bool OpCreateDirectory(FileStackLayer*, FileParms* parms)
{
    char work[k_pathBuffer];
    if (!SystemPath(parms->path, work) || !work[0])
        return Fail(ERROR_BAD);
    const bool shared = parms->shared != 0;
    if (!parms->recursive)
        return CreateOneDirectory(work, shared) || Fail(ERROR_BAD);

    // Cut the path back one component at a time until a folder exists, then
    // make the components again from there.
    struct Cut
    {
        size_t at;
        char original;
    };
    Cut cuts[k_pathBuffer];
    size_t cutCount = 0;
    size_t length = String::Length(work);
    uint32_t type = StackFileType(work);
    while (type != TYPE_DIRECTORY)
    {
        if (type == TYPE_FILE)
            return Fail(ERROR_BAD);
        size_t separator = length;
        while (separator > 0 && work[separator - 1] != '/')
            --separator;
        if (separator == 0)
        {
            if (IsAbsolutePath(parms->path))
                return Fail(ERROR_BAD);
            if (!CreateOneDirectory(work, shared))
                return Fail(ERROR_BAD);
            break;
        }
        // Cut at the separator; the root separator itself stays.
        const size_t at = separator - 1 == 0 ? separator : separator - 1;
        if (at >= length)
            return Fail(ERROR_BAD); // "/" itself is not a folder here
        cuts[cutCount++] = Cut{at, work[at]};
        work[at] = 0;
        length = at;
        type = StackFileType(work);
    }
    while (cutCount > 0)
    {
        const Cut& cut = cuts[--cutCount];
        work[cut.at] = cut.original;
        if (!CreateOneDirectory(work, shared))
            return Fail(ERROR_BAD);
    }
    return true;
}

bool OpMove(FileStackLayer*, FileParms* parms)
{
    if (!parms->path)
    {
        Debug::AssertMessage("oldFileName != NULL", "", __FILE__, __LINE__);
        return Fail(ERROR_BAD);
    }
    if (!parms->secondPath)
    {
        Debug::AssertMessage("newFileName != NULL", "", __FILE__, __LINE__);
        return Fail(ERROR_BAD);
    }
    char from[k_pathBuffer];
    char to[k_pathBuffer];
    if (!SystemPath(parms->path, from) || !SystemPath(parms->secondPath, to))
        return Fail(ERROR_BAD);
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    const int error = errno;
    if (error == EXDEV)
    {
        // Another file system: files are copied (never over an existing one).
        struct stat st;
        if (::lstat(from, &st) != 0 || !S_ISREG(st.st_mode) || !CopyAcross(from, to))
            return Fail(ERROR_BAD);
        if (::unlink(from) != 0)
        {
            ::unlink(to);
            return Fail(ERROR_BAD);
        }
        return true;
    }
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return Fail(ERROR_BAD);
    // A file system without the no-replace rename: link then unlink, which
    // cannot replace either; folders fall back to a checked rename.
    if (::link(from, to) == 0)
    {
        if (::unlink(from) == 0)
            return true;
        ::unlink(to);
        return Fail(ERROR_BAD);
    }
    if (errno == EEXIST)
        return Fail(ERROR_BAD);
    struct stat st;
    if (::lstat(to, &st) == 0 || errno != ENOENT)
        return Fail(ERROR_BAD);
    return ::rename(from, to) == 0 || Fail(ERROR_BAD);
}

bool OpCopyFile(FileStackLayer*, FileParms* parms)
{
    const char* source = parms->path;
    const char* destination = parms->secondPath;
    if (!source || !destination)
        return Fail(ERROR_BAD);

    // Copying a file onto itself would truncate it before it is read.
    char sourcePath[k_pathBuffer];
    char destinationPath[k_pathBuffer];
    if (SystemPath(source, sourcePath) && SystemPath(destination, destinationPath))
    {
        struct stat a;
        struct stat b;
        if (::stat(sourcePath, &a) == 0 && ::stat(destinationPath, &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino)
            return Fail(ERROR_OPEN);
    }

    StreamRecord* in = nullptr;
    if (!Open(source, Mode::read | Mode::shareRead | Mode::mustExist, &in))
        return Fail(ERROR_COPY_SOURCE);
    StreamRecord* out = nullptr;
    const uint32_t destinationMode =
        parms->overwrite ? (Mode::write | Mode::create) : (Mode::write | Mode::create | Mode::exclusive);
    if (!Open(destination, destinationMode, &out))
    {
        Close(in);
        return Fail(ERROR_OPEN);
    }

    const uint64_t size = GetStreamInfo(in)->size;
    bool ok = true;
    void* buffer = nullptr;
    if (size > 0)
    {
        const uint32_t bufferSize = size < k_copyPiece ? static_cast<uint32_t>(size) : k_copyPiece;
        ok = Memory::Allocate(&buffer, bufferSize, 0, __FILE__, __LINE__, "CopyFile");
    }
    uint64_t offset = 0;
    while (ok && offset < size)
    {
        const uint64_t remaining = size - offset;
        uint32_t piece = remaining < k_copyPiece ? static_cast<uint32_t>(remaining) : k_copyPiece;
        if (!ReadAt(in, buffer, static_cast<int64_t>(offset), &piece, 0))
        {
            ok = false;
            break;
        }
        if (piece == 0)
        {
            // The source shrank while it was copied: no progress is possible.
            Error::SetLastError(ERROR_READ);
            ok = false;
            break;
        }
        if (!WriteAt(out, buffer, static_cast<int64_t>(offset), &piece, 0))
        {
            ok = false;
            break;
        }
        offset += piece;
    }
    if (buffer)
        Memory::Free(buffer, 0, __FILE__, __LINE__, "CopyFile");
    Close(in);
    Close(out);
    if (!ok)
    {
        const uint32_t error = Error::GetLastError();
        Delete(destination);
        Error::SetLastError(error);
    }
    return ok;
}

bool OpOpen(FileStackLayer*, FileParms* parms)
{
    char systemPath[k_pathBuffer];
    if (!SystemPath(parms->path, systemPath))
    {
        Error::SetLastError(ERROR_BAD);
        PushEntry(ERROR_BAD, "Win32 Open - %s", parms->path ? parms->path : "");
        return false;
    }
    int handle = -1;
    if (OpenSystem(systemPath, parms->mode, &handle) != 0)
    {
        Error::SetLastError(ERROR_OPEN);
        PushEntry(ERROR_OPEN, "Win32 Open - %s", systemPath);
        return false;
    }
    const size_t length = String::Length(systemPath);
    void* block = nullptr;
    if (!Memory::Allocate(&block, static_cast<uint32_t>(sizeof(StreamRecord) + length + 1),
                          Memory::FLAG_ZERO_FILL, __FILE__, __LINE__, "StreamRecord"))
    {
        ::close(handle);
        Error::SetLastError(ERROR_OPEN);
        PushEntry(ERROR_OPEN, "Win32 Open - %s", systemPath);
        return false;
    }
    auto* file = static_cast<StreamRecord*>(block);
    file->handle = handle;
    file->mode = parms->mode;
    file->infoValid = 0;
    file->path = reinterpret_cast<char*>(file + 1);
    std::memcpy(file->path, systemPath, length + 1);
    file->info.name = file->path;
    RefreshInfo(file);
    if (parms->mode & Mode::append)
        ::lseek(handle, 0, SEEK_END);
    TableAdd(file);
    parms->file = file;
    return true;
}

bool OpRead(FileStackLayer*, FileParms* parms)
{
    return BottomLayer().read(parms->file, parms->buffer, nullptr, &parms->amount);
}

bool OpReadAt(FileStackLayer*, FileParms* parms)
{
    return BottomLayer().read(parms->file, parms->buffer, &parms->offset, &parms->amount);
}

bool OpRemoveDirectory(FileStackLayer*, FileParms* parms)
{
    if (parms->recursive)
        return RemoveDirectoryTree(parms->path, false);
    char systemPath[k_pathBuffer];
    if (!SystemPath(parms->path, systemPath))
        return Fail(ERROR_BAD);
    return ::rmdir(systemPath) == 0 || Fail(ERROR_BAD);
}

bool OpSetOpenMode(FileStackLayer*, FileParms* parms)
{
    StreamRecord* file = parms->file;
    if (!CheckFile(file))
        return false;
    if ((parms->mode & ~Mode::nocache) != 0)
    {
        Debug::AssertMessage("0 == (mode & ~Tavrenik::File::Mode::nocache)", "", __FILE__, __LINE__);
        return Fail(ERROR_BAD);
    }
    file->mode = (file->mode & ~Mode::nocache) | (parms->mode & Mode::nocache);
    if (IsValidHandle(file->handle))
        ::close(file->handle);
    file->handle = -1;
    file->infoValid = 0;
    // The same file again: never created, truncated or required to be new.
    const uint32_t reopen =
        (file->mode & ~(Mode::create | Mode::truncate | Mode::exclusive)) | Mode::mustExist;
    int handle = -1;
    if (OpenSystem(file->path, reopen, &handle) != 0)
    {
        Error::SetLastError(ERROR_OPEN);
        PushEntry(ERROR_OPEN, "Win32 Close");
        return false;
    }
    file->handle = handle;
    if (file->mode & Mode::append)
        ::lseek(handle, 0, SEEK_END);
    return true;
}

bool OpSetEndOfFile(FileStackLayer*, FileParms* parms)
{
    StreamRecord* file = parms->file;
    if (!file)
        return Fail(ERROR_BAD);
    int64_t old = 0;
    if (!GetPosition(file, &old))
        return Fail(ERROR_BAD);
    bool result = false;
    if (!SetPosition(file, parms->offset, parms->origin))
        Error::SetLastError(ERROR_BAD);
    else
    {
        const off_t end = ::lseek(file->handle, 0, SEEK_CUR);
        struct stat st;
        if (end < 0 || ::fstat(file->handle, &st) != 0)
            Error::SetLastError(ERROR_BAD);
        else
        {
            int error = 0;
            // Growing reserves the space, so that a full disk shows now.
            if (end > st.st_size && ::fallocate(file->handle, 0, st.st_size, end - st.st_size) != 0 &&
                errno != EOPNOTSUPP && errno != ENOSYS)
                error = errno;
            if (error == 0 && ::ftruncate(file->handle, end) != 0)
                error = errno;
            if (error == 0)
                result = true;
            else
                Error::SetLastError(error == ENOSPC || error == EDQUOT ? ERROR_DISK_FULL : ERROR_BAD);
        }
    }
    const uint32_t error = Error::GetLastError();
    SetPosition(file, old, 0);
    Error::SetLastError(error);
    file->infoValid = 0;
    return result;
}

bool OpSetFileInfo(FileStackLayer*, FileParms* parms)
{
    FileInfo* info = parms->info ? parms->info : &parms->infoStorage;
    if (parms->fieldMask & FIELD_MODIFICATION_TIME)
    {
        StreamRecord* file = parms->file;
        if (!file || !IsValidHandle(file->handle))
            return Fail(ERROR_BAD);
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1] = FromCoreTime(info->modificationTime);
        if (::futimens(file->handle, times) != 0)
            return Fail(ERROR_BAD);
        file->info.modificationTime = info->modificationTime;
        parms->fieldMask &= ~FIELD_MODIFICATION_TIME;
    }
    if (parms->fieldMask & FIELD_ATTRIBUTES)
    {
        char systemPath[k_pathBuffer];
        struct stat st;
        if (!SystemPath(parms->path, systemPath) || ::stat(systemPath, &st) != 0)
            return Fail(ERROR_BAD);
        mode_t mode = st.st_mode & 07777;
        if (info->attributes & Attribute::readOnly)
            mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
        else
            mode |= S_IWUSR;
        if (mode != (st.st_mode & 07777) && ::chmod(systemPath, mode) != 0)
            return Fail(ERROR_BAD);
        parms->fieldMask &= ~FIELD_ATTRIBUTES;
    }
    return parms->fieldMask == 0;
}

bool OpSetPosition(FileStackLayer*, FileParms* parms)
{
    StreamRecord* file = parms->file;
    if (!CheckFile(file))
        return false;
    if (!IsValidHandle(file->handle))
        return Fail(ERROR_BAD);
    const int whence = parms->origin == 0 ? SEEK_SET : parms->origin == 1 ? SEEK_CUR : SEEK_END;
    if (::lseek(file->handle, parms->offset, whence) < 0)
        return Fail(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_BAD);
    return true;
}

bool OpDelete(FileStackLayer*, FileParms* parms)
{
    char systemPath[k_pathBuffer];
    if (!SystemPath(parms->path, systemPath))
        return Fail(ERROR_BAD);
    return ::unlink(systemPath) == 0 || Fail(ERROR_BAD);
}

bool OpWrite(FileStackLayer*, FileParms* parms)
{
    return BottomLayer().write(parms->file, parms->buffer, nullptr, &parms->amount);
}

bool OpWriteAt(FileStackLayer*, FileParms* parms)
{
    return BottomLayer().write(parms->file, parms->buffer, &parms->offset, &parms->amount);
}

bool OpShutdown(FileStackLayer*, FileParms*)
{
    return TableReport();
}

ShareLockCall SetShareLockCall(ShareLockCall call)
{
    return s_shareLock.exchange(call != nullptr ? call : &::flock);
}
} // namespace Tavrenik::File::Internal
