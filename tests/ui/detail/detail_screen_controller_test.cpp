// The detail page's controller (DetailScreen without its view) against the
// devserver and a real database: favourites, seasons from the right source,
// the season-switch race, play resolution, what it writes and hands on, and
// its download notices.
#include "ui/ui_world.h"

#include "db/db_test_support.h"

#include "app/notices.h"
#include "platform/platform.h"
#include "screens/detail/detail_rules.h"
#include "screens/detail/detail_screen.h"
#include "services/app_context.h"
#include "services/download_service.h"
#include "services/history_db.h"
#include "support/local_http_server.h"
#include "support/wait_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace kivelo;
using namespace kivelo::test;

// Each test gets a fresh devserver world, an empty history database in its own temporary folder,
// and the served catalogue. The helpers open screens on that database and wait for their loads to
// end.
class DetailControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world is reset first, so the catalogue fetched below comes from the freshly set-up
        // server.
        resetWorld();
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<HistoryDb>(dir.filePath(QStringLiteral("kivelo.db")));
        catalogue = waitTask(AppContext::current().makeApiService().fetchMovies());
        ASSERT_FALSE(catalogue.isEmpty());
    }

    void TearDown() override
    {
        // Screens closed while their reads were queued leave those reads to
        // finish: a read queued now finishes after them, and their answers
        // are delivered before its own, while the database still exists.
        waitTask(db->fetchFavorites());
        QCoreApplication::processEvents();
    }

    // Returns the first movie or show that has a stream link. Throwing when there is none ends the
    // test with an error instead of returning a reference to nothing.
    const Movie &first(bool tv) const
    {
        for (const Movie &m : catalogue) {
            if (m.isTv == tv && !m.link.isEmpty())
                return m;
        }
        throw std::runtime_error("no such title");
    }

    /// A show with at least two seasons in the episode database.
    Movie showWithSeasons() const
    {
        // Asks the episode database about each show in turn until one lists two seasons, so this
        // helper makes one request for every show it passes.
        const ApiService api = AppContext::current().makeApiService();
        for (const Movie &m : catalogue) {
            if (m.isTv && waitTask(api.fetchTvSeasonsFromFirebase(m.keyId)).size() >= 2)
                return m;
        }
        throw std::runtime_error("no show with two seasons");
    }

    // The database is attached before setMovie, the order kept everywhere in this file, so
    // whatever setMovie starts has a database to use.
    std::unique_ptr<DetailScreen> open(const Movie &movie)
    {
        auto screen = std::make_unique<DetailScreen>();
        screen->setHistoryDb(db.get());
        screen->setMovie(movie);
        return screen;
    }

    // True once seasons, episodes and related titles have all stopped loading. False after 15
    // seconds, which the callers turn into a failed ASSERT.
    static bool settled(DetailScreen &s)
    {
        return QTest::qWaitFor(
            [&] { return !s.seasonsLoading() && !s.episodesLoading() && !s.relatedLoading(); },
            15000);
    }

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and the database is closed before its folder is
    // removed.
    std::unique_ptr<HistoryDb> db;
    QList<Movie> catalogue;
};

