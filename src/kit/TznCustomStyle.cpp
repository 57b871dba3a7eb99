/*
 * Stores the base look and reports changes to it. A setter first marks its value as assigned, then
 * returns if nothing differs, else stores the value and calls the virtual Changed(), which emits
 * OnChange. Marking comes first so that assigning the value already held still counts in
 * AssignedValues. A new font or font colour emits FontChanged before OnChange.
 */
#include "kit/TznCustomStyle.h"

#include "kit/znColors.h"

#include <QGuiApplication>

TznCustomStyle::TznCustomStyle(QObject *owner)
    : QObject(owner),
      m_color(kit::clBtnFace()),
      m_font(DefaultFont()),
      m_fontColor(kit::clWindowText()),
      m_borderColor(kit::clBtnShadow()),
      m_textColor(kit::clWindowText())
{
}

QFont TznCustomStyle::DefaultFont()
{
    // Starting from the application font keeps its family and fixes only the size.
    QFont font = QGuiApplication::font();
    font.setPointSize(9);
    return font;
}

void TznCustomStyle::SetColor(const QColor &value)
{
    markAssigned(svColor);
    if (value == m_color)
        return;
    m_color = value;
    Changed();
}

void TznCustomStyle::SetFont(const QFont &value)
{
    markAssigned(svFont);
    if (value == m_font)
        return;
    m_font = value;
    Q_EMIT FontChanged();
    Changed();
}

void TznCustomStyle::SetFontColor(const QColor &value)
{
    // The font and its colour share the svFont bit.
    markAssigned(svFont);
    if (value == m_fontColor)
        return;
    m_fontColor = value;
    Q_EMIT FontChanged();
    Changed();
}

void TznCustomStyle::SetLightToColor(int value)
{
    markAssigned(svLightToColor);
    if (value == m_lightToColor)
        return;
    m_lightToColor = value;
    Changed();
}

void TznCustomStyle::SetBorderColor(const QColor &value)
{
    markAssigned(svBorderColor);
    if (value == m_borderColor)
        return;
    m_borderColor = value;
    Changed();
}

void TznCustomStyle::SetTextColor(const QColor &value)
{
    markAssigned(svTextColor);
    if (value == m_textColor)
        return;
    m_textColor = value;
    Changed();
}

QColor TznCustomStyle::ResultColor() const
{
    if (m_lightToColor <= 0)
        return m_color;
    return LightenColor(m_color, m_lightToColor);
}

void TznCustomStyle::Changed()
{
    Q_EMIT OnChange();
}
