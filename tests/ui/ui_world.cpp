#include "ui_world.h"

#include "screens/shell/app_frame.h"
#include "app/notices.h"
#include "services/app_context.h"
#include "services/auth_service.h"
#include "services/history_db.h"
#include "support/wait_task.h"

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

// Links in the statically built QML module, so its types and files resolve without a plugin lookup
// at run time.
Q_IMPORT_QML_PLUGIN(KiveloPlugin)

namespace kivelo::test {

namespace {

class UiEnvironment : public ::testing::Environment
{
public:
    // The graphics API is chosen here, before any test creates a QQuickWindow, because Qt reads it
    // only when the first window is made.
    void SetUp() override
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        prepareApplicationFrame();

        ASSERT_TRUE(m_dir.isValid());
        // The local catalogue copy lives in this run's folder.
        HistoryDb::setDefaultPathForTesting(m_dir.filePath(QStringLiteral("kivelo.db")));
        devserver::DevServer::Options options;
        options.dataDir = m_dir.path().toStdString();
        // The stream host serves the sample videos made by scripts/make-sample-media.
        QString media = qEnvironmentVariable("KIVELO_MEDIA_DIR");
        if (media.isEmpty())
            media = QStringLiteral(KIVELO_SOURCE_DIR "/.cache/media");
        options.mediaDir = media.toStdString();
        // The default answer equals the app's own version plus build, so the version gate lets the
        // user in unless a test changes it.
        options.versionAnswer = std::string(kAppVersion) + "+" + kAppBuild;
        m_server = std::make_unique<devserver::DevServer>(options);
        // start returns the port it bound, and every test address is built from the origin formed
        // here.
        const int port = m_server->start();
        world().server = m_server.get();
        world().origin = QStringLiteral("http://127.0.0.1:%1").arg(port);

        // The raw pointer is kept before ownership moves into the slot; it stays usable only while
        // the slot keeps this store.
        auto prefs = std::make_unique<MemoryPreferencesStore>();
        world().prefs = prefs.get();
        PreferencesStore::set(std::move(prefs));
        auto opener = std::make_unique<RecordingOpener>();
        world().opener = opener.get();
        ExternalOpener::set(std::move(opener));
    }

    void TearDown() override
    {
        // m_server is still null if an assertion above ended SetUp before the server was made.
        if (m_server)
            m_server->stop();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<devserver::DevServer> m_server;
};

// Registered while statics initialise, so gtest runs SetUp before the first test; gtest owns the
// environment.
[[maybe_unused]] auto *const environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

} // namespace

UiWorld &world()
{
    static UiWorld w;
    return w;
}

void resetWorld()
{
    UiWorld &w = world();
    // These pointers are only set once the environment's SetUp has run, so resetWorld must not be
    // called before that.
    w.prefs->values.clear();
    w.opener->opened.clear();
    w.server->clearFaults();
    w.server->setVersionAnswer(std::string(kAppVersion) + "+" + kAppBuild);
    AppVersionInfo::set(std::make_unique<FixedVersion>(QString::fromLatin1(kAppVersion),
                                                       QString::fromLatin1(kAppBuild)));
    AppContext::current().setEndpoints(Endpoints::forDevserver(w.origin));
    Notices::instance()->dismiss();
}

void ensureAccount(const QString &username, const QString &email, const QString &password)
{
    AuthService service(Endpoints::forDevserver(world().origin));
    // The task's result is discarded, so a registration the devserver refuses, as for an account
    // it already has, does not fail the caller.
    waitTask(service.registerUser(email, QStringLiteral("Test"), QStringLiteral("User"), password,
                                  username));
}

} // namespace kivelo::test
