/*
 * Paints three quarters of a ring in one colour, centred on the square of the item's shorter side;
 * both setters skip an unchanged value, else signal and repaint.
 */
#include "widgets/progress_ring.h"

#include <QPainter>
#include <QPen>

namespace kivelo {

ProgressRing::ProgressRing(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(40, 40);
}

void ProgressRing::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void ProgressRing::setStrokeWidth(qreal width)
{
    if (qFuzzyCompare(m_strokeWidth, width))
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    update();
}

void ProgressRing::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    // Nothing to draw when the stroke is as thick as the side.
    if (side <= m_strokeWidth)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_strokeWidth / 2;
    // Inset by half the stroke so the pen stays inside: 40 x 40 with a stroke of 4 gives a ring 36
    // wide at (2, 2).
    const QRectF ring((width() - side) / 2 + inset, (height() - side) / 2 + inset,
                      side - m_strokeWidth, side - m_strokeWidth);
    painter->setPen(QPen(m_color, m_strokeWidth, Qt::SolidLine, Qt::RoundCap));
    // Angles in 1/16 degree: a 270-degree arc starting at twelve o'clock.
    painter->drawArc(ring, 90 * 16, -270 * 16);
}

} // namespace kivelo
