// Update-progress data: the default value, the current stage, the
// placeholder of an answer without thresholds, recalibration, and answers
// with uneven, oversize or non-finite lists.
#include "engine/UpdateProgressData.h"

#include "backend/CommandResult.h"

#include <Tavrenik/Sys/Debug.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Ostrane;

namespace
{

struct Answer
{
    double progress = 0.0;
    std::vector<double> thresholds;
    std::vector<double> downloadCurrent, downloadTotal, updateCurrent, updateTotal;
    int64_t rate = 0;
};

UpdateProgressData Build(const Answer& answer)
{
    CommandRequest request;
    request.op = Op::InstallProgress;
    UpdateProgressResult result(request);
    result.SetProgress(answer.progress);
    result.SetThresholds(answer.thresholds);
    result.SetDownloadCurrent(answer.downloadCurrent);
    result.SetDownloadTotal(answer.downloadTotal);
    result.SetUpdateCurrent(answer.updateCurrent);
    result.SetUpdateTotal(answer.updateTotal);
    result.SetDownloadRate(answer.rate);
    return MakeUpdateProgressData(result);
}

const double k_inf = std::numeric_limits<double>::infinity();
const double k_nan = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(UpdateProgressData, DefaultValue)
{
    UpdateProgressData data;
    EXPECT_EQ(data.GetStageCount(), 3);
    EXPECT_EQ(data.GetProgress(), 0.0);
    EXPECT_EQ(data.GetCurrentStage(), 0);
    EXPECT_FALSE(data.IsValid());
    EXPECT_TRUE(data.HasStageSizes());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(data.GetStageTotal(i), 0);
        EXPECT_EQ(data.GetStageThreshold(i), 1.0);
    }
}

