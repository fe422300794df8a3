// Streaming storage, as other subsystems use it: files named by a download
// manifest are opened through the core file stack like ordinary files, and
// their bytes come from a local partial file where present and from the
// manifest's servers otherwise.
//
// Start-up: StartStreaming() starts the storage (its worker thread) and puts
// the streaming layer on top of the core file stack; LoadManifestFile() then
// names the streamed files and their servers. The core file stack's shut-down
// tears the streaming down again.
#pragma once

#include "Tavrenik/Sys/Allocator_STL.h"
#include "Tavrenik/Sys/File.h"

#include <cstdint>

namespace Tavrenik::Storage
{

// Starts the storage and installs the streaming layer; false when either
// fails (or streaming runs already).
bool StartStreaming();
// The streaming layer alone, above the current top of the file stack.
bool InstallStreamingLayer();

// Whether streamed files take writes (off by default), and whether every
// close first flushes the file through the stack (on by default).
void SetStreamedWritesAllowed(bool allowed);
void SetFlushBeforeClose(bool flush);

// Streaming is on and the path has a storage unit (it is open as a streamed
// file).
bool IsPathStreamed(const char* path);

// Marks a range of an open streamed file as not held locally, so that it is
// fetched again; false for a file that is not streamed.
bool MarkRemote(File::StreamRecord* file, int64_t offset, uint32_t amount);

} // namespace Tavrenik::Storage

namespace Tavrenik::Streaming
{

// Adds the servers and files of a manifest on disk to the streaming registry;
// the files' paths are taken relative to the streaming root and must stay
// under it. Nothing is added when any line is refused; `error` (when given)
// receives the line and the reason.
bool LoadManifestFile(const char* manifestPath, const char* streamingRoot, Memory::String* error = nullptr);

// True when the open file is not streamed, has no local store, or its local
// store belongs to another process's writer. A null file is a programming
// error.
bool IsStreamedFileReadOnly(File::StreamRecord* file);

} // namespace Tavrenik::Streaming
