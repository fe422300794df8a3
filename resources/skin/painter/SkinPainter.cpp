// Paints the launcher's skin images (backgrounds, frames, buttons, bars,
// arrows, window buttons, check boxes, splash, icons, slideshow pictures)
// into a folder, with QPainter only, so that the skin is rebuilt from this
// source by resources/skin/make_skin.sh.
// Usage: SkinPainter <skin image folder> <slideshow folder>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace
{

QString g_out;
QString g_slides;
QString g_titleFamily;
QString g_bodyFamily;

const QColor k_gold(0xff, 0xcb, 0x8d);
const QColor k_darkGold(0x9a, 0x6a, 0x32);
const QColor k_ember(0xc0, 0x3a, 0x12);

QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Save(const QImage& image, const QString& name, const QString& folder = QString())
{
    const QString path = (folder.isEmpty() ? g_out : folder) + QLatin1Char('/') + name;
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Fine grain so that large dark areas do not look flat.
void Grain(QImage& image, int strength, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            const int d = int(random.bounded(2 * strength + 1)) - strength;
            auto clamp = [a](int v) { return std::clamp(v, 0, a); };
            line[x] = qRgba(clamp(qRed(p) + d), clamp(qGreen(p) + d), clamp(qBlue(p) + d), a);
        }
    }
}

QPainterPath Rounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// A bevelled metal rim: dark outer line, gold gradient, dark inner line.
void MetalRim(QPainter& p, const QRectF& r, qreal radius, qreal width)
{
    QLinearGradient metal(r.topLeft(), r.bottomLeft());
    metal.setColorAt(0.0, QColor(0xe8, 0xc0, 0x7c));
    metal.setColorAt(0.45, QColor(0x7a, 0x52, 0x26));
    metal.setColorAt(0.55, QColor(0x5a, 0x3a, 0x1a));
    metal.setColorAt(1.0, QColor(0xb8, 0x8a, 0x48));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 200), width + 2));
    p.drawPath(Rounded(r, radius));
    p.setPen(QPen(QBrush(metal), width));
    p.drawPath(Rounded(r, radius));
    p.setPen(QPen(QColor(0x20, 0x12, 0x08, 220), 1));
    p.drawPath(Rounded(r.adjusted(width / 2 + 1, width / 2 + 1, -width / 2 - 1, -width / 2 - 1), radius - width / 2));
}

void Corners(QPainter& p, const QRectF& r, qreal size)
{
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    for (const QPointF& c : corners)
    {
        QRadialGradient g(c, size);
        g.setColorAt(0.0, QColor(0xff, 0xe0, 0xa8));
        g.setColorAt(0.35, QColor(0xa8, 0x70, 0x30));
        g.setColorAt(1.0, QColor(0x30, 0x1a, 0x08, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        QPolygonF diamond;
        diamond << c + QPointF(0, -size) << c + QPointF(size, 0) << c + QPointF(0, size) << c + QPointF(-size, 0);
        p.drawPolygon(diamond);
    }
}

void Text(QPainter& p, const QRectF& r, const QString& text, const QString& family, int pixelSize,
          const QColor& top, const QColor& bottom, int flags = Qt::AlignCenter, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setLetterSpacing(QFont::PercentageSpacing, 108);
    QPainterPath path;
    QFontMetricsF metrics(font);
    const QRectF box = metrics.boundingRect(r, flags, text);
    path.addText(QPointF(box.left(), box.top() + metrics.ascent()), font, text);
    p.setPen(QPen(QColor(0, 0, 0, 180), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path.translated(1, 2));
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.setPen(QPen(QColor(0x2a, 0x14, 0x04), 1));
    p.setBrush(g);
    p.drawPath(path);
}

// ---- backgrounds ----

void DarkStone(QImage& image, quint32 seed, const QColor& glow)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = image.rect();
    QLinearGradient base(r.topLeft(), r.bottomLeft());
    base.setColorAt(0.0, QColor(0x1c, 0x15, 0x12));
    base.setColorAt(0.6, QColor(0x0e, 0x0b, 0x0a));
    base.setColorAt(1.0, QColor(0x07, 0x06, 0x06));
    p.fillRect(r, base);
    QRadialGradient ember(QPointF(r.width() * 0.5, r.height() * 1.05), r.width() * 0.6);
    ember.setColorAt(0.0, glow);
    ember.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(r, ember);
    QRadialGradient vignette(r.center(), std::max(r.width(), r.height()) * 0.75);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 190));
    p.fillRect(r, vignette);
    p.end();
    Grain(image, 5, seed);
}

