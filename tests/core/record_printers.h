/*
 * Gives failing GoogleTest comparisons on these records a readable form. GoogleTest finds each
 * PrintTo by argument-dependent lookup in namespace kivelo. printGadget lists the gadget's own
 * Q_PROPERTY values as name=value inside braces after the class name.
 */
#pragma once

// Readable GoogleTest output for the catalogue records.

#include "models/cast_member.h"
#include "models/movie.h"
#include "models/tv_episode.h"
#include "models/tv_season.h"

#include <QMetaProperty>
#include <ostream>

namespace kivelo {

template <typename Gadget> void printGadget(const Gadget &gadget, std::ostream *out)
{
    const QMetaObject &meta = Gadget::staticMetaObject;
    *out << meta.className() << '{';
    // Starting at propertyOffset skips properties inherited from base classes; a separator goes
    // before every entry but the first.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        *out << (i > meta.propertyOffset() ? ", " : "") << property.name() << '='
             << property.readOnGadget(&gadget).toString().toStdString();
    }
    *out << '}';
}

inline void PrintTo(const Movie &value, std::ostream *out)
{
    printGadget(value, out);
}
inline void PrintTo(const CastMember &value, std::ostream *out)
{
    printGadget(value, out);
}
inline void PrintTo(const TvSeason &value, std::ostream *out)
{
    printGadget(value, out);
}
inline void PrintTo(const TvEpisode &value, std::ostream *out)
{
    printGadget(value, out);
}

} // namespace kivelo
