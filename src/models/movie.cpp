/*
 * Builds Movie records from catalogue JSON and from rows of the movies table, writes them back as
 * column values, and derives a creation time from the title key. The JSON and row readers never
 * throw on a wrong kind; unlike json_fields::integer, they give 0 or the text form instead.
 * RepeatedTexts lets a catalogue load replace equal texts across titles with one shared QString.
 */
#include "models/movie.h"

#include "models/json_fields.h"
#include "models/text_form.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace kivelo {

namespace {

using json_fields::text;

double numberAsDouble(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    // Unlike json_fields::real this never throws, so a string rating such as "7.5" reads as 0.
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

qint64 numberTruncated(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    // truncatedNumber gives 0 for a non-number, so a text "movieviews" becomes 0, not an error.
    return it == object.end() ? 0 : json_fields::truncatedNumber(*it);
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // A typed but null QVariant is not a number, so a NULL column gives 0.
        return !value.isNull();
    default:
        return false;
    }
}

/// A row value that is a number, as a double; anything else (null, a text
/// left in a numeric column) gives 0.
double variantDouble(const QVariant &value)
{
    return isNumber(value) ? value.toDouble() : 0.0;
}

/// A row value that is a number, cut toward zero; anything else gives 0, as
/// does a value that does not fit a signed 64-bit integer.
qint64 variantTruncated(const QVariant &value)
{
    if (!isNumber(value))
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return json_fields::truncatedDouble(value.toDouble());
    case QMetaType::ULongLong:
        // A value at or above 2^63 gives 0 instead of wrapping to a negative number.
        return value.toULongLong() > quint64(std::numeric_limits<qint64>::max())
                   ? 0
                   : qint64(value.toULongLong());
    default:
        return value.toLongLong();
    }
}

} // namespace

Movie Movie::fromJson(const nlohmann::json &object)
{
    Movie m;
    // Unlike CastMember::fromJson, a non-object is not an error here.
    if (!object.is_object())
        return m;
    const auto isTv = object.find("isTV");
    // Only a JSON true counts; a string "true" or the number 1 reads as a movie.
    m.isTv = isTv != object.end() && isTv->is_boolean() && isTv->get<bool>();
    m.banner = text(object, "moviebanner");
    m.description = text(object, "moviedesc");
    m.duration = text(object, "movieduration");
    m.imdbUrl = text(object, "movieimdb");
    m.info = text(object, "movieinfo");
    m.keyId = text(object, "moviekey");
    m.link = text(object, "movielink");
    m.name = text(object, "moviename");
    m.poster = text(object, "movieposter");
    m.rating = numberAsDouble(object, "movierating");
    m.tmdbId = text(object, "tmdb");
    m.trailer = text(object, "movietrailer");
    m.views = numberTruncated(object, "movieviews");
    m.year = text(object, "movieyear");
    m.movieType = text(object, "movietype");
    m.seasonKey = text(object, "newseason");
    // createdAt comes from the key, not the document: for example, key "abc1700000000" gives
    // 1700000000000 ms.
    m.createdAt = keyTimestampMillis(m.keyId);
    return m;
}

Movie Movie::fromDb(const DbRow &row)
{
    Movie m;
    // Only the number 1 is a show: a text "1", a 1.5 or a null is a movie.
    const QVariant isTv = row.value(u"is_tv");
    m.isTv = isNumber(isTv) && isTv.toDouble() == 1.0;
    m.banner = textForm(row.value(u"banner"));
    m.description = textForm(row.value(u"description"));
    m.duration = textForm(row.value(u"duration"));
    m.imdbUrl = textForm(row.value(u"imdb_url"));
    m.info = textForm(row.value(u"info"));
    m.keyId = textForm(row.value(u"key_id"));
    m.link = textForm(row.value(u"link"));
    m.name = textForm(row.value(u"name"));
    m.poster = textForm(row.value(u"poster"));
    m.rating = variantDouble(row.value(u"rating"));
    m.tmdbId = textForm(row.value(u"tmdb_id"));
    m.trailer = textForm(row.value(u"trailer"));
    m.views = variantTruncated(row.value(u"views"));
    m.year = textForm(row.value(u"year"));
    m.movieType = textForm(row.value(u"movie_type"));
    m.seasonKey = textForm(row.value(u"season_key"));
    // created_at is read here even though dbColumns leaves it out.
    m.createdAt = variantTruncated(row.value(u"created_at"));
    return m;
}

const QStringList &Movie::dbColumns()
{
    static const QStringList columns{
        QStringLiteral("is_tv"),      QStringLiteral("banner"),     QStringLiteral("description"),
        QStringLiteral("duration"),   QStringLiteral("imdb_url"),   QStringLiteral("info"),
        QStringLiteral("key_id"),     QStringLiteral("link"),       QStringLiteral("name"),
        QStringLiteral("poster"),     QStringLiteral("rating"),     QStringLiteral("tmdb_id"),
        QStringLiteral("trailer"),    QStringLiteral("views"),      QStringLiteral("year"),
        QStringLiteral("movie_type"), QStringLiteral("season_key"),
    };
    return columns;
}

QVariantList Movie::toDbValues() const
{
    QVariantList values;
    values.reserve(dbColumns().size());
    // Going through visitDbValues keeps the values in dbColumns order; the reserve uses that
    // count, 17.
    visitDbValues([&values](const auto &value) { values.append(QVariant::fromValue(value)); });
    return values;
}

qint64 Movie::keyTimestampMillis(QStringView key)
{
    qsizetype start = key.size();
    // The scan walks back from the end over ASCII digits only, so "m12a34" leaves start at the
    // "34".
    while (start > 0 && key.at(start - 1) >= u'0' && key.at(start - 1) <= u'9')
        --start;
    const qsizetype digits = key.size() - start;
    // Nineteen nines still fit a quint64, so the loop below cannot wrap; longer runs give 0
    // outright.
    if (digits == 0 || digits > 19)
        return 0;

    // Accumulate with an overflow check: a 19-digit run may exceed the largest int64.
    quint64 value = 0;
    for (qsizetype i = start; i < key.size(); ++i)
        value = value * 10 + quint64(key.at(i).unicode() - u'0');
    // A run of zeros, as in "x000", gives 0.
    if (value > quint64(std::numeric_limits<qint64>::max()) || value == 0)
        return 0;
    // For example, "k1700000000" (10 digits) gives 1700000000000, while "k1700000000123" (13
    // digits) is kept as is. A 12-digit value times 1000 stays below 2^63.
    return digits < 13 ? qint64(value) * 1000 : qint64(value);
}

QStringList Movie::genreList(const QString &info)
{
    QStringList genres;
    // For example, " Action / /Drama" gives Action, Drama.
    for (const auto piece : QStringView(info).split(u'/')) {
        const auto trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            genres.append(trimmed.toString());
    }
    return genres;
}

void RepeatedTexts::share(Movie &movie)
{
    // Only these five fields pass through the set; all other fields keep their own copies.
    share(movie.duration);
    share(movie.info);
    share(movie.year);
    share(movie.movieType);
    share(movie.seasonKey);
}

void RepeatedTexts::share(QString &text)
{
    if (text.isEmpty())
        return;
    // On a match the text is replaced by the stored copy, so equal texts across titles share one
    // QString buffer and the duplicate is released.
    if (const auto found = m_seen.constFind(text); found != m_seen.cend())
        text = *found;
    else
        m_seen.insert(text);
}

} // namespace kivelo
