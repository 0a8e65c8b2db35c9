#pragma once

#include "models/movie.h"
#include "app/navigator.h"

namespace kivelo {

/// Opens a title chosen on a screen stacked over the home shell (a category
/// grid, the search results) on top of that screen: its detail page.
inline void openTitleOnTop(const Movie &movie)
{
    Navigator::instance()->push(QStringLiteral("DetailScreen"),
                                {{QStringLiteral("movie"), QVariant::fromValue(movie)}});
}

} // namespace kivelo
