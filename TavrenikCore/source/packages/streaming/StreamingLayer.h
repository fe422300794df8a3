// The streaming layer of the core file stack and its registry of open
// streamed files. A path that the streaming registry names is opened as a
// streamed file whose reads its storage unit serves; every other path and
// every ordinary open file passes to the layer below unchanged.
#pragma once

#include "streaming/StorageUnit.h"

#include "Tavrenik/Storage/Streaming.h"
#include "Tavrenik/Sys/File.h"

namespace Tavrenik::Storage
{

// The streaming part of a streamed file's record (StreamRecord::streaming).
struct StreamingRecord
{
    StorageUnit* unit; // first word; one reference held
    Memory::String name;
    Lock::Mutex lock;
    int32_t streamRefCount; // changed under the registry lock and this lock
    File::FileInfo info;
};

// The layer's template record (identity: itself).
const File::FileStackLayer& GetStreamingLayer();

// Opens a streamed file on the layer for a request; null when the path is
// not streamed or its storage cannot be opened (the open then passes on).
File::StreamRecord* StreamingOpen(File::FileStackLayer* layer, File::FileParms* parms, const char* canonicalPath);

// Tears the streaming down (what the layer does at the stack's shut-down):
// streaming off, the transport's options forgotten, the storage shut down,
// the streaming registry destroyed and the records freed, each of which must
// be closed.
void ShutdownStreaming();

// Open streamed-file records (tests and diagnostics).
size_t OpenStreamedRecordCount();

} // namespace Tavrenik::Storage
