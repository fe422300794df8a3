// Random results, as random agent answers would fill them, and random player
// requests through the flow's whole result dispatch with a recording backend:
// no crash, no assertion, no hang, whatever the numbers, texts and order.
#include "../../backend/support/ScriptedAgent.h"
#include "../../engine/FakeBackend.h"

#include "backend/Game.h"
#include "engine/FlowController.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/Log.h>

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Ostrane;

namespace
{

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool Flag() { return Byte() & 1; }
    int32_t Code()
    {
        static const int32_t codes[] = {0,   1,   404, 409, 700, 702, 703, 800, 801, 802, 806,  807,  900,
                                        902, 907, 909, 910, 911, 999, 1000, 1003, 1004, 1100, 1199, 1201};
        const uint8_t pick = Byte();
        if (pick < 200)
            return codes[pick % (sizeof(codes) / sizeof(codes[0]))];
        int32_t raw = 0;
        for (int i = 0; i < 4; ++i)
            raw = static_cast<int32_t>((static_cast<uint32_t>(raw) << 8) | Byte());
        return raw;
    }
    double Number()
    {
        const uint8_t pick = Byte();
        if (pick < 128)
            return pick / 100.0;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | Byte();
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    std::string Text()
    {
        const size_t length = Byte() % 24;
        std::string text;
        for (size_t i = 0; i < length && !Empty(); ++i)
            text += static_cast<char>(Byte());
        return text;
    }
    std::vector<double> Numbers()
    {
        std::vector<double> numbers(Byte() % 6);
        for (double& number : numbers)
            number = Number();
        return numbers;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void Fill(Reader& in, ResultHolder& holder)
{
    CommandResult* result = holder.Get();
    result->SetError(in.Code());
    result->SetCompleted(in.Flag());
    result->SetMessage(in.Text());
    if (auto* progress = holder.As<ProgressResult>())
    {
        progress->SetProgress(in.Number());
        progress->SetFailed(in.Flag());
    }
    if (auto* update = holder.As<UpdateProgressResult>())
    {
        update->SetState(in.Code());
        update->SetPlayable(in.Flag());
        update->SetInstallGone(in.Flag());
        update->SetThresholds(in.Numbers());
        update->SetDownloadCurrent(in.Numbers());
        update->SetDownloadTotal(in.Numbers());
        update->SetUpdateCurrent(in.Numbers());
        update->SetUpdateTotal(in.Numbers());
        if (in.Flag())
            update->SetSystemRequirements({{in.Text(), in.Text()}});
        update->SetDownloadRate(static_cast<int64_t>(in.Code()));
    }
    if (auto* launcher = holder.As<OstraneUpdateProgressResult>())
    {
        launcher->SetCriticalUpdate(in.Flag());
        launcher->SetUpdateApplied(in.Flag());
    }
    if (auto* install = holder.As<InstallResult>())
    {
        install->SetAccepted(in.Flag());
        install->SetRequiredSpace(in.Code());
        install->SetFolderWarning(in.Flag() ? in.Code() : 0);
        install->SetFormFolders(in.Text(), in.Text(), in.Text());
        if (in.Flag())
            install->SetSectionError(in.Flag() ? "tome_path" : "root", in.Code());
        install->SetLanguageList({in.Text()});
        install->SetSelectedLanguages(in.Flag() ? std::vector<std::string>{in.Text()} : std::vector<std::string>{});
    }
    if (auto* url = holder.As<URLResult>())
    {
        url->SetAddress(in.Text());
        url->SetHasAddress(!url->GetAddress().empty());
    }
    if (auto* presence = holder.As<GamePresentResult>())
    {
        presence->SetPresent(in.Flag());
        presence->SetInstalling(in.Flag());
        presence->SetUpdating(in.Flag());
        presence->SetCurrentVersion(in.Text());
    }
    if (auto* launch = holder.As<LaunchResult>())
        launch->SetLaunched(in.Flag());
    if (auto* update = holder.As<UpdateResult>())
        update->SetRunningGameConflict(in.Flag());
}

void Request(Reader& in, FlowController& flow)
{
    switch (in.Byte() % 8)
    {
    case 0:
        flow.RequestInstall();
        break;
    case 1:
        flow.RequestPlay();
        break;
    case 2:
        flow.RequestUninstall();
        break;
    case 3:
        flow.RequestCancelInstall();
        break;
    case 4:
        flow.RequestExit();
        break;
    case 5:
        flow.OnOstraneReady();
        break;
    case 6:
        flow.ConfigureAgent(CurrentGameCopy());
        break;
    default:
        flow.GetFlowEngine()->Apply("process command line");
        break;
    }
}

[[noreturn]] void AbortOnAssertion(const char* expression, const char* message, const char* file, int line)
{
    fprintf(stderr, "assertion %s (%s) at %s:%d\n", expression, message, file, line);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_flow_dispatch";
    static char* argv[] = {name, nullptr};
    static auto journal = std::make_shared<TestSupport::FakeBackend::Journal>();
    static QCoreApplication* app = [] {
        Tavrenik::Log::SetOption(4, Tavrenik::Log::OPTION_DISABLED, 1);
        Tavrenik::Log::SetOption(2, Tavrenik::Log::OPTION_DISABLED, 1);
        Tavrenik::Debug::SetAssertHandler(AbortOnAssertion);
        FlowController::SetBackendFactory([]() -> std::unique_ptr<BackendInterface> {
            return std::make_unique<TestSupport::FakeBackend>(journal);
        });
        GameRegistry::SetCurrentGame("morvek3enUS");
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
    if (size > 4096)
        return 0;

    Game* game = GameRegistry::Instance()->GetGame("morvek3enUS");
    game->installed = false;
    game->installDirectory.clear();
    LauncherInfo::Destroy();
    {
        std::lock_guard lock(journal->lock);
        journal->requests.clear();
    }

    Reader in(data, size);
    FlowController flow;
    flow.SetApplicationMode(in.Flag() ? ApplicationModeInstaller : ApplicationModeLauncher);
    flow.onFSMStart("process command line");
    while (!in.Empty())
    {
        const uint8_t kind = in.Byte();
        if (kind < 40)
        {
            Request(in, flow);
            continue;
        }
        CommandRequest request;
        request.op = in.Byte() % 33;
        request.uid = in.Flag() ? "morvek3enUS" : in.Text();
        ResultHolder holder;
        if (kind < 50)
        {
            request.failed = true;
            ErrorResult::Create(request, holder)->SetException(EngineException(in.Code(), in.Text()));
        }
        else if (kind < 55)
        {
            // an empty holder: no result
        }
        else if (TestSupport::ScriptedAgent::MakeResult(request, holder))
            Fill(in, holder);
        else
            CancelResult::Create(request, holder)->SetCompleted(in.Flag());
        flow.ProcessResult(holder);
    }
    return 0;
}
