// The search screen's state against a real database file: results per
// keystroke, confirmed searches recorded trimmed, and the recent-search list.
#include "screens/browse/search_screen.h"
#include "services/history_db.h"
#include "support/wait_task.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kivelo;

namespace {

QList<Movie> catalogue()
{
    QList<Movie> movies;
    for (const char *name : {"Dark", "Dark Matter", "The Dark Knight", "Stardust", "Money Heist"}) {
        Movie m;
        m.name = QString::fromUtf8(name);
        m.keyId = m.name.toLower().replace(u' ', u'-');
        movies.append(m);
    }
    return movies;
}

class SearchScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<HistoryDb>(dir.filePath(QStringLiteral("kivelo.db")));
        // Every step a millisecond later, so that the newest search is clear.
        db->setClock([this] { return ++clock; });
        screen = std::make_unique<SearchScreen>();
        screen->setHistoryDb(db.get());
        screen->setMovieList(catalogue());
        screen->start();
    }

    /// Waits until the recent list was read again after a confirmed search
    /// or a clearing.
    void waitForRecent(const std::function<void()> &step)
    {
        QSignalSpy read(screen.get(), &SearchScreen::recentSearchesRead);
        step();
        ASSERT_TRUE(read.wait(5000)) << "the recent searches were not read again";
    }

    QStringList resultNames() const
    {
        QStringList names;
        const MovieSubsetModel *results = screen->results();
        for (int row = 0; row < results->rowCount(); ++row)
            names << results->movieAt(row).name;
        return names;
    }

    void typeAndWait(const QString &text)
    {
        screen->setQuery(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isCurrent(); }, 5000));
    }

    QTemporaryDir dir;
    std::unique_ptr<HistoryDb> db;
    qint64 clock = 1'700'000'000'000;
    std::unique_ptr<SearchScreen> screen;
};

} // namespace

TEST_F(SearchScreenTest, ResultsFollowTheQueryAsTyped)
{
    EXPECT_EQ(screen->message(), QStringLiteral("Start typing to search"));
    typeAndWait(QStringLiteral("DARK"));
    EXPECT_EQ(resultNames(), (QStringList{"Dark", "Dark Matter", "The Dark Knight"}));
    EXPECT_EQ(screen->message(), QString());
    // The trailing space is part of the query: "Dark" alone is not found.
    typeAndWait(QStringLiteral("dark "));
    EXPECT_EQ(resultNames(), (QStringList{"Dark Matter", "The Dark Knight"}));
    typeAndWait(QStringLiteral("   "));
    EXPECT_TRUE(screen->queryBlank());
    EXPECT_TRUE(resultNames().isEmpty());
    EXPECT_EQ(screen->message(), QStringLiteral("Start typing to search"));
    typeAndWait(QStringLiteral("zebra"));
    EXPECT_EQ(screen->message(), QStringLiteral("No results found"));
    // Typing records nothing.
    EXPECT_TRUE(test::waitTask(db->fetchRecentSearchQueries()).isEmpty());
}

TEST_F(SearchScreenTest, ConfirmingTrimsTheQueryAndRecordsIt)
{
    typeAndWait(QStringLiteral("dark "));
    waitForRecent([&] { screen->runSearch(QStringLiteral("dark ")); });
    EXPECT_EQ(screen->query(), QStringLiteral("dark"));
    EXPECT_EQ(resultNames(), (QStringList{"Dark", "Dark Matter", "The Dark Knight"}));
    EXPECT_EQ(screen->recentSearches(), QStringList{"dark"});

    // Confirming Dark after dark leaves one entry, spelled Dark, in front.
    waitForRecent([&] { screen->runSearch(QStringLiteral("heist")); });
    waitForRecent([&] { screen->runSearch(QStringLiteral("  Dark")); });
    EXPECT_EQ(screen->recentSearches(), (QStringList{"Dark", "heist"}));
}

TEST_F(SearchScreenTest, ConfirmingABlankQueryRecordsNothing)
{
    typeAndWait(QStringLiteral("dark"));
    QSignalSpy read(screen.get(), &SearchScreen::recentSearchesRead);
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        screen->runSearch(blank);
        EXPECT_TRUE(screen->queryBlank());
        EXPECT_TRUE(resultNames().isEmpty());
    }
    // Only the one search confirmed after them reaches the database.
    waitForRecent([&] { screen->runSearch(QStringLiteral("star")); });
    EXPECT_EQ(read.size(), 1);
    EXPECT_EQ(screen->recentSearches(), QStringList{"star"});
}

