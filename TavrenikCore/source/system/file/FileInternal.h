// Private pieces shared by the file stack (File.cpp) and the bodies of the
// bottom POSIX layer (File_Posix.cpp).
#pragma once

#include "Tavrenik/Sys/File.h"

namespace Tavrenik::File::Internal
{

// The positional read and write routines: offset null means the current
// position. Held in the bottom layer's record behind its 29 operation slots.
using ReadRoutine = bool (*)(StreamRecord* file, void* buffer, const int64_t* offset, uint32_t* amount);
using WriteRoutine = bool (*)(StreamRecord* file, const void* buffer, const int64_t* offset,
                              uint32_t* amount);

// The bottom layer's record: its 29 operations (the only part copied into a
// stack) and the two routine slots.
struct BottomLayerRecord
{
    FileStackLayer layer;
    ReadRoutine read;
    WriteRoutine write;
};
const BottomLayerRecord& BottomLayer();

// The routines (File_Posix.cpp).
bool PosixRead(StreamRecord* file, void* buffer, const int64_t* offset, uint32_t* amount);
bool PosixWrite(StreamRecord* file, const void* buffer, const int64_t* offset, uint32_t* amount);

// The open-file table (File.cpp): records are added by Open, removed by
// Close; the report prints one "Leaked" line per record left and frees the
// table. The report answers false when anything leaked.
void TableAdd(StreamRecord* file);
void TableRemove(StreamRecord* file);
bool TableReport();

// The call that takes the share-mode lock (flock); tests replace it to play a
// file system without locks. Null puts flock back; the previous one returns.
using ShareLockCall = int (*)(int descriptor, int operation);
ShareLockCall SetShareLockCall(ShareLockCall call);

// The operation bodies of the bottom layer (File_Posix.cpp).
bool OpSetWorkingDirectory(FileStackLayer* layer, FileParms* parms);
bool OpClose(FileStackLayer* layer, FileParms* parms);
bool OpReserved(FileStackLayer* layer, FileParms* parms);
bool OpGetWorkingDirectory(FileStackLayer* layer, FileParms* parms);
bool OpForEachFile(FileStackLayer* layer, FileParms* parms);
bool OpGetFileType(FileStackLayer* layer, FileParms* parms);
bool OpFlush(FileStackLayer* layer, FileParms* parms);
bool OpGetFileInfo(FileStackLayer* layer, FileParms* parms);
bool OpGetFreeSpace(FileStackLayer* layer, FileParms* parms);
bool OpGetPosition(FileStackLayer* layer, FileParms* parms);
bool OpGetRootLength(FileStackLayer* layer, FileParms* parms);
bool OpIsAbsolutePath(FileStackLayer* layer, FileParms* parms);
bool OpIsReadOnly(FileStackLayer* layer, FileParms* parms);
bool OpMakeAbsolutePath(FileStackLayer* layer, FileParms* parms);
bool OpCreateDirectory(FileStackLayer* layer, FileParms* parms);
bool OpMove(FileStackLayer* layer, FileParms* parms);
bool OpCopyFile(FileStackLayer* layer, FileParms* parms);
bool OpOpen(FileStackLayer* layer, FileParms* parms);
bool OpRead(FileStackLayer* layer, FileParms* parms);
bool OpReadAt(FileStackLayer* layer, FileParms* parms);
bool OpRemoveDirectory(FileStackLayer* layer, FileParms* parms);
bool OpSetOpenMode(FileStackLayer* layer, FileParms* parms);
bool OpSetEndOfFile(FileStackLayer* layer, FileParms* parms);
bool OpSetFileInfo(FileStackLayer* layer, FileParms* parms);
bool OpSetPosition(FileStackLayer* layer, FileParms* parms);
bool OpDelete(FileStackLayer* layer, FileParms* parms);
bool OpWrite(FileStackLayer* layer, FileParms* parms);
bool OpWriteAt(FileStackLayer* layer, FileParms* parms);
bool OpShutdown(FileStackLayer* layer, FileParms* parms);

} // namespace Tavrenik::File::Internal