TEST_F(DetailControllerTest, FavouriteToggledTwiceLeavesNoRowAndIgnoresClicksWhileWriting)
{
    const Movie movie = first(false);
    auto screen = open(movie);
    ASSERT_TRUE(settled(*screen));
    EXPECT_FALSE(screen->isFavorite());
    // Counts isFavoriteChanged emissions; each completed write is expected to emit once.
    QSignalSpy changed(screen.get(), &DetailScreen::isFavoriteChanged);
    screen->toggleFavorite();
    screen->toggleFavorite(); // while the first is written: ignored
    // Waits for the first write only; the click that came during that write must produce no write
    // of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() >= 1; }, 5000));
    EXPECT_TRUE(screen->isFavorite());
    // The screen's flag and the stored row agree, and the row copies the title's genre text and a
    // positive add time.
    EXPECT_TRUE(waitTask(db->isFavorite(movie.keyId)));
    const QList<FavoriteEntry> stored = waitTask(db->fetchFavorites());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().genres, movie.info);
    EXPECT_GT(stored.first().addedAt, 0);

    // A click after the write has finished is accepted and removes the row again.
    screen->toggleFavorite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() >= 2; }, 5000));
    EXPECT_FALSE(screen->isFavorite());
    EXPECT_FALSE(waitTask(db->isFavorite(movie.keyId)));
    // Two emissions in all prove that the click made while the first write ran neither wrote nor
    // signalled.
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(DetailControllerTest, MoviePlayKeepsTheStoredPositionAndOpensItsStream)
{
    // The first screen lives in its own block, so it is destroyed before the history row is
    // changed under it.
    const Movie movie = first(false);
    {
        auto screen = open(movie);
        QSignalSpy opened(screen.get(), &DetailScreen::playerOpened);
        screen->play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
        // The signal's single argument is a map of player inputs. A movie gets title, stream,
        // history key and artwork, but no showKey.
        const QVariantMap inputs = opened.first().first().toMap();
        EXPECT_EQ(inputs.value("title").toString(), movie.name);
        EXPECT_EQ(inputs.value("streamUrl").toString(),
                  AppContext::current().makeApiService().streamUrl(movie.link));
        EXPECT_EQ(inputs.value("historyKey").toString(), movie.keyId);
        EXPECT_EQ(inputs.value("artworkUrl").toString(),
                  AppContext::current().makeApiService().posterUrl(movie.poster));
        EXPECT_FALSE(inputs.contains("showKey"));
        // The first play writes a history row at position 0; playBusy is waited on before that row
        // is read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->playBusy(); }, 2000));
        const auto entry = waitTask(db->fetchByKey(movie.keyId));
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->lastPosition, 0);
    }
    // Stores 61 seconds as watched and an old play time, to see what a second play keeps.
    HistoryEntry watched = *waitTask(db->fetchByKey(movie.keyId));
    watched.lastPosition = 61'000;
    watched.playedAt = 5;
    waitTask(db->upsertHistory(watched));
    auto again = open(movie);
    QSignalSpy opened(again.get(), &DetailScreen::playerOpened);
    again->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    const auto entry = waitTask(db->fetchByKey(movie.keyId));
    // Playing again keeps the stored position and only moves playedAt forward.
    EXPECT_EQ(entry->lastPosition, 61'000);
    EXPECT_GT(entry->playedAt, 5);
}

