// The slideshow: the cross-fade's opacities at chosen times, Next during the
// first second of a change, Previous wrapping, the caption keys, an empty
// list, and a stop that nothing undoes.
#include "ScreensTestSupport.h"

#include "Slideshow.h"

#include <QSignalSpy>
#include <QTranslator>

#include <optional>

namespace
{

struct Recorder
{
    explicit Recorder(Slideshow& show)
        : changed(&show, &Slideshow::slideChanged), image(&show, &Slideshow::fadeImage),
          text(&show, &Slideshow::fadeText)
    {
    }
    void clear()
    {
        changed.clear();
        image.clear();
        text.clear();
    }
    QSignalSpy changed;
    QSignalSpy image;
    QSignalSpy text;
};

std::unique_ptr<Slideshow> ShowOf(int pictures)
{
    auto show = std::make_unique<Slideshow>(15);
    for (int i = 0; i < pictures; ++i)
        show->addSlide(QStringLiteral(":slideshow/slide%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
    return show;
}

TEST(Slideshow, StartShowsTheFirstSlideInFrontAndWaitsTheSlideTime)
{
    auto show = ShowOf(3);
    EXPECT_TRUE(show->isStopped());
    Recorder r(*show);
    show->start();
    EXPECT_FALSE(show->isStopped());
    ASSERT_EQ(r.changed.count(), 1);
    EXPECT_EQ(r.changed.at(0).at(0).toString(), QStringLiteral(":slideshow/slide01.jpg"));
    EXPECT_EQ(r.changed.at(0).at(1).toString(), Slideshow::caption(0));
    EXPECT_TRUE(r.changed.at(0).at(2).toBool());
    EXPECT_TRUE(show->slideTimer().isActive());
    EXPECT_TRUE(show->slideTimer().isSingleShot());
    EXPECT_EQ(show->slideTimer().interval(), 15000);
    EXPECT_EQ(show->fadeTimer().interval(), 50);
}

TEST(Slideshow, TheCrossFadeTable)
{
    auto show = ShowOf(3);
    show->start();
    Recorder r(*show);
    show->onNextSlideSlow();
    EXPECT_EQ(show->index(), 1);
    EXPECT_TRUE(show->isFading());
    EXPECT_FALSE(show->slideTimer().isActive());
    EXPECT_TRUE(show->fadeTimer().isActive());

    struct Step
    {
        int t;
        std::optional<double> text;
        std::optional<double> image;
        bool backSlide;
    };
    const Step steps[] = {
        {50, 0.95, {}, false},   {500, 0.5, {}, false},   {1000, 0.0, {}, true},  {1050, {}, 0.975, false},
        {2000, {}, 0.5, false},  {3000, {}, 0.0, false},  {3050, {}, {}, false},  {3200, {}, {}, false},
        {3250, 0.05, {}, false}, {3700, 0.5, {}, false},  {4200, 1.0, {}, false},
    };
    int t = 0;
    for (const Step& step : steps)
    {
        while (t < step.t - 50)
        {
            show->fading();
            t += 50;
        }
        r.clear();
        show->fading();
        t += 50;
        ASSERT_EQ(show->fadeTime(), step.t);
        if (step.text)
        {
            ASSERT_EQ(r.text.count(), 1) << step.t;
            EXPECT_NEAR(r.text.at(0).at(0).toDouble(), *step.text, 1e-9) << step.t;
        }
        else
        {
            EXPECT_EQ(r.text.count(), 0) << step.t;
        }
        if (step.image)
        {
            ASSERT_EQ(r.image.count(), 1) << step.t;
            EXPECT_NEAR(r.image.at(0).at(0).toDouble(), *step.image, 1e-9) << step.t;
        }
        else
        {
            EXPECT_EQ(r.image.count(), 0) << step.t;
        }
        EXPECT_EQ(r.changed.count(), step.backSlide ? 1 : 0) << step.t;
        if (step.backSlide)
        {
            EXPECT_EQ(r.changed.at(0).at(0).toString(), QStringLiteral(":slideshow/slide02.jpg"));
            EXPECT_FALSE(r.changed.at(0).at(2).toBool());
        }
        EXPECT_TRUE(show->isFading());
    }

    // Past 4200 ms the change ends: both opaque, the new slide in front.
    r.clear();
    show->fading();
    EXPECT_FALSE(show->isFading());
    EXPECT_FALSE(show->fadeTimer().isActive());
    EXPECT_TRUE(show->slideTimer().isActive());
    ASSERT_EQ(r.image.count(), 1);
    EXPECT_DOUBLE_EQ(r.image.at(0).at(0).toDouble(), 1.0);
    ASSERT_EQ(r.text.count(), 1);
    EXPECT_DOUBLE_EQ(r.text.at(0).at(0).toDouble(), 1.0);
    ASSERT_EQ(r.changed.count(), 1);
    EXPECT_EQ(r.changed.at(0).at(0).toString(), QStringLiteral(":slideshow/slide02.jpg"));
    EXPECT_TRUE(r.changed.at(0).at(2).toBool());
}

TEST(Slideshow, NextDuringTheFirstSecondGoesToTheChosenSlideWithoutSkipping)
{
    auto show = ShowOf(4);
    show->start();
    show->onNextSlideSlow();
    for (int i = 0; i < 10; ++i)
        show->fading();
    Recorder r(*show);
    show->onNextSlideFast();
    EXPECT_EQ(show->index(), 1);
    EXPECT_FALSE(show->isFading());
    EXPECT_FALSE(show->fadeTimer().isActive());
    EXPECT_TRUE(show->slideTimer().isActive());
    ASSERT_EQ(r.changed.count(), 1);
    EXPECT_EQ(r.changed.at(0).at(0).toString(), QStringLiteral(":slideshow/slide02.jpg"));
    EXPECT_TRUE(r.changed.at(0).at(2).toBool());
    ASSERT_EQ(r.image.count(), 1);
    EXPECT_DOUBLE_EQ(r.image.at(0).at(0).toDouble(), 1.0);

    // Not changing: Next advances by one.
    show->onNextSlideFast();
    EXPECT_EQ(show->index(), 2);
}

TEST(Slideshow, PreviousOnTheFirstSlideGoesToTheLastAndNextWraps)
{
    auto show = ShowOf(5);
    show->start();
    show->onPrevSlideFast();
    EXPECT_EQ(show->index(), 4);
    show->onNextSlideFast();
    EXPECT_EQ(show->index(), 0);
}

TEST(Slideshow, OnePictureShowsItselfAgainWithTheFadeStillRunning)
{
    auto show = ShowOf(1);
    show->start();
    Recorder r(*show);
    show->onNextSlideSlow();
    EXPECT_EQ(show->index(), 0);
    EXPECT_TRUE(show->isFading());
    for (int i = 0; i < 20; ++i)
        show->fading();
    ASSERT_EQ(r.changed.count(), 1);
    EXPECT_EQ(r.changed.at(0).at(0).toString(), QStringLiteral(":slideshow/slide01.jpg"));
    show->onNextSlideFast();
    show->onPrevSlideFast();
    EXPECT_EQ(show->index(), 0);
}

TEST(Slideshow, AnEmptyListMakesStartDoNothing)
{
    Slideshow show(15);
    Recorder r(show);
    show.start();
    EXPECT_TRUE(show.isStopped());
    EXPECT_FALSE(show.slideTimer().isActive());
    show.onNextSlideSlow();
    show.onNextSlideFast();
    show.onPrevSlideFast();
    EXPECT_EQ(r.changed.count(), 0);
    EXPECT_FALSE(show.fadeTimer().isActive());
}

TEST(Slideshow, StopStopsBothTimersAndNothingRestartsThem)
{
    auto show = ShowOf(3);
    show->start();
    show->onNextSlideSlow();
    show->stop();
    EXPECT_TRUE(show->isStopped());
    EXPECT_FALSE(show->slideTimer().isActive());
    EXPECT_FALSE(show->fadeTimer().isActive());
    show->onNextSlideSlow();
    show->onNextSlideFast();
    show->onPrevSlideFast();
    show->fading();
    EXPECT_FALSE(show->slideTimer().isActive());
    EXPECT_FALSE(show->fadeTimer().isActive());
}

TEST(Slideshow, CaptionKeysAndTheirTranslations)
{
    const std::pair<int, const char*> keys[] = {{0, "slide01"}, {8, "slide09"}, {9, "slide10"}, {20, "slide21"}};
    for (const auto& [index, key] : keys)
        EXPECT_EQ(Slideshow::caption(index), QString::fromLatin1(key));

    ToolkitTest::ExternalResources external;
    ASSERT_TRUE(external.registered());
    QTranslator captions;
    ASSERT_TRUE(captions.load(QStringLiteral(":slideshow/slideshow_en_US.qm")));
    QCoreApplication::installTranslator(&captions);
    EXPECT_EQ(Slideshow::caption(0), QStringLiteral("Cross the ashen plains where the old kings fell."));
    // No translation: the key itself.
    EXPECT_EQ(Slideshow::caption(8), QStringLiteral("slide09"));
    EXPECT_EQ(Slideshow::caption(20), QStringLiteral("slide21"));
    QCoreApplication::removeTranslator(&captions);
}

} // namespace

TOOLKIT_TEST_MAIN()
