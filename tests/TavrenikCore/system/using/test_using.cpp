// The subsystem registry: records and IDs, dependency counts, cycle reports,
// limits, the shut-down pass, and a replay of the whole start-up table whose
// shut-down order must put every subsystem after its users.
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Using.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Tavrenik::Using;

struct Reported
{
    std::string expression;
    std::string message;
};
std::vector<Reported> g_reported;

void RecordingHandler(const char* expression, const char* message, const char*, int)
{
    g_reported.push_back({expression, message});
}

// Shut-down functions that log which record ran; index = record ID.
std::vector<int> g_shutdowns;
std::vector<std::pair<int, int>> g_shutdownCalls; // (record ID, release step)
int g_step = 0;

template <int I> void RecordShutdown()
{
    g_shutdowns.push_back(I);
    g_shutdownCalls.push_back({I, g_step});
}

template <int... I>
constexpr std::array<ShutdownFunction, sizeof...(I)> MakeRecorders(std::integer_sequence<int, I...>)
{
    return {&RecordShutdown<I>...};
}
constexpr auto k_recorders = MakeRecorders(std::make_integer_sequence<int, USING_MAX>{});

class UsingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_reported.clear();
        g_shutdowns.clear();
        g_shutdownCalls.clear();
        g_step = 0;
        m_previous = Tavrenik::Debug::SetAssertHandler(&RecordingHandler);
    }
    void TearDown() override { Tavrenik::Debug::SetAssertHandler(m_previous); }

    std::unique_ptr<Registry> m_registry = std::make_unique<Registry>();
    Tavrenik::Debug::AssertHandler m_previous = nullptr;
};

TEST(UsingHash, FollowsTheNameHash)
{
    // Values from an independent evaluation of h = (h ^ b) * 16777619 from 16777619.
    EXPECT_EQ(HashName(""), 16777619u);
    EXPECT_EQ(HashName("a"), 2231570422u);
    EXPECT_EQ(HashName("Tavrenik::Memory"), 1062352076u);
}

TEST_F(UsingTest, SameNameGivesSameRecordAndIdsFollowFirstAppearance)
{
    Registry& r = *m_registry;
    UseRecord* a = r.Find("Alpha");
    UseRecord* b = r.Find("Beta");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(r.Find("Alpha"), a);
    EXPECT_EQ(r.RecordCount(), 2);
    EXPECT_STREQ(a->name, "Alpha");
    EXPECT_EQ(a->users, 0);
    EXPECT_EQ(a->shutdown, &EmptyShutdown);

    // Two registrations of one name share the record and add one user each.
    r.Register("Alpha", nullptr, {});
    r.Register("Alpha", nullptr, {});
    EXPECT_EQ(a->users, 2);
    EXPECT_TRUE(g_reported.empty());
}

TEST_F(UsingTest, ExistingDependencyChangesNoCount)
{
    Registry& r = *m_registry;
    r.AddDependency("A", "B");
    r.AddDependency("A", "B");
    const UseRecord* a = r.Lookup("A");
    const UseRecord* b = r.Lookup("B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->dependCount, 1);
    EXPECT_EQ(b->users, 1);
    ASSERT_NE(a->depends, nullptr);
    EXPECT_EQ(a->depends->id, b->id);
    EXPECT_EQ(a->depends->next, nullptr);
}

TEST_F(UsingTest, CycleIsReportedWithTheRecordMetOnThePath)
{
    Registry& r = *m_registry;
    r.AddDependency("A", "B");
    EXPECT_TRUE(g_reported.empty());
    r.AddDependency("B", "A");
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0].expression, "false");
    EXPECT_EQ(g_reported[0].message, "Cycle involving B\n");

    // A longer cycle closed from its last link.
    g_reported.clear();
    r.AddDependency("C", "D");
    r.AddDependency("D", "E");
    r.AddDependency("E", "C");
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0].message, "Cycle involving E\n");

    // A diamond is not a cycle.
    g_reported.clear();
    r.AddDependency("P", "Q");
    r.AddDependency("P", "R");
    r.AddDependency("Q", "S");
    r.AddDependency("R", "S");
    EXPECT_TRUE(g_reported.empty());
}

