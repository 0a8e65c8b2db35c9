// Stores the same catalogue keys again and again, each round ("generation")
// with new field values, and says on stdout when a round begins and when its
// store has returned. The crash test kills it with SIGKILL mid-round.
//
// Usage: kivelo_db_crash_writer <database file> <titles per round>
#include "services/history_db.h"

#include <QCoreApplication>
#include <cstdio>
#include <qcoro/qcorotask.h>

using namespace kivelo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database file> <titles per round>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int titles = QByteArray(argv[2]).toInt();

    HistoryDb db(path);
    try {
        QCoro::waitFor(db.ensureFirstOpen());
        for (int generation = 1;; ++generation) {
            QList<Movie> movies;
            movies.reserve(titles);
            const QString mark = QStringLiteral("gen %1").arg(generation);
            for (int i = 0; i < titles; ++i) {
                Movie m;
                m.keyId = QStringLiteral("title-%1").arg(i);
                m.name = mark;
                m.description = mark + QStringLiteral(" description of title %1").arg(i);
                m.views = generation;
                movies.append(m);
            }
            std::printf("begin %d\n", generation);
            std::fflush(stdout);
            QCoro::waitFor(db.upsertMovies(movies));
            std::printf("done %d\n", generation);
            std::fflush(stdout);
        }
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