void MainBackground()
{
    constexpr int w = 820;
    constexpr int h = 620;
    QImage image = Canvas(w, h);
    QImage inner(w - 20, h - 20, QImage::Format_ARGB32_Premultiplied);
    DarkStone(inner, 7, QColor(0x8a, 0x24, 0x08, 150));
    {
        QPainter p(&inner);
        p.setRenderHint(QPainter::Antialiasing);
        // a distant mountain ridge under a smouldering sky
        QPainterPath ridge;
        ridge.moveTo(0, h - 150);
        QRandomGenerator random(42);
        for (int x = 0; x <= w - 20; x += 20)
            ridge.lineTo(x, h - 190 - 60 * std::sin(x / 150.0) - 25 * std::sin(x / 37.0) - random.bounded(12));
        ridge.lineTo(w - 20, h - 20);
        ridge.lineTo(0, h - 20);
        ridge.closeSubpath();
        QLinearGradient rock(0, h - 270, 0, h - 20);
        rock.setColorAt(0.0, QColor(0x26, 0x14, 0x0e, 230));
        rock.setColorAt(1.0, QColor(0x05, 0x04, 0x04, 255));
        p.fillPath(ridge, rock);
        // the header band behind the logo and menu, the footer band
        QLinearGradient band(0, 0, 0, 90);
        band.setColorAt(0.0, QColor(0x2c, 0x1e, 0x16, 240));
        band.setColorAt(1.0, QColor(0x10, 0x0c, 0x0a, 120));
        p.fillRect(QRectF(0, 0, w - 20, 90), band);
        p.setPen(QPen(k_darkGold, 1.5));
        p.drawLine(QPointF(20, 90), QPointF(w - 40, 90));
        QLinearGradient foot(0, h - 80, 0, h - 20);
        foot.setColorAt(0.0, QColor(0x10, 0x0c, 0x0a, 90));
        foot.setColorAt(1.0, QColor(0x2c, 0x1e, 0x16, 240));
        p.fillRect(QRectF(0, h - 80, w - 20, 60), foot);
        p.drawLine(QPointF(20, h - 80), QPointF(w - 40, h - 80));
    }
    QPainter outer(&image);
    outer.setRenderHint(QPainter::Antialiasing);
    outer.setClipPath(Rounded(QRectF(10, 10, w - 20, h - 20), 14));
    outer.drawImage(10, 10, inner);
    outer.setClipping(false);
    MetalRim(outer, QRectF(8, 8, w - 16, h - 16), 16, 5);
    Corners(outer, QRectF(8, 8, w - 16, h - 16), 14);
    outer.end();
    Save(image, QStringLiteral("main_background.png"));
}

void ScreenPanel()
{
    QImage image = Canvas(600, 360);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(4, 4, 592, 352);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, QColor(0x18, 0x12, 0x10, 235));
    fill.setColorAt(1.0, QColor(0x0a, 0x08, 0x08, 235));
    p.fillPath(Rounded(r, 8), fill);
    p.setPen(QPen(QColor(0x6a, 0x48, 0x26), 1.5));
    p.drawPath(Rounded(r, 8));
    p.setPen(QPen(QColor(0xff, 0xcb, 0x8d, 40), 1));
    p.drawPath(Rounded(r.adjusted(3, 3, -3, -3), 6));
    p.end();
    Save(image, QStringLiteral("panel.png"));
}

