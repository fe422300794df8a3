// The archive I/O stack: the builder (one record per layer; a request goes to
// the first record from the top that implements it, and a layer passes it on
// to the next implementer below its own record), the shared stacks of the
// stack manager, request senders, handle holders and the open routines for
// plain and memory files.
#include "vessa/IOStack.h"

#include "Tavrenik/Sys/Debug.h"

#include <cstring>
#include <mutex>

namespace System_Vessa
{
namespace
{

bool FailingOperation(IOStackLayer*, IOStackParms*)
{
    return false;
}

const IOStackLayer k_nullLayer = {
    STACK_NONE,
    nullptr,
    {FailingOperation, FailingOperation, FailingOperation, FailingOperation, FailingOperation, FailingOperation,
     FailingOperation, FailingOperation, FailingOperation, FailingOperation}};

// Puts a copy of descriptor on top of the stack.
IOStackLayer* Push(IOStackLayer* top, const IOStackLayer& descriptor)
{
    auto* record = new IOStackLayer(descriptor);
    record->next = top;
    record->flags = descriptor.flags | top->flags;
    return record;
}

// The stack manager: a chain of built stacks, appended under a lock and
// walked without it (each link is published with release and read with
// acquire).
struct StackNode
{
    uint32_t key;
    IOStackLayer* top;
    std::atomic<StackNode*> next{nullptr};
};

class IOStackManager
{
public:
    ~IOStackManager()
    {
        StackNode* node = m_head.load(std::memory_order_acquire);
        while (node)
        {
            StackNode* next = node->next.load(std::memory_order_acquire);
            ReleaseStack(node->top);
            delete node;
            node = next;
        }
    }

    IOStackLayer* Find(uint32_t key) const
    {
        for (StackNode* node = m_head.load(std::memory_order_acquire); node;
             node = node->next.load(std::memory_order_acquire))
            if (node->key == key)
                return node->top;
        return nullptr;
    }

