// The generic state machine with probe states that record their hooks, and
// the launcher log lines it writes.
#include "FlowTestSupport.h"

#include "engine/FiniteStateMachine.h"

#include <Tavrenik/Sys/Debug.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using TestSupport::LauncherLogCapture;
using TestSupport::LogLines;

[[maybe_unused]] static LauncherLogCapture& g_log = LauncherLogCapture::Instance();

namespace
{

using Journal = std::vector<std::string>;

class ProbeState : public FSMState
{
public:
    ProbeState(const char* name, Journal& journal) : FSMState(name), m_journal(journal) {}

    FSMAction OnEnter() override
    {
        m_journal.push_back(std::string("enter ") + GetName());
        if (onEnter)
            onEnter();
        return followOn;
    }
    FSMAction FilterAction(FSMAction action) override
    {
        m_journal.push_back(std::string("filter ") + GetName() + " " + action);
        return filter ? filter(action) : action;
    }
    void OnExit() override { m_journal.push_back(std::string("exit ") + GetName()); }

    FSMAction followOn = nullptr;
    std::function<void()> onEnter;
    std::function<FSMAction(FSMAction)> filter;

private:
    Journal& m_journal;
};

struct Machine
{
    Machine() : a("A", journal), b("B", journal), c("C", journal) {}
    Journal journal;
    ProbeState a, b, c;
    FiniteStateMachine fsm;
};

} // namespace

TEST(FiniteStateMachine, StartEntersWithoutAnOldState)
{
    Machine m;
    m.fsm.AddTransition(&m.a, &m.b, "go");
    const size_t mark = LauncherLogCapture::Instance().Mark();
    m.fsm.Start(&m.a);
    EXPECT_EQ(m.journal, (Journal{"enter A"}));
    EXPECT_STREQ(m.fsm.GetCurrentStateName(), "A");
    EXPECT_EQ(LogLines(LauncherLogCapture::Instance().Since(mark)),
              (std::vector<std::string>{"[FiniteStateMachine] Setting State(): newState: A"}));
}

TEST(FiniteStateMachine, ActionsFollowTheTable)
{
    const struct
    {
        const char* what;
        std::function<void(Machine&)> build;
        std::vector<FSMAction> actions;
        const char* endState;
        Journal journal; // after the start
        std::vector<std::string> log;
    } cases[] = {
        {"a matching action changes the state",
         [](Machine& m) { m.fsm.AddTransition(&m.a, &m.b, "go"); },
         {"go"}, "B", {"filter A go", "exit A", "enter B"},
         {"[FiniteStateMachine] OnAction go", "[FiniteStateMachine] Setting State(): oldState: A",
          "[FiniteStateMachine] Setting State(): newState: B"}},
        {"an unmatched action writes only its line",
         [](Machine& m) { m.fsm.AddTransition(&m.b, &m.c, "go"); },
         {"go", "stay"}, "A", {"filter A go", "filter A stay"},
         {"[FiniteStateMachine] OnAction go", "[FiniteStateMachine] OnAction stay"}},
        {"the first of two equal transitions wins",
         [](Machine& m) {
             m.fsm.AddTransition(&m.a, &m.c, "go");
             m.fsm.AddTransition(&m.a, &m.b, "go");
         },
         {"go"}, "C", {"filter A go", "exit A", "enter C"},
         {"[FiniteStateMachine] OnAction go", "[FiniteStateMachine] Setting State(): oldState: A",
          "[FiniteStateMachine] Setting State(): newState: C"}},
        {"actions are compared with case", [](Machine& m) { m.fsm.AddTransition(&m.a, &m.b, "Go"); },
         {"go", "GO"}, "A", {"filter A go", "filter A GO"},
         {"[FiniteStateMachine] OnAction go", "[FiniteStateMachine] OnAction GO"}},
        {"a follow-on action chains until an entry returns none",
         [](Machine& m) {
             m.fsm.AddTransition(&m.a, &m.b, "go");
             m.fsm.AddTransition(&m.b, &m.c, "next");
             m.b.followOn = "next";
         },
         {"go"}, "C", {"filter A go", "exit A", "enter B", "filter B next", "exit B", "enter C"},
         {"[FiniteStateMachine] OnAction go", "[FiniteStateMachine] Setting State(): oldState: A",
          "[FiniteStateMachine] Setting State(): newState: B", "[FiniteStateMachine] OnAction next",
          "[FiniteStateMachine] Setting State(): oldState: B", "[FiniteStateMachine] Setting State(): newState: C"}},
        {"a self-transition runs both hooks", [](Machine& m) { m.fsm.AddTransition(&m.a, &m.a, "again"); },
         {"again"}, "A", {"filter A again", "exit A", "enter A"},
         {"[FiniteStateMachine] OnAction again", "[FiniteStateMachine] Setting State(): oldState: A",
          "[FiniteStateMachine] Setting State(): newState: A"}},
        {"a filter that drops the action stops it",
         [](Machine& m) {
             m.fsm.AddTransition(&m.a, &m.b, "go");
             m.a.filter = [](FSMAction) -> FSMAction { return nullptr; };
         },
         {"go"}, "A", {"filter A go"}, {"[FiniteStateMachine] OnAction go"}},
        {"a filter may replace the action",
         [](Machine& m) {
             m.fsm.AddTransition(&m.a, &m.b, "go");
             m.fsm.AddTransition(&m.a, &m.c, "other");
             m.a.filter = [](FSMAction) -> FSMAction { return "other"; };
         },
         {"go"}, "C", {"filter A go", "exit A", "enter C"},
         {"[FiniteStateMachine] OnAction go", "[FiniteStateMachine] Setting State(): oldState: A",
          "[FiniteStateMachine] Setting State(): newState: C"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Machine m;
        c.build(m);
        m.fsm.Start(&m.a);
        m.journal.clear();
        const size_t mark = LauncherLogCapture::Instance().Mark();
        for (FSMAction action : c.actions)
            m.fsm.OnAction(action);
        EXPECT_STREQ(m.fsm.GetCurrentStateName(), c.endState);
        EXPECT_EQ(m.journal, c.journal);
        EXPECT_EQ(LogLines(LauncherLogCapture::Instance().Since(mark)), c.log);
    }
}

TEST(FiniteStateMachine, AnActionAppliedFromOnEnterIsLookedUpFromTheNewState)
{
    Machine m;
    m.fsm.AddTransition(&m.a, &m.b, "go");
    m.fsm.AddTransition(&m.b, &m.c, "posted");
    m.fsm.AddTransition(&m.a, &m.a, "posted");
    m.b.onEnter = [&] { m.fsm.OnAction("posted"); };
    m.fsm.Start(&m.a);
    m.fsm.OnAction("go");
    EXPECT_STREQ(m.fsm.GetCurrentStateName(), "C");
}

namespace
{
std::string g_assertion;
void RecordAssertion(const char* expression, const char*, const char*, int)
{
    g_assertion = expression;
}
} // namespace

TEST(FiniteStateMachine, StartWithoutAStateIsAnAssertion)
{
    auto previous = Tavrenik::Debug::SetAssertHandler(RecordAssertion);
    FiniteStateMachine fsm;
    fsm.Start(nullptr);
    Tavrenik::Debug::SetAssertHandler(previous);
    EXPECT_EQ(g_assertion, "startState");
}
