// The user hears of a damaged local data file once, in the window's notice,
// in words that say what was kept and where the old file went.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "app/notices.h"
#include "app/storage_notices.h"
#include "services/db_recovery.h"
#include "services/history_db.h"
#include "support/wait_task.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// One expected notice text per incident. name labels the case in test names and, through PrintTo,
// in gtest's output.
struct NoticeCase
{
    const char *name;
    DbIncident incident;
    const char *text;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const NoticeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Fixed paths let the expected texts be written out in full. As the cases show, kept lists its
// counts as favourites, history entries, TV show positions, searches and issue reports.
DbIncident damaged(DbKeptRows kept)
{
    DbIncident incident;
    incident.kind = DbIncident::Kind::Damaged;
    incident.path = QStringLiteral("/home/u/Documents/kivelo.db");
    incident.setAsidePath = QStringLiteral("/home/u/Documents/kivelo.db.damaged-20261217-163500");
    incident.kept = kept;
    return incident;
}

// An unwritable incident carries only the path, and its text names no moved file.
DbIncident unwritable()
{
    DbIncident incident;
    incident.kind = DbIncident::Kind::Unwritable;
    incident.path = QStringLiteral("/home/u/Documents/kivelo.db");
    return incident;
}

// A count of 1 is written in the singular and any other count in the plural. Zero counts are left
// out, and the last two items are joined by "and": {3,12,0,0,0} gives "3 favourites and 12 history
// entries".
const NoticeCase noticeCases[] = {
    {"NothingKept", damaged({}),
     "The local data was damaged and has been started afresh; nothing could be kept. The "
     "damaged file was moved to /home/u/Documents/kivelo.db.damaged-20261217-163500."},
    {"FavouritesAndHistory", damaged({3, 12, 0, 0, 0}),
     "The local data was damaged and has been started afresh; kept 3 favourites and 12 history "
     "entries. The damaged file was moved to "
     "/home/u/Documents/kivelo.db.damaged-20261217-163500."},
    {"OneOfEach", damaged({1, 1, 1, 1, 1}),
     "The local data was damaged and has been started afresh; kept 1 favourite, 1 history entry, "
     "1 TV show position, 1 search and 1 issue report. The damaged file was moved to "
     "/home/u/Documents/kivelo.db.damaged-20261217-163500."},
    {"OnlySearches", damaged({0, 0, 0, 7, 0}),
     "The local data was damaged and has been started afresh; kept 7 searches. The damaged file "
     "was moved to /home/u/Documents/kivelo.db.damaged-20261217-163500."},
    {"Unwritable", unwritable(),
     "Your data cannot be saved: /home/u/Documents/kivelo.db or its folder is read-only."},
};

class StorageNoticeTextTest : public ::testing::TestWithParam<NoticeCase>
{
};

} // namespace

TEST_P(StorageNoticeTextTest, SaysWhatWasKeptAndWhereTheOldFileIs)
{
    EXPECT_EQ(StorageNotices::text(GetParam().incident), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Incidents, StorageNoticeTextTest, ::testing::ValuesIn(noticeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StorageNoticeTest, ADamagedDataFileIsToldOnceInTheWindow)
{
    resetWorld();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kivelo.db"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 70 KiB of 'x' bytes cannot be read as a database, so opening the file meets damage.
        file.write(QByteArray(70 * 1024, 'x'));
    }
    // Takes whatever incidents were already recorded, so the notice checked below comes from this
    // file alone.
    DbIncidents::instance().take();

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    // The spy is attached before the database is opened, so the notice it causes is counted.
    QSignalSpy shown(Notices::instance(), &Notices::noticeShown);
    HistoryDb db(path);
    // Opening and reading the damaged file leaves fresh data with no favourites.
    EXPECT_TRUE(waitTask(db.fetchFavorites()).isEmpty());

    // The moved file's name goes on after ".damaged-", so only the text up to there is compared.
    // left(size - 1) drops the full stop that %1 is followed by.
    const QString expected =
        QStringLiteral("The local data was damaged and has been started afresh; nothing could be "
                       "kept. The damaged file was moved to %1.")
            .arg(QDir::toNativeSeparators(path) + QStringLiteral(".damaged-"));
    QQuickItem *notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            notice = app.find(QStringLiteral("noticeText"));
            return notice != nullptr;
        },
        10000));
    const QString shownText = notice->property("text").toString();
    EXPECT_TRUE(shownText.startsWith(expected.left(expected.size() - 1)))
        << shownText.toStdString();
    // Takes the text from its first "/" to the end and drops the closing full stop, which leaves
    // the moved file's path.
    EXPECT_TRUE(QFile::exists(shownText.mid(shownText.indexOf(u'/')).chopped(1)))
        << "the notice names the set-aside file";

    // Once: further work on the fresh file tells nothing more.
    waitTask(db.upsertMovies({}));
    waitTask(db.fetchFavorites());
    // Delivers any queued notice before counting.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 1);
}
