// The I/O stack builder and its shared stacks, with fake layers that log the
// calls they receive: layer order per key, pass-on past layers that do not
// implement an operation, the null stack, the cache under the write check,
// the flavour clash, and the handle holder's single Close.
#include "vessa/IOStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace System_Vessa;

namespace
{

std::vector<std::string> g_log;

template <char Name> bool Logged(IOStackLayer* layer, IOStackParms* parms)
{
    g_log.push_back(std::string(1, Name) + std::to_string(parms->op));
    return PassOn(layer, parms);
}

// The bottom fake answers every request.
template <char Name> bool Answer(IOStackLayer*, IOStackParms* parms)
{
    g_log.push_back(std::string(1, Name) + std::to_string(parms->op));
    return true;
}

template <char Name> constexpr IOStackLayer AllSlots(uint32_t flag)
{
    return {flag,
            nullptr,
            {Logged<Name>, Logged<Name>, Logged<Name>, Logged<Name>, Logged<Name>, Logged<Name>, Logged<Name>,
             Logged<Name>, Logged<Name>, Logged<Name>}};
}

// Open and Close only.
template <char Name> constexpr IOStackLayer OpenClose(uint32_t flag)
{
    return {flag, nullptr, {Logged<Name>, Logged<Name>, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr}};
}

const IOStackLayer k_source = {STACK_FILE,
                               nullptr,
                               {Answer<'F'>, Answer<'F'>, Answer<'F'>, Answer<'F'>, Answer<'F'>, Answer<'F'>,
                                Answer<'F'>, Answer<'F'>, Answer<'F'>, Answer<'F'>}};
const IOStackLayer k_vsa = {STACK_VSA,
                            nullptr,
                            {Answer<'V'>, Answer<'V'>, Answer<'V'>, Answer<'V'>, Answer<'V'>, Answer<'V'>,
                             Answer<'V'>, Answer<'V'>, Answer<'V'>, Answer<'V'>}};
const IOStackLayer k_offset = AllSlots<'O'>(0);
const IOStackLayer k_delta = AllSlots<'D'>(STACK_DELTA);
const IOStackLayer k_checksum = OpenClose<'S'>(STACK_CHECKSUM);
const IOStackLayer k_align = AllSlots<'A'>(STACK_ALIGN);
const IOStackLayer k_check = AllSlots<'W'>(STACK_WRITECHECK);
const IOStackLayer k_cache = AllSlots<'C'>(STACK_CACHE);
const IOStackLayer k_metadata = AllSlots<'M'>(STACK_METADATA);
const IOStackLayer k_verify = AllSlots<'5'>(STACK_MD5VERIFY);
const IOStackLayer k_lock = AllSlots<'L'>(STACK_LOCK);

const LayerSet k_fakes = {&k_source, &k_vsa,   &k_source,   &k_offset, &k_delta,  &k_checksum,
                          &k_align,  &k_check, &k_cache,    &k_metadata, &k_verify, &k_lock};

std::string ReadOrder(uint32_t key)
{
    IOStackLayer* top = BuildStack(key, k_fakes);
    IOStackHandle handle;
    IOStackParms parms{};
    parms.op = IOSTACK_READ;
    parms.handle = &handle;
    g_log.clear();
    const bool ok = CallLayer(top, &parms);
    ReleaseStack(top);
    std::string order;
    for (const std::string& entry : g_log)
        order += entry[0];
    return ok ? order : "fail:" + order;
}

} // namespace

TEST(IOStackBuilder, KeysGiveTheirLayersInOrder)
{
    const struct
    {
        uint32_t key;
        const char* order; // layers a read passes, top first
    } cases[] = {
        {STACK_FILE, "OF"},
        {STACK_FILE | STACK_NOOFFSET, "F"},
        {STACK_VSA | STACK_FILE, "OV"},
        {STACK_FILE | STACK_LOCK, "LOF"},
        {STACK_FILE | STACK_CHECKSUM, "OF"}, // checksum implements Open and Close only
        {STACK_FILE | STACK_WRITECHECK, "CWOF"},
        {STACK_FILE | STACK_CACHE, "OF"}, // the cache bit alone pushes nothing
        {STACK_FILE | STACK_ALIGN | STACK_CACHE, "AOF"},
        {STACK_VSA | STACK_DELTA | STACK_CHECKSUM | STACK_METADATA | STACK_MD5VERIFY | STACK_LOCK, "L5MDOV"},
        {STACK_FILE | STACK_ALIGN | STACK_WRITECHECK | STACK_LOCK, "LCWAOF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOrder(c.key), c.order) << std::hex << c.key;

    // Open goes through the Open-and-Close layer too.
    IOStackLayer* top = BuildStack(STACK_FILE | STACK_CHECKSUM, k_fakes);
    EXPECT_EQ(top->flags, STACK_FILE | STACK_CHECKSUM);
    IOStackHandle handle;
    IOStackParms parms{};
    parms.op = IOSTACK_OPEN;
    parms.handle = &handle;
    g_log.clear();
    EXPECT_TRUE(CallLayer(top, &parms));
    EXPECT_EQ(g_log, (std::vector<std::string>{"S8", "O8", "F8"}));
    ReleaseStack(top);
}

TEST(IOStackBuilder, KeyZeroFailsEveryRequest)
{
    EXPECT_EQ(ReadOrder(0), "fail:O");
    IOStackLayer* top = GetStack(0);
    IOStackHandle handle;
    handle.top = top;
    uint8_t byte = 0;
    uint32_t amount = 1;
    EXPECT_FALSE(StackRead(&handle, &byte, 0, &amount));
    EXPECT_FALSE(StackWrite(&handle, &byte, 0, &amount));
    EXPECT_FALSE(StackFlush(&handle));
    EXPECT_EQ(StackGetSize(&handle), -1);
    EXPECT_FALSE(StackSetSize(&handle, 5));
    EXPECT_TRUE(StackSetSize(nullptr, 5)) << "nothing to do without a handle";
    EXPECT_EQ(StackGetSize(nullptr), -1);
    EXPECT_EQ(OpenHandle(top, nullptr, nullptr, 0, nullptr, 0, nullptr), nullptr);
}

TEST(IOStackBuilder, TheSameKeyGivesTheSameStack)
{
    IOStackLayer* first = GetStack(STACK_MEMORY | STACK_LOCK);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetStack(STACK_MEMORY | STACK_LOCK), first);
    EXPECT_NE(GetStack(STACK_MEMORY), first);
}

TEST(IOStackBuilder, TheLastHolderSendsOneClose)
{
    IOStackLayer* top = BuildStack(STACK_FILE | STACK_LOCK, k_fakes);
    g_log.clear();
    {
        std::unique_ptr<HandleHolder> holder = OpenHandle(top, "x", nullptr, 0, nullptr, 0, nullptr);
        ASSERT_TRUE(holder);
        std::unique_ptr<HandleHolder> second = holder->Share();
        EXPECT_EQ(holder->Get()->references.load(), 2);
        holder.reset();
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "F12"), 0);
    }
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "F12"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "L12"), 1);
    ReleaseStack(top);
}

TEST(IOStackBuilderDeathTest, ArchiveAndFlavourBitClash)
{
    EXPECT_DEATH(BuildStack(STACK_VSA | STACK_TAVPAQ, k_fakes), "STACK_TAVPAQ");
}
