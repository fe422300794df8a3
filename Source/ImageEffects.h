// Image operations behind the glow and drop shadow of button captions and
// label texts: a four-pass exponential blur, brightening, darkening and
// composition. Every operation returns a new image.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>

// The blur factor for a radius: 16 (no blur) below 1, 1 above 17, else a table.
int BlurFactor(int8_t radius);

QImage BlurImage(const QImage& image, const QRect& rectangle, int8_t radius);
QImage BrightenImage(const QImage& image, double factor);
QImage DarkenImage(const QImage& image, double factor);
QImage ComposeImage(const QImage& source, const QImage& overlay, double opacity, QPainter::CompositionMode mode);
QImage GlowImage(const QImage& source, int radius, double brightness, double opacity,
                 QPainter::CompositionMode mode);
QImage ShadowImage(const QImage& source, int radius, double darkness, double opacity,
                   QPainter::CompositionMode mode);