void DialogImages()
{
    // The background sits inside the frame; the frame stretches by its 40-pixel borders.
    QImage background(541, 321, QImage::Format_ARGB32_Premultiplied);
    DarkStone(background, 11, QColor(0x70, 0x1c, 0x06, 110));
    Save(background, QStringLiteral("dialog_background.png"));

    QImage frame = Canvas(561, 371);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    // soft shadow outside the rim
    for (int i = 0; i < 8; ++i)
    {
        p.setPen(QPen(QColor(0, 0, 0, 18 + i * 6), 2));
        p.drawPath(Rounded(QRectF(2 + i, 12 + i, 557 - 2 * i, 357 - 2 * i), 18));
    }
    MetalRim(p, QRectF(10, 20, 541, 321), 12, 5);
    // the title plate at the top
    QPainterPath plate;
    plate.moveTo(105, 20);
    plate.lineTo(456, 20);
    plate.lineTo(434, 52);
    plate.lineTo(127, 52);
    plate.closeSubpath();
    QLinearGradient plateFill(0, 20, 0, 52);
    plateFill.setColorAt(0.0, QColor(0x3a, 0x24, 0x14, 230));
    plateFill.setColorAt(1.0, QColor(0x14, 0x0c, 0x08, 230));
    p.fillPath(plate, plateFill);
    p.setPen(QPen(k_darkGold, 1.5));
    p.drawPath(plate);
    Corners(p, QRectF(10, 20, 541, 321), 12);
    // a gem at the top centre
    QRadialGradient gem(QPointF(280.5, 20), 9);
    gem.setColorAt(0.0, QColor(0xff, 0x9a, 0x60));
    gem.setColorAt(0.5, k_ember);
    gem.setColorAt(1.0, QColor(0x30, 0x06, 0x02));
    p.setBrush(gem);
    p.setPen(QPen(QColor(0xe8, 0xc0, 0x7c), 1.5));
    p.drawEllipse(QPointF(280.5, 20), 8, 8);
    p.end();
    Save(frame, QStringLiteral("dialog_frame.png"));
}

// ---- buttons ----

enum class ButtonState
{
    Normal,
    Hover,
    Pressed,
    Disabled
};

void Button(const QString& name, int w, int h, ButtonState state, const QColor& tint)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, w - 4, h - 4);
    const qreal radius = h / 2.0 - 4;
    QColor top = tint.lighter(state == ButtonState::Hover ? 150 : 115);
    QColor bottom = tint.darker(state == ButtonState::Pressed ? 260 : 200);
    if (state == ButtonState::Pressed)
        std::swap(top, bottom);
    if (state == ButtonState::Disabled)
    {
        top = QColor(0x3a, 0x36, 0x34);
        bottom = QColor(0x1a, 0x18, 0x18);
    }
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(0.5, top.darker(130));
    fill.setColorAt(0.52, bottom.lighter(110));
    fill.setColorAt(1.0, bottom);
    p.fillPath(Rounded(r, radius), fill);
    if (state == ButtonState::Hover)
    {
        QRadialGradient glow(QPointF(w / 2.0, h * 0.9), w * 0.45);
        glow.setColorAt(0.0, QColor(0xff, 0xb0, 0x60, 130));
        glow.setColorAt(1.0, QColor(0xff, 0xb0, 0x60, 0));
        p.fillPath(Rounded(r, radius), glow);
    }
    const bool disabled = state == ButtonState::Disabled;
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0.0, disabled ? QColor(0x80, 0x7a, 0x74) : QColor(0xf0, 0xc8, 0x84));
    rim.setColorAt(0.5, disabled ? QColor(0x40, 0x3c, 0x3a) : QColor(0x6a, 0x44, 0x1e));
    rim.setColorAt(1.0, disabled ? QColor(0x60, 0x5a, 0x56) : QColor(0xc0, 0x90, 0x4c));
    p.setPen(QPen(QColor(0, 0, 0, 220), 3));
    p.drawPath(Rounded(r, radius));
    p.setPen(QPen(QBrush(rim), 2));
    p.drawPath(Rounded(r, radius));
    p.setPen(QPen(QColor(255, 255, 255, disabled ? 15 : 45), 1));
    p.drawLine(QPointF(radius + 4, 5), QPointF(w - radius - 4, 5));
    p.end();
    Save(image, name);
}

