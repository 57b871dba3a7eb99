/*
 * Paints a padlock on a transparent pixmap, with every coordinate a fraction of the requested size
 * so that the drawing scales.
 */
#include "app/ui/LockPicture.h"

#include <QPainter>
#include <QPainterPath>

QPixmap LockPicture(int aSize)
{
    const qreal dpr = 2.0;
    // Twice the pixels for sharpness: a size of 48 gives 96 by 96 pixels, still painted in 48
    // units because the ratio is set before the painter opens.
    QPixmap pm(QSize(aSize, aSize) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = aSize;

    // Shackle.
    QPen shackle(QColor(120, 120, 120), s * 0.10);
    shackle.setCapStyle(Qt::FlatCap);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(s * 0.30, s * 0.48);
    arc.lineTo(s * 0.30, s * 0.32);
    // Starts at the left leg's top and sweeps clockwise over to the right one.
    arc.arcTo(QRectF(s * 0.30, s * 0.12, s * 0.40, s * 0.40), 180, -180);
    arc.lineTo(s * 0.70, s * 0.48);
    p.drawPath(arc);

    // Body with a keyhole.
    QLinearGradient body(0, s * 0.45, 0, s * 0.92);
    body.setColorAt(0, QColor(241, 196, 72));
    body.setColorAt(1, QColor(206, 150, 30));
    p.setPen(QPen(QColor(160, 112, 16), s * 0.03));
    p.setBrush(body);
    // Covers the shackle's ends, which reach 0.48 while the body begins at 0.45.
    p.drawRoundedRect(QRectF(s * 0.18, s * 0.45, s * 0.64, s * 0.47), s * 0.07, s * 0.07);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 10));
    p.drawEllipse(QPointF(s * 0.5, s * 0.63), s * 0.06, s * 0.06);
    p.drawRect(QRectF(s * 0.475, s * 0.65, s * 0.05, s * 0.13));
    return pm;
}
