// The source and transfer layers of the I/O stack: the memory stack, the
// base offset, a plain file, the align layer (checked against the file on
// disk), the write-back cache and the write check, with a logging memory
// layer below them to see what reaches the bottom.
#include "vessa/IOStack.h"

#include "Tavrenik/Sys/Error.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace System_Vessa;
using Bytes = std::vector<uint8_t>;

namespace
{

struct Transfer
{
    uint32_t op;
    int64_t offset;
    uint32_t amount;
    const void* buffer;
};
std::vector<Transfer> g_below;
bool g_failWrites = false;
bool g_corruptReads = false;

// The real memory layer with every transfer logged, writes that can be made
// to fail and reads that can be made to lie.
bool Below(IOStackLayer* layer, IOStackParms* parms)
{
    const int slot = IOStackSlot(parms->op);
    if (parms->op == IOSTACK_READ || parms->op == IOSTACK_WRITE)
        g_below.push_back({parms->op, parms->offset, parms->amount, parms->buffer});
    if (parms->op == IOSTACK_WRITE && g_failWrites)
        return false;
    const bool ok = DefaultLayers().memory->operations[slot](layer, parms);
    if (ok && parms->op == IOSTACK_READ && g_corruptReads && parms->amount > 0)
        static_cast<uint8_t*>(parms->buffer)[0] ^= 1;
    return ok;
}

const IOStackLayer k_loggedMemory = {STACK_MEMORY,
                                     nullptr,
                                     {Below, Below, Below, Below, Below, Below, Below, nullptr, nullptr, nullptr}};

// A stack of the real layers for key, with the logged memory layer as source.
enum class Without
{
    Nothing,
    WriteCheck,
    Cache
};
IOStackLayer* Build(uint32_t key, Without without)
{
    LayerSet layers = DefaultLayers();
    layers.memory = &k_loggedMemory;
    if (without == Without::WriteCheck)
        layers.writeCheck = nullptr;
    if (without == Without::Cache)
        layers.cache = nullptr;
    return BuildStack(key, layers);
}

struct Stack
{
    explicit Stack(uint32_t key, Without without = Without::Nothing) : top(Build(key, without))
    {
        g_below.clear();
        g_failWrites = g_corruptReads = false;
        holder = OpenHandle(top, nullptr, nullptr, 0, nullptr, 0, &buffer);
    }
    ~Stack()
    {
        holder.reset();
        ReleaseStack(top);
    }
    IOStackHandle* handle() { return holder->Get(); }
    IOStackLayer* top;
    MemoryBuffer buffer;
    std::unique_ptr<HandleHolder> holder;
};

Bytes Pattern(size_t size, uint8_t seed)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + seed + (i >> 11));
    return data;
}

} // namespace

TEST(IOLayers, MemoryStackReadsWithinItsSize)
{
    std::unique_ptr<HandleHolder> owned = OpenMemoryFile(nullptr);
    ASSERT_TRUE(owned);
    EXPECT_EQ(StackGetSize(owned->Get()), 32768);

    MemoryBuffer buffer;
    buffer.bytes = Pattern(100, 1);
    std::unique_ptr<HandleHolder> file = OpenMemoryFile(&buffer);
    ASSERT_TRUE(file);
    uint8_t out[16];
    uint32_t amount = 16;
    ASSERT_TRUE(StackRead(file->Get(), out, 90, &amount));
    EXPECT_EQ(amount, 10u);
    amount = 16;
    ASSERT_TRUE(StackRead(file->Get(), out, 100, &amount)) << "a read at the size reads nothing";
    EXPECT_EQ(amount, 0u);
    amount = 16;
    EXPECT_FALSE(StackRead(file->Get(), out, 101, &amount)) << "one past the size fails";
    amount = 4;
    ASSERT_TRUE(StackWrite(file->Get(), "abcd", 200, &amount));
    EXPECT_EQ(buffer.bytes.size(), 204u);
    EXPECT_TRUE(StackSetSize(file->Get(), 50));
    EXPECT_EQ(StackGetSize(file->Get()), 50);
    EXPECT_FALSE(StackSetSize(file->Get(), int64_t(1) << 32));
    amount = 1;
    EXPECT_FALSE(StackWrite(file->Get(), "x", INT64_MAX, &amount));
}

TEST(IOLayers, BaseOffsetShiftsOffsetsAndSizes)
{
    MemoryBuffer buffer;
    std::unique_ptr<HandleHolder> file = OpenMemoryFile(&buffer);
    ASSERT_TRUE(file);
    file->Get()->baseOffset = 100;
    uint32_t amount = 3;
    ASSERT_TRUE(StackWrite(file->Get(), "xyz", 0, &amount));
    ASSERT_EQ(buffer.bytes.size(), 103u);
    EXPECT_EQ(buffer.bytes[100], 'x');
    EXPECT_EQ(StackGetSize(file->Get()), 3);
    ASSERT_TRUE(StackSetSize(file->Get(), 10));
    EXPECT_EQ(buffer.bytes.size(), 110u);
}

