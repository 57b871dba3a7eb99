#pragma once
// The kit's colour routines: lightening, contrast text colour, text width, and the
// platform's named system colours taken from the application palette.

#include <QColor>
#include <QString>

class QFont;

// A colour moved towards white by aPercent (above 100 counts as 100); each channel c
// becomes c + round((255 - c) * aPercent / 100), halves to even.
QColor LightenColor(const QColor &aColor, int aPercent);

// White text over a colour whose R + G + B is at most 420, else dark grey RGB(82, 82, 82).
QColor ContrastTextColor(const QColor &aRGB);

// Width in pixels of aText drawn in aFont.
int MedirLarguraTexto(const QString &aText, const QFont &aFont);

// A colour given as the platform's packed number (0x00BBGGRR), e.g. 10188068.
QColor ColorFromTColor(int aColor);

// The platform's system colours, read from the application palette so that they follow
// the desktop theme.
namespace kit {
QColor clBtnFace();
QColor clBtnShadow();
QColor clBtnHighlight();
QColor clBtnText();
QColor clHighlight();
QColor clWindow();
QColor clWindowText();
inline QColor clRed() { return QColor(255, 0, 0); }
inline QColor clWhite() { return QColor(255, 255, 255); }
} // namespace kit