TEST_F(SearchScreenTest, OnlyTheFiveNewestDistinctSearches)
{
    for (const char *query : {"one", "two", "three", "four", "five", "six"})
        waitForRecent([&] { screen->runSearch(QString::fromUtf8(query)); });
    EXPECT_EQ(screen->recentSearches(), (QStringList{"six", "five", "four", "three", "two"}));
}

TEST_F(SearchScreenTest, ClearHidesEarlierSearchesUntilANewOne)
{
    waitForRecent([&] { screen->runSearch(QStringLiteral("dark")); });
    typeAndWait(QStringLiteral("star"));
    waitForRecent([&] { screen->clearRecentSearches(); });
    EXPECT_TRUE(screen->recentSearches().isEmpty());
    // The present query and results are not touched.
    EXPECT_EQ(screen->query(), QStringLiteral("star"));
    EXPECT_EQ(resultNames(), QStringList{"Stardust"});

    waitForRecent([&] { screen->runSearch(QStringLiteral("money")); });
    EXPECT_EQ(screen->recentSearches(), QStringList{"money"});
}

TEST_F(SearchScreenTest, AScreenClosedWhileTheDatabaseWorksIsLeftAlone)
{
    // Each step's answer comes back after the screen is gone: answers are
    // handed over on this thread, which runs nothing until the wait below,
    // and statements run in order, so the read comes after the step. The
    // step still takes effect; the screen's own follow-up (reading the list
    // again, announcing it) must not run on the deleted screen, which the
    // sanitizer run reports as a use after free.
    screen->runSearch(QStringLiteral("dark"));
    screen.reset();
    EXPECT_EQ(test::waitTask(db->fetchRecentSearchQueries()), QStringList{"dark"})
        << "a search confirmed just before closing was not recorded";

    screen = std::make_unique<SearchScreen>();
    screen->setHistoryDb(db.get());
    screen->setMovieList(catalogue());
    screen->start();
    screen->clearRecentSearches();
    screen.reset();
    EXPECT_TRUE(test::waitTask(db->fetchRecentSearchQueries()).isEmpty())
        << "a clearing asked for just before closing did not happen";
    QCoreApplication::processEvents();
    db.reset(); // runs whatever is still queued
}

TEST(SearchScreenFailureTest, AFailedReadHidesTheRecentBlockAndSearchingStillWorks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder where the file should be: the database cannot be opened.
    const QString path = dir.filePath(QStringLiteral("kivelo.db"));
    ASSERT_TRUE(QDir().mkpath(path));
    HistoryDb db(path);
    SearchScreen screen;
    screen.setHistoryDb(&db);
    screen.setMovieList(catalogue());
    screen.start();
    QSignalSpy read(&screen, &SearchScreen::recentSearchesRead);
    screen.runSearch(QStringLiteral("dark"));
    ASSERT_TRUE(read.wait(5000));
    EXPECT_TRUE(screen.recentSearches().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isCurrent(); }, 5000));
    EXPECT_EQ(screen.results()->rowCount(), 3);
}

TEST_F(SearchScreenTest, NoAnswerIsShownBeforeTheNamesAreIndexed)
{
    // A large list handed over anew has its names indexed again, off this
    // thread; a query typed at once waits for them instead of finding nothing.
    QList<Movie> many = catalogue();
    while (many.size() < 100'000)
        many += many;
    screen->setMovieList(many);
    QStringList messages;
    QObject::connect(screen.get(), &SearchScreen::messageChanged,
                     [&] { messages << screen->message(); });
    screen->setQuery(QStringLiteral("dark"));
    if (!screen->isCurrent()) {
        EXPECT_TRUE(screen->searching());
        EXPECT_EQ(screen->message(), QString());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isCurrent(); }, 10000));
    EXPECT_FALSE(screen->searching());
    EXPECT_EQ(screen->message(), QString());
    EXPECT_EQ(screen->results()->rowCount(), many.size() / 5 * 3);
    EXPECT_FALSE(messages.contains(QStringLiteral("No results found")))
        << messages.join(u'|').toStdString();
}