TEST(IOLayers, LockedStackWorksAndReleasesItsLock)
{
    MemoryBuffer buffer;
    std::unique_ptr<HandleHolder> file = OpenMemoryFile(&buffer, STACK_LOCK);
    ASSERT_TRUE(file);
    EXPECT_NE(file->Get()->lock, nullptr);
    uint32_t amount = 2;
    EXPECT_TRUE(StackWrite(file->Get(), "hi", 0, &amount));
    EXPECT_EQ(StackGetSize(file->Get()), 2);
}

TEST(IOLayers, PlainFileAndTheAlignLayer)
{
    TestSupport::TempFolder folder("io-align");
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.path() + "/data.bin";
    const Bytes data = Pattern(10000, 3);
    {
        std::unique_ptr<HandleHolder> file = CreatePlainFile(path.c_str(), 0);
        ASSERT_TRUE(file);
        EXPECT_FALSE(CreatePlainFile(path.c_str(), 0)) << "the file exists";
        uint32_t amount = static_cast<uint32_t>(data.size());
        ASSERT_TRUE(StackWrite(file->Get(), data.data(), 0, &amount));
        // Reopening keeps the file and what was written.
        IOStackParms reopen{};
        reopen.op = IOSTACK_REOPEN;
        reopen.handle = file->Get();
        ASSERT_TRUE(CallLayer(file->Get()->top, &reopen));
        EXPECT_EQ(StackGetSize(file->Get()), 10000);
    }
    {
        // Unbuffered with the align layer: odd transfers go through its buffer.
        std::unique_ptr<HandleHolder> file = OpenPlainFile(path.c_str(), 0x40 | 0x4, nullptr);
        ASSERT_TRUE(file);
        EXPECT_NE(file->Get()->align, nullptr);
        Bytes out(777);
        uint32_t amount = 777;
        ASSERT_TRUE(StackRead(file->Get(), out.data(), 5, &amount));
        EXPECT_EQ(amount, 777u);
        EXPECT_EQ(out, Bytes(data.begin() + 5, data.begin() + 782));
        const Bytes tail = Pattern(1001, 9);
        amount = 1001;
        ASSERT_TRUE(StackWrite(file->Get(), tail.data(), 10000, &amount));
        EXPECT_EQ(StackGetSize(file->Get()), 11001);
        struct stat padded{};
        ASSERT_EQ(stat(path.c_str(), &padded), 0);
        EXPECT_GT(padded.st_size, 11001) << "the last write was padded to the alignment";
    }
    // Closing cut the file back to the bytes written.
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 11001);
    Bytes expected = data;
    const Bytes tail = Pattern(1001, 9);
    expected.insert(expected.end(), tail.begin(), tail.end());
    std::ifstream in(path, std::ios::binary);
    const Bytes onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, expected);
}

TEST(IOLayers, AlignedTransfersPassUntouched)
{
    Stack stack(STACK_MEMORY | STACK_ALIGN | STACK_NOOFFSET);
    ASSERT_TRUE(stack.holder);
    const uint32_t mask = 0xFFFF; // a memory file has no volume: the widest alignment
    alignas(65536) static uint8_t aligned[65536];
    uint32_t amount = 65536;
    ASSERT_TRUE(StackWrite(stack.handle(), aligned, 0, &amount));
    ASSERT_EQ(g_below.size(), 1u);
    EXPECT_EQ(g_below[0].buffer, aligned);
    EXPECT_EQ(g_below[0].amount, 65536u);
    g_below.clear();
    amount = 65535;
    ASSERT_TRUE(StackWrite(stack.handle(), aligned, 0, &amount));
    ASSERT_EQ(g_below.size(), 1u);
    EXPECT_NE(g_below[0].buffer, aligned);
    EXPECT_EQ(g_below[0].amount, mask + 1) << "rounded up to the alignment";
    EXPECT_EQ(StackGetSize(stack.handle()), 65536);
}

TEST(IOLayers, CacheKeepsPartialBlocksUntilFlush)
{
    Stack stack(STACK_MEMORY | STACK_WRITECHECK | STACK_NOOFFSET, Without::WriteCheck);
    ASSERT_TRUE(stack.holder);
    ASSERT_TRUE(StackSetSize(stack.handle(), 0));
    g_below.clear();
    const Bytes data = Pattern(3u << 19, 5); // 1.5 MiB
    uint32_t amount = static_cast<uint32_t>(data.size());
    ASSERT_TRUE(StackWrite(stack.handle(), data.data(), 0, &amount));
    ASSERT_EQ(g_below.size(), 1u);
    EXPECT_EQ(g_below[0].op, IOSTACK_WRITE);
    EXPECT_EQ(g_below[0].amount, 1u << 20);
    EXPECT_EQ(stack.buffer.bytes.size(), 1u << 20) << "the half block is still only in the cache";
    EXPECT_EQ(StackGetSize(stack.handle()), 3 << 19);

    // Reads see the cached half before it is written.
    Bytes out(100);
    amount = 100;
    ASSERT_TRUE(StackRead(stack.handle(), out.data(), (1 << 20) + 10, &amount));
    EXPECT_EQ(out, Bytes(data.begin() + (1 << 20) + 10, data.begin() + (1 << 20) + 110));
    amount = 100;
    ASSERT_TRUE(StackRead(stack.handle(), out.data(), 3 << 19, &amount));
    EXPECT_EQ(amount, 0u) << "a read at the logical size reads nothing";
    amount = 100;
    EXPECT_FALSE(StackRead(stack.handle(), out.data(), (3 << 19) + (1 << 20), &amount));
    EXPECT_STREQ(Tavrenik::Error::GetErrorStack()->text, "IOAlignUnit::Read - Range Error");
    EXPECT_EQ(Tavrenik::Error::GetErrorStack()->code, 10u);

    g_below.clear();
    ASSERT_TRUE(StackFlush(stack.handle()));
    ASSERT_EQ(g_below.size(), 1u);
    EXPECT_EQ(g_below[0].offset, 1 << 20);
    EXPECT_EQ(g_below[0].amount, 1u << 19);
    EXPECT_EQ(stack.buffer.bytes, data);
}

