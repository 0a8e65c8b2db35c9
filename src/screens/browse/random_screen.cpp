/*
 * Picks the random page's titles. pickIndices runs a seeded partial Fisher–Yates shuffle, and
 * showPicks passes the positions it gives for seed refreshCount + 1 to the picks model along with
 * the catalogue. load asks for the catalogue only once, when the page is first shown with a
 * repository set. After that, Refresh only raises the count and draws again from the stored list,
 * and open passes the title at a row to the repository.
 */
#include "screens/browse/random_screen.h"

#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace kivelo {

namespace {

/// A number in [0, bound) from the generator's 32-bit outputs, every value
/// equally likely: outputs below 2^32 mod bound are drawn again. (The
/// standard library's distributions differ between implementations.)
quint32 uniformBelow(std::mt19937 &generator, quint32 bound)
{
    // Unsigned 0 - bound wraps to 2^32 - bound, whose remainder by bound equals 2^32 mod bound.
    // For bound 10 that is 6, so outputs 0 to 5 are drawn again and the 4294967290 kept outputs
    // split evenly over 0 to 9.
    const quint32 threshold = (0u - bound) % bound;
    for (;;) {
        const quint32 r = static_cast<quint32>(generator());
        if (r >= threshold)
            return r % bound;
    }
}

} // namespace

RandomScreen::RandomScreen(QObject *parent)
    : QObject(parent),
      m_picks(new PickedTitlesModel(PickedTitlesModel::FactsStyle::SlashesAsBars,
                                    PickedTitlesModel::DetailsStyle::KindThenFacts, this))
{
}

QList<int> RandomScreen::pickIndices(qsizetype size, quint32 seed, int count)
{
    if (size <= 0 || count <= 0)
        return {};
    Q_ASSERT(size <= std::numeric_limits<int>::max());
    std::vector<int> order(static_cast<std::size_t>(size));
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 generator(seed);
    const qsizetype picked = std::min<qsizetype>(size, count);
    for (qsizetype i = 0; i < picked; ++i) {
        // j lies in [i, size), so place i gets an evenly chosen one of the positions not yet
        // placed; with size 3 and count 10 only three steps run.
        const auto j = i + static_cast<qsizetype>(uniformBelow(generator, quint32(size - i)));
        std::swap(order[std::size_t(i)], order[std::size_t(j)]);
    }
    return QList<int>(order.begin(), order.begin() + picked);
}

QList<Movie> RandomScreen::_pickRandom(const QList<Movie> &list, int refreshCount)
{
    QList<Movie> picks;
    for (int i : pickIndices(list.size(), quint32(refreshCount) + 1))
        picks.append(list.at(i));
    return picks;
}

void RandomScreen::setRepository(SharedMovieRepository *repository)
{
    if (m_repository == repository)
        return;
    m_repository = repository;
    emit repositoryChanged();
    if (m_shown && !m_requested && m_repository)
        load();
}

void RandomScreen::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
    // The catalogue is asked for once; later visits show the same answer.
    if (m_shown && !m_requested && m_repository)
        load();
}

QCoro::Task<> RandomScreen::load()
{
    // The coroutine suspends at co_await and the screen may be destroyed meanwhile, so this guard
    // is checked before any member is touched after the wait.
    QPointer<RandomScreen> self(this);
    // Set before the wait so shown or repository changes cannot start a second request; the catch
    // branch leaves it set, so a failed load is not tried again on later visits.
    m_requested = true;
    setLoading(true);
    try {
        const std::shared_ptr<MovieRepository> repository = m_repository->repository();
        const ApiService api = repository->apiService();
        m_picks->setUrlBuilder([api](const QString &path) { return api.posterUrl(path); });
        QList<Movie> movies = co_await repository->getMovies();
        if (!self)
            co_return;
        m_catalogue = std::move(movies);
        m_ready = true;
        showPicks();
        emit readyChanged();
    } catch (...) {
        if (!self)
            co_return;
        m_errorText = tr("Unable to load random picks right now.");
        emit errorTextChanged();
    }
    setLoading(false);
}

void RandomScreen::showPicks()
{
    if (m_repository)
        m_repository->reportCatalogue(m_catalogue);
    // The first showing uses seed 1 and each Refresh moves to the next seed, so the same catalogue
    // and count always give the same picks.
    m_picks->setRows(m_catalogue, pickIndices(m_catalogue.size(), quint32(m_refreshCount) + 1));
}

void RandomScreen::_refreshSelection()
{
    if (!m_ready)
        return;
    ++m_refreshCount;
    emit refreshCountChanged();
    showPicks();
}

void RandomScreen::open(int row)
{
    if (!m_shown || !m_repository || row < 0 || row >= m_picks->rowCount())
        return;
    m_repository->openTitle(m_picks->movieAt(row));
}

void RandomScreen::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

} // namespace kivelo