void Buttons()
{
    const struct
    {
        const char* name;
        ButtonState state;
    } states[] = {{"normal", ButtonState::Normal},
                  {"hover", ButtonState::Hover},
                  {"pressed", ButtonState::Pressed},
                  {"disabled", ButtonState::Disabled}};
    for (const auto& s : states)
    {
        Button(QStringLiteral("button_small_%1.png").arg(QLatin1String(s.name)), 140, 41, s.state,
               QColor(0x7a, 0x1c, 0x0c));
        Button(QStringLiteral("button_large_%1.png").arg(QLatin1String(s.name)), 240, 64, s.state,
               QColor(0x9a, 0x26, 0x0a));
        Button(QStringLiteral("button_menu_%1.png").arg(QLatin1String(s.name)), 120, 30, s.state,
               QColor(0x3a, 0x2a, 0x22));
    }
}

// Caption texture of the big buttons: molten gold, the button's size.
void CaptionTextures()
{
    for (bool disabled : {false, true})
    {
        QImage image(240, 64, QImage::Format_ARGB32_Premultiplied);
        QLinearGradient g(0, 14, 0, 50);
        if (disabled)
        {
            g.setColorAt(0.0, QColor(0x9a, 0x96, 0x92));
            g.setColorAt(1.0, QColor(0x50, 0x4c, 0x4a));
        }
        else
        {
            g.setColorAt(0.0, QColor(0xff, 0xf2, 0xc8));
            g.setColorAt(0.5, QColor(0xff, 0xc0, 0x60));
            g.setColorAt(1.0, QColor(0xc8, 0x70, 0x20));
        }
        QPainter p(&image);
        p.fillRect(image.rect(), g);
        p.end();
        Save(image, disabled ? QStringLiteral("caption_gold_disabled.png") : QStringLiteral("caption_gold.png"));
    }
}

// ---- progress bars ----

void ProgressImages()
{
    {
        QImage groove = Canvas(60, 22);
        QPainter p(&groove);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 22);
        g.setColorAt(0.0, QColor(0x04, 0x03, 0x03));
        g.setColorAt(1.0, QColor(0x1a, 0x14, 0x12));
        p.fillPath(Rounded(QRectF(1, 1, 58, 20), 6), g);
        p.setPen(QPen(QColor(0x6a, 0x48, 0x26), 1.2));
        p.drawPath(Rounded(QRectF(1, 1, 58, 20), 6));
        p.end();
        Save(groove, QStringLiteral("progress_groove.png"));
    }
    const struct
    {
        const char* name;
        QColor colour;
    } colours[] = {{"blue", QColor(0x2a, 0x7a, 0xe0)},
                   {"green", QColor(0x3a, 0xb0, 0x3a)},
                   {"orange", QColor(0xf0, 0x8a, 0x1a)},
                   {"red", QColor(0xd0, 0x28, 0x18)}};
    for (const auto& c : colours)
    {
        QImage chunk = Canvas(16, 18);
        QPainter p(&chunk);
        QLinearGradient g(0, 0, 0, 18);
        g.setColorAt(0.0, c.colour.lighter(170));
        g.setColorAt(0.45, c.colour);
        g.setColorAt(1.0, c.colour.darker(230));
        p.fillRect(chunk.rect(), g);
        p.fillRect(QRect(0, 1, 16, 1), QColor(255, 255, 255, 70));
        p.end();
        Save(chunk, QStringLiteral("progress_chunk_%1.png").arg(QLatin1String(c.name)));

        QImage lead = Canvas(14, 18);
        QPainter q(&lead);
        q.setRenderHint(QPainter::Antialiasing);
        QRadialGradient glow(QPointF(10, 9), 10);
        glow.setColorAt(0.0, QColor(255, 255, 255, 240));
        glow.setColorAt(0.3, c.colour.lighter(180));
        glow.setColorAt(1.0, QColor(c.colour.red(), c.colour.green(), c.colour.blue(), 0));
        q.fillRect(lead.rect(), glow);
        q.end();
        Save(lead, QStringLiteral("progress_lead_%1.png").arg(QLatin1String(c.name)));
    }
    QImage highlight = Canvas(80, 18);
    QPainter p(&highlight);
    QLinearGradient sweep(0, 0, 80, 0);
    sweep.setColorAt(0.0, QColor(255, 255, 255, 0));
    sweep.setColorAt(0.5, QColor(255, 250, 230, 150));
    sweep.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(highlight.rect(), sweep);
    p.end();
    Save(highlight, QStringLiteral("progress_highlight.png"));
}