TEST_F(UsingTest, HashCollisionIsReported)
{
    // "n722073" and "n1259800" share the hash 3960795598.
    ASSERT_EQ(HashName("n722073"), HashName("n1259800"));
    Registry& r = *m_registry;
    UseRecord* first = r.Find("n722073");
    EXPECT_TRUE(g_reported.empty());
    UseRecord* second = r.Find("n1259800");
    EXPECT_EQ(second, first);
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0].expression, "String::Equal(name, use[ID].name)");
}

TEST_F(UsingTest, SubsystemWithTwoUsersShutsDownAfterBothThenItsDependency)
{
    Registry& r = *m_registry;
    UseRecord* base = r.Register("Base", k_recorders[0], {});
    UseRecord* shared = r.Register("Shared", k_recorders[1], {"Base"});
    UseRecord* user1 = r.Register("User1", k_recorders[2], {"Shared"});
    UseRecord* user2 = r.Register("User2", k_recorders[3], {"Shared"});
    ASSERT_TRUE(base && shared && user1 && user2);
    EXPECT_EQ(shared->users, 3);

    r.ReleaseUse(shared); // its own registration goes: two users remain
    r.ReleaseUse(base);
    EXPECT_TRUE(g_shutdowns.empty());

    r.ReleaseUse(user1);
    EXPECT_EQ(g_shutdowns, (std::vector<int>{2}));
    EXPECT_EQ(shared->users, 1);

    r.ReleaseUse(user2);
    EXPECT_EQ(g_shutdowns, (std::vector<int>{2, 3, 1, 0}));
    // Each ran once and gave up its dependencies.
    for (const UseRecord* rec : {base, shared, user1, user2})
    {
        EXPECT_EQ(rec->shutdown, nullptr);
        EXPECT_EQ(rec->dependCount, 0);
        EXPECT_EQ(rec->depends, nullptr);
    }
    r.Process();
    EXPECT_EQ(g_shutdowns.size(), 4u);
}

// A shut-down that releases a use of its own re-enters the pass.
Registry* g_reentrant = nullptr;
UseRecord* g_heldByOuter = nullptr;
void OuterShutdown()
{
    g_shutdowns.push_back(100);
    g_reentrant->ReleaseUse(g_heldByOuter);
}

TEST_F(UsingTest, ShutdownThatReleasesAUseRunsEverythingOnce)
{
    Registry& r = *m_registry;
    g_reentrant = &r;
    UseRecord* inner = r.Register("Inner", k_recorders[7], {});
    g_heldByOuter = r.AddUse("Inner");
    UseRecord* outer = r.Register("Outer", &OuterShutdown, {});
    r.ReleaseUse(inner);
    EXPECT_TRUE(g_shutdowns.empty());
    r.ReleaseUse(outer);
    EXPECT_EQ(g_shutdowns, (std::vector<int>{100, 7}));
    r.Process();
    EXPECT_EQ(g_shutdowns.size(), 2u);
}

TEST_F(UsingTest, SetShutdownRefusesAFinishedRecord)
{
    Registry& r = *m_registry;
    UseRecord* rec = r.Register("Late", nullptr, {});
    EXPECT_TRUE(r.SetShutdown("Late", k_recorders[4]));
    r.ReleaseUse(rec);
    EXPECT_EQ(g_shutdowns, (std::vector<int>{4}));
    EXPECT_FALSE(r.SetShutdown("Late", k_recorders[5]));
    r.Process();
    EXPECT_EQ(g_shutdowns, (std::vector<int>{4}));
}

struct LimitCase
{
    const char* what;
    void (*fill)(Registry&);
    void (*overflow)(Registry&);
    const char* expression;
};

std::string Numbered(const char* prefix, int i)
{
    return std::string(prefix) + std::to_string(i);
}