TEST(IOLayers, CacheCloseWithAFailedWriteBackStillCloses)
{
    auto* stack = new Stack(STACK_MEMORY | STACK_WRITECHECK | STACK_NOOFFSET, Without::WriteCheck);
    ASSERT_TRUE(stack->holder);
    uint32_t amount = 10;
    ASSERT_TRUE(StackWrite(stack->handle(), "0123456789", 0, &amount));
    g_failWrites = true;
    IOStackParms close{};
    close.op = IOSTACK_CLOSE;
    close.handle = stack->handle();
    EXPECT_FALSE(CallLayer(stack->top, &close));
    EXPECT_EQ(stack->handle()->memory, nullptr) << "the close reached the source layer";
    EXPECT_EQ(stack->handle()->cache, nullptr);
    // Closed already: the holder must not send a second Close.
    stack->handle()->top = nullptr;
    g_failWrites = false;
    delete stack;
}

TEST(IOLayers, WriteCheckReadsEveryUnitBack)
{
    // The write check on its own (the cache above it would gather writes).
    Stack stack(STACK_MEMORY | STACK_WRITECHECK | STACK_NOOFFSET, Without::Cache);
    ASSERT_TRUE(stack.holder);
    ASSERT_TRUE(StackSetSize(stack.handle(), 0));
    const Bytes data = Pattern((2u << 20) + 100, 8);
    uint32_t amount = static_cast<uint32_t>(data.size());
    ASSERT_TRUE(StackWrite(stack.handle(), data.data(), 0, &amount)) << "the last unit may be partial";
    ASSERT_TRUE(StackFlush(stack.handle()));
    EXPECT_EQ(stack.buffer.bytes, data);
    // A partial unit that is not the last fails.
    amount = 100;
    EXPECT_FALSE(StackWrite(stack.handle(), data.data(), 0, &amount));
    // A whole unit inside the file passes.
    amount = 1u << 20;
    EXPECT_TRUE(StackWrite(stack.handle(), data.data(), 1 << 20, &amount));
    EXPECT_TRUE(StackFlush(stack.handle()));
}

TEST(IOLayers, WriteCheckCatchesALayerThatCorruptsReads)
{
    // Whole blocks pass the cache straight down; a lying read-back fails the
    // write.
    Stack stack(STACK_MEMORY | STACK_WRITECHECK | STACK_NOOFFSET);
    ASSERT_TRUE(stack.holder);
    ASSERT_TRUE(StackSetSize(stack.handle(), 0));
    g_corruptReads = true;
    const Bytes data = Pattern(1u << 20, 2);
    uint32_t amount = static_cast<uint32_t>(data.size());
    EXPECT_FALSE(StackWrite(stack.handle(), data.data(), 0, &amount));
    g_corruptReads = false;
}

TEST(IOLayers, TransferEndpointsMoveExactAmounts)
{
    TestSupport::TempFolder folder("io-endpoints");
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.path() + "/target.bin";
    Tavrenik::File::StreamRecord* file = nullptr;
    ASSERT_TRUE(Tavrenik::File::Open(path.c_str(), 0x407, &file));
    MemoryBuffer buffer;
    buffer.bytes = Pattern(5000, 4);
    std::unique_ptr<HandleHolder> memory = OpenMemoryFile(&buffer);
    const TransferEndpoint from{memory->Get(), nullptr}, to{nullptr, file};
    std::vector<uint8_t> work;
    ASSERT_TRUE(CopyRange(from, 1000, to, 10, 3000, work));
    EXPECT_GE(work.size(), 3000u);
    Bytes back(3000);
    ASSERT_TRUE(to.Read(10, back.data(), 3000));
    EXPECT_EQ(back, Bytes(buffer.bytes.begin() + 1000, buffer.bytes.begin() + 4000));
    EXPECT_FALSE(from.Read(4000, back.data(), 2000)) << "fewer bytes than asked for";
    EXPECT_FALSE(CopyRange(from, 4500, to, 0, 1000, work));
    EXPECT_FALSE(TransferEndpoint{}.Read(0, back.data(), 1));
    Tavrenik::File::Close(file);
}
