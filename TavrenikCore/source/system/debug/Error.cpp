// Per-thread error state: the last error code and the stack of error entries
// of the file and archive layers. Each thread's record is made on first use
// and destroyed, with its stack, when the thread ends. The stack keeps the
// sixteen newest entries, and the flattened text (the entry and everything
// before it) is cut at its 4096-byte buffer without complaint: a long run of
// ordinary failures on one thread must never end the process.
#include "Tavrenik/Sys/Error.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Thread.h"

#include <memory>
#include <utility>

namespace Tavrenik::Error
{
namespace
{
struct ErrorRecord
{
    uint32_t lastError;
    uint32_t reserved;
    ErrorEntry* top;
};

constexpr size_t k_inlineFlatText = 2048;

void FreeEntry(ErrorEntry* entry)
{
    Memory::Free(entry->flatText, 0, __FILE__, __LINE__, "");
    Memory::Free(entry->text, 0, __FILE__, __LINE__, "");
    Memory::Free(entry, 0, __FILE__, __LINE__, "");
}

void FreeStack(ErrorEntry* top)
{
    while (top)
    {
        ErrorEntry* older = top->older;
        FreeEntry(top);
        top = older;
    }
}

void* NewRecord(void*)
{
    void* block = nullptr;
    Memory::Allocate(&block, sizeof(ErrorRecord), Memory::FLAG_ZERO_FILL, __FILE__, __LINE__, "ErrorRecord");
    return block;
}

void DestroyRecord(void* value)
{
    auto* record = static_cast<ErrorRecord*>(value);
    if (!record)
        return;
    FreeStack(record->top);
    Memory::Free(record, 0, __FILE__, __LINE__, "");
}

// The key of every thread's record; the record is destroyed with its stack
// when the thread ends.
Thread::TLSKey s_recordKey{};

ErrorRecord* CurrentRecord()
{
    return static_cast<ErrorRecord*>(
        Thread::TLSGetOrCreate(&s_recordKey, &NewRecord, nullptr, &DestroyRecord));
}
} // namespace

void SetLastError(uint32_t code)
{
    if (ErrorRecord* record = CurrentRecord())
        record->lastError = code;
}

uint32_t GetLastError()
{
    ErrorRecord* record = CurrentRecord();
    return record ? record->lastError : 0;
}

const ErrorEntry* GetErrorStack()
{
    ErrorRecord* record = CurrentRecord();
    return record ? record->top : nullptr;
}

void PushError(uint32_t code, const char* text, uint32_t value)
{
    ErrorRecord* record = CurrentRecord();
    if (!record)
        return;
    if (!text)
        text = "";
    ErrorEntry* top = record->top;
    const char* previous = top && top->flatText ? top->flatText : "";
    const int32_t depth = top ? top->depth + 1 : 0;

    // The flattened text: this entry's line, then the previous top's text,
    // cut at the buffer's end.
    size_t flatSize = String::Length(text) + String::Length(previous) + 100;
    if (flatSize > k_maxFlatText)
        flatSize = k_maxFlatText;
    char inlineFlat[k_inlineFlatText];
    std::unique_ptr<char[]> heapFlat;
    char* flat = inlineFlat;
    if (flatSize > k_inlineFlatText)
    {
        heapFlat = std::make_unique<char[]>(flatSize);
        flat = heapFlat.get();
    }
    String::Format(flat, flatSize, "[%d] err=%d text=%s\n%s", depth, static_cast<int32_t>(code), text,
                   previous);

    void* block = nullptr;
    if (!Memory::Allocate(&block, sizeof(ErrorEntry), 0, __FILE__, __LINE__, "ErrorEntry") || !block)
        return;
    auto* entry = static_cast<ErrorEntry*>(block);
    *entry = ErrorEntry{nullptr,
                        depth,
                        String::Duplicate(flat, __FILE__, __LINE__),
                        String::Duplicate(text, __FILE__, __LINE__),
                        code,
                        value};
    if (!entry->flatText || !entry->text)
    {
        FreeEntry(entry); // the allocator has reported it
        return;
    }

    if (!top)
    {
        record->top = entry;
        return;
    }
    // The top entry keeps its address: the new contents go into it and the
    // previous top's contents move to the new block, linked as the older one.
    std::swap(*entry, *top);
    top->older = entry;

    // At most sixteen entries: the oldest goes.
    int32_t count = 1;
    ErrorEntry* beforeOldest = top;
    while (beforeOldest->older && beforeOldest->older->older)
    {
        beforeOldest = beforeOldest->older;
        ++count;
    }
    if (count + 1 > k_maxEntries)
    {
        FreeEntry(beforeOldest->older);
        beforeOldest->older = nullptr;
    }
}

} // namespace Tavrenik::Error