TEST_F(DetailControllerTest, ClosingThePageWhileItsWorkIsQueuedTouchesNothingOfIt)
{
    // Each action starts a read or write and the page is deleted at once,
    // while it is still queued; what the action leaves behind in the
    // database proves the work went on after the page was gone. Under
    // AddressSanitizer any read of the deleted page aborts the run.
    const Movie movie = first(false);
    const Movie show = first(true);
    // Opens the same database file for plain SQL, used here to query report_issues.
    RawDb raw(dir.filePath(QStringLiteral("kivelo.db")));
    const auto historyRow = [&] { return waitTask(db->fetchByKey(movie.keyId)).has_value(); };
    const auto favouriteRow = [&] { return waitTask(db->isFavorite(movie.keyId)); };
    const auto reportRow = [&] {
        return !raw.rows("SELECT issue FROM report_issues WHERE movie_key = '" +
                         movie.keyId.toStdString() + "'")
                    .isEmpty();
    };
    // For actions that leave no row to check, the only check is that no deleted page is touched
    // while the queue drains.
    const auto nothing = [] { return true; };
    // The catalogue read by the genre and search buttons goes on after the
    // page closes and then writes the local copy, as it may in the program,
    // whose database lives as long as the process: so does this one.
    static QTemporaryDir lastingDir;
    // Allocated once and never deleted, so it lasts as long as the process, as the comment above
    // describes.
    static HistoryDb *const lasting =
        new HistoryDb(lastingDir.filePath(QStringLiteral("lasting.db")));
    // Each row names the action, the title, whether to wait for the loads first, whether to attach
    // the lasting database, the action itself, and the check for what it left behind.
    const struct
    {
        const char *action;
        const Movie *title;
        bool settleFirst;
        bool lastingDb;
        std::function<void(DetailScreen &)> act;
        std::function<bool()> leftBehind;
    } cases[] = {
        {"play a movie", &movie, false, false, [](DetailScreen &s) { s.play(); }, historyRow},
        {"play a show", &show, true, false, [](DetailScreen &s) { s.play(); }, nothing},
        {"toggle the favourite", &movie, false, false, [](DetailScreen &s) { s.toggleFavorite(); },
         favouriteRow},
        {"report an issue", &movie, false, false,
         [](DetailScreen &s) { s.submitReport(QStringLiteral("No sound")); }, reportRow},
        {"download", &movie, false, false, [](DetailScreen &s) { s.downloadMovie(); }, nothing},
        {"open a genre", &movie, false, true,
         [](DetailScreen &s) { s.openGenre(QStringLiteral("Action")); }, nothing},
        {"open search", &movie, false, true, [](DetailScreen &s) { s.openSearch(); }, nothing},
        {"open a show", &show, false, false, [](DetailScreen &) {}, nothing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        auto screen = std::make_unique<DetailScreen>();
        screen->setHistoryDb(c.lastingDb ? lasting : db.get());
        screen->setMovie(*c.title);
        if (c.settleFirst) {
            ASSERT_TRUE(settled(*screen));
        }
        // The action runs and the screen is deleted at once, before any of its queued work has
        // answered.
        c.act(*screen);
        screen.reset();
        // Waits up to five seconds for the row that the action writes after the page is gone.
        EXPECT_TRUE(QTest::qWaitFor(c.leftBehind, 5000));
        // Every read queued by the page is answered before this one.
        waitTask(db->fetchFavorites());
        QCoreApplication::processEvents();
    }
    // The favourite written by the toggle case is still stored after all the later cases.
    EXPECT_TRUE(waitTask(db->isFavorite(movie.keyId)));
}

TEST_F(DetailControllerTest, SeasonsComeFromTheFirstKeyThatHasThemAndEpisodesFromTheSame)
{
    const Movie real = first(true);
    // Its own key fails outright, so the next key is tried: the season key,
    // under which the episode database has the show.
    Movie show = real;
    // The fault makes the server fail the title's own key, so the lookup moves on to seasonKey,
    // which holds the real show's key.
    show.keyId = QStringLiteral("failing-show-key");
    show.seasonKey = real.keyId;
    world().server->setFault("/episodes/Data/failing-show-key", devserver::Fault::serverError());
    auto screen = open(show);
    ASSERT_TRUE(settled(*screen));
    // episodeSourceKey names the key the seasons came from, and episodes are read from that same
    // key. So the first tile is playable and the label reads "Play S01:Ep01".
    EXPECT_EQ(screen->episodeSourceKey(), real.keyId);
    ASSERT_FALSE(screen->seasons().isEmpty());
    EXPECT_EQ(screen->seasonNames().first(), "Season 1");
    EXPECT_EQ(screen->selectedSeasonIndex(), 0);
    EXPECT_GT(screen->episodes()->rowCount(), 0);
    EXPECT_TRUE(screen->episodes()->index(0).data(EpisodeListModel::PlayableRole).toBool());
    EXPECT_EQ(screen->playLabel(), "Play S01:Ep01");

    // Known under none of its keys: TMDB's seasons, whose episodes have no
    // stream and cannot be played from their tile.
    Movie unknown = real;
    unknown.keyId = QStringLiteral("unknown-key");
    unknown.seasonKey = QStringLiteral("unknown-season");
    auto tmdb = open(unknown);
    ASSERT_TRUE(settled(*tmdb));
    // No key knows the show, so the source key is empty and seasons and episodes come from the
    // other source, whose tiles are not playable.
    EXPECT_EQ(tmdb->episodeSourceKey(), QString());
    ASSERT_FALSE(tmdb->seasons().isEmpty());
    ASSERT_GT(tmdb->episodes()->rowCount(), 0);
    EXPECT_FALSE(tmdb->episodes()->index(0).data(EpisodeListModel::PlayableRole).toBool());
}

TEST_F(DetailControllerTest, AFailedEpisodeListEndsInNoEpisodesNotASpinner)
{
    const Movie show = first(true);
    // Cutting every season's episode request leaves the seasons loaded but no episodes.
    world().server->setFault("/episodes/Data/" + show.keyId.toStdString() + "/seasons/",
                             devserver::Fault::cut());
    auto screen = open(show);
    ASSERT_TRUE(settled(*screen));
    EXPECT_FALSE(screen->seasons().isEmpty());
    EXPECT_EQ(screen->episodes()->rowCount(), 0);
    EXPECT_FALSE(screen->episodesLoading());
    // With an empty list the label falls back to "Play", and episodesLoading has still turned
    // false.
    EXPECT_EQ(screen->playLabel(), "Play");
}

TEST_F(DetailControllerTest, RelatedRowKeepsOnlyTheTitlesItShows)
{
    const Movie movie = first(false);
    auto screen = open(movie);
    ASSERT_TRUE(settled(*screen));
    // The screen's row is compared with the pure ranking over the same catalogue.
    const QList<int> expected = detail_rules::_pickRelated(movie, catalogue);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_GT(catalogue.size(), expected.size());
    const PickedTitlesModel *related = screen->related();
    QStringList shown;
    for (int row = 0; row < related->rowCount(); ++row)
        shown << related->movieAt(row).name;
    QStringList expectedNames;
    for (int row : expected)
        expectedNames << catalogue.at(row).name;
    EXPECT_EQ(shown, expectedNames);
    // The list behind the row holds the shown titles, not the catalogue.
    EXPECT_EQ(related->catalogue().size(), expected.size());
}

TEST_F(DetailControllerTest, AnswerForAnEarlierSeasonNeverReplacesTheSelectedOnesList)
{
    const Movie show = showWithSeasons();
    auto screen = open(show);
    ASSERT_TRUE(settled(*screen));
    ASSERT_GE(screen->seasons().size(), 2) << "the sample show needs two seasons";
    // Path prefix of this show's episode data on the devserver; season numbers follow under
    // seasons/.
    const QString base = "/episodes/Data/" + show.keyId;
    // Season 2 answers slowly; season 1, chosen after it, answers at once.
    world().server->setFault((base + "/seasons/2/").toStdString(), devserver::Fault::slow(1200));
    // The loader is a child object of the screen, and it reports each dropped answer with the
    // season number it was for.
    auto *loader = screen->findChild<SeasonEpisodeLoader *>();
    ASSERT_NE(loader, nullptr);
    QSignalSpy dropped(loader, &SeasonEpisodeLoader::staleEpisodesDropped);
    // Index 1 is season 2, which is slow; index 0 is season 1, which is fast. So the older request
    // answers last.
    screen->selectSeason(1);
    screen->selectSeason(0);
    ASSERT_TRUE(settled(*screen));
    // A snapshot of season 1's list, taken before season 2's answer arrives, to compare with after
    // the drop.
    const QList<TvEpisode> shown = screen->episodes()->episodes();
    // The slow answer for season 2 arrives after season 1's and is dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped.size() == 1; }, 10000));
    // The dropped answer was for season 2; the selection and the list stay those of season 1.
    EXPECT_EQ(dropped.first().first().toInt(), 2);
    EXPECT_EQ(screen->selectedSeasonIndex(), 0);
    EXPECT_EQ(screen->episodes()->episodes(), shown);
    EXPECT_FALSE(screen->episodesLoading());
}

TEST_F(DetailControllerTest, PlayResumesTheStoredEpisodeOfItsSeason)
{
    const Movie show = showWithSeasons();
    // Stored progress counts from 1: season 2, episode 3, with a non-zero position so that it
    // counts.
    TvProgressEntry progress;
    progress.showKey = show.keyId;
    progress.seasonNumber = 2;
    progress.episodeNumber = 3;
    progress.positionMs = 5000;
    progress.updatedAt = 1;
    waitTask(db->upsertTvProgress(progress));

    auto screen = open(show);
    ASSERT_TRUE(settled(*screen));
    ASSERT_GE(screen->seasons().size(), 2);
    EXPECT_EQ(screen->playLabel(), "Resume S02:Ep03");
    QSignalSpy opened(screen.get(), &DetailScreen::playerOpened);
    screen->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    const QVariantMap inputs = opened.first().first().toMap();
    EXPECT_EQ(inputs.value("showKey").toString(), show.keyId);
    EXPECT_EQ(inputs.value("seasonNumber").toInt(), 2);
    EXPECT_EQ(inputs.value("episodeNumber").toInt(), 3);
    // The history key is "tv-" + episode id + "-" + list number. Stored episode 3 maps to list
    // number 2, so the key ends in "-2".
    EXPECT_TRUE(inputs.value("historyKey").toString().startsWith("tv-"));
    EXPECT_TRUE(inputs.value("historyKey").toString().endsWith("-2"));
    // Resuming also selects the resumed season, index 1 here.
    EXPECT_EQ(screen->seasonNames().at(screen->selectedSeasonIndex()), screen->seasonNames().at(1));

    // Progress at position 0 is ignored: the first episode of season 1.
    progress.positionMs = 0;
    // Overwrites the same progress row, now with position 0.
    waitTask(db->upsertTvProgress(progress));
    auto fresh = open(show);
    ASSERT_TRUE(settled(*fresh));
    EXPECT_EQ(fresh->playLabel(), "Play S01:Ep01");
    QSignalSpy openedFresh(fresh.get(), &DetailScreen::playerOpened);
    fresh->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedFresh.isEmpty(); }, 10000));
    // Without usable progress, play starts at season 1, episode 1, matching the label.
    EXPECT_EQ(openedFresh.first().first().toMap().value("seasonNumber").toInt(), 1);
    EXPECT_EQ(openedFresh.first().first().toMap().value("episodeNumber").toInt(), 1);
}

