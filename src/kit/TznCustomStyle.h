#pragma once
// A look: colours, a font, and a lightening percentage that derives the fill colour
// from the base colour. Every change that alters a value fires OnChange.

#include <QColor>
#include <QFont>
#include <QObject>

enum TznStyleValue {
    svBorderColor = 0x01,
    svColor = 0x02,
    svFont = 0x04,
    svLightToColor = 0x08,
    svTextColor = 0x10,
};
using TznAssignedValues = int; // a set of TznStyleValue bits

class TznCustomStyle : public QObject
{
    Q_OBJECT
public:
    explicit TznCustomStyle(QObject *owner = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(const QColor &value);
    QFont Font() const { return m_font; }
    void SetFont(const QFont &value);
    // The font's colour (the caption is drawn in it).
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &value);
    int LightToColor() const { return m_lightToColor; }
    void SetLightToColor(int value);
    QColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(const QColor &value);
    QColor TextColor() const { return m_textColor; }
    void SetTextColor(const QColor &value);

    // Color itself when LightToColor is 0 or less, else Color lightened by LightToColor.
    QColor ResultColor() const;

    TznAssignedValues AssignedValues() const { return m_assigned; }
    // Values set as defaults by an owner are not counted as assigned.
    void ResetAssignedValues() { m_assigned = 0; }

    // The default font of every style: the system's sans at 9 points.
    static QFont DefaultFont();

Q_SIGNALS:
    void OnChange();
    void FontChanged();

protected:
    virtual void Changed();
    void markAssigned(TznStyleValue value) { m_assigned |= value; }

private:
    QColor m_color;
    QFont m_font;
    QColor m_fontColor;
    int m_lightToColor = 0;
    QColor m_borderColor;
    QColor m_textColor;
    TznAssignedValues m_assigned = 0;
};
