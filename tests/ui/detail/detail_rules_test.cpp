// The detail page's rules (play label, stars, related ranking, addresses) and
// its controller against the devserver and a real database: favourites,
// seasons from the right source, the season-switch race and play resolution.
#include "ui/ui_world.h"

#include "screens/detail/detail_screen.h"
#include "services/app_context.h"
#include "services/history_db.h"
#include "support/wait_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kivelo;
using namespace kivelo::test;

namespace {

Movie titled(const QString &name, const QString &info, bool isTv = false, double rating = 0,
             qint64 views = 0, const QString &type = QStringLiteral("X"))
{
    Movie m;
    m.name = name;
    m.keyId = name.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    m.info = info;
    m.isTv = isTv;
    m.rating = rating;
    m.views = views;
    m.movieType = type;
    return m;
}

QStringList namesAt(const QList<Movie> &catalogue, const QList<int> &rows)
{
    QStringList names;
    for (int row : rows)
        names << catalogue.at(row).name;
    return names;
}

} // namespace

TEST(DetailRules, PlayLabel)
{
    Movie movie = titled(QStringLiteral("Film"), QString());
    Movie show = titled(QStringLiteral("Show"), QString(), true);
    const TvSeason two{QStringLiteral("Season 2"), 2};
    using R = DetailScreen::Resume;
    const struct
    {
        const Movie *title;
        std::optional<R> resume;
        std::optional<TvSeason> season;
        bool episodesEmpty;
        const char *label;
    } cases[] = {
        {&movie, R{1, 3}, two, false, "Play"},
        {&show, R{1, 3}, std::nullopt, true, "Resume S01:Ep03"},
        {&show, R{12, 123}, two, false, "Resume S12:Ep123"},
        {&show, std::nullopt, std::nullopt, false, "Play"},
        {&show, std::nullopt, two, true, "Play"},
        // Always ":Ep01", whatever episode stands first.
        {&show, std::nullopt, two, false, "Play S02:Ep01"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DetailScreen::_playLabel(*c.title, c.resume, c.season, c.episodesEmpty),
                  QString::fromUtf8(c.label));
    }
    EXPECT_EQ(DetailScreen::_two(7), "07");
    EXPECT_EQ(DetailScreen::_two(0), "00");
    EXPECT_EQ(DetailScreen::_two(123), "123");
}

