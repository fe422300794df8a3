// The technical sections of a text crash report: the failing thread's
// registers, two stack traces of every thread (the frame-pointer chain read
// by hand, and the unwound trace with symbols), the loaded modules with their
// build-ids, and dumps of the code and stack memory around the failure.
// Addresses are 64-bit and written with 16 hex digits.
#include "CrashInternal.h"

#include <sys/ucontext.h>

namespace Tavrenik::Debug::Crash
{
namespace
{
constexpr const char* k_line78 = "------------------------------------------------------------------------------";
constexpr const char* k_line40 = "----------------------------------------";

void SectionTitle(ILogWriter& writer, const char* title)
{
    writer.Write("%s", "");
    writer.Write("%s", k_line40);
    writer.Write("    %s", title);
    writer.Write("%s", k_line40);
    writer.Write("%s", "");
}

void WriteRegisters(ILogWriter& writer, const CrashContext& context)
{
    SectionTitle(writer, "x86 Registers");
    char line[512];
    line[0] = '\0';
    int onLine = 0;
    for (uint32_t i = 0; i < context.count; ++i)
    {
        const RegisterEntry& entry = context.registers[i];
        char name[8] = {};
        for (int c = 0; c < 7; ++c)
            name[c] = entry.name[c];
        char item[64];
        switch (entry.width)
        {
            case 1:
                Format(item, sizeof(item), "%9s = %2.2x", name, static_cast<unsigned>(entry.value & 0xff));
                break;
            case 2:
                Format(item, sizeof(item), "%9s = %4.4x", name, static_cast<unsigned>(entry.value & 0xffff));
                break;
            case 4:
                Format(item, sizeof(item), "%9s = %8.8x", name, static_cast<unsigned>(entry.value));
                break;
            default:
                Format(item, sizeof(item), "%9s = %16.16lx", name, static_cast<unsigned long>(entry.value));
                break;
        }
        AppendText(line, sizeof(line), item);
        if (++onLine == 4)
        {
            writer.Write("%s", line);
            line[0] = '\0';
            onLine = 0;
        }
    }
    if (onLine > 0)
        writer.Write("%s", line);
}

// A thread's heading; false, with the failure line, when it has no context.
bool ThreadHeading(ILogWriter& writer, const ThreadCapture& thread)
{
    writer.Write("%s", "");
    if (thread.current)
        writer.Write("--- Thread ID: %u (%s) [Current Thread] ---", thread.threadId, thread.name);
    else
        writer.Write("--- Thread ID: %u (%s) ---", thread.threadId, thread.name);
    if (!thread.captured)
        writer.Write("**** Unable to retrieve thread context, error: %d", thread.error);
    return thread.captured;
}

// The module path and the loadable segment (from 1) holding the address.
void LogicalAddress(uint64_t address, uint32_t* segment, uint64_t* offset, const char** path)
{
    *segment = 0;
    *offset = 0;
    *path = "<unknown>";
    const ModuleRecord* module = FindModule(address);
    if (module == nullptr)
        return;
    *path = module->path[0] != '\0' ? module->path : module->name;
    for (uint32_t s = 0; s < module->segmentCount; ++s)
    {
        if (address >= module->segmentStart[s] && address - module->segmentStart[s] < module->segmentSize[s])
        {
            *segment = s + 1;
            *offset = address - module->segmentStart[s];
            return;
        }
    }
}

void WriteManualTrace(ILogWriter& writer, const ThreadList& list, int32_t skipCount)
{
    SectionTitle(writer, "Stack Trace (Manual)");
    writer.Write("%s", "Address          Frame            Logical addr      Module");
    writer.Write("%s", "");
    writer.Write("Showing %d/%d threads...", list.listed, list.total);
    for (int t = 0; t < list.listed; ++t)
    {
        const ThreadCapture& thread = list.threads[t];
        if (!ThreadHeading(writer, thread))
            continue;
        // Another thread's walk starts where it was interrupted: nothing of
        // the report's own to skip there.
        const int32_t skip = thread.current ? skipCount : 0;
        uint64_t code = static_cast<uint64_t>(thread.registers[REG_RIP]);
        uint64_t frame = static_cast<uint64_t>(thread.registers[REG_RBP]);
        for (int index = 0; index < k_maxFrames; ++index)
        {
            if (index >= skip)
            {
                uint32_t segment;
                uint64_t offset;
                const char* path;
                LogicalAddress(code, &segment, &offset, &path);
                writer.Write("%016lX %016lX %04X:%016lX %s", static_cast<unsigned long>(code),
                             static_cast<unsigned long>(frame), segment, static_cast<unsigned long>(offset), path);
            }
            // The frame holds the caller's frame pointer and the return address.
            uint64_t words[2];
            if (SafeRead(frame, words, sizeof(words)) != sizeof(words))
                break;
            const uint64_t next = words[0];
            if ((next & 7) != 0 || next <= frame)
                break;
            code = words[1];
            frame = next;
        }
    }
}

void WriteSymbolTrace(ILogWriter& writer, const ThreadList& list, int32_t skipCount, bool frameWords)
{
    SectionTitle(writer, "Stack Trace (Using DBGHELP.DLL)");
    if (const int error = UnwinderError(); error != 0)
    {
        writer.Write("****  Couldn't load DBGHELP.DLL, error: %d", error);
        return;
    }
    writer.Write("Showing %d/%d threads...", list.listed, list.total);
    for (int t = 0; t < list.listed; ++t)
    {
        const ThreadCapture& thread = list.threads[t];
        if (!ThreadHeading(writer, thread))
            continue;
        const uint32_t skip = static_cast<uint32_t>(thread.current ? skipCount : 0);
        for (uint32_t index = skip; index < thread.frameCount; ++index)
        {
            const uint64_t address = thread.frames[index];
            // A return address belongs to the call before it.
            const uint64_t lookup = index == 0 ? address : address - 1;
            const ModuleRecord* module = FindModule(lookup);
            char symbol[256];
            uint64_t displacement = 0;
            if (!LookupSymbol(lookup, symbol, sizeof(symbol), &displacement))
            {
                CopyText(symbol, sizeof(symbol), "<unknown symbol>");
                displacement = 0;
            }
            else
                displacement = address - (lookup - displacement);
            const char* moduleName = module != nullptr ? module->name : "<unknown module>";
            if (frameWords)
            {
                uint64_t words[4] = {};
                SafeRead(thread.frameStacks[index], words, sizeof(words));
                writer.Write("%016lX %-12s %s+%d (0x%016lX,0x%016lX,0x%016lX,0x%016lX)",
                             static_cast<unsigned long>(address), moduleName, symbol, static_cast<int>(displacement),
                             static_cast<unsigned long>(words[0]), static_cast<unsigned long>(words[1]),
                             static_cast<unsigned long>(words[2]), static_cast<unsigned long>(words[3]));
            }
            else
                writer.Write("%016lX %-12s %s+%d", static_cast<unsigned long>(address), moduleName, symbol,
                             static_cast<int>(displacement));
        }
    }
}

void WriteModules(ILogWriter& writer)
{
    SectionTitle(writer, "Loaded Modules");
    const ModuleList& list = CollectModules();
    for (int i = 0; i < list.count; ++i)
    {
        const ModuleRecord& module = list.modules[i];
        char identifier[80];
        if (module.buildIdSize == 0)
            CopyText(identifier, sizeof(identifier), "{00000000-0000-0000-0000-000000000000}");
        else
        {
            CopyText(identifier, sizeof(identifier), "{");
            for (uint32_t b = 0; b < module.buildIdSize; ++b)
            {
                char pair[4];
                Format(pair, sizeof(pair), "%02x", module.buildId[b]);
                AppendText(identifier, sizeof(identifier), pair);
            }
            AppendText(identifier, sizeof(identifier), "}");
        }
        // The module carries its own symbols (or names them by its build-id).
        const char* debugFile = module.buildIdSize != 0 ? module.name : "";
        writer.Write("DBG-MODULE<%p %08x \"%s\" \"%s\" %u %s %u %u>", reinterpret_cast<void*>(module.base),
                     static_cast<unsigned>(module.size), module.name, debugFile, 0u, identifier, 0u, 0u);
    }
}

void WriteDump(ILogWriter& writer, uint64_t start, uint32_t size)
{
    for (uint32_t at = 0; at < size; at += 16)
    {
        const uint32_t count = size - at < 16 ? size - at : 16;
        uint8_t bytes[16];
        char line[160];
        Format(line, sizeof(line), "%016lX: ", static_cast<unsigned long>(start + at));
        if (SafeRead(start + at, bytes, count) != count)
        {
            AppendText(line, sizeof(line), "<can't read from this address>");
            writer.Write("%s", line);
            continue;
        }
        char part[16];
        for (uint32_t i = 0; i < 16; ++i)
        {
            if (i < count)
                Format(part, sizeof(part), i % 4 == 3 ? "%02X  " : "%02X ", bytes[i]);
            else
                CopyText(part, sizeof(part), i % 4 == 3 ? "    " : "   ");
            AppendText(line, sizeof(line), part);
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const char c = bytes[i] >= 0x20 && bytes[i] < 0x7f ? static_cast<char>(bytes[i]) : '.';
            const char text[2] = {c, '\0'};
            AppendText(line, sizeof(line), text);
        }
        writer.Write("%s", line);
    }
}

void WriteMemory(ILogWriter& writer, uint32_t options, const ThreadList& list, const CrashContext* context)
{
    SectionTitle(writer, "Memory Dump");
    uint64_t ip = 0, sp = 0;
    if (context != nullptr)
    {
        ip = context->instructionPointer;
        sp = context->stackPointer;
    }
    else
    {
        for (int t = 0; t < list.listed; ++t)
            if (list.threads[t].current)
                sp = static_cast<uint64_t>(list.threads[t].registers[REG_RSP]);
    }
    auto dump = [&](const char* what, const char* registerName, uint64_t start, uint32_t size)
    {
        writer.Write("%s: %d bytes starting at (%s = %016lX)", what, static_cast<int>(size), registerName,
                     static_cast<unsigned long>(start));
        writer.Write("%s", "");
        WriteDump(writer, start, size);
        writer.Write("%s", "");
        writer.Write("%s", "");
    };
    if (options & SECTION_CODE_MEMORY)
        dump("Code", "EIP", ip, 16);
    if (options & SECTION_STACK_MEMORY)
        dump("Stack", "ESP", sp, 1024);
}
} // namespace

void CaptureRegisters(CrashContext& context, const ucontext_t& signalContext)
{
    const greg_t* g = signalContext.uc_mcontext.gregs;
    context.count = 0;
    auto add = [&](const char* name, uint8_t width, uint64_t value)
    {
        RegisterEntry& entry = context.registers[context.count++];
        entry.width = width;
        for (int i = 0; i < 7; ++i)
            entry.name[i] = '\0';
        for (int i = 0; i < 7 && name[i] != '\0'; ++i)
            entry.name[i] = name[i];
        entry.value = value;
    };
    const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]); // cs, gs, fs, ss (16 bits each)
    // Integer group.
    add("RAX", 8, g[REG_RAX]);
    add("RBX", 8, g[REG_RBX]);
    add("RCX", 8, g[REG_RCX]);
    add("RDX", 8, g[REG_RDX]);
    add("RSI", 8, g[REG_RSI]);
    add("RDI", 8, g[REG_RDI]);
    add("R8", 8, g[REG_R8]);
    add("R9", 8, g[REG_R9]);
    add("R10", 8, g[REG_R10]);
    add("R11", 8, g[REG_R11]);
    add("R12", 8, g[REG_R12]);
    add("R13", 8, g[REG_R13]);
    add("R14", 8, g[REG_R14]);
    add("R15", 8, g[REG_R15]);
    // Control group.
    add("RBP", 8, g[REG_RBP]);
    add("RSP", 8, g[REG_RSP]);
    add("RIP", 8, g[REG_RIP]);
    add("FLG", 4, g[REG_EFL]);
    add("CS", 2, segments & 0xffff);
    // Segment group (the signal context has no DS and ES).
    add("FS", 2, (segments >> 32) & 0xffff);
    add("GS", 2, (segments >> 16) & 0xffff);
    // Control group again.
    add("SS", 2, (segments >> 48) & 0xffff);
    context.instructionPointer = static_cast<uint64_t>(g[REG_RIP]);
    context.stackPointer = static_cast<uint64_t>(g[REG_RSP]);
    context.framePointer = static_cast<uint64_t>(g[REG_RBP]);
    context.threadId = CurrentThreadId();
}

} // namespace Tavrenik::Debug::Crash