TEST(UpdateProgressData, CasesFromAnswers)
{
    const struct
    {
        const char* what;
        Answer answer;
        int32_t currentStage;
        int64_t required;
        int64_t remaining;
        bool hasSizes;
    } cases[] = {
        {"progress 1.0 is one past the last stage", {1.0, {1, 1, 1}, {10, 10, 10}, {10, 10, 10}, {0, 0, 0}, {0, 0, 0}},
         3, 30, 0, true},
        {"progress at a threshold stays in its stage",
         {0.5, {0.2, 0.5, 1.0}, {100, 50, 0}, {100, 100, 100}, {0, 0, 0}, {0, 0, 0}}, 0, 300, 150, true},
        {"progress just beyond a threshold",
         {0.51, {0.2, 0.5, 1.0}, {100, 50, 0}, {100, 100, 100}, {0, 0, 0}, {0, 0, 0}}, 1, 300, 150, true},
        {"no thresholds gives the placeholder", {0.25, {}, {}, {}, {}, {}}, 0, 1000, 750, false},
        {"nothing remaining", {0.9, {0.3, 0.6, 1.0}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, 1, 15, 0, true},
        {"uneven lists use the entries all of them have",
         {0.1, {0.5, 1.0}, {1, 2, 3}, {10, 20, 30}, {0, 0}, {0, 0, 0}}, 0, 30, 27, true},
        {"more than three stages: the excess is dropped",
         {0.1, {0.2, 0.4, 0.6, 1.0}, {0, 0, 0, 0}, {1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0, 6, 6, true},
        {"non-finite and huge numbers are clamped",
         {k_nan, {k_nan, k_inf, 1.0}, {k_nan, -k_inf, 0}, {1e300, k_inf, 5}, {k_inf, 0, 0}, {-1e300, 0, 0}}, 0,
         2 * 9007199254740992LL + 5, 9007199254740992LL * 3 + 5, true},
        {"a huge progress without thresholds", {1e300, {}, {}, {}, {}, {}}, 2, 1000, 1000 - 9007199254740992LL,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const UpdateProgressData data = Build(c.answer);
        EXPECT_EQ(data.GetCurrentStage(), c.currentStage);
        EXPECT_EQ(data.GetTotalRequiredBytes(), c.required);
        EXPECT_EQ(data.GetCurrentTotalBytes(), c.required);
        EXPECT_EQ(data.GetTotalRemainingBytes(), c.remaining);
        EXPECT_EQ(data.HasStageSizes(), c.hasSizes);
        EXPECT_EQ(data.IsValid(), c.required != 0);
        EXPECT_EQ(data.GetStageCount(), 3);
        EXPECT_TRUE(std::isfinite(data.GetProgress()));
    }
}

TEST(UpdateProgressData, PlaceholderStage)
{
    const UpdateProgressData data = Build({0.25, {}, {}, {}, {}, {}, 77});
    const auto& stage = data.GetStage(0);
    EXPECT_EQ(stage.downloadTotal, 1000);
    EXPECT_EQ(stage.downloadCurrent, 250);
    EXPECT_EQ(stage.updateTotal, 0);
    EXPECT_EQ(stage.updateCurrent, 0);
    EXPECT_EQ(stage.threshold, 1.0);
    EXPECT_EQ(data.GetDownloadRate(), 77);
    EXPECT_EQ(data.GetStage(1).downloadTotal, 0);
}

TEST(UpdateProgressData, Recalibration)
{
    const UpdateProgressData shown = Build({0.1, {0.3, 0.6, 1.0}, {0, 0, 0}, {100, 200, 300}, {0, 0, 0}, {0, 0, 0}});
    const UpdateProgressData same = Build({0.2, {0.3, 0.6, 1.0}, {10, 0, 0}, {100, 200, 300}, {0, 0, 0}, {0, 0, 0}});
    const UpdateProgressData resized =
        Build({0.2, {0.3, 0.6, 1.0}, {10, 0, 0}, {100, 250, 300}, {0, 0, 0}, {0, 0, 0}});
    const UpdateProgressData resizedDone =
        Build({1.0, {0.3, 0.6, 1.0}, {100, 250, 300}, {100, 250, 300}, {0, 0, 0}, {0, 0, 0}});
    EXPECT_FALSE(shown.NeedsRecalibration(same));
    EXPECT_TRUE(shown.NeedsRecalibration(resized));
    EXPECT_FALSE(shown.NeedsRecalibration(resizedDone));
    EXPECT_FALSE(UpdateProgressData().NeedsRecalibration(resized));
}

TEST(UpdateProgressData, CopiesAreIndependent)
{
    UpdateProgressData a = Build({0.5, {0.2, 0.5, 1.0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    UpdateProgressData b(a);
    UpdateProgressData c;
    c = a;
    a.SetProgress(0.9);
    a.SetStage(0, UpdateProgressData::Stage{});
    EXPECT_EQ(b.GetProgress(), 0.5);
    EXPECT_EQ(c.GetStageTotal(0), 4);
    EXPECT_EQ(b.GetTotalUpdateTotal(), 10 + 11 + 12);
    EXPECT_EQ(b.GetTotalUpdateCurrent(), 7 + 8 + 9);
}

namespace
{
int g_assertions = 0;
void CountAssertion(const char*, const char*, const char*, int)
{
    ++g_assertions;
}
} // namespace

TEST(UpdateProgressData, StageIndexOutsideTheListIsReported)
{
    auto previous = Tavrenik::Debug::SetAssertHandler(CountAssertion);
    UpdateProgressData data;
    g_assertions = 0;
    EXPECT_EQ(data.GetStageTotal(3), 0);
    EXPECT_EQ(data.GetStageThreshold(-1), 1.0);
    data.SetStage(5, UpdateProgressData::Stage{9, 9, 9, 9, 0.5});
    Tavrenik::Debug::SetAssertHandler(previous);
    EXPECT_EQ(g_assertions, 3);
    EXPECT_EQ(data.GetTotalRequiredBytes(), 0);
}