TEST(DetailRules, StarsAreTheUnscaledRatingRoundedAndClamped)
{
    const struct
    {
        double rating;
        int stars;
        const char *chip;
    } cases[] = {
        {7.3, 5, "\u2605 7.3"},  {2.5, 3, "\u2605 2.5"}, {0.4, 0, "\u2605 0.4"},
        {0, 0, "\u2605 0.0"},    {3.5, 4, "\u2605 3.5"}, {-2.5, 0, "\u2605 -2.5"},
        {4.49, 4, "\u2605 4.5"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DetailScreen::_filledStars(c.rating), c.stars) << c.rating;
        EXPECT_EQ(DetailScreen::_ratingChip(c.rating), QString::fromUtf8(c.chip));
    }
    EXPECT_EQ(DetailScreen::_filledStars(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(DetailRules, EpisodeDatabaseKeysInOrder)
{
    const struct
    {
        const char *key, *season;
        QStringList keys;
    } cases[] = {
        {"K", "S", {"K", "S", "brisvane-S"}},
        {"K", "", {"K"}},
        {"K", "K", {"K"}},
        {"K", "brisvane-S", {"K", "brisvane-S"}},
        {"", "S", {"S", "brisvane-S"}},
        {"", "", {}},
    };
    for (const auto &c : cases) {
        Movie m;
        m.keyId = QString::fromLatin1(c.key);
        m.seasonKey = QString::fromLatin1(c.season);
        EXPECT_EQ(DetailScreen::_firebaseKeysForMovie(m), c.keys) << c.key << "/" << c.season;
    }
}

TEST(DetailRules, PersonPagesUseOnlyTheSlug)
{
    const struct
    {
        const char *name, *slug;
    } cases[] = {
        {"Mara Quill-Stone", "mara-quill-stone"},
        {"Ren\u00e9e Vos", "ren-e-vos"},
        {"  --Ana  Lu!! ", "ana-lu"},
        {"&/?#", ""},
        {"../../etc", "etc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailScreen::_slugifyName(QString::fromUtf8(c.name)), c.slug) << c.name;
    const QString base = QStringLiteral("https://www.themoviedb.org");
    EXPECT_EQ(DetailScreen::personPageUrl(base, 42, QStringLiteral("Ana Lu")),
              "https://www.themoviedb.org/person/42-ana-lu");
    EXPECT_EQ(DetailScreen::personPageUrl(base, 7, QStringLiteral("?#")),
              "https://www.themoviedb.org/person/7-");
    EXPECT_EQ(DetailScreen::personPageUrl(base, 0, QStringLiteral("Ana")), QString());
    EXPECT_EQ(DetailScreen::personPageUrl(base, -3, QStringLiteral("Ana")), QString());
}

TEST(DetailRules, TrailerIdIsAQueryValue)
{
    const QString base = QStringLiteral("https://www.youtube.com");
    EXPECT_EQ(DetailScreen::trailerUrl(base, QStringLiteral("dQw4w9WgXcQ")).toString(),
              "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    const QUrl odd = DetailScreen::trailerUrl(base, QStringLiteral("a&b=c#/../x y"));
    EXPECT_EQ(odd.host(), "www.youtube.com");
    EXPECT_EQ(odd.path(), "/watch");
    EXPECT_EQ(odd.fragment(), QString());
    EXPECT_EQ(odd.query(QUrl::FullyEncoded), "v=a%26b%3Dc%23%2F..%2Fx%20y");
}

TEST(DetailRules, RelatedTitlesRankedBySharedGenres)
{
    const Movie movie = titled(QStringLiteral("Self"), QStringLiteral("Action/Thriller"));
    const QList<Movie> catalogue = {
        movie,
        titled(QStringLiteral("Both X"), QStringLiteral("Thriller/ Action"), false, 5.0),
        titled(QStringLiteral("One X"), QStringLiteral("Action/Comedy"), false, 9.0),
        titled(QStringLiteral("One Y"), QStringLiteral("action"), false, 9.5, 0, "Y"),
        titled(QStringLiteral("Show"), QStringLiteral("Action/Thriller"), true, 9.9),
        titled(QStringLiteral("None"), QStringLiteral("Drama"), false, 9.9),
        titled(QStringLiteral("Dramas"), QStringLiteral("Actions/Thrillers"), false, 9.9),
        // Equal scores: the higher rating first, then more views.
        titled(QStringLiteral("One X low"), QStringLiteral("Thriller"), false, 7.1, 900),
        titled(QStringLiteral("One X more views"), QStringLiteral("Thriller"), false, 9.0, 50),
    };
    const QList<int> rows = DetailScreen::_pickRelated(movie, catalogue);
    // "One X" and "One X more views" tie on score and rating: more views first.
    EXPECT_EQ(namesAt(catalogue, rows),
              (QStringList{"Both X", "One X more views", "One X", "One X low", "One Y"}));

    // Duplicated genres count once on the candidate's side.
    const QList<Movie> twice = {titled(QStringLiteral("Twice"), QStringLiteral("Drama/drama"))};
    EXPECT_EQ(
        DetailScreen::_pickRelated(titled(QStringLiteral("D"), QStringLiteral("Drama")), twice),
        QList<int>{0});

    for (const char *info : {"", " / /", "/"})
        EXPECT_TRUE(
            DetailScreen::_pickRelated(titled("E", QString::fromLatin1(info)), catalogue).isEmpty())
            << info;

    QList<Movie> many;
    for (int i = 0; i < 30; ++i)
        many << titled(QStringLiteral("M%1").arg(i), QStringLiteral("Action"), false, i);
    const QList<int> twelve = DetailScreen::_pickRelated(movie, many);
    ASSERT_EQ(twelve.size(), 12);
    EXPECT_EQ(many.at(twelve.first()).name, "M29");
    EXPECT_EQ(many.at(twelve.last()).name, "M18");
}

TEST(DetailRules, GenreChipFindsTheGenreAnywhereInTheText)
{
    const QList<Movie> catalogue = {
        titled(QStringLiteral("A"), QStringLiteral("Action & Adventure")),
        titled(QStringLiteral("B"), QStringLiteral("Drama/ACTION")),
        titled(QStringLiteral("C"), QStringLiteral("Drama")),
        titled(QStringLiteral("D"), QStringLiteral("Reaction")),
    };
    QStringList names;
    for (const Movie &m : DetailScreen::titlesOfGenre(catalogue, QStringLiteral("Action")))
        names << m.name;
    EXPECT_EQ(names, (QStringList{"A", "B", "D"}));
}

TEST(DetailRules, DetailsGridShowsADashOnlyForEmptyValues)
{
    DetailScreen screen;
    Movie m = titled(QStringLiteral("Name"), QStringLiteral("Action/Drama"));
    m.year = QString();
    m.movieType = QStringLiteral("  ");
    screen.setMovie(m);
    QStringList shown;
    for (const QVariant &item : screen.metadata()) {
        const QVariantMap map = item.toMap();
        shown << map.value(QStringLiteral("label")).toString() + "=" +
                     map.value(QStringLiteral("value")).toString();
    }
    EXPECT_EQ(shown, (QStringList{"Genres=Action / Drama", "Original Title=Name",
                                  "Original Language=  ", "Release Date=-"}));
}

// --- The controller against the devserver -------------------------------------

class DetailControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        const ApiService api = AppContext::current().makeApiService();
        for (const Movie &m : catalogue) {
            if (m.isTv && waitTask(api.fetchTvSeasonsFromFirebase(m.keyId)).size() >= 2)
                return m;
        }
        throw std::runtime_error("no show with two seasons");
    }

    std::unique_ptr<DetailScreen> open(const Movie &movie)
    {
        auto screen = std::make_unique<DetailScreen>();
        screen->setHistoryDb(db.get());
        screen->setMovie(movie);
        return screen;
    }

    static bool settled(DetailScreen &s)
    {
        return QTest::qWaitFor(
            [&] { return !s.seasonsLoading() && !s.episodesLoading() && !s.relatedLoading(); },
            15000);
    }

    QTemporaryDir dir;
    std::unique_ptr<HistoryDb> db;
    QList<Movie> catalogue;
};

TEST_F(DetailControllerTest, FavouriteToggledTwiceLeavesNoRowAndIgnoresClicksWhileWriting)
{
    const Movie movie = first(false);
    auto screen = open(movie);
    ASSERT_TRUE(settled(*screen));
    EXPECT_FALSE(screen->isFavorite());
    QSignalSpy changed(screen.get(), &DetailScreen::isFavoriteChanged);
    screen->toggleFavorite();
    screen->toggleFavorite(); // while the first is written: ignored
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() >= 1; }, 5000));
    EXPECT_TRUE(screen->isFavorite());
    EXPECT_TRUE(waitTask(db->isFavorite(movie.keyId)));
    const QList<FavoriteEntry> stored = waitTask(db->fetchFavorites());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().genres, movie.info);
    EXPECT_GT(stored.first().addedAt, 0);

    screen->toggleFavorite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() >= 2; }, 5000));
    EXPECT_FALSE(screen->isFavorite());
    EXPECT_FALSE(waitTask(db->isFavorite(movie.keyId)));
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(DetailControllerTest, MoviePlayKeepsTheStoredPositionAndOpensItsStream)
{
    const Movie movie = first(false);
    {
        auto screen = open(movie);
        QSignalSpy opened(screen.get(), &DetailScreen::playerOpened);
        screen->play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
        const QVariantMap inputs = opened.first().first().toMap();
        EXPECT_EQ(inputs.value("title").toString(), movie.name);
        EXPECT_EQ(inputs.value("streamUrl").toString(),
                  AppContext::current().makeApiService().streamUrl(movie.link));
        EXPECT_EQ(inputs.value("historyKey").toString(), movie.keyId);
        EXPECT_FALSE(inputs.contains("showKey"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->playBusy(); }, 2000));
        const auto entry = waitTask(db->fetchByKey(movie.keyId));
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->lastPosition, 0);
    }
    HistoryEntry watched = *waitTask(db->fetchByKey(movie.keyId));
    watched.lastPosition = 61'000;
    watched.playedAt = 5;
    waitTask(db->upsertHistory(watched));
    auto again = open(movie);
    QSignalSpy opened(again.get(), &DetailScreen::playerOpened);
    again->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    const auto entry = waitTask(db->fetchByKey(movie.keyId));
    EXPECT_EQ(entry->lastPosition, 61'000);
    EXPECT_GT(entry->playedAt, 5);
}

