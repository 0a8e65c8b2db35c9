/*
 * Holds the signed-in shell's state for QML: the selected tab, the stored user, and the catalogue
 * the pages last reported. The constructor wraps a fresh movie repository from the app context in
 * a SharedMovieRepository that this object owns. Through that wrapper the pages report their
 * catalogue and ask to open a title. start() runs once: it loads the user in the background and
 * records when the shell is first drawn. Navigation goes through the Navigator singleton: search,
 * downloads, and after logout the login screen.
 */
#include "screens/shell/home_screen.h"

#include "app/movie_list_handle.h"
#include "app/navigator.h"
#include "app/title_opener.h"
#include "models/text_form.h"
#include "platform/startup_trace.h"
#include "screens/shell/app_frame.h"
#include "services/app_context.h"
#include "services/auth_storage.h"

#include <QPointer>

namespace kivelo {

HomeScreen::HomeScreen(QObject *parent)
    : QObject(parent),
      m_repository(new SharedMovieRepository(
          std::make_shared<MovieRepository>(AppContext::current().makeMovieRepository()), this))
{
    // The pages' two hooks: the catalogue they loaded, kept for the search
    // screen, and the title the user chose.
    connect(m_repository, &SharedMovieRepository::catalogueReported, this,
            [this](const QList<Movie> &movies) {
                // Each report replaces the whole list; latestCatalogueCount follows through the
                // same signal.
                m_latestCatalogue = movies;
                emit latestCatalogueChanged();
            });
    connect(m_repository, &SharedMovieRepository::openTitleRequested, this,
            [this](const Movie &movie) { _openDetail(movie); });
}

QStringList HomeScreen::tabLabels() const
{
    return {tr("Home"),   tr("Movies"),    tr("TV Shows"), tr("Random"),
            tr("Genres"), tr("Favorites"), tr("Updates")};
}

void HomeScreen::selectTab(int index)
{
    // Example: with kTabCount 7, selectTab(7) or selectTab(-1) is dropped. Writing the current
    // index again emits nothing, so QML bindings that write the value back do not loop.
    if (index < 0 || index >= kTabCount || index == m_selectedTab)
        return;
    m_selectedTab = index;
    emit selectedTabChanged();
}

void HomeScreen::start(QQuickItem *view)
{
    // Only the first call loads the user and sets the frame watch; any later call does nothing,
    // whatever its view.
    if (m_started)
        return;
    m_started = true;
    // The returned task is not awaited: the read goes on by itself and announces its result
    // through userChanged.
    _loadUser();
    if (view)
        whenFirstFrameDrawn(view, this, [] { traceStartup("home-first-frame"); });
}

QCoro::Task<> HomeScreen::_loadUser()
{
    QPointer<HomeScreen> self(this);
    AuthStorage storage;
    std::optional<nlohmann::json> user = co_await storage.getUser();
    // The screen may be destroyed while storage is read; the guard keeps the code from writing to
    // a deleted object.
    if (!self)
        co_return;
    // An empty result also replaces the old user, so displayName falls back to "User".
    m_user = std::move(user);
    emit userChanged();
}

void HomeScreen::_openDetail(const Movie &movie)
{
    openTitleOnTop(movie);
}

void HomeScreen::openSearch()
{
    _openSearch(m_latestCatalogue);
}

void HomeScreen::_openSearch(const QList<Movie> &movies)
{
    Navigator::instance()->push(
        QStringLiteral("SearchScreen"),
        {{QStringLiteral("movies"), QVariant::fromValue(MovieListHandle::make(movies))}});
}

void HomeScreen::openDownloads()
{
    Navigator::instance()->push(QStringLiteral("DownloadScreen"));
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
    if (!self)
        co_return;
    // The whole stack goes, so no way back leads into the shell.
    Navigator::instance()->replaceAll(QStringLiteral("LoginScreen"));
}

QString HomeScreen::displayNameOf(const std::optional<nlohmann::json> &user)
{
    if (!user || !user->is_object())
        return tr("User");
    // "username" wins over "email". Example: {"username": null, "email": "a@b"} skips the null
    // member and gives "a@b".
    for (const char *key : {"username", "email"}) {
        const auto value = user->find(key);
        if (value != user->end() && !value->is_null())
            return textForm(*value);
    }
    return tr("User");
}

QString HomeScreen::initialOf(const QString &displayName)
{
    if (displayName.isEmpty())
        return QStringLiteral("U");
    // One whole character, also when it lies outside the basic plane.
    const int length = displayName.size() > 1 && displayName.at(0).isHighSurrogate() &&
                               displayName.at(1).isLowSurrogate()
                           ? 2
                           : 1;
    return displayName.left(length).toUpper();
}

} // namespace kivelo
