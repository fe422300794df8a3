// The glow button and its image operations: blur factors and passes on tiny
// images, brighten and darken tables, composition, the caption texture and
// its disabled form, plain painting without glow, a bounded number of paints
// and which mouse button clicks.
#include "ToolkitTestSupport.h"

#include "ImageEffects.h"
#include "QZPushButton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{

QImage Pixels(int width, int height, std::initializer_list<QRgb> values)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    auto it = values.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, *it++);
    return image;
}

TEST(ImageEffects, BlurFactorTable)
{
    const struct
    {
        int radius;
        int factor;
    } cases[] = {{-5, 16}, {0, 16}, {1, 14}, {2, 10}, {3, 8}, {4, 6}, {5, 5}, {7, 4},
                 {8, 3},   {12, 2}, {17, 2}, {18, 1}, {127, 1}, {200, 16}, {261, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(BlurFactor(static_cast<int8_t>(c.radius)), c.factor) << c.radius;
}

TEST(ImageEffects, BlurRadiusZeroChangesNothingAndAlphaIsKept)
{
    const QImage image = Pixels(3, 2, {0xff102030, 0x80404040, 0xffffffff, 0x00000000, 0xff0000ff, 0x40101010});
    EXPECT_EQ(BlurImage(image, image.rect(), 0), image);
    EXPECT_EQ(BlurImage(image, image.rect(), static_cast<int8_t>(200)), image);
    const QImage blurred = BlurImage(image, image.rect(), 3);
    EXPECT_NE(blurred, image);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(qAlpha(blurred.pixel(x, y)), qAlpha(image.pixel(x, y))) << x << "," << y;
}

TEST(ImageEffects, BlurRunsFourPassesWithTheIntegerStep)
{
    // One row [0, 160] with factor 14: left to right gives [0, 140]; right to
    // left starts at 140*16 and steps toward 0: 2240 - 1960 = 280, so 17.
    const QImage row = Pixels(2, 1, {0xff000000, 0xffa0a0a0});
    const QImage blurred = BlurImage(row, row.rect(), 1);
    EXPECT_EQ(qRed(blurred.pixel(0, 0)), 17);
    EXPECT_EQ(qRed(blurred.pixel(1, 0)), 140);
    EXPECT_EQ(qBlue(blurred.pixel(1, 0)), 140);
    // A column behaves the same way (the column passes).
    const QImage column = Pixels(1, 2, {0xff000000, 0xffa0a0a0});
    const QImage columnBlurred = BlurImage(column, column.rect(), 1);
    EXPECT_EQ(qGreen(columnBlurred.pixel(0, 0)), 17);
    EXPECT_EQ(qGreen(columnBlurred.pixel(0, 1)), 140);
    // Outside the rectangle nothing moves.
    const QImage wide = Pixels(3, 1, {0xff000000, 0xffa0a0a0, 0xff000000});
    EXPECT_EQ(BlurImage(wide, QRect(0, 0, 2, 1), 1).pixel(2, 0), wide.pixel(2, 0));
}

TEST(ImageEffects, BrightenAndDarkenTables)
{
    const struct
    {
        bool brighten;
        double factor;
        int in;
        int out;
    } cases[] = {{true, 2.0, 100, 200}, {true, 2.0, 200, 255}, {true, 1.0, 77, 77},   {true, 0.5, 255, 127},
                 {false, 1.0, 200, 200}, {false, 1.0, 13, 13},  {false, 2.0, 200, 145}, {false, 2.0, 100, 0},
                 {false, 0.5, 0, 128}};
    for (const auto& c : cases)
    {
        const QImage image = Pixels(1, 1, {qRgba(c.in, c.in, c.in, 255)});
        const QImage result = c.brighten ? BrightenImage(image, c.factor) : DarkenImage(image, c.factor);
        EXPECT_EQ(qRed(result.pixel(0, 0)), c.out) << c.brighten << " " << c.factor << " " << c.in;
        EXPECT_EQ(qAlpha(result.pixel(0, 0)), 255);
    }
    // An entirely zero pixel is left alone; alpha always stays.
    const QImage mixed = Pixels(2, 1, {0x00000000, 0x80404040});
    const QImage dark = DarkenImage(mixed, 2.0);
    EXPECT_EQ(dark.pixel(0, 0), 0u);
    EXPECT_EQ(qAlpha(dark.pixel(1, 0)), 0x80);
}

TEST(ImageEffects, ComposeUsesTheOpacityAndMode)
{
    const QImage black = Pixels(1, 1, {0xff000000});
    const QImage white = Pixels(1, 1, {0xffffffff});
    EXPECT_EQ(qRed(ComposeImage(black, white, 1.0, QPainter::CompositionMode_SourceOver).pixel(0, 0)), 255);
    EXPECT_NEAR(qRed(ComposeImage(black, white, 0.5, QPainter::CompositionMode_SourceOver).pixel(0, 0)), 128, 1);
    EXPECT_EQ(qRed(ComposeImage(white, black, 1.0, QPainter::CompositionMode_Multiply).pixel(0, 0)), 0);
    // Glow of white text on transparent brightens; shadow of a dark mark darkens.
    const QImage glow = GlowImage(Pixels(1, 1, {0xff404040}), 0, 2.0, 1.0, QPainter::CompositionMode_Screen);
    EXPECT_GT(qRed(glow.pixel(0, 0)), 0x40);
    const QImage shadow = ShadowImage(Pixels(1, 1, {0xff808080}), 0, 2.0, 1.0, QPainter::CompositionMode_Multiply);
    EXPECT_LT(qRed(shadow.pixel(0, 0)), 0x80);
}

// A button that counts its paints.
class CountingButton : public QZPushButton
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QZPushButton::paintEvent(event);
    }
};