TEST_F(DetailControllerTest, SeasonsComeFromTheFirstKeyThatHasThemAndEpisodesFromTheSame)
{
    const Movie real = first(true);
    // Its own key fails outright, so the next key is tried: the season key,
    // under which the episode database has the show.
    Movie show = real;
    show.keyId = QStringLiteral("failing-show-key");
    show.seasonKey = real.keyId;
    world().server->setFault("/episodes/Data/failing-show-key", devserver::Fault::serverError());
    auto screen = open(show);
    ASSERT_TRUE(settled(*screen));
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
    EXPECT_EQ(tmdb->episodeSourceKey(), QString());
    ASSERT_FALSE(tmdb->seasons().isEmpty());
    ASSERT_GT(tmdb->episodes()->rowCount(), 0);
    EXPECT_FALSE(tmdb->episodes()->index(0).data(EpisodeListModel::PlayableRole).toBool());
}

TEST_F(DetailControllerTest, AFailedEpisodeListEndsInNoEpisodesNotASpinner)
{
    const Movie show = first(true);
    world().server->setFault("/episodes/Data/" + show.keyId.toStdString() + "/seasons/",
                             devserver::Fault::cut());
    auto screen = open(show);
    ASSERT_TRUE(settled(*screen));
    EXPECT_FALSE(screen->seasons().isEmpty());
    EXPECT_EQ(screen->episodes()->rowCount(), 0);
    EXPECT_FALSE(screen->episodesLoading());
    EXPECT_EQ(screen->playLabel(), "Play");
}