    // Builds outside the lock; appends unless another thread was first.
    void Add(uint32_t key)
    {
        auto* node = new StackNode;
        node->key = key;
        node->top = BuildStack(key, DefaultLayers());
        std::lock_guard<std::mutex> hold(m_lock);
        std::atomic<StackNode*>* link = &m_head;
        for (StackNode* at = link->load(std::memory_order_acquire); at; at = link->load(std::memory_order_acquire))
        {
            if (at->key == key)
            {
                ReleaseStack(node->top);
                delete node;
                return;
            }
            link = &at->next;
        }
        link->store(node, std::memory_order_release);
    }

private:
    std::atomic<StackNode*> m_head{nullptr};
    std::mutex m_lock;
};

IOStackManager& Manager()
{
    static IOStackManager manager;
    return manager;
}

} // namespace

bool CallLayer(IOStackLayer* layer, IOStackParms* parms)
{
    const int slot = IOStackSlot(parms->op);
    if (slot < 0)
        return false;
    for (IOStackLayer* record = layer; record; record = record->next)
        if (record->operations[slot])
            return record->operations[slot](record, parms);
    return false;
}

bool PassOn(IOStackLayer* layer, IOStackParms* parms)
{
    return layer != nullptr && CallLayer(layer->next, parms);
}

IOStackLayer* BuildStack(uint32_t flags, const LayerSet& layers)
{
    if ((flags & STACK_VSA) && (flags & STACK_TAVPAQ))
        ::Tavrenik::Debug::AssertMessage("! ( ( flags & STACK_VSA ) && ( flags & STACK_TAVPAQ ) )", "",
                                         "VessaStacks", __LINE__);
    IOStackLayer* top = new IOStackLayer(k_nullLayer);
    auto pushIf = [&top](bool condition, const IOStackLayer* descriptor)
    {
        if (condition && descriptor)
            top = Push(top, *descriptor);
    };
    if (flags & STACK_VSA)
        pushIf(true, layers.vsa);
    else if (flags & STACK_MEMORY)
        pushIf(true, layers.memory);
    else if (flags & STACK_FILE)
        pushIf(true, layers.file);
    pushIf(!(flags & STACK_NOOFFSET), layers.baseOffset);
    pushIf(flags & STACK_DELTA, layers.delta);
    pushIf(flags & STACK_CHECKSUM, layers.checksum);
    pushIf(flags & STACK_ALIGN, layers.align);
    pushIf(flags & STACK_WRITECHECK, layers.writeCheck);
    pushIf(flags & STACK_WRITECHECK, layers.cache);
    pushIf(flags & STACK_METADATA, layers.metadata);
    pushIf(flags & STACK_MD5VERIFY, layers.md5Verify);
    pushIf(flags & STACK_LOCK, layers.lock);
    return top;
}

void ReleaseStack(IOStackLayer* top)
{
    while (top)
    {
        IOStackLayer* next = top->next;
        delete top;
        top = next;
    }
}

IOStackLayer* GetStack(uint32_t flags)
{
    IOStackManager& manager = Manager();
    if (IOStackLayer* found = manager.Find(flags))
        return found;
    manager.Add(flags);
    if (IOStackLayer* found = manager.Find(flags))
        return found;
    ::Tavrenik::Debug::AssertMessage("false", "Failed to Initialize an IOStack for File IO", "StackedVessa",
                                     __LINE__);
    return nullptr;
}

namespace
{

bool Send(IOStackHandle* handle, IOStackParms* parms)
{
    if (!handle || !handle->top)
        return false;
    parms->handle = handle;
    return CallLayer(handle->top, parms);
}

} // namespace

bool TransferFrom(IOStackLayer* start, IOStackHandle* handle, uint32_t op, void* buffer, int64_t offset,
                  uint32_t* amount)
{
    IOStackParms parms{};
    parms.op = op;
    parms.handle = handle;
    parms.buffer = buffer;
    parms.offset = offset;
    parms.amount = *amount;
    const bool ok = handle != nullptr && start != nullptr && CallLayer(start, &parms);
    *amount = ok ? parms.amount : 0;
    return ok;
}

bool StackRead(IOStackHandle* handle, void* buffer, int64_t offset, uint32_t* amount)
{
    return TransferFrom(handle ? handle->top : nullptr, handle, IOSTACK_READ, buffer, offset, amount);
}

bool StackWrite(IOStackHandle* handle, const void* buffer, int64_t offset, uint32_t* amount)
{
    return TransferFrom(handle ? handle->top : nullptr, handle, IOSTACK_WRITE, const_cast<void*>(buffer), offset,
                        amount);
}

bool StackSetSize(IOStackHandle* handle, int64_t size)
{
    if (!handle)
        return true;
    IOStackParms parms{};
    parms.op = IOSTACK_SETSIZE;
    parms.offset = size;
    return Send(handle, &parms);
}

int64_t StackGetSize(IOStackHandle* handle)
{
    IOStackParms parms{};
    parms.op = IOSTACK_GETSIZE;
    return Send(handle, &parms) ? parms.offset : -1;
}

bool StackFlush(IOStackHandle* handle)
{
    IOStackParms parms{};
    parms.op = IOSTACK_FLUSH;
    return Send(handle, &parms);
}

HandleHolder::HandleHolder(IOStackHandle* handle) : m_handle(handle)
{
    m_handle->references.fetch_add(1, std::memory_order_relaxed);
}

HandleHolder::~HandleHolder()
{
    if (m_handle)
        Drop(m_handle);
}

bool HandleHolder::Drop(IOStackHandle* handle)
{
    if (handle->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return true;
    IOStackParms parms{};
    parms.op = IOSTACK_CLOSE;
    const bool ok = Send(handle, &parms);
    delete handle;
    return ok;
}

bool HandleHolder::Close(std::unique_ptr<HandleHolder> holder)
{
    if (!holder)
        return true;
    IOStackHandle* handle = holder->m_handle;
    holder->m_handle = nullptr;
    return Drop(handle);
}

std::unique_ptr<HandleHolder> HandleHolder::Share() const
{
    return std::make_unique<HandleHolder>(m_handle);
}

std::unique_ptr<HandleHolder> OpenHandle(IOStackLayer* stack, const char* path, const char* alternatePath,
                                         uint32_t openFlags, const void* blockEntry, uint32_t blockIndex,
                                         void* buffer, uint32_t amount)
{
    if (!stack)
        return nullptr;
    auto* handle = new IOStackHandle;
    handle->top = stack;
    handle->blockIndex = blockIndex;
    IOStackParms parms{};
    parms.op = IOSTACK_OPEN;
    parms.handle = handle;
    parms.path = path;
    parms.alternatePath = alternatePath;
    parms.openFlags = openFlags;
    parms.blockEntry = blockEntry;
    parms.blockIndex = blockIndex;
    parms.buffer = buffer;
    parms.amount = amount;
    if (!CallLayer(stack, &parms))
    {
        delete handle;
        return nullptr;
    }
    return std::make_unique<HandleHolder>(handle);
}

std::unique_ptr<HandleHolder> OpenPlainFile(const char* path, uint32_t options, const char* alternatePath)
{
    uint32_t key = STACK_FILE;
    if (options & 0x80)
        key |= STACK_WRITECHECK;
    if (options & 0x40)
        key |= STACK_ALIGN | STACK_CACHE;
    if (options & 0x20)
        key |= STACK_LOCK;
    const uint32_t mode = ((((options & 0x8000) | 0x5000) >> 12) | ((options & 0x4) ? 0x202u : 0x1000u)) |
                          (options & 0x40);
    return OpenHandle(GetStack(key), path, alternatePath, mode, nullptr, 0xFFFFFFFE, nullptr);
}

std::unique_ptr<HandleHolder> CreatePlainFile(const char* path, uint32_t options)
{
    uint32_t key = STACK_FILE;
    if (options & 0x20)
        key |= STACK_LOCK;
    const uint32_t mode = 0x407 | ((options & 1) ? 0u : 0x800u);
    return OpenHandle(GetStack(key), path, nullptr, mode, nullptr, 0xFFFFFFFE, nullptr);
}

std::unique_ptr<HandleHolder> OpenMemoryFile(MemoryBuffer* buffer, uint32_t extraFlags)
{
    return OpenHandle(GetStack(STACK_MEMORY | extraFlags), nullptr, nullptr, 0, nullptr, 0xFFFFFFFE, buffer);
}

} // namespace System_Vessa

namespace System_Vessa
{

bool TransferEndpoint::Read(int64_t offset, void* buffer, uint32_t amount) const
{
    uint32_t moved = amount;
    if (handle)
        return StackRead(handle, buffer, offset, &moved) && moved == amount;
    return file && Tavrenik::File::ReadAt(file, buffer, offset, &moved, 0) && moved == amount;
}

bool TransferEndpoint::Write(int64_t offset, const void* buffer, uint32_t amount) const
{
    uint32_t moved = amount;
    if (handle)
        return StackWrite(handle, buffer, offset, &moved) && moved == amount;
    return file && Tavrenik::File::WriteAt(file, buffer, offset, &moved, 0) && moved == amount;
}

bool CopyRange(const TransferEndpoint& from, int64_t fromOffset, const TransferEndpoint& to, int64_t toOffset,
               uint32_t size, std::vector<uint8_t>& work)
{
    if (work.size() < size)
        work.resize(size);
    return from.Read(fromOffset, work.data(), size) && to.Write(toOffset, work.data(), size);
}

} // namespace System_Vessa