// ---- arrows, window buttons, check boxes, scroll bars ----

void Arrow(const QString& name, bool right, bool hover)
{
    QImage image = Canvas(36, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF tri;
    if (right)
        tri << QPointF(10, 8) << QPointF(28, 24) << QPointF(10, 40);
    else
        tri << QPointF(26, 8) << QPointF(8, 24) << QPointF(26, 40);
    QLinearGradient g(0, 8, 0, 40);
    g.setColorAt(0.0, hover ? QColor(0xff, 0xf0, 0xc0) : QColor(0xe8, 0xc0, 0x7c));
    g.setColorAt(1.0, hover ? QColor(0xd0, 0x80, 0x30) : QColor(0x7a, 0x52, 0x26));
    p.setPen(QPen(QColor(0, 0, 0, 200), 3));
    p.drawPolygon(tri);
    p.setPen(QPen(QColor(0x2a, 0x14, 0x04), 1));
    p.setBrush(g);
    p.drawPolygon(tri);
    p.end();
    Save(image, name);
}

void DownArrow()
{
    QImage image = Canvas(14, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF tri;
    tri << QPointF(1, 1) << QPointF(13, 1) << QPointF(7, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(k_gold);
    p.drawPolygon(tri);
    p.end();
    Save(image, QStringLiteral("arrow_down.png"));
}

void WindowButton(const QString& kind, const QString& state)
{
    QImage image = Canvas(26, 26);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hover = state == QLatin1String("hover");
    const bool pressed = state == QLatin1String("pressed");
    QRadialGradient g(QPointF(13, pressed ? 15 : 10), 14);
    const QColor base = kind == QLatin1String("close") ? QColor(0x90, 0x20, 0x10) : QColor(0x4a, 0x36, 0x28);
    g.setColorAt(0.0, hover ? base.lighter(190) : base.lighter(130));
    g.setColorAt(1.0, base.darker(250));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xc8, 0x98, 0x58), 1.5));
    p.drawEllipse(QRectF(2, 2, 22, 22));
    p.setPen(QPen(hover ? Qt::white : k_gold, 2.2, Qt::SolidLine, Qt::RoundCap));
    if (kind == QLatin1String("close"))
    {
        p.drawLine(QPointF(9, 9), QPointF(17, 17));
        p.drawLine(QPointF(17, 9), QPointF(9, 17));
    }
    else
        p.drawLine(QPointF(8.5, 15), QPointF(17.5, 15));
    p.end();
    Save(image, QStringLiteral("window_%1_%2.png").arg(kind, state));
}

void CheckBox(const QString& name, bool checked, bool hover)
{
    QImage image = Canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 20);
    g.setColorAt(0.0, QColor(0x08, 0x06, 0x06));
    g.setColorAt(1.0, QColor(0x26, 0x1c, 0x16));
    p.setBrush(g);
    p.setPen(QPen(hover ? k_gold : QColor(0x9a, 0x6a, 0x32), 1.5));
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 3, 3);
    if (checked)
    {
        QPainterPath tick;
        tick.moveTo(5, 10);
        tick.lineTo(9, 14.5);
        tick.lineTo(16, 4.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xff, 0xb0, 0x50), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        p.setPen(QPen(QColor(0xff, 0xf0, 0xc8), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    p.end();
    Save(image, name);
}

void ScrollImages()
{
    QImage handle = Canvas(12, 40);
    QPainter p(&handle);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 12, 0);
    g.setColorAt(0.0, QColor(0xb8, 0x8a, 0x48));
    g.setColorAt(0.5, QColor(0x6a, 0x44, 0x1e));
    g.setColorAt(1.0, QColor(0x3a, 0x24, 0x10));
    p.setBrush(g);
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.drawRoundedRect(QRectF(1, 1, 10, 38), 5, 5);
    p.end();
    Save(handle, QStringLiteral("scroll_handle.png"));
}

// ---- splash, logo, icons ----

void Logo(const QString& name, int w, int h, int pixelSize)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(w / 2.0, h / 2.0), w / 2.0);
    glow.setColorAt(0.0, QColor(0xc0, 0x3a, 0x12, 120));
    glow.setColorAt(1.0, QColor(0xc0, 0x3a, 0x12, 0));
    p.fillRect(image.rect(), glow);
    Text(p, QRectF(0, 0, w, h * 0.78), QStringLiteral("MORVEK III"), g_titleFamily, pixelSize,
         QColor(0xff, 0xf2, 0xc8), QColor(0xb8, 0x6a, 0x20));
    QFont small(g_bodyFamily);
    small.setPixelSize(std::max(10, pixelSize / 4));
    small.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(small);
    p.setPen(QColor(0xd8, 0xb0, 0x78));
    p.drawText(QRectF(0, h * 0.66, w, h * 0.3), Qt::AlignCenter, QStringLiteral("THE ASHEN CROWN"));
    p.end();
    Save(image, name);
}

