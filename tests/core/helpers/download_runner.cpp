// Queues one download and lets it run until the process is killed; the
// download crash test kills it with SIGKILL while the file arrives and the
// task list is being saved.
//
// Usage: kivelo_download_runner <support folder> <downloads folder> <address>
//                               <title> <publication step in points>
#include "services/download_service.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <qcoro/qcorotask.h>

using namespace kivelo;

namespace {

QCoro::Task<> queue(DownloadService &service, QString title, QString url)
{
    try {
        co_await service.init();
        const std::optional<QString> id = co_await service.enqueueMovieUrl(title, url, {});
        std::printf("queued %s\n", id ? qPrintable(*id) : "nothing");
    } catch (const std::exception &error) {
        std::printf("failed %s\n", error.what());
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <support> <downloads> <address> <title> <step>\n", argv[0]);
        return 2;
    }
    DownloadServiceOptions options;
    options.supportFolder = QString::fromLocal8Bit(argv[1]);
    options.downloadsFolder = QString::fromLocal8Bit(argv[2]);
    options.publishStep = QByteArray(argv[5]).toInt();
    DownloadService service(options);
    const QString url = QString::fromLocal8Bit(argv[3]);
    const QString title = QString::fromLocal8Bit(argv[4]);
    QTimer::singleShot(0, &app, [&] { queue(service, title, url); });
    return app.exec();
}
