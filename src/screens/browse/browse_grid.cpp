/*
 * Sizes the tiles of the browse grids. A width table gives each grid its greatest tile width,
 * columnCount fits the most columns that keep tiles within it, and tileWidth spreads the row
 * across those columns.
 */
#include "screens/browse/browse_grid.h"

#include <algorithm>
#include <cmath>

namespace kivelo {

qreal BrowseGrid::genreTileMaxWidth(qreal available)
{
    // Thresholds are checked from the widest down; below 700 the tiles may be wider, so a narrow
    // window still shows fewer but larger tiles.
    if (available >= 1200)
        return 260;
    if (available >= 900)
        return 240;
    if (available >= 700)
        return 220;
    return 320;
}

qreal BrowseGrid::categoryTileMaxWidth(qreal available)
{
    if (available >= 1200)
        return 190;
    if (available >= 900)
        return 180;
    if (available >= 700)
        return 170;
    return 210;
}

int BrowseGrid::columnCount(qreal available, qreal maxTileWidth, qreal spacing)
{
    // Written with negation so that NaN, zero or negative inputs all give one column.
    if (!(available > 0) || !(maxTileWidth > 0))
        return 1;
    // The last column's spacing is not needed: a row of n tiles takes
    // n * width + (n - 1) * spacing.
    const qreal columns = std::ceil((available + spacing) / (maxTileWidth + spacing) - 1e-9);
    // The cap keeps the int conversion in range. Example: 1000 wide, greatest 240, spacing 16
    // gives 1016/256 = 3.97, so 4 columns. The epsilon keeps an exact fit such as 496/240/16
    // (512/256 = 2) at 2 instead of 3.
    return std::max(1, int(std::min<qreal>(columns, 10000)));
}

qreal BrowseGrid::tileWidth(qreal available, int columns, qreal spacing)
{
    columns = std::max(1, columns);
    // Continuing the example, (1000 − 3·16)/4 = 238. The result is clamped at 0 when the spacing
    // alone exceeds the width.
    return std::max<qreal>(0, (available - spacing * (columns - 1)) / columns);
}

} // namespace kivelo