void Splash()
{
    QImage image = Canvas(520, 320);
    {
        QImage inner(500, 300, QImage::Format_ARGB32_Premultiplied);
        DarkStone(inner, 3, QColor(0xa0, 0x30, 0x08, 170));
        QPainter p(&inner);
        p.setRenderHint(QPainter::Antialiasing);
        Text(p, QRectF(0, 50, 500, 120), QStringLiteral("MORVEK III"), g_titleFamily, 62,
             QColor(0xff, 0xf2, 0xc8), QColor(0xb8, 0x6a, 0x20));
        QFont small(g_bodyFamily);
        small.setPixelSize(15);
        small.setLetterSpacing(QFont::AbsoluteSpacing, 5);
        p.setFont(small);
        p.setPen(QColor(0xd8, 0xb0, 0x78));
        p.drawText(QRectF(0, 160, 500, 30), Qt::AlignCenter, QStringLiteral("THE ASHEN CROWN"));
        p.setPen(QPen(k_darkGold, 1));
        p.drawLine(QPointF(140, 200), QPointF(360, 200));
        QFont tiny(g_bodyFamily);
        tiny.setPixelSize(12);
        p.setFont(tiny);
        p.setPen(QColor(0x95, 0x85, 0x6c));
        p.drawText(QRectF(0, 240, 500, 24), Qt::AlignCenter, QStringLiteral("TAVRENIK LAUNCHER"));
        p.end();
        QPainter outer(&image);
        outer.setRenderHint(QPainter::Antialiasing);
        outer.setClipPath(Rounded(QRectF(10, 10, 500, 300), 18));
        outer.drawImage(10, 10, inner);
        outer.setClipping(false);
        MetalRim(outer, QRectF(8, 8, 504, 304), 20, 5);
        Corners(outer, QRectF(8, 8, 504, 304), 12);
    }
    Save(image, QStringLiteral("splash.png"));
}

void Icon(int id, const QColor& colour, const QString& letter)
{
    QImage image = Canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(26, 22), 40);
    g.setColorAt(0.0, colour.lighter(170));
    g.setColorAt(1.0, colour.darker(300));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xe8, 0xc0, 0x7c), 3));
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    Text(p, QRectF(4, 4, 56, 56), letter, g_titleFamily, 34, QColor(0xff, 0xf2, 0xc8), QColor(0xc8, 0x80, 0x30));
    p.end();
    Save(image, QStringLiteral("icon_%1.png").arg(id));
}

// ---- slideshow pictures ----