TEST_F(DetailControllerTest, MoreInfoHandsOnlyWebAddressesToTheBrowser)
{
    // Each row gives the stored address and whether the browser opener should receive it.
    const struct
    {
        const char *imdb;
        bool opened;
    } cases[] = {
        {" https://www.imdb.com/title/tt1 ", true},
        {"http://imdb.com/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"HTTPS://WWW.IMDB.COM/title/tt2", true},
        {"https://", false},
        {"", false},
        {"   ", false},
        {"not an address", false},
    };
    for (const auto &c : cases) {
        // The fake opener records every address it is given; it is cleared so each case counts
        // only its own.
        world().opener->opened.clear();
        Movie m = first(false);
        m.imdbUrl = QString::fromLatin1(c.imdb);
        DetailScreen screen;
        screen.setHistoryDb(db.get());
        screen.setMovie(m);
        EXPECT_EQ(screen.openMoreInfo(), c.opened) << c.imdb;
        EXPECT_EQ(world().opener->opened.size(), c.opened ? 1 : 0) << c.imdb;
    }
}

// --- What the page writes and hands on, against literal values --------------------

namespace {

/// A title whose every field is a literal, for checking what is written.
Movie literalMovie()
{
    // Every field gets its own distinct literal, so a swap between two fields would show in the
    // checks.
    Movie m;
    m.keyId = QStringLiteral("literal-key");
    m.name = QStringLiteral("Literal Title");
    m.poster = QStringLiteral("/literal-poster.png");
    m.banner = QStringLiteral("/literal-banner.png");
    m.year = QStringLiteral("2004");
    m.duration = QStringLiteral("1h 47m");
    m.info = QStringLiteral("Action/Drama");
    m.movieType = QStringLiteral("English");
    m.link = QStringLiteral("videos/literal.mp4");
    m.rating = 6.5;
    return m;
}

} // namespace

TEST_F(DetailControllerTest, FavouriteAndHistoryRowsHoldEveryFieldOfTheTitle)
{
    const Movie movie = literalMovie();
    // Every time stamp written later must fall between this moment and the time it is read.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    auto screen = open(movie);
    ASSERT_TRUE(settled(*screen));

    screen->toggleFavorite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isFavorite(); }, 5000));
    const QList<FavoriteEntry> favourites = waitTask(db->fetchFavorites());
    ASSERT_EQ(favourites.size(), 1);
    const FavoriteEntry &f = favourites.first();
    EXPECT_EQ(f.movieKey, "literal-key");
    EXPECT_EQ(f.title, "Literal Title");
    EXPECT_EQ(f.poster, "/literal-poster.png");
    EXPECT_EQ(f.year, "2004");
    EXPECT_EQ(f.duration, "1h 47m");
    EXPECT_EQ(f.genres, "Action/Drama");
    EXPECT_EQ(f.movieType, "English");
    EXPECT_GE(f.addedAt, start);
    EXPECT_LE(f.addedAt, QDateTime::currentMSecsSinceEpoch());

    QSignalSpy opened(screen.get(), &DetailScreen::playerOpened);
    screen->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    const std::optional<HistoryEntry> h = waitTask(db->fetchByKey(QStringLiteral("literal-key")));
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->movieKey, "literal-key");
    EXPECT_EQ(h->title, "Literal Title");
    EXPECT_EQ(h->poster, "/literal-poster.png");
    EXPECT_EQ(h->year, "2004");
    EXPECT_EQ(h->duration, "1h 47m");
    EXPECT_EQ(h->genres, "Action/Drama");
    EXPECT_GE(h->playedAt, start);
    EXPECT_LE(h->playedAt, QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(h->lastPosition, 0);
    // The player inputs are exactly these four keys, and the stream address is the world's origin
    // plus "/stream/" plus the link.
    EXPECT_EQ(opened.first().first().toMap(),
              (QVariantMap{{"title", "Literal Title"},
                           {"streamUrl", world().origin + "/stream/videos/literal.mp4"},
                           {"historyKey", "literal-key"},
                           {"artworkUrl", AppContext::current().makeApiService().posterUrl(
                                              "/literal-poster.png")}}));
}

