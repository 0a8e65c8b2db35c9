/*
 * Serves the genres page. startIfShown runs load once, when the page is shown and has a
 * repository; load fetches the catalogue, builds the entries on a background thread with
 * _buildEntries and gives catalogue and entries to GenreEntryModel. _buildEntries groups catalogue
 * positions by genre text, orders them with codePointLess and draws previews with previewOf;
 * _keeps is the search test the model applies. openEntry turns a tile's positions back into titles
 * for the category screen.
 */
#include "screens/browse/genres_screen.h"

#include "app/movie_list_handle.h"
#include "app/navigator.h"
#include "services/app_context.h"
#include "services/background_work.h"

#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <qcoro/qcorofuture.h>
#include <random>

namespace kivelo {

namespace {

/// The first `kGenrePreviewSize` of a randomly shuffled copy of `titles`: only as
/// many swaps as places are needed for the same odds as a whole shuffle.
QList<int> previewOf(QList<int> titles, std::mt19937_64 &rng)
{
    const qsizetype n = titles.size();
    const qsizetype k = std::min<qsizetype>(kGenrePreviewSize, n);
    // A partial Fisher-Yates shuffle: place i takes a random title from i..n-1. With four titles,
    // three swaps fill the first three places; with fewer than kGenrePreviewSize titles, k is n
    // and all of them are kept, and an empty list stays empty.
    for (qsizetype i = 0; i < k; ++i) {
        std::uniform_int_distribution<qsizetype> pick(i, n - 1);
        std::swap(titles[i], titles[pick(rng)]);
    }
    titles.resize(k);
    return titles;
}

bool isAdult(const Movie &m)
{
    // Nothing but "ADULT" in some letter case lower-cases to "adult", and
    // those all have five characters: the cheap test first.
    return m.movieType.size() == 5 && m.movieType.toLower() == QLatin1String("adult");
}

/// A UTF-16 unit moved so that plain unit order becomes code-point order:
/// surrogates (U+D800..U+DFFF, the halves of code points above U+FFFF) go
/// after U+E000..U+FFFF.
char16_t codePointRank(char16_t unit)
{
    // U+E000..U+FFFF move down to 0xD800..0xF7FF, e.g. 0xFFFF becomes 0xF7FF.
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    // Surrogates move up to 0xF800..0xFFFF, e.g. 0xD800 becomes 0xF800, above every other BMP
    // unit; units below 0xD800 keep their value.
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

} // namespace

GenresScreen::GenresScreen(QObject *parent)
    : QObject(parent), m_api(AppContext::current().makeApiService()),
      m_entries(new GenreEntryModel(this))
{
    // The builder reads m_api when called, so the service load sets afterwards applies to every
    // later URL.
    m_entries->setPosterUrlBuilder([this](const QString &path) { return m_api.posterUrl(path); });
}

void GenresScreen::setRepository(SharedMovieRepository *repository)
{
    if (m_repository == repository)
        return;
    m_repository = repository;
    emit repositoryChanged();
    // Either the repository or the shown flag may arrive last, so both setters try to start.
    startIfShown();
}

void GenresScreen::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
    startIfShown();
}

void GenresScreen::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    m_entries->setQuery(query);
    emit queryChanged();
}

void GenresScreen::startIfShown()
{
    // Asked once for the page's whole life.
    if (!m_shown || m_started || !m_repository || !m_repository->repository())
        return;
    // Set before load so a later repository or shown change does not start a second one.
    m_started = true;
    load();
}