const LimitCase k_limitCases[] = {
    {"records",
     [](Registry& r)
     {
         for (int i = 0; i < USING_MAX; ++i)
             ASSERT_NE(r.Find(Numbered("sub", i).c_str()), nullptr);
     },
     [](Registry& r) { EXPECT_EQ(r.Find("one too many"), nullptr); }, "s_NextUsingID < USING_MAX"},
    {"name pool",
     [](Registry& r)
     {
         // 3 names of 255 bytes + terminators leave 1024 - 768 = 256 bytes.
         for (int i = 0; i < 3; ++i)
             ASSERT_NE(r.Find(std::string(255, static_cast<char>('a' + i)).c_str()), nullptr);
         ASSERT_NE(r.Find(std::string(255, 'x').c_str()), nullptr); // exactly fills the pool
     },
     [](Registry& r) { EXPECT_EQ(r.Find("y"), nullptr); },
     "s_UsingNamesTail + String::Length(name) + 1 - s_UsingNames <= STRINGPOOL_SIZE"},
    {"dependency links",
     [](Registry& r)
     {
         // 8 x 16 distinct links between 24 names: exactly 128.
         for (int from = 0; from < 8; ++from)
             for (int to = 0; to < 16; ++to)
                 r.AddDependency(Numbered("from", from).c_str(), Numbered("to", to).c_str());
     },
     [](Registry& r)
     {
         const int usersBefore = r.Lookup("to0")->users;
         r.AddDependency("to0", "to1");
         EXPECT_EQ(r.Lookup("to0")->dependCount, 0);
         EXPECT_EQ(r.Lookup("to1")->users, 8);
         EXPECT_EQ(r.Lookup("to0")->users, usersBefore);
     },
     "s_dependsCount < DEPENDS_MAX"},
};

TEST_F(UsingTest, EachLimitOverflowsWithItsAssertionAndChangesNothing)
{
    for (const LimitCase& c : k_limitCases)
    {
        SCOPED_TRACE(c.what);
        auto registry = std::make_unique<Registry>();
        g_reported.clear();
        c.fill(*registry);
        EXPECT_TRUE(g_reported.empty());
        const int records = registry->RecordCount();
        c.overflow(*registry);
        ASSERT_EQ(g_reported.size(), 1u);
        EXPECT_EQ(g_reported[0].expression, c.expression);
        EXPECT_EQ(registry->RecordCount(), records);
    }
}

TEST_F(UsingTest, RefusedRecordIsHarmlessToUse)
{
    Registry& r = *m_registry;
    for (int i = 0; i < USING_MAX; ++i)
        r.Find(Numbered("sub", i).c_str());
    g_reported.clear();
    UseRecord* none = r.Register("refused", k_recorders[0], {"sub0"});
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(g_reported.empty());
    r.ReleaseUse(none);
    EXPECT_TRUE(g_shutdowns.empty());
    EXPECT_EQ(r.Lookup("sub0")->users, 0);
}

// The process's own table ran before main, first of all initialisers: its
// names hold the first IDs in the table's order.
TEST(UsingStartup, ProcessTableFixesTheIds)
{
    const char* const expected[] = {"Tavrenik::Vessa",
                                    "Tavrenik::Memory",
                                    "Tavrenik::File",
                                    "Tavrenik::ThreadLocalStorage",
                                    "System_Vessa::IOStackManager",
                                    "Tavrenik::Debug",
                                    "Tavrenik::Inode",
                                    "Tavrenik::Log",
                                    "Tavrenik::Time",
                                    "Tavrenik::AllocatorStacks",
                                    "Tavrenik::Thread",
                                    "Tavrenik::Using::GlobalUse"};
    for (int id = 0; id < static_cast<int>(std::size(expected)); ++id)
    {
        const UseRecord* rec = Global().Record(static_cast<int16_t>(id));
        ASSERT_NE(rec, nullptr) << id;
        EXPECT_STREQ(rec->name, expected[id]);
        EXPECT_GT(rec->users, 0) << rec->name;
    }
}

TEST(UsingStartup, OnlyTheStoragePackagesItemsTakeInstalledWork)
{
    EXPECT_FALSE(Startup::InstallShutdown(Startup::Memory, &EmptyShutdown));
    EXPECT_FALSE(Startup::InstallShutdown(Startup::Log, &EmptyShutdown));
    EXPECT_FALSE(Startup::InstallShutdown(Startup::ReadOnlyFilter, &EmptyShutdown));
    EXPECT_FALSE(Startup::InstallShutdown(0, &EmptyShutdown));
    EXPECT_FALSE(Startup::InstallShutdown(Startup::ItemCount + 1, &EmptyShutdown));
    EXPECT_FALSE(Startup::InstallShutdown(Startup::Vessa, nullptr));
    // An empty function is harmless to the rest of this process's exit.
    EXPECT_TRUE(Startup::InstallShutdown(Startup::Vessa, &EmptyShutdown));
    EXPECT_TRUE(Startup::InstallShutdown(Startup::BitFieldFactory, &EmptyShutdown));
}

