// The loaded modules of a crash report (from dl_iterate_phdr, each with its
// loadable segments and GNU build-id read from its notes in memory) and the
// symbols of addresses in them: the module file's own symbol table (mapped
// read-only on first use, every offset checked, since the file is read as it
// is on disk), else its dynamic symbols through dladdr. The mapped files are
// the report's symbol library: loaded on first use, released when the last
// user lets go or at the "Tavrenik::Debug" shut-down, which also unloads the
// stack-walking library.
#include "CrashInternal.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Tavrenik::Debug::Crash
{
namespace
{
constinit ModuleList s_modules{};
std::atomic<bool> s_modulesMade{false};

void FileNameOf(const char* path, char* out, size_t size)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            name = p + 1;
    CopyText(out, size, name);
}

void ReadBuildId(ModuleRecord& module, const dl_phdr_info& info)
{
    for (int i = 0; i < info.dlpi_phnum && module.buildIdSize == 0; ++i)
    {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        static uint8_t notes[4096];
        const size_t size = header.p_memsz < sizeof(notes) ? header.p_memsz : sizeof(notes);
        const size_t got = SafeRead(info.dlpi_addr + header.p_vaddr, notes, size);
        for (size_t at = 0; at + sizeof(ElfW(Nhdr)) <= got;)
        {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(notes + at);
            const size_t nameAt = at + sizeof(ElfW(Nhdr));
            const size_t descAt = nameAt + ((note->n_namesz + 3) & ~3u);
            const size_t next = descAt + ((note->n_descsz + 3) & ~3u);
            if (next > got || next <= at)
                break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 &&
                notes[nameAt] == 'G' && notes[nameAt + 1] == 'N' && notes[nameAt + 2] == 'U' &&
                note->n_descsz > 0 && note->n_descsz <= sizeof(module.buildId))
            {
                for (uint32_t b = 0; b < note->n_descsz; ++b)
                    module.buildId[b] = notes[descAt + b];
                module.buildIdSize = note->n_descsz;
                break;
            }
            at = next;
        }
    }
}

int AddModule(dl_phdr_info* info, size_t, void*)
{
    if (s_modules.count >= k_maxModules)
        return 1;
    ModuleRecord& module = s_modules.modules[s_modules.count];
    module = ModuleRecord{};
    uint64_t low = ~0ull, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const uint64_t start = info->dlpi_addr + header.p_vaddr;
        if (module.segmentCount < k_maxSegments)
        {
            module.segmentStart[module.segmentCount] = start;
            module.segmentSize[module.segmentCount] = header.p_memsz;
            ++module.segmentCount;
        }
        if (start < low)
            low = start;
        if (start + header.p_memsz > high)
            high = start + header.p_memsz;
    }
    if (module.segmentCount == 0)
        return 0;
    module.base = low & ~0xfffull;
    module.size = high - module.base;
    module.bias = info->dlpi_addr;
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        CopyText(module.path, sizeof(module.path), info->dlpi_name);
    else if (s_modules.count == 0)
    {
        // The program itself.
        const long length = syscall(SYS_readlinkat, AT_FDCWD, "/proc/self/exe", module.path, sizeof(module.path) - 1);
        module.path[length > 0 ? length : 0] = '\0';
    }
    FileNameOf(module.path, module.name, sizeof(module.name));
    ReadBuildId(module, *info);
    ++s_modules.count;
    return 0;
}

// The symbol library: each module's file mapped once.
struct SymbolFile
{
    const uint8_t* data; // null: not mapped (yet, or not possible)
    size_t size;
    bool tried;
    bool borrowed; // the module's own memory, not a mapping of ours
};
constinit SymbolFile s_files[k_maxModules]{};
std::atomic<int32_t> s_users{0};
std::atomic_flag s_filesLock = ATOMIC_FLAG_INIT;

void ReleaseFiles()
{
    for (SymbolFile& file : s_files)
    {
        if (file.data != nullptr && !file.borrowed)
            syscall(SYS_munmap, file.data, file.size);
        file = SymbolFile{};
    }
}