QCoro::Task<> GenresScreen::load()
{
    QPointer<GenresScreen> self(this);
    const std::shared_ptr<MovieRepository> repository = m_repository->repository();
    // Posters are built with the service of the repository the catalogue comes from.
    m_api = repository->apiService();
    QList<Movie> movies;
    try {
        movies = co_await repository->getMovies();
    } catch (...) {
        // A failed request counts as an empty catalogue.
    }
    if (!self)
        co_return;
    QList<GenreEntry> entries;
    try {
        // The lambda runs on another thread, so it captures a copy of the catalogue.
        auto building = runInBackground([movies] { return _buildEntries(movies); });
        entries = co_await building;
    } catch (...) {
        // Without entries the catalogue is dropped too, so the page loads as empty.
        movies.clear();
    }
    if (!self)
        co_return;
    m_entries->setEntries(std::move(movies), std::move(entries));
    // loaded turns true even after a failed request or build; empty then tells the page there is
    // nothing.
    m_loaded = true;
    emit loadedChanged();
}

void GenresScreen::openEntry(int row)
{
    const GenreEntry *entry = m_entries->entryAt(row);
    if (!entry)
        return;
    const QList<Movie> &catalogue = m_entries->catalogue();
    QList<Movie> titles;
    titles.reserve(entry->movies.size());
    // Positions index the model's catalogue, the same list the entries were built from.
    for (int position : entry->movies)
        titles.append(catalogue.at(position));
    Navigator::instance()->push(QStringLiteral("CategoryScreen"),
                                {{QStringLiteral("title"), entry->name},
                                 {QStringLiteral("movies"),
                                  QVariant::fromValue(MovieListHandle::make(std::move(titles)))}});
}

QList<GenreEntry> GenresScreen::_buildEntries(const QList<Movie> &list)
{
    return _buildEntries(list, QRandomGenerator::global()->generate64());
}

QList<GenreEntry> GenresScreen::_buildEntries(const QList<Movie> &list, quint64 seed)
{
    std::mt19937_64 rng(seed);
    QList<GenreEntry> entries;

    // Adult titles form the first entry, kept out of the sorting below.
    QList<int> adult;
    for (int i = 0, n = int(list.size()); i < n; ++i) {
        if (isAdult(list.at(i)))
            adult.append(i);
    }
    if (!adult.isEmpty()) {
        QList<int> preview = previewOf(adult, rng);
        entries.append({tr("Adult"), std::move(adult), std::move(preview)});
    }

    QHash<QString, int> slotOf;
    QList<GenreEntry> genres;
    for (int i = 0, n = int(list.size()); i < n; ++i) {
        // "Drama / Comedy/" yields "Drama" and "Comedy": pieces are trimmed and empty ones
        // skipped; "Drama/Drama" lists the title twice under Drama.
        for (const QStringView piece : QStringView(list.at(i).info).split(u'/')) {
            const QStringView genre = piece.trimmed();
            if (genre.isEmpty())
                continue;
            const QString key = genre.toString();
            auto it = slotOf.constFind(key);
            if (it == slotOf.constEnd()) {
                it = slotOf.insert(key, int(genres.size()));
                genres.append({key, {}, {}});
            }
            genres[*it].movies.append(i);
        }
    }
    // slotOf's indices stop matching after this sort, but it is no longer read.
    std::sort(genres.begin(), genres.end(), [](const GenreEntry &a, const GenreEntry &b) {
        return codePointLess(a.name, b.name);
    });
    entries.reserve(entries.size() + genres.size());
    for (GenreEntry &genre : genres) {
        // Previews are drawn in sorted order, so one seed and one list give the same previews each
        // time.
        genre.preview = previewOf(genre.movies, rng);
        entries.append(std::move(genre));
    }
    return entries;
}

bool GenresScreen::_keeps(const QString &name, const QString &query)
{
    // Only a blank query is trimmed; otherwise spaces typed around it must match too.
    if (query.trimmed().isEmpty())
        return true;
    return name.toLower().contains(query.toLower());
}

bool GenresScreen::codePointLess(const QString &a, const QString &b)
{
    // Compares unit by unit through codePointRank; a text that is a prefix of the other sorts
    // first.
    return std::lexicographical_compare(
        a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](QChar x, QChar y) { return codePointRank(x.unicode()) < codePointRank(y.unicode()); });
}

} // namespace kivelo
