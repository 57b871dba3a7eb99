#pragma once
// A list of same-sized pictures addressed by index (toolbar, status and calendar icons).

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QVector>

namespace kit {

class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QSize size = QSize(16, 16), QObject *parent = nullptr);

    QSize Size() const { return m_size; }
    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }
    int Count() const { return int(m_images.size()); }

    int Add(const QPixmap &picture);
    void Clear();
    // The picture at anIndex, or a null pixmap when there is none.
    QPixmap Picture(int anIndex) const;

Q_SIGNALS:
    void Changed();

private:
    QSize m_size;
    QVector<QPixmap> m_images;
};

} // namespace kit
