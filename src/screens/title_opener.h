#pragma once

#include "models/movie.h"
#include "screens/navigator.h"

namespace kivelo {

/// Opens a title chosen on a screen stacked over the home shell (a category
/// grid, the search results) on top of that screen. For now the title's page
/// is a plain screen with its name and a way back.
inline void openTitleOnTop(const Movie &movie)
{
    Navigator::instance()->push(QStringLiteral("PlaceholderScreen"),
                                {{QStringLiteral("title"), movie.name}});
}

} // namespace kivelo
