// A small program that uses the core as an ordinary program does and then
// simply returns from main: the start-up table's shut-down pass at exit must
// end every subsystem without an assertion, a leak or a hang. It starts core
// threads, pool tasks and a thread the core did not start (each leaving error
// records behind), declares a subsystem of its own, and installs shut-down
// work in two of the storage package's items. Each shut-down writes one line to
// the standard output, so the test can check the order; anything on the
// standard error is a failure.
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Thread.h"
#include "Tavrenik/Sys/Using.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace
{
void Say(const char* text)
{
    (void)!write(1, text, std::strlen(text));
}

void ServiceDown()
{
    Say("service down\n");
}
void PoolObjectDown()
{
    Say("storage pool object down\n");
}
void ArchiveLibraryDown()
{
    Say("archive library down\n");
}

// Runs after every other subsystem (the last one, "Tavrenik::Debug", depends on
// it): by then every shut-down has run and the allocator is gone.
void FinalCheck()
{
    const Tavrenik::Using::Registry& registry = Tavrenik::Using::Global();
    for (int16_t id = 0; id < registry.RecordCount(); ++id)
    {
        const Tavrenik::Using::UseRecord* record = registry.Record(id);
        if (record->shutdown)
        {
            Say("still up: ");
            Say(record->name);
            Say("\n");
        }
    }
    if (Tavrenik::Memory::GetTopLayer())
        Say("allocator still up\n");
    Say("everything down\n");
}
Tavrenik::Using::Registration s_final("ExitTest::Final", &FinalCheck, {},
                                      {{"Tavrenik::Debug", "ExitTest::Final"}});

// A module's own subsystem and a module that only needs the thread registry.
Tavrenik::Using::Registration s_service("ExitTest::Service", &ServiceDown,
                                        {"Tavrenik::Memory", "Tavrenik::Time"});
Tavrenik::Using::Use s_threadUse("Tavrenik::Thread");

std::atomic<int> s_ran{0};

uint32_t Work(void* argument)
{
    const auto n = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
    char* copy = Tavrenik::String::Duplicate("scratch", __FILE__, __LINE__);
    Tavrenik::Memory::FreeSimple(copy);
    for (uint32_t i = 0; i < 20; ++i)
        Tavrenik::Error::PushError(4, "Win32 Open - missing.dat", n);
    Tavrenik::Error::SetLastError(4);
    ++s_ran;
    return n;
}
} // namespace

int main()
{
    if (!Tavrenik::Using::Startup::InstallShutdown(Tavrenik::Using::Startup::StoragePool, &PoolObjectDown) ||
        !Tavrenik::Using::Startup::InstallShutdown(Tavrenik::Using::Startup::Vessa, &ArchiveLibraryDown))
        return 10;

    Tavrenik::Thread::ThreadRecord* threads[4] = {};
    for (uintptr_t i = 0; i < 4; ++i)
    {
        if (!Tavrenik::Thread::CreateThread(&Work, reinterpret_cast<void*>(i), &threads[i],
                                            "Exit Test Worker", 0, 0))
            return 11;
    }
    for (int i = 0; i < 4; ++i)
    {
        Tavrenik::Thread::Join(threads[i]);
        Tavrenik::Thread::ReleaseThread(threads[i]);
    }

    for (uintptr_t i = 0; i < 3; ++i)
    {
        if (!Tavrenik::Thread::ThreadPool::RunDetached(nullptr, &Work, reinterpret_cast<void*>(10 + i), 0, 0))
            return 12;
    }

    std::thread outsider([] { Work(reinterpret_cast<void*>(20)); });
    outsider.join();

    Work(reinterpret_cast<void*>(30)); // the main thread keeps its records to the end

    for (int i = 0; i < 5000 && s_ran.load() < 9; ++i)
        usleep(1000);
    return s_ran.load() == 9 ? 0 : 13;
}
