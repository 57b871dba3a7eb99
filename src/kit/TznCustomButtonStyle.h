#pragma once
// The look of one state of a TznButton: the style's colours plus a background, a glyph
// (own bitmap or a picture of an image list) and border options.

#include "kit/TznCustomStyle.h"

#include <QPixmap>
#include <QPointer>

namespace kit { class ImageList; }

enum TznThemeColor { tcNormal, tcBlue, tcGreen, tcRed, tcCream };

class TznCustomButtonStyle : public TznCustomStyle
{
    Q_OBJECT
public:
    explicit TznCustomButtonStyle(QObject *owner = nullptr);

    // Assigning a background also turns the border off.
    QPixmap Background() const { return m_background; }
    void SetBackground(const QPixmap &value);
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &value);
    bool DrawBorder() const { return m_drawBorder; }
    void SetDrawBorder(bool value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    bool ThinBorder() const { return m_thinBorder; }
    void SetThinBorder(bool value);
    TznThemeColor ThemeColor() const { return m_themeColor; }
    void SetThemeColor(TznThemeColor value);
    bool TransparentBmp() const { return m_transparentBmp; }
    void SetTransparentBmp(bool value);
    // Not owned. ImageIndex falls back to -1 when the list is cleared or lacks the index.
    kit::ImageList *Images() const;
    void SetImages(kit::ImageList *value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);

    bool HasGlyphSource() const;
    // The glyph, or the picture ImageIndex of Images; null when there is neither.
    QPixmap GlyphPicture() const;

private:
    void checkImageIndex();

    QPixmap m_background;
    QPixmap m_glyph;
    bool m_drawBorder = true;
    bool m_flat = true;
    bool m_thinBorder = true;
    TznThemeColor m_themeColor = tcNormal;
    bool m_transparentBmp = false;
    QPointer<kit::ImageList> m_images;
    int m_imageIndex = -1;
};

// The normal state's style.
class TznMainButtonStyle : public TznCustomButtonStyle
{
    Q_OBJECT
public:
    using TznCustomButtonStyle::TznCustomButtonStyle;
};

// The hot, pressed and down states' styles.
class TznButtonStyle : public TznCustomButtonStyle
{
    Q_OBJECT
public:
    using TznCustomButtonStyle::TznCustomButtonStyle;
};
