// The lock layer of the default allocator stack: one re-entrant mutex around
// every request. The mutex is made lazily by the first request; the fill
// filter's free path re-enters it to ask for a block's size when a layer
// stands above this one.
#include "AllocatorLayers.h"

#include "Tavrenik/Sys/Lock.h"

namespace Tavrenik::Memory::Layers
{
namespace
{

Lock::Mutex s_lock;
int32_t s_lockCreated;
int32_t s_lockCounter;

bool LockedForward(AllocatorLayer* layer, AllocatorParms* parms)
{
    Atomic::CreateOnce(&s_lockCreated, &s_lockCounter, [] { Lock::MutexCreate(s_lock); });
    Lock::MutexEnter(s_lock);
    const bool done = CallLayer(layer->next, parms);
    Lock::MutexLeave(s_lock);
    return done;
}

bool LockShutdown(AllocatorLayer* layer, AllocatorParms* parms)
{
    if (Atomic::Load(&s_lockCreated))
    {
        Lock::MutexDestroy(s_lock);
        Atomic::Store(&s_lockCreated, 0);
        Atomic::Store(&s_lockCounter, 0);
    }
    return CallLayer(layer->next, parms);
}

} // namespace

const AllocatorLayer g_LockLayer = {
    &g_LockLayer, nullptr, {LockedForward, LockedForward, LockedForward, LockedForward, LockShutdown}};

} // namespace Tavrenik::Memory::Layers
