/*
 * Draws the icon in code, afresh at each size rather than shrunk from one picture, so that small
 * icons keep smooth edges and Qt can pick a near size.
 */
#include "app/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace {

// The SVG's drawing on a 64-unit square, scaled to `size` pixels.
QPixmap Picture(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined; this clears the corners that the rounded square
    // leaves uncovered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lets the drawing below keep its 64-unit coordinates: at 16 pixels the factor is 0.25, and
    // the circle's radius of 24 becomes 6.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(0, 0, 64, 64), 8, 8);
    QRadialGradient lit(QPointF(32, 32), 24);
    lit.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    lit.setColorAt(0.25, QColor(0x30, 0x30, 0xff));
    lit.setColorAt(1.0, QColor(0x00, 0x00, 0x40));
    painter.setBrush(lit);
    painter.drawEllipse(QPointF(32, 32), 24, 24);
    return pixmap;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addPixmap(Picture(size));
    return icon;
}
