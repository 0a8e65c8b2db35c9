/*
 * Holds the home shell's controller: the tab bar's state, the signed-in user read from auth
 * storage, the latest catalogue kept for search, and the buttons that push screens through the
 * navigator or sign out. `start` runs only once per screen; it loads the user in the background
 * and records the first drawn frame for the startup trace. Both coroutines hold the screen through
 * a QPointer and return without touching it if it is destroyed while storage answers. The static
 * helpers turn the stored user object into the header's name and avatar letter.
 */
#include "screens/home_screen.h"

#include "platform/startup_trace.h"
#include "screens/app_frame.h"
#include "screens/navigator.h"
#include "services/app_context.h"
#include "services/auth_storage.h"
#include "services/json_value_text.h"

#include <QPointer>

namespace kivelo {

// The repository is parented to this screen, so it lives exactly as long as the screen does; its
// movie repository comes from the current application context.
HomeScreen::HomeScreen(QObject *parent)
    : QObject(parent),
      m_repository(new SharedMovieRepository(
          std::make_shared<MovieRepository>(AppContext::current().makeMovieRepository()), this))
{
}

QStringList HomeScreen::tabLabels() const
{
    return {QStringLiteral("Home"),   QStringLiteral("Movies"), QStringLiteral("TV Shows"),
            QStringLiteral("Random"), QStringLiteral("Genres"), QStringLiteral("Favorites"),
            QStringLiteral("Updates")};
}

void HomeScreen::selectTab(int index)
{
    // Re-selecting the current tab returns here without a signal. An index outside 0 to kTabCount
    // - 1 is dropped silently.
    if (index < 0 || index >= kTabCount || index == m_selectedTab)
        return;
    m_selectedTab = index;
    emit selectedTabChanged();
}

void HomeScreen::start(QQuickItem *view)
{
    // QML may call this each time the view is shown; the user load and the trace hook must run
    // only on the first call.
    if (m_started)
        return;
    m_started = true;
    // The call returns at the coroutine's first suspension; the user arrives later through
    // userChanged.
    _loadUser();
    if (view)
        whenFirstFrameDrawn(view, this, [] { traceStartup("home-first-frame"); });
}

QCoro::Task<> HomeScreen::_loadUser()
{
    QPointer<HomeScreen> self(this);
    AuthStorage storage;
    std::optional<QJsonObject> user = co_await storage.getUser();
    // The await can outlast the screen, and a destroyed screen must not be written to.
    if (!self)
        co_return;
    m_user = std::move(user);
    emit userChanged();
}

void HomeScreen::storeLatestCatalogue(MovieListModel *movies)
{
    if (!movies)
        return;
    // The list is copied so that a later search can be opened with the titles last shown, even if
    // the model changes or goes away.
    m_latestCatalogue = movies->movies();
    emit latestCatalogueChanged();
}

void HomeScreen::openDetail(MovieListModel *movies, int row)
{
    // Any invalid row or a null model does nothing. For example, row 5 of a five-row model is
    // rejected.
    if (!movies || row < 0 || row >= movies->rowCount())
        return;
    _openDetail(movies->movies().at(row));
}

void HomeScreen::_openDetail(const Movie &movie)
{
    // Stands in for the detail page until it exists.
    Navigator::instance()->push(QStringLiteral("PlaceholderScreen"),
                                {{QStringLiteral("title"), movie.name}});
}

void HomeScreen::openSearch()
{
    _openSearch(m_latestCatalogue);
}

void HomeScreen::_openSearch(const QList<Movie> &movies)
{
    // Stands in for the search screen until it exists; it will take `movies`
    // and the repository's remote service.
    Q_UNUSED(movies);
    Navigator::instance()->push(QStringLiteral("PlaceholderScreen"),
                                {{QStringLiteral("title"), QStringLiteral("Search")}});
}

void HomeScreen::openDownloads()
{
    // Stands in for the downloads screen until it exists.
    Navigator::instance()->push(QStringLiteral("PlaceholderScreen"),
                                {{QStringLiteral("title"), QStringLiteral("Downloads")}});
}

void HomeScreen::logout()
{
    _logout();
}

QCoro::Task<> HomeScreen::_logout()
{
    QPointer<HomeScreen> self(this);
    AuthStorage storage;
    co_await storage.clearSession();
    // Signing out after the screen is gone must not navigate.
    if (!self)
        co_return;
    // The whole stack goes, so no way back leads into the shell.
    Navigator::instance()->replaceAll(QStringLiteral("LoginScreen"));
}

QString HomeScreen::displayNameOf(const std::optional<QJsonObject> &user)
{
    if (!user)
        return QStringLiteral("User");
    for (const char *key : {"username", "email"}) {
        const QJsonValue value = user->value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            return jsonValueText(value);
    }
    return QStringLiteral("User");
}

QString HomeScreen::initialOf(const QString &displayName)
{
    // "U" goes with the "User" fallback that displayNameOf gives, so an empty name still has a
    // letter.
    if (displayName.isEmpty())
        return QStringLiteral("U");
    // One whole character, also when it lies outside the basic plane.
    const int length = displayName.size() > 1 && displayName.at(0).isHighSurrogate() &&
                               displayName.at(1).isLowSurrogate()
                           ? 2
                           : 1;
    // "émile" gives "É". A name that starts with a surrogate pair keeps both code units, so the
    // character is not split in half.
    return displayName.left(length).toUpper();
}

} // namespace kivelo
