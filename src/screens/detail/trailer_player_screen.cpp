#include "screens/detail/trailer_player_screen.h"

#include "platform/platform.h"
#include "screens/detail/detail_rules.h"
#include "services/app_context.h"

namespace kivelo {

TrailerPlayerScreen::TrailerPlayerScreen(QObject *parent) : QObject(parent) {}

void TrailerPlayerScreen::setTrailerId(const QString &trailerId)
{
    if (m_trailerId == trailerId)
        return;
    m_trailerId = trailerId;
    emit trailerIdChanged();
}

void TrailerPlayerScreen::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

QUrl TrailerPlayerScreen::trailerUrl() const
{
    return detail_rules::trailerUrl(AppContext::current().endpoints().trailerWatchBase,
                                    m_trailerId);
}

void TrailerPlayerScreen::openTrailer()
{
    // Called from QML: nothing may escape into the engine, and whether the
    // browser opened is not shown.
    try {
        ExternalOpener::current().open(trailerUrl());
    } catch (...) {
    }
}

} // namespace kivelo