TEST_F(DetailControllerTest, IssueReportIsStoredUnderTheTitlesKeyTrimmed)
{
    auto screen = open(literalMovie());
    QSignalSpy stored(screen.get(), &DetailScreen::reportStored);
    // Surrounding spaces are trimmed before storage, and reportStored fires once the row is
    // written.
    screen->submitReport(QStringLiteral("  The sound is late  "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.size() == 1; }, 5000));
    RawDb raw(dir.filePath(QStringLiteral("kivelo.db")));
    // RawDb returns each row as its columns joined by "|".
    EXPECT_EQ(raw.rows("SELECT movie_key, issue FROM report_issues"),
              QStringList{"literal-key|The sound is late"});
}

TEST_F(DetailControllerTest, CastShowsAtMostTheFirstSixteenCredits)
{
    const struct
    {
        int served;
        int shown;
    } cases[] = {{20, 16}, {17, 16}, {16, 16}, {5, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.served);
        nlohmann::json cast = nlohmann::json::array();
        QStringList expected;
        for (int i = 0; i < c.served; ++i) {
            const std::string name = "Person " + std::to_string(i);
            cast.push_back({{"id", 1000 + i},
                            {"name", name},
                            {"character", "Role " + std::to_string(i)},
                            {"profile_path", "/p" + std::to_string(i) + ".png"},
                            {"order", i}});
            if (i < c.shown)
                expected << QString::fromStdString(name);
        }
        // The credits answer in the shape the movie API uses: an id, the cast and an empty crew.
        const std::string answer =
            nlohmann::json{{"id", 77}, {"cast", cast}, {"crew", nlohmann::json::array()}}.dump();
        LocalHttpServer tmdb;
        std::atomic<int> asked{0};
        // A local server stands in for the movie database API. It answers every path with the same
        // credits and counts the requests for this title's credits.
        tmdb.server().Get(".*",
                          [&asked, answer](const httplib::Request &req, httplib::Response &res) {
                              if (req.path == "/movie/77/credits")
                                  ++asked;
                              res.set_content(answer, "application/json");
                          });
        tmdb.start();
        // Only the API base changes; the other endpoints stay as the world set them.
        Endpoints endpoints = AppContext::current().endpoints();
        endpoints.tmdbApiBase = tmdb.origin();

        Movie movie = literalMovie();
        movie.tmdbId = QStringLiteral("77");
        auto screen = std::make_unique<DetailScreen>();
        screen->setHistoryDb(db.get());
        // Routes this screen's requests to the local server, and is set before setMovie just as
        // the database is.
        screen->setApiService(ApiService(endpoints));
        screen->setMovie(movie);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->castLoading(); }, 5000));
        // Exactly one credits request is made per opened page.
        EXPECT_EQ(asked.load(), 1);
        QStringList names;
        for (const CastMember &m : screen->cast()->cast())
            names << m.name;
        EXPECT_EQ(names, expected);
        EXPECT_EQ(screen->cast()->rowCount(), c.shown);
        // Waits for the other loads too, so the page is quiet before it and the local server go
        // out of scope.
        ASSERT_TRUE(settled(*screen));
    }
}

