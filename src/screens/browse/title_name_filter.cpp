#include "screens/browse/title_name_filter.h"

#include "services/background_work.h"

#include <QPointer>
#include <numeric>
#include <qcoro/qcorofuture.h>

namespace kivelo {

TitleNameFilter::TitleNameFilter(WhenBlank whenBlank, QObject *parent)
    : QObject(parent), m_whenBlank(whenBlank), m_model(new MovieSubsetModel(this))
{
}

QStringList TitleNameFilter::lowerCasedNames(const QList<Movie> &movies)
{
    QStringList names;
    names.reserve(movies.size());
    for (const Movie &m : movies)
        names.append(m.name.toLower());
    return names;
}

QList<int> TitleNameFilter::positionsContaining(const QStringList &lowerNames, const QString &query)
{
    const QString needle = query.toLower();
    QList<int> positions;
    for (int i = 0, n = int(lowerNames.size()); i < n; ++i) {
        if (lowerNames.at(i).contains(needle))
            positions.append(i);
    }
    return positions;
}

QList<int> TitleNameFilter::select(const QStringList &lowerNames, const QString &query,
                                   WhenBlank whenBlank)
{
    if (!isBlank(query))
        return positionsContaining(lowerNames, query);
    QList<int> positions;
    if (whenBlank == WhenBlank::ShowAll) {
        positions.resize(lowerNames.size());
        std::iota(positions.begin(), positions.end(), 0);
    }
    return positions;
}

void TitleNameFilter::setMovies(QList<Movie> movies)
{
    const quint64 generation = ++m_generation;
    m_lowerNames.reset();
    // The rows shown stay, pointing into the list they came from, until the
    // query can be applied to the new one.
    m_movies = movies;
    buildIndex(std::move(movies), generation);
    apply();
}

void TitleNameFilter::setQuery(const QString &query)
{
    m_query = query;
    apply();
}

void TitleNameFilter::apply()
{
    if (isBlank(m_query)) {
        // Needs no names: shown at once, also while the names are being read.
        QList<int> rows;
        if (m_whenBlank == WhenBlank::ShowAll) {
            rows.resize(movies().size());
            std::iota(rows.begin(), rows.end(), 0);
        }
        m_model->setRows(m_movies, std::move(rows));
    } else if (m_lowerNames) {
        m_model->setRows(m_movies, positionsContaining(*m_lowerNames, m_query));
    } else {
        // Applied when the names are ready.
        m_current = false;
        return;
    }
    m_current = true;
    emit applied();
}

QCoro::Task<> TitleNameFilter::buildIndex(QList<Movie> movies, quint64 generation)
{
    QPointer<TitleNameFilter> self(this);
    auto work = runInBackground([movies = std::move(movies)] { return lowerCasedNames(movies); });
    QStringList names;
    try {
        names = co_await work;
    } catch (...) {
        // Nothing in lowerCasedNames throws but allocation failure; an empty
        // index then finds nothing rather than leaving the screen waiting.
    }
    if (!self || generation != m_generation)
        co_return;
    m_lowerNames = std::make_shared<const QStringList>(std::move(names));
    if (!m_current)
        apply();
}

} // namespace kivelo
