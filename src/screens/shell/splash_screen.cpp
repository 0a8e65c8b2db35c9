/*
 * Decides where a start goes after the splash. That decision runs in _goNext, which is called from
 * three places: the first frame, the version answer and the wait timer. It moves on only once the
 * first frame is drawn, no update is required, and either the version answer came or the wait ran
 * out. m_movedOn makes sure it moves on only once. On the way it reads the stored session and
 * starts a catalogue sync that is not awaited, holding its own share of the repository.
 */
#include "screens/shell/splash_screen.h"

#include "platform/platform.h"
#include "platform/startup_trace.h"
#include "screens/shell/app_frame.h"
#include "app/navigator.h"
#include "services/app_context.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"

#include <QPointer>
#include <QQuickItem>

namespace kivelo {

namespace {

// Runs on its own: the splash is usually gone before the sync ends, and a
// failed sync must not reach anyone.
QCoro::Task<> syncInBackground(std::shared_ptr<MovieRepository> repository)
{
    // Every exception is swallowed, so a failed sync ends quietly with no one awaiting it.
    try {
        co_await repository->syncMovies();
    } catch (...) {
    }
}

} // namespace

SplashScreen::SplashScreen(QObject *parent)
    : QObject(parent), m_endpoints(AppContext::current().endpoints()),
      m_repository(std::make_shared<MovieRepository>(AppContext::current().makeMovieRepository()))
{
    m_versionWait.setSingleShot(true);
    m_versionWait.setInterval(kVersionWaitMs);
    connect(&m_versionWait, &QTimer::timeout, this, [this] {
        // The wait ran out without an answer: _goNext may now move on, and a later answer no
        // longer counts.
        m_waitOver = true;
        _goNext();
    });
}

void SplashScreen::start(QQuickItem *view)
{
    if (m_started)
        return;
    m_started = true;
    _checkVersion();
    // Without a view, the first frame counts as drawn on the next turn of the event loop, after
    // start has returned.
    if (view)
        whenFirstFrameDrawn(view, this, [this] { onFirstFrame(); });
    else
        QTimer::singleShot(0, this, [this] { onFirstFrame(); });
}

void SplashScreen::onFirstFrame()
{
    if (m_firstFrame)
        return;
    traceStartup("splash-first-frame");
    m_firstFrame = true;
    emit stateChanged();
    // The wait starts at the first frame, not at start(). The 2000 ms count from when the splash
    // can be seen. If the answer is already in, there is no wait.
    if (!m_versionAnswered)
        m_versionWait.start();
    _goNext();
}

QCoro::Task<> SplashScreen::_checkVersion()
{
    QPointer<SplashScreen> self(this);
    const QString appVersion = AppVersionInfo::current().versionText();
    const AuthService service(m_endpoints);
    QString latest;
    try {
        latest = co_await service.fetchLatestVersion();
    } catch (...) {
        // No answer: the program counts as up to date.
        latest.clear();
    }
    if (!self)
        co_return;
    m_versionAnswered = true;
    // Whole texts compared as they are: any difference, older included, counts.
    if (!m_movedOn && !latest.isEmpty() && latest != appVersion) {
        m_updateRequired = true;
        m_latestVersion = latest;
        m_versionWait.stop();
    }
    emit stateChanged();
    _goNext();
}

QCoro::Task<> SplashScreen::_goNext()
{
    if (!m_firstFrame || m_updateRequired || m_movedOn)
        co_return;
    if (!m_versionAnswered && !m_waitOver)
        co_return;
    // This is set before the first co_await, so a second call during the storage read returns at
    // the check above.
    m_movedOn = true;
    m_versionWait.stop();

    QPointer<SplashScreen> self(this);
    const std::shared_ptr<MovieRepository> repository = m_repository;
    AuthStorage storage;
    const bool loggedIn = co_await storage.isLoggedIn();
    // The sync starts even if the splash is gone; its own shared_ptr keeps the repository alive.
    syncInBackground(repository);
    if (!self)
        co_return;
    Navigator::instance()->replace(loggedIn ? QStringLiteral("HomeScreen")
                                            : QStringLiteral("LoginScreen"));
}

void SplashScreen::visitOfficialWebsite()
{
    _launchExternal(m_endpoints.supportSiteUrl);
}

void SplashScreen::contactAdmin()
{
    _launchExternal(QStringLiteral("mailto:") + m_endpoints.supportEmail);
}

QCoro::Task<> SplashScreen::_launchExternal(QString address)
{
    const QUrl url(address);
    ExternalOpener &opener = ExternalOpener::current();
    // An address the platform cannot open is dropped without any message.
    if (opener.canOpen(url))
        opener.open(url);
    co_return;
}

} // namespace kivelo