void Slide(int index, const QColor& sky, const QColor& glow, quint32 seed)
{
    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient skyFill(0, 0, 0, 300);
    skyFill.setColorAt(0.0, sky.darker(300));
    skyFill.setColorAt(0.6, sky);
    skyFill.setColorAt(1.0, glow);
    p.fillRect(image.rect(), skyFill);
    QRandomGenerator random(seed);
    QRadialGradient sun(QPointF(120 + random.bounded(360), 140), 90);
    sun.setColorAt(0.0, glow.lighter(160));
    sun.setColorAt(1.0, QColor(glow.red(), glow.green(), glow.blue(), 0));
    p.fillRect(image.rect(), sun);
    for (int layer = 0; layer < 3; ++layer)
    {
        QPainterPath hills;
        const int base = 170 + layer * 45;
        hills.moveTo(0, 300);
        for (int x = 0; x <= 600; x += 15)
            hills.lineTo(x, base - 40 * std::sin((x + seed * 31 + layer * 90) / (60.0 + layer * 25)) -
                                int(random.bounded(10)));
        hills.lineTo(600, 300);
        hills.closeSubpath();
        p.fillPath(hills, QColor(0x10 + layer * 4, 0x0a + layer * 2, 0x08, 180 + layer * 25));
    }
    // a lone tower on the ridge
    const qreal tx = 80 + random.bounded(440);
    p.fillRect(QRectF(tx, 110, 18, 110), QColor(0x08, 0x06, 0x06));
    QPolygonF roof;
    roof << QPointF(tx - 6, 112) << QPointF(tx + 9, 82) << QPointF(tx + 24, 112);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x08, 0x06, 0x06));
    p.drawPolygon(roof);
    p.fillRect(QRectF(tx + 6, 130, 6, 8), QColor(0xff, 0xa0, 0x40));
    p.end();
    Grain(image, 4, seed);
    Save(image, QStringLiteral("slide%1.jpg").arg(index, 2, 10, QLatin1Char('0')), g_slides);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: SkinPainter <skin image folder> <slideshow folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    g_slides = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    QDir().mkpath(g_slides);
    // The skin's own faces (made by make_fonts.py) give the painted titles the
    // same letters as the style sheets.
    for (int i = 3; i < argc; ++i)
    {
        const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[i]));
        if (id >= 0 && i == 3)
            g_titleFamily = QFontDatabase::applicationFontFamilies(id).value(0);
        if (id >= 0 && i == 4)
            g_bodyFamily = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (g_titleFamily.isEmpty())
        g_titleFamily = QStringLiteral("DejaVu Serif");
    if (g_bodyFamily.isEmpty())
        g_bodyFamily = QStringLiteral("DejaVu Sans");

    MainBackground();
    ScreenPanel();
    DialogImages();
    Buttons();
    CaptionTextures();
    ProgressImages();
    Arrow(QStringLiteral("arrow_left.png"), false, false);
    Arrow(QStringLiteral("arrow_left_hover.png"), false, true);
    Arrow(QStringLiteral("arrow_right.png"), true, false);
    Arrow(QStringLiteral("arrow_right_hover.png"), true, true);
    DownArrow();
    for (const char* kind : {"close", "minimize"})
        for (const char* state : {"normal", "hover", "pressed"})
            WindowButton(QLatin1String(kind), QLatin1String(state));
    CheckBox(QStringLiteral("checkbox_unchecked.png"), false, false);
    CheckBox(QStringLiteral("checkbox_unchecked_hover.png"), false, true);
    CheckBox(QStringLiteral("checkbox_checked.png"), true, false);
    CheckBox(QStringLiteral("checkbox_checked_hover.png"), true, true);
    ScrollImages();
    Logo(QStringLiteral("logo.png"), 380, 130, 54);
    Splash();
    Icon(500, QColor(0x50, 0x40, 0x30), QStringLiteral("T"));
    Icon(501, QColor(0x9a, 0x26, 0x0a), QStringLiteral("M"));
    Icon(502, QColor(0x1a, 0x4a, 0x8a), QStringLiteral("O"));
    Icon(503, QColor(0x2a, 0x6a, 0x2a), QStringLiteral("K"));
    Slide(1, QColor(0x5a, 0x20, 0x10), QColor(0xe0, 0x70, 0x20), 1);
    Slide(2, QColor(0x20, 0x24, 0x40), QColor(0x90, 0x60, 0xa0), 2);
    Slide(3, QColor(0x30, 0x1a, 0x10), QColor(0xd0, 0x50, 0x10), 3);
    Slide(4, QColor(0x10, 0x28, 0x2a), QColor(0x60, 0xa0, 0x80), 4);
    Slide(5, QColor(0x40, 0x10, 0x14), QColor(0xf0, 0x90, 0x40), 5);
    return 0;
}
