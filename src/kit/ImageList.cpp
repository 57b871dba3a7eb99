/*
 * Fits each non-null picture to one common size as it is added and serves it by the index Add
 * returned.
 */
#include "kit/ImageList.h"

#include <QPainter>

namespace kit {

ImageList::ImageList(QSize size, QObject *parent)
    : QObject(parent), m_size(size)
{
}

int ImageList::Add(const QPixmap &picture)
{
    // A null picture is kept as it is and still takes an index.
    if (picture.size() == m_size || picture.isNull()) {
        m_images.append(picture);
    } else {
        // Every picture of a list has the list's size: scaled to fit, centred.
        const QPixmap fitted = picture.width() > m_size.width() || picture.height() > m_size.height()
                                   ? picture.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                   : picture;
        QPixmap canvas(m_size);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        // In a 16x16 list a 32x16 picture becomes 16x8, drawn at (0, 4); a smaller one is centred
        // but not enlarged.
        p.drawPixmap((m_size.width() - fitted.width()) / 2, (m_size.height() - fitted.height()) / 2, fitted);
        // Painting has to end before the canvas is copied into the list.
        p.end();
        m_images.append(canvas);
    }
    Q_EMIT Changed();
    return int(m_images.size()) - 1;
}

void ImageList::Clear()
{
    // Indexes given out earlier yield a null pixmap until new pictures take them.
    m_images.clear();
    Q_EMIT Changed();
}

QPixmap ImageList::Picture(int anIndex) const
{
    if (anIndex < 0 || anIndex >= m_images.size())
        return QPixmap();
    return m_images.at(anIndex);
}

} // namespace kit
