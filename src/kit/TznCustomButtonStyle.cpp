/*
 * Holds the drawing choices for one button state and announces changes through Changed(), which
 * fires OnChange. The setters for the flags, the theme colour, the image list and the index stay
 * silent when given the value they already hold; SetBackground and SetGlyph announce every call,
 * as pixmaps are not compared. GlyphPicture takes the style's own glyph first and falls back to
 * the image list, whose index checkImageIndex tests against the list's count.
 */
#include "kit/TznCustomButtonStyle.h"

#include "kit/ImageList.h"
#include "kit/znColors.h"

TznCustomButtonStyle::TznCustomButtonStyle(QObject *owner)
    : TznCustomStyle(owner)
{
    // The button styles' own defaults, not counted as assigned values.
    SetColor(ColorFromTColor(14803425));
    SetBorderColor(kit::clBtnShadow());
    // The setters above mark their values as assigned, so the marks are cleared last.
    ResetAssignedValues();
}

void TznCustomButtonStyle::SetBackground(const QPixmap &value)
{
    m_background = value;
    if (!value.isNull())
        m_drawBorder = false;
    Changed();
}

void TznCustomButtonStyle::SetGlyph(const QPixmap &value)
{
    m_glyph = value;
    Changed();
}

void TznCustomButtonStyle::SetDrawBorder(bool value)
{
    if (value == m_drawBorder)
        return;
    m_drawBorder = value;
    Changed();
}

void TznCustomButtonStyle::SetFlat(bool value)
{
    if (value == m_flat)
        return;
    m_flat = value;
    Changed();
}

void TznCustomButtonStyle::SetThinBorder(bool value)
{
    if (value == m_thinBorder)
        return;
    m_thinBorder = value;
    Changed();
}

void TznCustomButtonStyle::SetThemeColor(TznThemeColor value)
{
    if (value == m_themeColor)
        return;
    m_themeColor = value;
    Changed();
}

void TznCustomButtonStyle::SetTransparentBmp(bool value)
{
    if (value == m_transparentBmp)
        return;
    m_transparentBmp = value;
    Changed();
}

kit::ImageList *TznCustomButtonStyle::Images() const
{
    return m_images;
}

void TznCustomButtonStyle::SetImages(kit::ImageList *value)
{
    if (value == m_images)
        return;
    // Otherwise the old list would go on triggering Changed() here.
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = value;
    if (m_images)
        connect(m_images, &kit::ImageList::Changed, this, [this] { checkImageIndex(); Changed(); });
    checkImageIndex();
    Changed();
}

void TznCustomButtonStyle::SetImageIndex(int value)
{
    if (value == m_imageIndex)
        return;
    m_imageIndex = value;
    // Without a list the index is kept as given, so it may be set before the list; SetImages
    // checks it then. With a list of 3 pictures, index 3 becomes -1.
    if (m_images)
        checkImageIndex();
    Changed();
}

void TznCustomButtonStyle::checkImageIndex()
{
    if (!m_images || m_imageIndex >= m_images->Count())
        m_imageIndex = -1;
}

bool TznCustomButtonStyle::HasGlyphSource() const
{
    return !m_glyph.isNull() || m_images;
}

QPixmap TznCustomButtonStyle::GlyphPicture() const
{
    if (!m_glyph.isNull())
        return m_glyph;
    if (m_images && m_imageIndex >= 0)
        return m_images->Picture(m_imageIndex);
    return QPixmap();
}
