// Blur, brighten, darken and compose for glows and shadows.
#include "ImageEffects.h"

#include <algorithm>
#include <array>

namespace
{

// One pass of the exponential blur along a line of pixels: `count` pixels,
// `step` bytes apart. Only the three colour bytes are touched.
void BlurLine(uchar* first, int count, int step, int factor)
{
    if (count <= 0)
        return;
    int accumulator[3];
    for (int c = 0; c < 3; ++c)
        accumulator[c] = first[c] << 4;
    uchar* pixel = first;
    for (int i = 1; i < count; ++i)
    {
        pixel += step;
        for (int c = 0; c < 3; ++c)
        {
            accumulator[c] += ((pixel[c] << 4) - accumulator[c]) * factor / 16;
            pixel[c] = static_cast<uchar>(accumulator[c] >> 4);
        }
    }
}

QImage MapColours(const QImage& image, const std::array<uchar, 256>& table)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
        {
            const QRgb p = line[x];
            if (p == 0)
                continue;
            line[x] = qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
        }
    }
    return result;
}

} // namespace

int BlurFactor(int8_t radius)
{
    static constexpr int k_factors[17] = {14, 10, 8, 6, 5, 5, 4, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2};
    if (radius < 1)
        return 16;
    if (radius > 17)
        return 1;
    return k_factors[radius - 1];
}

QImage BlurImage(const QImage& image, const QRect& rectangle, int8_t radius)
{
    QImage result = image.copy();
    if (result.depth() != 32)
        result = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect r = rectangle.intersected(result.rect());
    if (r.isEmpty())
        return result;
    const int factor = BlurFactor(radius);
    const int stride = static_cast<int>(result.bytesPerLine());
    uchar* bits = result.bits();
    auto at = [&](int x, int y) { return bits + y * stride + x * 4; };
    for (int x = r.left(); x <= r.right(); ++x)
        BlurLine(at(x, r.top()), r.height(), stride, factor);
    for (int y = r.top(); y <= r.bottom(); ++y)
        BlurLine(at(r.left(), y), r.width(), 4, factor);
    for (int x = r.left(); x <= r.right(); ++x)
        BlurLine(at(x, r.bottom()), r.height(), -stride, factor);
    for (int y = r.top(); y <= r.bottom(); ++y)
        BlurLine(at(r.right(), y), r.width(), -4, factor);
    return result;
}

QImage BrightenImage(const QImage& image, double factor)
{
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uchar>(std::min(static_cast<int>(i * factor), 255));
    return MapColours(image, table);
}

QImage DarkenImage(const QImage& image, double factor)
{
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uchar>(255 - std::min(static_cast<int>((255 - i) * factor), 255));
    return MapColours(image, table);
}

QImage ComposeImage(const QImage& source, const QImage& overlay, double opacity, QPainter::CompositionMode mode)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setOpacity(opacity);
    painter.setCompositionMode(mode);
    painter.drawImage(0, 0, overlay);
    painter.end();
    return result;
}

QImage GlowImage(const QImage& source, int radius, double brightness, double opacity,
                 QPainter::CompositionMode mode)
{
    return ComposeImage(
        source, BrightenImage(BlurImage(source, source.rect(), static_cast<int8_t>(radius)), brightness), opacity,
        mode);
}

QImage ShadowImage(const QImage& source, int radius, double darkness, double opacity,
                   QPainter::CompositionMode mode)
{
    return ComposeImage(
        source, DarkenImage(BlurImage(source, source.rect(), static_cast<int8_t>(radius)), darkness), opacity,
        mode);
}