TEST_F(DetailControllerTest, EpisodeTileHandsThePlayerItsOwnValues)
{
    // A canned episode database: the show "canned-show" with seasons 1 and 2.
    LocalHttpServer episodes;
    // Two seasons, "1" and "2". Season 2's episodes are served out of key order.
    const std::string seasons = R"({"1": {"x": 1}, "2": {"x": 1}})";
    const std::string second = R"({"episodes": [
        {"id": 902, "name": "Second Night", "key": 5, "link": "videos/s2e5.mp4",
         "still_path": "/second-night.jpg"},
        {"id": 901, "name": "First Night", "key": 4, "link": "videos/s2e4.mp4"}]})";
    const std::string first = R"({"episodes": [
        {"id": 801, "name": "Opening", "key": 0, "link": "videos/s1e0.mp4"}]})";
    // Answers only this show's three JSON paths, and 404 for every other path.
    episodes.server().Get(".*", [=](const httplib::Request &req, httplib::Response &res) {
        if (req.path == "/Data/canned-show/seasons.json")
            res.set_content(seasons, "application/json");
        else if (req.path == "/Data/canned-show/seasons/1/episodes.json")
            res.set_content(first, "application/json");
        else if (req.path == "/Data/canned-show/seasons/2/episodes.json")
            res.set_content(second, "application/json");
        else
            res.status = 404;
    });
    episodes.start();
    Endpoints endpoints = AppContext::current().endpoints();
    endpoints.episodeDbBase = episodes.origin();

    Movie show = literalMovie();
    show.keyId = QStringLiteral("canned-show");
    show.isTv = true;
    auto screen = std::make_unique<DetailScreen>();
    screen->setHistoryDb(db.get());
    screen->setApiService(ApiService(endpoints));
    screen->setMovie(show);
    ASSERT_TRUE(settled(*screen));
    ASSERT_EQ(screen->seasonNames(), (QStringList{"Season 1", "Season 2"}));
    screen->selectSeason(1);
    // Season 2 has two episodes, and selecting it replaces the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->episodes()->rowCount() == 2; }, 5000));
    ASSERT_TRUE(settled(*screen));

    QSignalSpy opened(screen.get(), &DetailScreen::playerOpened);
    // The stream base stays the world's origin; only the episode database moved to the local
    // server.
    const QString stream = world().origin + "/stream/";
    const ApiService api(endpoints);
    const struct
    {
        int row;
        QVariantMap inputs;
    } cases[] = {
        {0,
         {{"title", "First Night"},
          {"streamUrl", stream + "videos/s2e4.mp4"},
          {"historyKey", "tv-901-4"},
          {"showKey", "canned-show"},
          {"seasonNumber", 2},
          {"episodeNumber", 5},
          // No picture of its own: the show's poster.
          {"artworkUrl", api.posterUrl(show.poster)}}},
        {1,
         {{"title", "Second Night"},
          {"streamUrl", stream + "videos/s2e5.mp4"},
          {"historyKey", "tv-902-5"},
          {"showKey", "canned-show"},
          {"seasonNumber", 2},
          {"episodeNumber", 6},
          {"artworkUrl", api.bannerUrl("/second-night.jpg")}}},
    };
    // Rows follow episode key order, so row 0 is key 4 even though it is served second.
    // episodeNumber is key + 1, and the history key uses the id and the key. Artwork is the
    // episode still through bannerUrl, or else the show's poster.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        opened.clear();
        screen->playEpisode(c.row);
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 5000));
        EXPECT_EQ(opened.first().first().toMap(), c.inputs);
    }
}

