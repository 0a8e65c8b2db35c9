#include "screens/detail/detail_rules.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kivelo::detail_rules {

QString _two(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString _playLabel(const Movie &movie, const std::optional<Resume> &resume,
                   const std::optional<TvSeason> &selectedSeason, bool episodesEmpty)
{
    if (!movie.isTv)
        return QCoreApplication::translate("DetailRules", "Play");
    if (resume)
        return QCoreApplication::translate("DetailRules", "Resume S%1:Ep%2")
            .arg(_two(resume->season), _two(resume->episode));
    if (!selectedSeason || episodesEmpty)
        return QCoreApplication::translate("DetailRules", "Play");
    return QCoreApplication::translate("DetailRules", "Play S%1:Ep01")
        .arg(_two(selectedSeason->seasonNumber));
}

int _filledStars(double rating)
{
    if (!std::isfinite(rating))
        return 0;
    // std::round takes halves away from zero.
    return int(std::clamp(std::round(rating), 0.0, 5.0));
}

QString _ratingChip(double rating)
{
    return QStringLiteral("\u2605 ") + QString::number(rating, 'f', 1);
}

QStringList _genres(const Movie &movie)
{
    QStringList genres = movie.genres();
    for (QString &g : genres)
        g = g.toLower();
    return genres;
}

QList<int> _pickRelated(const Movie &movie, const QList<Movie> &catalogue)
{
    QStringList wanted = _genres(movie);
    wanted.removeDuplicates();
    if (wanted.isEmpty())
        return {};
    // Each candidate's genres are compared in place, without copies: this
    // runs over the whole catalogue for every detail page. A wanted genre
    // counts once per candidate however often it is written: `seenBy[k]`
    // holds the last candidate that matched it, so any number of genres is
    // counted without a mask or a set per candidate.
    const qsizetype kinds = wanted.size();
    std::vector<qsizetype> seenBy(size_t(kinds), -1);
    struct Scored
    {
        int position;
        int score;
    };
    QList<Scored> scored;
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const Movie &c = catalogue.at(i);
        if (c.keyId == movie.keyId || c.isTv != movie.isTv)
            continue;
        int common = 0;
        for (const QStringView piece : QStringView(c.info).split(u'/')) {
            const QStringView genre = piece.trimmed();
            if (genre.isEmpty())
                continue;
            for (qsizetype k = 0; k < kinds; ++k) {
                if (genre.compare(wanted.at(k), Qt::CaseInsensitive) == 0) {
                    if (seenBy[size_t(k)] != i) {
                        seenBy[size_t(k)] = i;
                        ++common;
                    }
                    break;
                }
            }
        }
        if (common == 0)
            continue;
        scored.append({int(i), 2 * common + (c.movieType == movie.movieType ? 1 : 0)});
    }
    // Only the first 12 are wanted: a partial sort keeps a large catalogue
    // cheap. Ties on all three keys keep catalogue order.
    const auto before = [&catalogue](const Scored &a, const Scored &b) {
        if (a.score != b.score)
            return a.score > b.score;
        const Movie &ma = catalogue.at(a.position);
        const Movie &mb = catalogue.at(b.position);
        if (ma.rating != mb.rating)
            return ma.rating > mb.rating;
        if (ma.views != mb.views)
            return ma.views > mb.views;
        return a.position < b.position;
    };
    const qsizetype keep = std::min<qsizetype>(12, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + keep, scored.end(), before);
    QList<int> rows;
    rows.reserve(keep);
    for (qsizetype i = 0; i < keep; ++i)
        rows.append(scored.at(i).position);
    return rows;
}

QList<Movie> titlesOfGenre(const QList<Movie> &catalogue, const QString &genre)
{
    QList<Movie> titles;
    for (const Movie &m : catalogue) {
        if (m.info.contains(genre, Qt::CaseInsensitive))
            titles.append(m);
    }
    return titles;
}

QStringList _firebaseKeysForMovie(const Movie &movie)
{
    QStringList keys;
    if (!movie.keyId.isEmpty())
        keys.append(movie.keyId);
    const QString &season = movie.seasonKey;
    if (season.isEmpty() || season == movie.keyId)
        return keys;
    keys.append(season);
    if (!season.startsWith(QStringLiteral("brisvane-")))
        keys.append(QStringLiteral("brisvane-") + season);
    return keys;
}

TvSeason resumeSeason(const QList<TvSeason> &seasons, const Resume &resume)
{
    for (const TvSeason &s : seasons) {
        if (s.seasonNumber == resume.season)
            return s;
    }
    return seasons.first();
}

TvEpisode episodeToPlay(const QList<TvEpisode> &episodes, std::optional<int> episodeNumber)
{
    if (episodeNumber) {
        for (const TvEpisode &e : episodes) {
            if (e.episodeNumber + 1 == *episodeNumber)
                return e;
        }
    }
    return episodes.first();
}

QString _slugifyName(const QString &name)
{
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression edges(QStringLiteral("^-+|-+$"));
    QString slug = name.toLower();
    slug.replace(outside, QStringLiteral("-"));
    slug.replace(edges, QString());
    return slug;
}

QString personPageUrl(const QString &personPageBase, qint64 id, const QString &name)
{
    if (id <= 0)
        return {};
    // The slug holds only a-z, 0-9 and "-", so nothing in a name can change
    // where the address leads.
    return personPageBase + QStringLiteral("/person/") + QString::number(id) + QLatin1Char('-') +
           _slugifyName(name);
}

QUrl trailerUrl(const QString &watchBase, const QString &trailerId)
{
    // Encoded as a query value: an id holding "&", "#" or "/" stays the id
    // and cannot reach another page.
    return QUrl(watchBase + QStringLiteral("/watch?v=") +
                QString::fromLatin1(QUrl::toPercentEncoding(trailerId)));
}

QString downloadNotice(const std::optional<QString> &taskId, const QString &name)
{
    return taskId ? QCoreApplication::translate("DetailRules", "Downloading \"%1\"").arg(name)
                  : QCoreApplication::translate("DetailRules", "Unable to start download.");
}

} // namespace kivelo::detail_rules
