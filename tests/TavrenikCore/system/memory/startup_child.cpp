// A program whose start-up makes no request of the allocator (it links the
// core without the start-up registration table), so that its first requests
// meet a stack that is not built yet. Exit codes: 0 as expected, 1 a check
// failed, 3 the stack was already built at main (nothing could be checked).
//   startup_child race   eight threads make the first requests at once
//   startup_child use    the first request takes one use of the subsystem
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/Using.h"

#include "AllocatorLayers.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace Tavrenik;
using namespace Tavrenik::Memory;

namespace
{

bool IsBuilt(const AllocatorLayer* top)
{
    return top != nullptr && (top->identity == &Layers::g_LockLayer || top->identity == &Layers::g_MemFillLayer ||
                              top->identity == &Layers::g_SizeHeaderLayer || top->identity == &Layers::g_MallocLayer);
}

bool IsDefaultStack(const AllocatorLayer* top)
{
    return top != nullptr && top->identity == &Layers::g_LockLayer &&
           top->next->identity == &Layers::g_MemFillLayer &&
           top->next->next->identity == &Layers::g_SizeHeaderLayer &&
           top->next->next->next->identity == &Layers::g_MallocLayer && top->next->next->next->next == nullptr;
}

int Users()
{
    const Using::UseRecord* record = Using::Global().Lookup("Tavrenik::Memory");
    return record != nullptr ? record->users : 0;
}

int Race()
{
    std::atomic<bool> go{false};
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                while (!go.load())
                {
                }
                auto* block = static_cast<unsigned char*>(AllocateWithFlags(100, FLAG_ZERO_FILL));
                bool zero = block != nullptr && GetSize(block) == 100;
                for (int i = 0; zero && i < 100; ++i)
                    zero = block[i] == 0;
                if (zero)
                    ++good;
                FreeSimple(block);
            });
    go = true;
    for (auto& thread : threads)
        thread.join();
    const bool ok = good.load() == 8 && IsDefaultStack(GetTopLayer()) && Users() == 1;
    if (!ok)
        std::fprintf(stderr, "good %d, default stack %d, users %d\n", good.load(),
                     IsDefaultStack(GetTopLayer()), Users());
    return ok ? 0 : 1;
}

int Use()
{
    if (Users() != 0)
        return 1;
    FreeSimple(AllocateSimple(1));
    const int afterFirst = Users();
    FreeSimple(AllocateSimple(1));
    const bool ok = IsDefaultStack(GetTopLayer()) && afterFirst == 1 && Users() == 1;
    if (!ok)
        std::fprintf(stderr, "users after the first request %d, after the second %d\n", afterFirst, Users());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (IsBuilt(GetTopLayer()))
        return 3;
    if (argc == 2 && std::strcmp(argv[1], "race") == 0)
        return Race();
    if (argc == 2 && std::strcmp(argv[1], "use") == 0)
        return Use();
    return 2;
}