TEST_F(DetailControllerTest, AnswerForAnEarlierSeasonNeverReplacesTheSelectedOnesList)
{
    const Movie show = showWithSeasons();
    auto screen = open(show);
    ASSERT_TRUE(settled(*screen));
    ASSERT_GE(screen->seasons().size(), 2) << "the sample show needs two seasons";
    const QString base = "/episodes/Data/" + show.keyId;
    // Season 2 answers slowly; season 1, chosen after it, answers at once.
    world().server->setFault((base + "/seasons/2/").toStdString(), devserver::Fault::slow(1200));
    screen->selectSeason(1);
    screen->selectSeason(0);
    ASSERT_TRUE(settled(*screen));
    const QList<TvEpisode> shown = screen->episodes()->episodes();
    QTest::qWait(1500); // the slow answer arrives now and must be dropped
    EXPECT_EQ(screen->selectedSeasonIndex(), 0);
    EXPECT_EQ(screen->episodes()->episodes(), shown);
    EXPECT_FALSE(screen->episodesLoading());
}

TEST_F(DetailControllerTest, PlayResumesTheStoredEpisodeOfItsSeason)
{
    const Movie show = showWithSeasons();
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
    EXPECT_TRUE(inputs.value("historyKey").toString().startsWith("tv-"));
    EXPECT_TRUE(inputs.value("historyKey").toString().endsWith("-2"));
    EXPECT_EQ(screen->seasonNames().at(screen->selectedSeasonIndex()), screen->seasonNames().at(1));

    // Progress at position 0 is ignored: the first episode of season 1.
    progress.positionMs = 0;
    waitTask(db->upsertTvProgress(progress));
    auto fresh = open(show);
    ASSERT_TRUE(settled(*fresh));
    EXPECT_EQ(fresh->playLabel(), "Play S01:Ep01");
    QSignalSpy openedFresh(fresh.get(), &DetailScreen::playerOpened);
    fresh->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedFresh.isEmpty(); }, 10000));
    EXPECT_EQ(openedFresh.first().first().toMap().value("seasonNumber").toInt(), 1);
    EXPECT_EQ(openedFresh.first().first().toMap().value("episodeNumber").toInt(), 1);
}

TEST_F(DetailControllerTest, MoreInfoHandsOnlyWebAddressesToTheBrowser)
{
    const struct
    {
        const char *imdb;
        bool opened;
    } cases[] = {
        {" https://www.imdb.com/title/tt1 ", true},
        {"http://imdb.com/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"   ", false},
        {"not an address", false},
    };
    for (const auto &c : cases) {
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