// Replays the whole start-up table on a fresh registry with recording
// shut-downs, releasing the items in the reverse order as the exit does.
TEST_F(UsingTest, ReplayOfTheStartupTableShutsDownUsersFirst)
{
    Registry& r = *m_registry;
    const Startup::ItemInfo* table = Startup::Table();
    std::vector<UseRecord*> records(Startup::ItemCount + 1, nullptr);
    UseRecord* allocatorUse = nullptr;
    for (int order = 1; order <= Startup::ItemCount; ++order)
    {
        const Startup::ItemInfo& item = table[order - 1];
        ASSERT_EQ(item.order, order);
        records[order] = Startup::StartItem(r, item, nullptr);
        // The first allocation of the program is made by item 6 and takes
        // the allocator's own use of "Tavrenik::Memory".
        if (order == Startup::StoragePool)
            allocatorUse = r.AddUse("Tavrenik::Memory");
    }
    EXPECT_TRUE(g_reported.empty());
    ASSERT_EQ(r.RecordCount(), 12);

    // Every subsystem gets a recording shut-down.
    std::map<std::string, int> idOf;
    for (int16_t id = 0; id < r.RecordCount(); ++id)
    {
        const UseRecord* rec = r.Record(id);
        idOf[rec->name] = id;
        ASSERT_TRUE(r.SetShutdown(rec->name, k_recorders[id]));
    }

    for (g_step = Startup::ItemCount; g_step >= 1; --g_step)
    {
        Startup::EndItem(r, records[g_step]);
        if (g_step == Startup::StoragePool)
            r.ReleaseUse(allocatorUse); // its exit handler runs after item 6's destruction
    }

    // Released items whose work runs at their own release.
    std::map<int, std::vector<std::string>> byStep;
    std::vector<std::string> order;
    for (auto [id, step] : g_shutdownCalls)
    {
        byStep[step].push_back(r.Record(static_cast<int16_t>(id))->name);
        order.push_back(r.Record(static_cast<int16_t>(id))->name);
    }
    ASSERT_EQ(order.size(), 12u) << "every subsystem shuts down exactly once";
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 12u);
    EXPECT_EQ(byStep[Startup::GlobalUse], (std::vector<std::string>{"Tavrenik::Using::GlobalUse"}));
    EXPECT_EQ(byStep[Startup::AllocatorStacks], (std::vector<std::string>{"Tavrenik::AllocatorStacks"}));
    EXPECT_EQ(byStep[Startup::Log], (std::vector<std::string>{"Tavrenik::Log", "Tavrenik::Time"}));
    ASSERT_EQ(byStep[Startup::Vessa].size(), 8u);
    EXPECT_EQ(byStep.size(), 4u) << "nothing else runs before the last release";
    EXPECT_EQ(byStep[Startup::Vessa].front(), "Tavrenik::Vessa");
    EXPECT_EQ(order[order.size() - 2], "Tavrenik::Memory");
    EXPECT_EQ(order.back(), "Tavrenik::Debug");

    // A subsystem after its last user, its dependencies after it.
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < order.size(); ++i)
        position[order[i]] = i;
    auto expectBefore = [&](const char* user, const char* used)
    { EXPECT_LT(position.at(user), position.at(used)) << user << " uses " << used; };
    for (int i = 0; i < Startup::ItemCount; ++i)
    {
        const Startup::ItemInfo& item = table[i];
        for (const char* dep : item.dependsOn)
            if (dep)
                expectBefore(item.name, dep);
        if (item.further.name)
            expectBefore(item.further.name, item.further.dependsOn);
    }
    EXPECT_TRUE(g_reported.empty());
}

} // namespace
