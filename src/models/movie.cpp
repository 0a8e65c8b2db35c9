#include "models/movie.h"

#include "models/text_form.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace kivelo {

namespace {

QString textMember(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? QString() : textForm(*it);
}

double numberAsDouble(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

qint64 numberTruncated(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        return v > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(v);
    }
    if (it->is_number_float()) {
        const double v = std::trunc(it->get<double>());
        // Out-of-range or NaN values cannot be cut to an integer.
        if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
            return 0;
        return qint64(v);
    }
    return 0;
}

qint64 variantTruncated(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = std::trunc(value.toDouble());
        if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
            return 0;
        return qint64(v);
    }
    return value.toLongLong();
}

} // namespace

Movie Movie::fromJson(const nlohmann::json &object)
{
    Movie m;
    if (!object.is_object())
        return m;
    const auto isTv = object.find("isTV");
    m.isTv = isTv != object.end() && isTv->is_boolean() && isTv->get<bool>();
    m.banner = textMember(object, "moviebanner");
    m.description = textMember(object, "moviedesc");
    m.duration = textMember(object, "movieduration");
    m.imdbUrl = textMember(object, "movieimdb");
    m.info = textMember(object, "movieinfo");
    m.keyId = textMember(object, "moviekey");
    m.link = textMember(object, "movielink");
    m.name = textMember(object, "moviename");
    m.poster = textMember(object, "movieposter");
    m.rating = numberAsDouble(object, "movierating");
    m.tmdbId = textMember(object, "tmdb");
    m.trailer = textMember(object, "movietrailer");
    m.views = numberTruncated(object, "movieviews");
    m.year = textMember(object, "movieyear");
    m.movieType = textMember(object, "movietype");
    m.seasonKey = textMember(object, "newseason");
    m.createdAt = keyTimestampMillis(m.keyId);
    return m;
}

Movie Movie::fromDb(const DbRow &row)
{
    Movie m;
    const QVariant isTv = row.value(u"is_tv");
    m.isTv = !isTv.isNull() && isTv.isValid() && isTv.toLongLong() == 1
             && isTv.typeId() != QMetaType::QString;
    m.banner = textForm(row.value(u"banner"));
    m.description = textForm(row.value(u"description"));
    m.duration = textForm(row.value(u"duration"));
    m.imdbUrl = textForm(row.value(u"imdb_url"));
    m.info = textForm(row.value(u"info"));
    m.keyId = textForm(row.value(u"key_id"));
    m.link = textForm(row.value(u"link"));
    m.name = textForm(row.value(u"name"));
    m.poster = textForm(row.value(u"poster"));
    const QVariant rating = row.value(u"rating");
    m.rating = rating.isNull() || !rating.isValid() ? 0.0 : rating.toDouble();
    m.tmdbId = textForm(row.value(u"tmdb_id"));
    m.trailer = textForm(row.value(u"trailer"));
    m.views = variantTruncated(row.value(u"views"));
    m.year = textForm(row.value(u"year"));
    m.movieType = textForm(row.value(u"movie_type"));
    m.seasonKey = textForm(row.value(u"season_key"));
    m.createdAt = variantTruncated(row.value(u"created_at"));
    return m;
}

const QStringList &Movie::dbColumns()
{
    static const QStringList columns{
        QStringLiteral("is_tv"),    QStringLiteral("banner"),  QStringLiteral("description"),
        QStringLiteral("duration"), QStringLiteral("imdb_url"), QStringLiteral("info"),
        QStringLiteral("key_id"),   QStringLiteral("link"),    QStringLiteral("name"),
        QStringLiteral("poster"),   QStringLiteral("rating"),  QStringLiteral("tmdb_id"),
        QStringLiteral("trailer"),  QStringLiteral("views"),   QStringLiteral("year"),
        QStringLiteral("movie_type"), QStringLiteral("season_key"),
    };
    return columns;
}

QVariantList Movie::toDbValues() const
{
    return QVariantList{
        isTv ? 1 : 0, banner,  description, duration, imdbUrl, info,     keyId,     link, name,
        poster,       rating,  tmdbId,      trailer,  views,   year,     movieType, seasonKey,
    };
}

qint64 Movie::keyTimestampMillis(QStringView key)
{
    qsizetype start = key.size();
    while (start > 0 && key.at(start - 1) >= u'0' && key.at(start - 1) <= u'9')
        --start;
    const qsizetype digits = key.size() - start;
    if (digits == 0 || digits > 19)
        return 0;

    // Accumulate with an overflow check: a 19-digit run may exceed the largest int64.
    quint64 value = 0;
    for (qsizetype i = start; i < key.size(); ++i)
        value = value * 10 + quint64(key.at(i).unicode() - u'0');
    if (value > quint64(std::numeric_limits<qint64>::max()) || value == 0)
        return 0;
    return digits < 13 ? qint64(value) * 1000 : qint64(value);
}

QStringList Movie::genreList(const QString &info)
{
    QStringList genres;
    for (const auto piece : QStringView(info).split(u'/')) {
        const auto trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            genres.append(trimmed.toString());
    }
    return genres;
}

} // namespace kivelo
