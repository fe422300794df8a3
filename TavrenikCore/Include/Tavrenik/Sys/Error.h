// Run-time failures of the file and archive layers: a last error code and a
// stack of error entries, both kept per thread. The stack holds the sixteen
// newest entries; each entry carries a flattened text of itself and every
// entry pushed before it ("[depth] err=code text=...\n..."), cut at 4095 bytes.
#pragma once

#include <cstdint>

namespace Tavrenik::Error
{

// One entry of a thread's error stack (allocated through the allocator stack).
struct ErrorEntry
{
    ErrorEntry* older; // the entry pushed before this one, null for the oldest kept
    int32_t depth;     // entries pushed before this one on this thread (0 for the first)
    char* flatText;    // "[depth] err=code text=text\n" followed by the older entry's flatText
    char* text;        // copy of the caller's text ("" for null)
    uint32_t code;
    uint32_t value; // the caller's word
};

// Limits of the stack and of the flattened text.
inline constexpr int32_t k_maxEntries = 16;
inline constexpr uint32_t k_maxFlatText = 4096; // bytes including the terminator

// The calling thread's last error code (0 until one is set).
void SetLastError(uint32_t code);
uint32_t GetLastError();

// Pushes an entry on the calling thread's error stack (a null text counts as "").
void PushError(uint32_t code, const char* text, uint32_t value);

// The newest entry of the calling thread's stack, null when it is empty. The
// entries stay owned by the thread and are valid until its next push.
const ErrorEntry* GetErrorStack();

} // namespace Tavrenik::Error