const SymbolFile& MapFile(int index)
{
    SymbolFile& file = s_files[index];
    if (file.tried)
        return file;
    file.tried = true;
    const ModuleRecord& module = s_modules.modules[index];
    if (module.path[0] != '/')
    {
        // No file (the kernel's vDSO): its whole image lies mapped at its base.
        Mapping mapping{};
        if (FindMapping(module.base, mapping) && mapping.readable && module.base + module.size <= mapping.end)
        {
            file.data = reinterpret_cast<const uint8_t*>(module.base);
            file.size = module.size;
            file.borrowed = true;
        }
        return file;
    }
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, module.path, O_RDONLY | O_CLOEXEC));
    if (fd < 0)
        return file;
    struct stat info{};
    if (syscall(SYS_fstat, fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    {
        void* data = reinterpret_cast<void*>(
            syscall(SYS_mmap, nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0));
        if (data != MAP_FAILED)
        {
            file.data = static_cast<const uint8_t*>(data);
            file.size = static_cast<size_t>(info.st_size);
        }
    }
    CloseFile(fd);
    return file;
}

struct Image
{
    const uint8_t* data;
    size_t size;
};

bool InFile(const Image& file, uint64_t offset, uint64_t length)
{
    return offset <= file.size && length <= file.size - offset;
}

// The function symbol of the file's table of the given type that holds the
// ELF address; false when none does.
bool SearchTable(const Image& file, uint32_t tableType, uint64_t address, char* name, size_t nameSize,
                 uint64_t* displacement)
{
    // Tables at offsets that break their alignment are not read.
    if (!InFile(file, 0, sizeof(ElfW(Ehdr))) || reinterpret_cast<uintptr_t>(file.data) % 8 != 0)
        return false;
    const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(file.data);
    if (header->e_ident[EI_MAG0] != ELFMAG0 || header->e_ident[EI_MAG1] != ELFMAG1 ||
        header->e_ident[EI_MAG2] != ELFMAG2 || header->e_ident[EI_MAG3] != ELFMAG3 ||
        header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shentsize != sizeof(ElfW(Shdr)))
        return false;
    if (header->e_shoff % 8 != 0 || !InFile(file, header->e_shoff, uint64_t{header->e_shnum} * sizeof(ElfW(Shdr))))
        return false;
    const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(file.data + header->e_shoff);
    for (int s = 0; s < header->e_shnum; ++s)
    {
        const ElfW(Shdr)& table = sections[s];
        if (table.sh_type != tableType || table.sh_entsize != sizeof(ElfW(Sym)) || table.sh_link >= header->e_shnum)
            continue;
        const ElfW(Shdr)& strings = sections[table.sh_link];
        if (table.sh_offset % 8 != 0 || !InFile(file, table.sh_offset, table.sh_size) ||
            !InFile(file, strings.sh_offset, strings.sh_size))
            continue;
        const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(file.data + table.sh_offset);
        const size_t count = table.sh_size / sizeof(ElfW(Sym));
        const ElfW(Sym)* best = nullptr;
        for (size_t i = 0; i < count; ++i)
        {
            const ElfW(Sym)& symbol = symbols[i];
            const int type = ELF64_ST_TYPE(symbol.st_info);
            if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF ||
                symbol.st_value > address)
                continue;
            const bool inside = address < symbol.st_value + symbol.st_size ||
                                (symbol.st_size == 0 && address == symbol.st_value);
            if (inside && (best == nullptr || symbol.st_value > best->st_value))
                best = &symbol;
        }
        if (best == nullptr || best->st_name >= strings.sh_size)
            continue;
        const char* text = reinterpret_cast<const char*>(file.data + strings.sh_offset + best->st_name);
        const size_t room = strings.sh_size - best->st_name;
        size_t length = 0;
        while (length < room && text[length] != '\0' && length + 1 < nameSize)
        {
            name[length] = text[length];
            ++length;
        }
        name[length] = '\0';
        *displacement = address - best->st_value;
        return length > 0;
    }
    return false;
}
} // namespace

bool FindSymbolInImage(const uint8_t* data, size_t size, uint64_t address, char* name, size_t nameSize,
                       uint64_t* displacement)
{
    if (data == nullptr || name == nullptr || nameSize == 0)
        return false;
    const Image image{data, size};
    return SearchTable(image, SHT_SYMTAB, address, name, nameSize, displacement) ||
           SearchTable(image, SHT_DYNSYM, address, name, nameSize, displacement);
}

const ModuleList& CollectModules()
{
    bool expected = false;
    if (s_modulesMade.compare_exchange_strong(expected, true))
    {
        s_modules.count = 0;
        dl_iterate_phdr(&AddModule, nullptr);
        // Sorted by base (insertion sort: the list is short and nearly in order).
        for (int i = 1; i < s_modules.count; ++i)
        {
            for (int j = i; j > 0 && s_modules.modules[j - 1].base > s_modules.modules[j].base; --j)
            {
                static ModuleRecord swap;
                swap = s_modules.modules[j];
                s_modules.modules[j] = s_modules.modules[j - 1];
                s_modules.modules[j - 1] = swap;
            }
        }
    }
    return s_modules;
}

const ModuleRecord* FindModule(uint64_t address)
{
    const ModuleList& list = CollectModules();
    for (int i = 0; i < list.count; ++i)
    {
        const ModuleRecord& module = list.modules[i];
        for (uint32_t s = 0; s < module.segmentCount; ++s)
            if (address >= module.segmentStart[s] && address - module.segmentStart[s] < module.segmentSize[s])
                return &module;
    }
    return nullptr;
}

void AcquireSymbols()
{
    s_users.fetch_add(1);
}

void ReleaseSymbols()
{
    if (s_users.fetch_sub(1) != 1)
        return;
    while (s_filesLock.test_and_set())
    {
    }
    ReleaseFiles();
    s_filesLock.clear();
}

bool LookupSymbol(uint64_t address, char* name, size_t nameSize, uint64_t* displacement)
{
    const ModuleRecord* module = FindModule(address);
    if (module != nullptr)
    {
        while (s_filesLock.test_and_set())
        {
        }
        const SymbolFile& file = MapFile(static_cast<int>(module - s_modules.modules));
        const bool readable = file.data != nullptr;
        const bool found =
            readable && FindSymbolInImage(file.data, file.size, address - module->bias, name, nameSize, displacement);
        s_filesLock.clear();
        // The file's tables hold all that dladdr knows; dladdr (which takes
        // the loader's lock, perhaps held by a stopped thread) serves only
        // when the file cannot be read.
        if (found || readable)
            return found;
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) != 0 && info.dli_sname != nullptr && info.dli_saddr != nullptr)
    {
        CopyText(name, nameSize, info.dli_sname);
        *displacement = address - reinterpret_cast<uintptr_t>(info.dli_saddr);
        return true;
    }
    return false;
}

} // namespace Tavrenik::Debug::Crash

namespace Tavrenik::Debug
{
void ShutdownCrashReport()
{
    while (Crash::s_filesLock.test_and_set())
    {
    }
    Crash::ReleaseFiles();
    Crash::s_filesLock.clear();
    Crash::UnloadUnwinder();
}
} // namespace Tavrenik::Debug