const char* const k_buttonSheet =
    "QPushButton { border-image: url(:images/button_small_normal.png) 0 33 0 33 stretch stretch;"
    " border-width: 0px 33px; padding: 0px -26px; color: #ffcb8d; font-size: 16px; }";

TEST(GlowButton, WithoutGlowItPaintsLikeAStyleSheetButton)
{
    QWidget holder;
    holder.setStyleSheet(k_buttonSheet);
    QZPushButton glow(&holder);
    QPushButton plain(&holder);
    plain.setFocusPolicy(Qt::NoFocus);
    for (QPushButton* b : {static_cast<QPushButton*>(&glow), &plain})
    {
        b->setText("Install");
        b->resize(140, 41);
    }
    const QImage a = glow.grab().toImage();
    EXPECT_EQ(a, plain.grab().toImage());
    EXPECT_GT(ToolkitTest::DistinctColours(a), 10u);

    glow.setGlowOpacity(0.5);
    glow.setGlowRadius(4);
    glow.setGlowBrightness(2.0);
    glow.setGlowColor("orange");
    const QImage glowing = glow.grab().toImage();
    EXPECT_NE(glowing, a);
    // The button paints the caption itself: its style sheet stays its own.
    EXPECT_TRUE(glow.styleSheet().isEmpty());
}

TEST(GlowButton, PaintingDoesNotAskForMorePaints)
{
    QWidget holder;
    holder.setStyleSheet(k_buttonSheet);
    holder.resize(200, 80);
    CountingButton button;
    button.setParent(&holder);
    button.setText("Play");
    button.resize(140, 41);
    button.setGlowOpacity(1.0);
    button.setGlowRadius(8);
    button.setGlowBrightness(2.5);
    button.setGlowColor("red");
    button.setProperty("shadowOpacity", 0.6);
    button.setProperty("shadowColor", "black");
    button.setProperty("shadowRadius", 4);
    button.setProperty("shadowDarkness", 2.0);
    holder.show();
    QTest::qWait(300);
    const int afterShow = button.paints;
    EXPECT_GE(afterShow, 1);
    QTest::qWait(300);
    EXPECT_EQ(button.paints, afterShow);
    EXPECT_LE(afterShow, 3);
    EXPECT_TRUE(button.styleSheet().isEmpty());
}

TEST(GlowButton, TextureAndItsDisabledFormAndMissingTexture)
{
    QZPushButton button;
    button.resize(240, 64);
    button.setText("Play");
    EXPECT_TRUE(button.captionTexturePath().isEmpty());
    button.setTextImagePath(":images/caption_gold");
    EXPECT_EQ(button.captionTexturePath(), ":images/caption_gold.png");
    button.setEnabled(false);
    EXPECT_EQ(button.captionTexturePath(), ":images/caption_gold_disabled.png");
    button.setTextImagePath(":images/no_such_texture");
    EXPECT_TRUE(button.captionTexturePath().isEmpty());

    // Textured, glowing and disabled captions paint differently from each other.
    button.setTextImagePath(":images/caption_gold");
    button.setGlowOpacity(1.0);
    button.setGlowRadius(6);
    button.setGlowBrightness(2.0);
    button.setEnabled(true);
    const QImage enabled = button.grab().toImage();
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    EXPECT_NE(enabled, disabled);
    // A disabled button paints no glow: with or without glow settings alike.
    button.setGlowRadius(12);
    button.setGlowBrightness(4.0);
    EXPECT_EQ(button.grab().toImage(), disabled);
}

TEST(GlowButton, PressedCaptionMovesByTheDepression)
{
    QZPushButton button;
    button.resize(140, 41);
    button.setText("I");
    button.setAttribute(Qt::WA_TranslucentBackground);
    button.setStyleSheet("QPushButton { background: transparent; border: none; color: white; }");
    button.setGlowOpacity(0.01);
    button.setProperty("depression", 2);
    auto firstLit = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128)
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };
    const QPoint up = firstLit(button.grab().toImage());
    button.setDown(true);
    const QPoint down = firstLit(button.grab().toImage());
    ASSERT_NE(up, QPoint(-1, -1));
    EXPECT_EQ(down - up, QPoint(2, 2));
}

TEST(GlowButton, CaptionOriginCentresTheText)
{
    QZPushButton button;
    button.resize(200, 50);
    button.setText("Centre");
    const QRect b = button.fontMetrics().boundingRect("Centre");
    const QPoint origin = button.captionOrigin();
    EXPECT_NEAR(origin.x() + b.left() + b.width() / 2.0, 100, 1.0);
    EXPECT_NEAR(origin.y() + b.top() + b.height() / 2.0, 25, 1.0);
}

TEST(GlowButton, OnlyTheLeftButtonClicks)
{
    QZPushButton button;
    button.resize(140, 41);
    button.setText("Ok");
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::RightButton);
    QTest::mouseClick(&button, Qt::MiddleButton);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(button.clickSoundEnabled());
    button.muteClickSound();
    EXPECT_FALSE(button.clickSoundEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
}

} // namespace

TOOLKIT_TEST_MAIN()
