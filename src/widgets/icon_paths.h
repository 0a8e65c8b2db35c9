#pragma once

#include <QPainterPath>
#include <QString>

namespace kivelo {

/// The outline of the icon called `name` on a 24 x 24 grid; an empty path for
/// a name that is not one of ours.
QPainterPath iconPath(const QString &name);

} // namespace kivelo