namespace Tavrenik::Debug
{
void WriteCrashSections(uint32_t options, ILogWriter& writer, int32_t skipCount, const CrashContext* context)
{
    if (options == 0 || (options & 1) != 0)
        options |= context != nullptr ? 0x7b0000 : 0x6a0000;
    if (context == nullptr)
    {
        options &= ~(SECTION_REGISTERS | SECTION_CODE_MEMORY);
        ++skipCount;
    }
    Crash::AcquireSymbols();
    const Crash::ThreadList& list = Crash::CaptureThreads(context);
    writer.Write("%s", Crash::k_line78);
    if ((options & SECTION_REGISTERS) && context != nullptr)
        Crash::WriteRegisters(writer, *context);
    if (options & SECTION_MANUAL_TRACE)
        Crash::WriteManualTrace(writer, list, skipCount);
    if (options & SECTION_SYMBOL_TRACE)
        Crash::WriteSymbolTrace(writer, list, skipCount, (options & SECTION_FRAME_WORDS) != 0);
    if (options & SECTION_MODULES)
        Crash::WriteModules(writer);
    if (options & (SECTION_CODE_MEMORY | SECTION_STACK_MEMORY))
        Crash::WriteMemory(writer, options, list, context);
    writer.Write("%s", Crash::k_line78);
    Crash::ReleaseSymbols();
}
} // namespace Tavrenik::Debug
