// Processes and system information: starting programs from an argument list
// (and hearing when they end), finding out whether an executable runs,
// opening an address in the desktop's browser, walking processes and their
// modules, and the system facts (computer name, own path, common
// application-data folder, processor features and counts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tavrenik::System
{

// CPUID facts, filled by ReadCpuInfo.
struct CpuInfo
{
    char vendor[13];              // leaf 0: EBX, EDX, ECX and a zero
    uint32_t highestLeaf;         // leaf 0 EAX
    uint32_t leaf1Ebx;            // leaf 1 EBX
    uint32_t leaf1Edx;            // leaf 1 EDX: feature flags
    uint32_t leaf4Eax;            // leaf 4 EAX (highest leaf >= 4)
    uint32_t highestExtendedLeaf; // leaf 0x80000000 EAX
    uint32_t extLeaf1Ecx;         // leaf 0x80000001 ECX
    uint32_t extLeaf1Edx;         // leaf 0x80000001 EDX
    uint32_t extLeaf4Eax;         // leaf 0x80000004 EAX
    uint32_t extLeaf8Ecx;         // leaf 0x80000008 ECX
};

// Feature bits returned by ProbeProcessor.
enum ProcessorFeature : uint32_t
{
    kFeatureTimeStampCounter = 1,
    kFeatureMMX = 2,
    kFeatureSSE = 4,
    kFeature3DNow = 8,
    kFeatureSSE2 = 16,
    kFeatureMultiCore = 64,
};

// Processor vendors as kept in the processor facts.
enum ProcessorVendor : uint32_t
{
    kVendorOther = 0,
    kVendorIntel = 1,
    kVendorAMD = 2,
};

// The computer name as UTF-8, or "<unknown>"; nothing for a null buffer or a
// size below 1. Cut to the buffer's size.
void GetComputerName(char* buffer, size_t size);

// The program file's path (from /proc/self/exe) as UTF-8; false for a null
// buffer, a size below 1, or a path that cannot be read or does not fit.
bool GetExecutablePath(char* buffer, size_t size);

// The common application-data folder: $TAVRENIK_COMMON_APPDATA, else
// $XDG_DATA_HOME, else $HOME/.local/share. False when the buffer is null or
// smaller than 260 bytes, or the folder cannot be named or does not fit.
bool GetCommonAppDataFolder(char* buffer, size_t size);

bool ReadCpuInfo(CpuInfo* info);

// Probes CPUID and stores the process-wide processor facts; returns the
// feature bits.
uint32_t ProbeProcessor();

// Counts cores and logical processors from the sysfs topology and stores
// them; false (nothing stored) when the topology cannot be read.
bool CountProcessorCores();

// The larger of the system's online processor count (at least 1) and the
// logical count from the topology.
uint32_t GetProcessorCount();

// The process-wide processor facts as last stored by the probes.
uint32_t GetLogicalProcessorCount();
uint32_t GetCoreCount();
uint32_t GetProcessorVendor();
uint32_t GetProcessorFeatures();

} // namespace Tavrenik::System

namespace Tavrenik::Process
{

// Called once, on the core's reaper thread, after a started process ended.
using Completion = void (*)(void* context);

// Starts `path` with `arguments`, one argument per line ("\n"; runs of line
// breaks are skipped; a null text counts as empty; no argument may hold a
// double quote). The flag is not used.
bool Launch(const char* path, const char* arguments, Completion completion = nullptr, void* context = nullptr,
            uint32_t flag = 0, uint32_t* processId = nullptr);

// Starts `path` with a command-line text split back into arguments (blanks
// separate, double quotes group and are removed; the first argument becomes
// the child's argv[0]). Never through a shell; the child keeps only
// descriptors 0 to 2. Every child is reaped when it ends; with a completion,
// the completion then runs with the context.
bool StartProcess(const char* path, const char* commandLine, void* context, uint32_t* processId,
                  Completion completion = nullptr);

// Whether a program of that path (any copy: any program of that file name)
// runs. Only ".exe" and ".com" paths can be running.
bool IsExecutableRunning(const char* path, bool anyCopy);

// Opens an address in the desktop's browser ("file://" addresses are
// %-decoded first). Callers that pass an address from outside check its
// scheme themselves.
bool OpenURLInBrowser(const char* address);

// What OpenURLInBrowser hands the address to. The default starts xdg-open
// (else sensible-browser) with the address as its one argument. Returns the
// previous opener; null restores the default.
using URLOpener = bool (*)(const char* address);
URLOpener SetURLOpener(URLOpener opener);
bool OpenURLWithDesktop(const char* address);

// Snapshots of the running processes (zombies left out) and of one process's
// modules (its executable first, then every mapped file).
struct ProcessSnapshotData;
struct ModuleSnapshotData;
using ProcessSnapshot = std::unique_ptr<ProcessSnapshotData, void (*)(ProcessSnapshotData*)>;
using ModuleSnapshot = std::unique_ptr<ModuleSnapshotData, void (*)(ModuleSnapshotData*)>;

ProcessSnapshot CreateProcessSnapshot();
// Null when the process's modules cannot be read.
ModuleSnapshot CreateModuleSnapshot(uint32_t processId);

// Names are the image's file name as UTF-8, cut to `nameSize` (260 is the
// customary size).
bool ProcessFirst(ProcessSnapshotData* snapshot, uint32_t* processId, char* name, size_t nameSize);
bool ProcessNext(ProcessSnapshotData* snapshot, uint32_t* processId, char* name, size_t nameSize);
bool ModuleFirst(ModuleSnapshotData* snapshot, char* path, size_t pathSize);
bool ModuleNext(ModuleSnapshotData* snapshot, char* path, size_t pathSize);

} // namespace Tavrenik::Process
