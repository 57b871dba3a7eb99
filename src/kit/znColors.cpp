#include "kit/znColors.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

QColor LightenColor(const QColor &aColor, int aPercent)
{
    if (aPercent > 100)
        aPercent = 100;
    auto channel = [aPercent](int c) {
        // (255 - c) * p / 100 is exact in double at the halves, so nearbyint rounds them to even.
        const double moved = std::nearbyint(double((255 - c) * aPercent) / 100.0);
        return std::clamp(c + int(moved), 0, 255);
    };
    const QColor rgb = aColor.toRgb();
    return QColor(channel(rgb.red()), channel(rgb.green()), channel(rgb.blue()));
}

QColor ContrastTextColor(const QColor &aRGB)
{
    const QColor rgb = aRGB.toRgb();
    if (rgb.red() + rgb.green() + rgb.blue() <= 420)
        return QColor(255, 255, 255);
    return QColor(82, 82, 82);
}

int MedirLarguraTexto(const QString &aText, const QFont &aFont)
{
    return QFontMetrics(aFont).horizontalAdvance(aText);
}

QColor ColorFromTColor(int aColor)
{
    return QColor(aColor & 0xFF, (aColor >> 8) & 0xFF, (aColor >> 16) & 0xFF);
}

namespace kit {
namespace {
QColor paletteColor(QPalette::ColorRole role)
{
    // Plain RGB, so that colours compare equal whatever colour model the palette stores them in.
    return QColor(QGuiApplication::palette().color(QPalette::Active, role).rgb());
}
} // namespace

QColor clBtnFace() { return paletteColor(QPalette::Button); }
QColor clBtnShadow() { return paletteColor(QPalette::Dark); }
QColor clBtnHighlight() { return paletteColor(QPalette::Light); }
QColor clBtnText() { return paletteColor(QPalette::ButtonText); }
QColor clHighlight() { return paletteColor(QPalette::Highlight); }
QColor clWindow() { return paletteColor(QPalette::Base); }
QColor clWindowText() { return paletteColor(QPalette::WindowText); }
} // namespace kit
