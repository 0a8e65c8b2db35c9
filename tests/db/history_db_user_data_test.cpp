// The user's own rows: history, TV progress, favourites, recent searches and
// issue reports, and the row records' map forms.

#include "db_test_support.h"
#include "services/history_db.h"

using namespace kivelo;
using namespace kivelo::test;

namespace {

class UserDataTest : public TempDirTest
{
protected:
    UserDataTest()
    {
        // The lambda reads the `clock` member on every call, so a test moves time by assigning
        // `clock`. Every stored time then comes from it, which is why untouched tests see 1000 in
        // their rows.
        db.setClock([this] { return clock; });
    }

    // Only the key, the played time and the position vary; the other columns are fixed, and the
    // title is derived as "Title " plus the key, so equal keys build equal rows.
    static HistoryEntry historyEntry(const QString &key, qint64 playedAt, qint64 position = 0)
    {
        return HistoryEntry{key,  "Title " + key, "/p.jpg", "2020",
                            "1h", "Drama",        playedAt, position};
    }
    // The seventh field, "en", is the value that toMap later writes under movie_type.
    static FavoriteEntry favorite(const QString &key, qint64 addedAt)
    {
        return FavoriteEntry{key, "Title " + key, "/p.jpg", "2020", "1h", "Drama", "en", addedAt};
    }

