#pragma once

#include "services/endpoints.h"
#include "services/movie_repository.h"

#include <QObject>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcorotask.h>

namespace kivelo {

/// The first screen of every start: asks the account server for the newest
/// version and then either stops on the update view or moves on, once, to the
/// home shell (a remembered session) or the sign-in screen, starting a
/// catalogue sync on the way.
///
/// The decision waits for the version answer, at most `kVersionWaitMs` after
/// the first frame: an answer that came in time and names another version
/// keeps the splash on the update view; a later answer has no effect.
class SplashScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SplashScreenController)
    Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY stateChanged)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY stateChanged)
    Q_PROPERTY(bool firstFrameDrawn READ firstFrameDrawn NOTIFY stateChanged)

public:
    static constexpr int kVersionWaitMs = 2000;

    explicit SplashScreen(QObject *parent = nullptr);

    bool updateRequired() const { return m_updateRequired; }
    QString latestVersion() const { return m_latestVersion; }
    bool firstFrameDrawn() const { return m_firstFrame; }

    /// Starts the version check and, once `view`'s first frame has been
    /// drawn, the decision. Only the first call counts.
    Q_INVOKABLE void start(QQuickItem *view);

    /// The update view's buttons: the support site and a mail to the admin.
    Q_INVOKABLE void visitOfficialWebsite();
    Q_INVOKABLE void contactAdmin();

    /// The first frame has been drawn (called by `start`'s frame watch).
    void onFirstFrame();

signals:
    void stateChanged();

private:
    QCoro::Task<> _checkVersion();
    QCoro::Task<> _goNext();
    static QCoro::Task<> _launchExternal(QString address);

    Endpoints m_endpoints;
    std::shared_ptr<MovieRepository> m_repository;
    QTimer m_versionWait;
    bool m_started = false;
    bool m_firstFrame = false;
    bool m_versionAnswered = false;
    bool m_waitOver = false;
    bool m_updateRequired = false;
    bool m_movedOn = false;
    QString m_latestVersion;
};

} // namespace kivelo
