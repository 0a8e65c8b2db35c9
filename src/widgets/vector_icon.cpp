/*
 * Draws a named line icon in a Qt Quick item, using the path that iconPath gives for the name.
 * Each setter stores a changed value, emits its signal and schedules a repaint; setting an equal
 * value does nothing. paint centres the largest square that fits in the item and scales the
 * 24-unit grid to it.
 */
#include "widgets/vector_icon.h"

#include "widgets/icon_paths.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace kivelo {

VectorIcon::VectorIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // 24 x 24 matches the grid, so by default the icon is drawn at scale 1.
    setImplicitSize(24, 24);
}

bool VectorIcon::knows(const QString &name)
{
    // An unknown name gives an empty path, the same test paint uses to draw nothing.
    return !iconPath(name).isEmpty();
}

void VectorIcon::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    update();
}

void VectorIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void VectorIcon::setStrokeWidth(qreal width)
{
    if (qFuzzyCompare(m_strokeWidth, width))
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    update();
}

void VectorIcon::setFilled(bool filled)
{
    if (m_filled == filled)
        return;
    m_filled = filled;
    emit filledChanged();
    update();
}

void VectorIcon::paint(QPainter *painter)
{
    const QPainterPath path = iconPath(m_name);
    if (path.isEmpty())
        return;
    // Example: a 48 x 32 item gives side 32, a shift of (8, 0) and a scale of 32/24, about 1.33.
    // The pen is set after the scale, so the stroke width is in grid units.
    const qreal side = std::min(width(), height());
    if (side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(side / 24.0, side / 24.0);
    QPen pen(m_color, m_strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(m_filled ? QBrush(m_color) : QBrush(Qt::NoBrush));
    painter->drawPath(path);
}

} // namespace kivelo