    // Milliseconds handed to the database through the clock set in the constructor; 1000 is the
    // time every write gets unless a test changes it.
    qint64 clock = 1'000;
    // Opened on the temporary file from TempDirTest; RawDb later reopens the same file to read the
    // columns directly.
    HistoryDb db{file()};
};

// --- History ---------------------------------------------------------------------------

TEST_F(UserDataTest, HistoryListsTheTenMostRecentlyPlayed)
{
    // Played times run 100, 200, … 1100. The list is newest first and capped at ten, so "11"
    // leads, "2" ends it and "1" falls off.
    for (int i = 1; i <= 11; ++i)
        waitTask(db.upsertHistory(historyEntry(QString::number(i), i * 100)));
    const QList<HistoryEntry> history = waitTask(db.fetchHistory());
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(history.first().movieKey, "11");
    EXPECT_EQ(history.last().movieKey, "2");
}

TEST_F(UserDataTest, HistoryUpsertReplacesTheWholeRow)
{
    waitTask(db.upsertHistory(historyEntry("k", 100, 5'000)));
    // Same key with a later time, position 0 and a new title. Comparing the whole record shows
    // that every column is overwritten, not just the time.
    HistoryEntry replaced = historyEntry("k", 200, 0);
    replaced.title = "Renamed";
    waitTask(db.upsertHistory(replaced));
    EXPECT_EQ(waitTask(db.fetchByKey("k")), std::optional<HistoryEntry>(replaced));
    // Still one row: the upsert matched on the key instead of adding a second row.
    EXPECT_EQ(waitTask(db.fetchHistory()).size(), 1);
    // An unknown key gives an empty optional rather than a default-filled record.
    EXPECT_FALSE(waitTask(db.fetchByKey("unknown")).has_value());
}

// --- TV progress -----------------------------------------------------------------------

TEST_F(UserDataTest, TvProgressKeepsOneRowPerShow)
{
    // No row exists before the first write, so fetching gives nothing.
    EXPECT_FALSE(waitTask(db.fetchTvProgress("show")).has_value());
    waitTask(db.upsertTvProgress(TvProgressEntry{"show", 1, 2, 30'000, 10}));
    const TvProgressEntry later{"show", 2, 1, 5'000, 20};
    waitTask(db.upsertTvProgress(later));
    // A different show key leaves the "show" row alone, so the fetch below returns exactly the
    // second "show" write.
    waitTask(db.upsertTvProgress(TvProgressEntry{"other", 1, 1, 1, 1}));
    EXPECT_EQ(waitTask(db.fetchTvProgress("show")), std::optional<TvProgressEntry>(later));
}

// --- Favourites ------------------------------------------------------------------------

TEST_F(UserDataTest, SavingAFavouriteTwiceKeepsOneRowWithTheSecondTime)
{
    waitTask(db.upsertFavorite(favorite("k", 10)));
    // Same key with addedAt 20 replaces the row from addedAt 10 instead of adding one.
    waitTask(db.upsertFavorite(favorite("k", 20)));
    const QList<FavoriteEntry> favorites = waitTask(db.fetchFavorites());
    ASSERT_EQ(favorites.size(), 1);
    EXPECT_EQ(favorites.first().addedAt, 20);
}

TEST_F(UserDataTest, FavouritesListTheHundredNewest)
{
    // addedAt runs 1 to 101. Newest first with a cap of 100, so "101" leads and "1" is the one
    // dropped.
    for (int i = 1; i <= 101; ++i)
        waitTask(db.upsertFavorite(favorite(QString::number(i), i)));
    const QList<FavoriteEntry> favorites = waitTask(db.fetchFavorites());
    ASSERT_EQ(favorites.size(), 100);
    EXPECT_EQ(favorites.first().movieKey, "101");
    EXPECT_EQ(favorites.last().movieKey, "2");
}

TEST_F(UserDataTest, RemovingAFavourite)
{
    waitTask(db.upsertFavorite(favorite("a", 1)));
    waitTask(db.upsertFavorite(favorite("b", 2)));
    EXPECT_TRUE(waitTask(db.isFavorite("a")));
    waitTask(db.removeFavorite("a"));
    // Removing a key that was never stored passes without error and leaves "b" untouched.
    waitTask(db.removeFavorite("never-there"));
    EXPECT_FALSE(waitTask(db.isFavorite("a")));
    EXPECT_TRUE(waitTask(db.isFavorite("b")));
}

// --- Recent searches ------------------------------------------------------------------

struct SearchCase
{
    const char *name;
    // Each pair is inserted with the clock set to its time, in list order.
    std::vector<std::pair<QString, qint64>> searches; // text, time
    // Every listed time is at least 1, so 0 can never match a search time and no clear happens.
    qint64 clearedAt;                                 // 0: never cleared
    QStringList expected;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecentSearchTest : public UserDataTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(RecentSearchTest, ListsNewestDistinctSearches)
{
    const SearchCase &c = GetParam();
    for (const auto &[text, time] : c.searches) {
        // The clock is set before the clear, so a clear and a search at the same time share one
        // millisecond.
        clock = time;
        if (c.clearedAt == time)
            waitTask(db.clearRecentSearches()); // the search follows in the same millisecond
        waitTask(db.insertSearchQuery(text));
    }
    // Expected lists are newest first, with duplicates already folded.
    EXPECT_EQ(waitTask(db.fetchRecentSearchQueries()), c.expected);
}

// "Batman" and " batman " match once trimmed and case-folded, and the later text, trimmed, is
// kept. A clear at 2 hides the search stored at 2 but not one at 3. Two searches at 5 list the
// later-stored first.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentSearchTest,
    ::testing::Values(
        SearchCase{"CaseFoldedAndTrimmed",
                   {{"Batman", 1}, {" batman ", 2}, {"Joker", 3}},
                   0,
                   {"Joker", "batman"}},
        SearchCase{"NewestFiveOfSeven",
                   {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}},
                   0,
                   {"g", "f", "e", "d", "c"}},
        SearchCase{"BlankSearchesAreNotStored", {{"   ", 1}, {"", 2}, {"x", 3}}, 0, {"x"}},
        SearchCase{
            "ClearingHidesSearchesOfTheSameMillisecond", {{"before", 1}, {"same", 2}}, 2, {}},
        SearchCase{"SearchesAfterClearingShow",
                   {{"before", 1}, {"cleared", 2}, {"after", 3}},
                   2,
                   {"after"}},
        SearchCase{
            "SameMillisecondLaterStoredComesFirst", {{"one", 5}, {"two", 5}}, 0, {"two", "one"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Clearing records a time instead of deleting, so the row stays and only the listing hides it.
TEST_F(UserDataTest, ClearingKeepsTheSearchRows)
{
    waitTask(db.insertSearchQuery("kept"));
    waitTask(db.clearRecentSearches());
    RawDb raw(file());
    // RawDb joins the columns with "|"; 1000 is the fixture's clock.
    EXPECT_EQ(raw.rows("SELECT query, searched_at FROM search_history"), QStringList{"kept|1000"});
    // The clear time is kept in metadata under this key, as the clock's text.
    EXPECT_EQ(waitTask(db.fetchMetadata("search_recent_cleared_at")), QString("1000"));
}

// --- Issue reports ---------------------------------------------------------------------

TEST_F(UserDataTest, IssueReportsAreTrimmedAndBlankOnesDropped)
{
    // Surrounding spaces are trimmed from the text. An all-space report and a report with an empty
    // movie key store nothing, so one row remains.
    waitTask(db.insertReportIssue("k", "  Sound is out of sync  "));
    waitTask(db.insertReportIssue("k", "    "));
    waitTask(db.insertReportIssue("", "No key"));
    RawDb raw(file());
    EXPECT_EQ(raw.rows("SELECT movie_key, issue, created_at FROM report_issues"),
              QStringList{"k|Sound is out of sync|1000"});
}

// --- Map forms of the records ----------------------------------------------------------

TEST(RowRecordTest, ToMapGivesEveryColumnAndFromMapReadsItBack)
{
    const HistoryEntry h{"k", "t", "p", "y", "d", "g", 5, 6};
    // QVariantMap keeps its keys sorted, hence the alphabetical list rather than field order.
    EXPECT_EQ(h.toMap().keys(), (QStringList{"duration", "genres", "last_position", "movie_key",
                                             "played_at", "poster", "title", "year"}));
    EXPECT_EQ(HistoryEntry::fromMap(h.toMap()), h);

    const FavoriteEntry f{"k", "t", "p", "y", "d", "g", "en", 7};
    EXPECT_EQ(f.toMap().size(), 8);
    // The favourite's seventh field is stored under movie_type.
    EXPECT_EQ(f.toMap().value("movie_type"), "en");
    EXPECT_EQ(FavoriteEntry::fromMap(f.toMap()), f);

    const TvProgressEntry p{"s", 1, 2, 3, 4};
    EXPECT_EQ(p.toMap().keys(), (QStringList{"episode_number", "position_ms", "season_number",
                                             "show_key", "updated_at"}));
    EXPECT_EQ(TvProgressEntry::fromMap(p.toMap()), p);
}

TEST(RowRecordTest, FromMapReadsNullsAsEmptyAndCutsNumbers)
{
    // Nulls, an int for a text column and doubles for whole-number columns test how fromMap
    // converts each kind.
    const QVariantMap row{{"movie_key", QVariant::fromValue(nullptr)},
                          {"title", 2021},
                          {"year", 7.5},
                          {"played_at", 12.9},
                          {"last_position", QVariant::fromValue(nullptr)}};
    const HistoryEntry h = HistoryEntry::fromMap(row);
    EXPECT_EQ(h.movieKey, "");
    // A number read into a text field becomes its decimal text: 2021 gives "2021" and 7.5 gives
    // "7.5".
    EXPECT_EQ(h.title, "2021");
    EXPECT_EQ(h.year, "7.5");
    // A key absent from the map reads as an empty string, the same as a null.
    EXPECT_EQ(h.poster, ""); // missing
    // 12.9 becomes 12: the fraction is cut, not rounded.
    EXPECT_EQ(h.playedAt, 12);
    EXPECT_EQ(h.lastPosition, 0);

    const TvProgressEntry p =
        TvProgressEntry::fromMap({{"season_number", -3.7}, {"position_ms", 1e300}});
    // -3.7 becomes -3, since cutting goes toward zero.
    EXPECT_EQ(p.seasonNumber, -3);
    EXPECT_EQ(p.positionMs, 0); // beyond 64 bits
}

} // namespace
