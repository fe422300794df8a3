// What the crash report's source files share: a bounded formatter and file
// output that use no allocator, no locks and no stdio; safe reads of our own
// memory; the captured threads, the loaded modules and their symbols. All of
// it lives in static storage and is used by the one thread that makes the
// report (the capture handler of other threads writes only its own slot).
#pragma once

#include "Tavrenik/Sys/Debug.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <csignal>
#include <ucontext.h>

namespace Tavrenik::Debug::Crash
{

// printf subset: flags '-' '0', width, precision, length h hh l ll z, and
// the conversions d i u x X p s c %. Always terminated; returns the length
// written (cut at size - 1).
size_t FormatV(char* out, size_t size, const char* format, va_list args);
size_t Format(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Bounded copy and append; always terminated.
void CopyText(char* out, size_t size, const char* text);
void AppendText(char* out, size_t size, const char* text);

// Raw file output.
int OpenForWriting(const char* path); // created anew, mode 0600; -1 on failure
bool WriteAll(int file, const void* data, size_t size);
void CloseFile(int file);

// Copies our own memory without faulting; returns the bytes copied from the
// start (0 when the first byte cannot be read).
size_t SafeRead(uint64_t address, void* out, size_t size);

uint32_t CurrentThreadId();

// One mapping of /proc/self/maps.
struct Mapping
{
    uint64_t start;
    uint64_t end;
    bool readable;
};
// The mapping holding the address; false when none does.
bool FindMapping(uint64_t address, Mapping& out);

// ---------------------------------------------------------------------------
// Threads.

constexpr int k_maxThreads = 128;
constexpr int k_maxFrames = 100;

struct ThreadCapture
{
    uint32_t threadId;
    char name[16];
    bool current;         // the failing (or reporting) thread
    bool captured;        // registers and frames are valid
    int32_t error;        // why not captured
    gregset_t registers;  // general registers as in the signal context
    uint8_t floating[512]; // fxsave area (zeros when none)
    bool hasFloating;
    uint32_t frameCount;
    uint64_t frames[k_maxFrames];     // instruction addresses (the first is exact, the others return addresses)
    uint64_t frameStacks[k_maxFrames]; // stack pointer of each frame
    std::atomic<int32_t> state;       // 0 idle, 1 asked, 2 done
};

struct ThreadList
{
    int32_t listed;
    int32_t total;
    ThreadCapture threads[k_maxThreads];
};

// Lists the threads of the process (the current thread first when the list
// is full), walks the current one from the crash context (or from the
// caller, with skip frames dropped), and has every other thread walk its own
// stack in the capture signal's handler, waiting for each at most a limited
// time. Threads that answered stay parked in that handler until the process
// ends, so their stacks do not change while the report reads them. Done once
// per report; later calls return the same list.
const ThreadList& CaptureThreads(const CrashContext* context);

// Installs the handler of the capture signal (once).
void InstallCaptureHandler();

// The stack-walking library, loaded at installation (not safe in a signal
// handler) and unloaded at the shut-down; its load error (0 when loaded).
bool LoadUnwinder();
void UnloadUnwinder();
int UnwinderError();

// ---------------------------------------------------------------------------
// Modules.

constexpr int k_maxModules = 256;
constexpr int k_maxSegments = 8;

struct ModuleRecord
{
    uint64_t base; // lowest loaded address
    uint64_t size;
    uint64_t bias; // load bias (ELF addresses + bias = memory addresses)
    char path[256];
    char name[256];
    uint8_t buildId[32];
    uint32_t buildIdSize;
    uint32_t segmentCount;
    uint64_t segmentStart[k_maxSegments];
    uint64_t segmentSize[k_maxSegments];
};

struct ModuleList
{
    int32_t count;
    ModuleRecord modules[k_maxModules];
};

// The loaded modules sorted by base; gathered once per report.
const ModuleList& CollectModules();
const ModuleRecord* FindModule(uint64_t address);

// The name of the function holding the address (from the module's symbol
// table, else its dynamic symbols) and the address's distance from it; false
// when none is known.
bool LookupSymbol(uint64_t address, char* name, size_t nameSize, uint64_t* displacement);
// The function symbol of an ELF file image (its symbol table, else its
// dynamic symbols) holding an ELF address. The image is a file as it lies on
// disk: every offset is checked.
bool FindSymbolInImage(const uint8_t* data, size_t size, uint64_t address, char* name, size_t nameSize,
                       uint64_t* displacement);
// The symbol library's use count: the last release unmaps the files.
void AcquireSymbols();
void ReleaseSymbols();

// Fills the context's register entries, pointers and thread id from a
// signal context.
void CaptureRegisters(CrashContext& context, const ucontext_t& signalContext);

// ---------------------------------------------------------------------------
// The report in progress.

// The settings copied at installation, with what the header needs and the
// handler cannot ask for safely (user, computer, time zone).
struct InstalledSettings
{
    CrashSettings settings;
    char userName[128];
    char computerName[128];
    int64_t utcOffsetSeconds;
};
InstalledSettings& Installed();

// Local time now as a calendar record plus milliseconds.
void LocalNow(int32_t (&fields)[7]); // year, month, day, hour, minute, second, millisecond

// The title "%s: %s (build %d)".
void MakeTitle(char* out, size_t size);

// Writes the minidump of the report.
void WriteMinidump(ErrorReport& report, const char* path);

// The context's general registers, from the report.
const ucontext_t* SignalContext(const CrashContext& context);
const siginfo_t* SignalInfo(const CrashContext& context);

} // namespace Tavrenik::Debug::Crash
