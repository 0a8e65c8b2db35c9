#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// How the browse grids size their tiles: each grid has a greatest tile
/// width for the width it is given, fits as many columns as that width
/// allows (a partly filled column counts) and widens the tiles to fill the
/// row, so no tile exceeds the greatest width.
class BrowseGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BrowseGrid(QObject *parent = nullptr) : QObject(parent) {}

    /// The genres page: 260 from 1200 up, 240 from 900, 220 from 700, and
    /// wider tiles (320) on narrow windows below that.
    Q_INVOKABLE static qreal genreTileMaxWidth(qreal available);
    /// The category grid: 190 from 1200 up, 180 from 900, 170 from 700, 210 below.
    Q_INVOKABLE static qreal categoryTileMaxWidth(qreal available);
    /// Columns of tiles at most `maxTileWidth` wide across `available`, with
    /// `spacing` between neighbours: at least one.
    Q_INVOKABLE static int columnCount(qreal available, qreal maxTileWidth, qreal spacing);
    /// The width of each of `columns` tiles filling `available`.
    Q_INVOKABLE static qreal tileWidth(qreal available, int columns, qreal spacing);
};

} // namespace kivelo
