#include "kit/ImageList.h"

namespace kit {

ImageList::ImageList(QSize size, QObject *parent)
    : QObject(parent), m_size(size)
{
}

int ImageList::Add(const QPixmap &picture)
{
    m_images.append(picture.size() == m_size || picture.isNull()
                        ? picture
                        : picture.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Q_EMIT Changed();
    return int(m_images.size()) - 1;
}

void ImageList::Clear()
{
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
