#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// A small line icon drawn from a path description, so icons scale cleanly
/// and take their colour from the theme. Icons are drawn on a 24 x 24 grid
/// scaled to the item's size.
///
/// Names: "download", "search", "system_update", "arrow_back", "check",
/// "logout", "mail", "person", "broken_image", "play", "info", "chevron_left",
/// "chevron_right", "arrow_forward", "close", "refresh", "star", "favorite",
/// "report", "more_vert", "videocam", "play_circle", "expand_more", "pause",
/// "stop_circle", "delete", "delete_sweep". An unknown name draws nothing.
class VectorIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// Line width on the 24-unit grid.
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    /// Whether the shape's closed outlines are filled as well (a filled star
    /// or heart); open strokes stay lines.
    Q_PROPERTY(bool filled READ filled WRITE setFilled NOTIFY filledChanged)

public:
    explicit VectorIcon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);
    bool filled() const { return m_filled; }
    void setFilled(bool filled);

    /// Whether `name` is one of the icons drawn here.
    static bool knows(const QString &name);

    void paint(QPainter *painter) override;

signals:
    void nameChanged();
    void colorChanged();
    void strokeWidthChanged();
    void filledChanged();

private:
    QString m_name;
    QColor m_color = Qt::white;
    qreal m_strokeWidth = 2.0;
    bool m_filled = false;
};

} // namespace kivelo