TEST_F(DetailControllerTest, DownloadNoticesNameTheTitleOrSayItCouldNotStart)
{
    // Downloads go to a folder of this test's own.
    class Folders final : public KnownFolders
    {
    public:
        // All three folders sit under one base directory owned by this test.
        explicit Folders(QString base) : m_base(std::move(base)) {}
        QString documents() const override { return m_base + QStringLiteral("/Documents"); }
        QString downloads() const override { return m_base + QStringLiteral("/Downloads"); }
        QString applicationSupport() const override { return m_base + QStringLiteral("/Support"); }

    private:
        QString m_base;
    };
    // The process-wide service keeps its list where it was first opened: a
    // folder that lasts as long as the process.
    static QTemporaryDir home;
    // The process-wide download service keeps its list in the first folder it sees, so this folder
    // is static and outlives the test.
    ASSERT_TRUE(home.isValid());
    KnownFolders::set(std::make_unique<Folders>(home.path()));
    struct Restore
    {
        // Clears the folder override whenever the test leaves, including through a failed ASSERT.
        ~Restore() { KnownFolders::set(nullptr); }
    } restore;
    // A process-wide singleton, so tasks left by earlier tests in the same process may still be
    // listed.
    DownloadService &downloads = DownloadService::instance();
    // Cancels every listed task with the given title, so a leftover task cannot make the first
    // request count as a repeat.
    const auto cancelNamed = [&](const QString &title) {
        for (const DownloadTaskInfo &task : downloads.tasks()) {
            if (task.title == title)
                waitTask(downloads.cancel(task.id, true));
        }
    };

    Movie movie = literalMovie();
    movie.name = QStringLiteral("Detail Notice Movie");
    // A copy with its own key and name and no link, so its download cannot start.
    Movie linkless = movie;
    linkless.keyId = QStringLiteral("linkless");
    linkless.name = QStringLiteral("Detail Notice Linkless");
    linkless.link.clear();
    // Clears earlier tasks for this title, so the first case can start.
    cancelNamed(movie.name);
    const struct
    {
        const Movie *title;
        const char *notice;
    } cases[] = {
        {&movie, "Downloading \"Detail Notice Movie\""},
        // A second request for a title already in the list does not start.
        {&movie, "Unable to start download."},
        {&linkless, "Unable to start download."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        // Dismisses any earlier notice, so the spy below sees only this action's notice.
        Notices::instance()->dismiss();
        auto screen = open(*c.title);
        QSignalSpy shown(Notices::instance(), &Notices::noticeShown);
        screen->downloadMovie();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 5000));
        EXPECT_EQ(Notices::instance()->text(), QString::fromUtf8(c.notice));
    }
    // Removes the movie task started by the first case.
    cancelNamed(movie.name);

    // An episode's tile: its own name, or the same failure without a stream.
    LocalHttpServer episodes;
    // Episode 2 has no link, so downloading its tile cannot start.
    episodes.server().Get(".*", [](const httplib::Request &req, httplib::Response &res) {
        if (req.path == "/Data/notice-show/seasons.json")
            res.set_content(R"({"1": {"x": 1}})", "application/json");
        else if (req.path == "/Data/notice-show/seasons/1/episodes.json")
            res.set_content(R"({"episodes": [
                {"id": 1, "name": "Detail Notice Episode", "key": 0, "link": "videos/e.mp4"},
                {"id": 2, "name": "Detail Notice Streamless", "key": 1}]})",
                            "application/json");
        else
            res.status = 404;
    });
    episodes.start();
    Endpoints endpoints = AppContext::current().endpoints();
    endpoints.episodeDbBase = episodes.origin();
    Movie show = literalMovie();
    show.keyId = QStringLiteral("notice-show");
    show.isTv = true;
    auto screen = std::make_unique<DetailScreen>();
    screen->setHistoryDb(db.get());
    screen->setApiService(ApiService(endpoints));
    screen->setMovie(show);
    ASSERT_TRUE(settled(*screen));
    ASSERT_EQ(screen->episodes()->rowCount(), 2);
    // The same clean start, for the episode's title.
    cancelNamed(QStringLiteral("Detail Notice Episode"));
    const struct
    {
        int row;
        const char *notice;
    } episodeCases[] = {
        {0, "Downloading \"Detail Notice Episode\""},
        {1, "Unable to start download."},
    };
    for (const auto &c : episodeCases) {
        SCOPED_TRACE(c.notice);
        Notices::instance()->dismiss();
        QSignalSpy shown(Notices::instance(), &Notices::noticeShown);
        // Row 0 is key 0 and has a link; row 1 has none.
        screen->downloadEpisode(c.row);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 5000));
        EXPECT_EQ(Notices::instance()->text(), QString::fromUtf8(c.notice));
    }
    // Removes the episode task, so it does not carry over to later tests.
    cancelNamed(QStringLiteral("Detail Notice Episode"));
}
