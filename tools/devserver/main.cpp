// kivelo-devserver: runs every remote service of Kivelo on one local port.
#include "devserver.h"

#include "build_config.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <stdexcept>
#include <thread>

// Reads and checks the options, builds the server, optionally seeds a first account, starts
// listening, then runs the Qt event loop until SIGINT or SIGTERM arrives and stops the server on
// the way out. Status 2 means a bad option value, 1 any other failure while adding the account or
// binding.
int main(int argc, char **argv)
{
    // Artwork is drawn with QPainter, which needs a GUI application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // SIGINT and SIGTERM are taken by one waiting thread (below); every other
    // thread, the server's included, inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This runs before the application object, the server and the waiting thread exist, so each
    // thread made afterwards starts with both signals blocked and sigwait below is left to take
    // them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivelo-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local stand-in for the catalogue, stream, TMDB, episode database, "
                       "account, trailer and support services of Kivelo."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
        QStringLiteral("N"), QString::number(KIVELO_DEVSERVER_PORT));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Address to listen on."),
                                        QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Folder for users and cached artwork."),
        QStringLiteral("DIR"), QStringLiteral("./.cache/devserver"));
    const QCommandLineOption mediaOption(QStringLiteral("media"),
                                         QStringLiteral("Folder of the video files to stream."),
                                         QStringLiteral("DIR"), QStringLiteral("./.cache/media"));
    const QCommandLineOption titlesOption(
        QStringLiteral("titles"),
        QStringLiteral("0: the sample catalogue; N: a generated catalogue of N titles."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption versionOption(
        QStringLiteral("version-answer"),
        QStringLiteral("The newest version the account server announces."), QStringLiteral("TEXT"),
        QStringLiteral(KIVELO_VERSION "+" KIVELO_BUILD_NUMBER));
    const QCommandLineOption demoUserOption(
        QStringLiteral("demo-user"),
        QStringLiteral("Makes this account when the data folder has no users yet, so there is "
                       "someone to sign in as."),
        QStringLiteral("NAME:PASSWORD"));
    parser.addOptions({portOption, hostOption, dataOption, mediaOption, titlesOption, versionOption,
                       demoUserOption});
    // Handles --help and rejects unknown options, ending the process in both cases, before any
    // value is read.
    parser.process(app);

    bool portOk = false;
    bool titlesOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    const int titles = parser.value(titlesOption).toInt(&titlesOk);
    // toInt reports text that is not a whole number through its flag, so "abc" and "8.5" fail here
    // as well as out-of-range numbers.
    if (!portOk || port < 0 || port > 65535 || !titlesOk || titles < 0) {
        std::fprintf(stderr, "kivelo-devserver: --port takes 0 to 65535, --titles 0 or more\n");
        return 2;
    }

    const QString dataDir = parser.value(dataOption);
    // The folder and its parents are made before the server is handed its absolute path, resolved
    // against the current directory at this point.
    QDir().mkpath(dataDir);
    kivelo::devserver::DevServer::Options options;
    options.dataDir = QDir(dataDir).absolutePath().toStdString();
    options.mediaDir = QDir(parser.value(mediaOption)).absolutePath().toStdString();
    options.titles = titles;
    options.versionAnswer = parser.value(versionOption).toStdString();

    // The name ends at the first colon; the password may hold more of them.
    std::string demoName;
    std::string demoPassword;
    if (parser.isSet(demoUserOption)) {
        const QString demo = parser.value(demoUserOption);
        const qsizetype colon = demo.indexOf(QLatin1Char(':'));
        // indexOf gives -1 without a colon and 0 for an empty name; a colon at the end leaves an
        // empty password. "demo:pw:x" gives the name "demo" and the password "pw:x".
        if (colon <= 0 || colon == demo.size() - 1) {
            std::fprintf(stderr, "kivelo-devserver: --demo-user takes NAME:PASSWORD\n");
            return 2;
        }
        demoName = demo.left(colon).toStdString();
        demoPassword = demo.mid(colon + 1).toStdString();
    }

    const std::string host = parser.value(hostOption).toStdString();
    // Built before options is moved into the server, since the moved-from string is left
    // unspecified.
    const std::string usersFile = options.dataDir + "/users.json";
    kivelo::devserver::DevServer server(std::move(options));
    // Made before the server listens, so the first request already finds it.
    if (!demoName.empty()) {
        // std::invalid_argument from addFirstUser counts as a bad option value (status 2); any
        // other exception as a failure (status 1).
        try {
            server.addFirstUser(demoName, demoPassword);
        } catch (const std::invalid_argument &error) {
            std::fprintf(stderr, "kivelo-devserver: --demo-user: %s\n", error.what());
            return 2;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "kivelo-devserver: %s\n", error.what());
            return 1;
        }
        // The return of addFirstUser is not used; this asks whether the credentials sign in, so
        // the demo message also appears when the stored users already include this name with this
        // password.
        if (server.acceptsSignIn(demoName, demoPassword)) {
            std::printf("kivelo-devserver: demo account: sign in as \"%s\" with the password "
                        "\"%s\"\n",
                        demoName.c_str(), demoPassword.c_str());
        } else {
            std::printf("kivelo-devserver: no demo account made: %s already holds users\n",
                        usersFile.c_str());
        }
    }
    int bound = 0;
    try {
        bound = server.start(host, port);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kivelo-devserver: %s\n", error.what());
        return 1;
    }
    if (host != "127.0.0.1" && host != "localhost" && host != "::1") {
        std::fprintf(stderr, "kivelo-devserver: warning: listening beyond this machine; anyone "
                             "who can reach it can change its data through /control/\n");
    }
    const std::string shown = host == "0.0.0.0" ? std::string("127.0.0.1") : host;
    std::printf("kivelo-devserver listening on http://%s:%d\n", shown.c_str(), bound);
    // stdout is fully buffered when it is a pipe, so without this a process reading the port line
    // could wait indefinitely.
    std::fflush(stdout);

    // sigwait takes one pending SIGINT or SIGTERM; the quit is queued so it runs on the main
    // thread inside the event loop rather than on this one.
    std::thread signalWaiter([&stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = app.exec();
    signalWaiter.join();
    // Stopped only after the event loop has returned and the waiter has ended; stop waits for
    // requests still in progress.
    server.stop();
    return status;
}
