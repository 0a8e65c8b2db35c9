/*
 * Tests the Movie record: how it reads a catalogue JSON object, how it writes a database row and
 * reads it back, and the helpers that derive a time stamp from the key and a genre list from the
 * info text. fullMovie builds the record the full JSON object should yield. rowOf turns a movie
 * into a DbRow with created_at added after dbColumns. fieldOf reads one field through Qt's
 * property system, so case tables can name fields as text and compare QVariants of each field's
 * own type.
 */
#include "models/movie.h"
#include "record_printers.h"
#include "support/qt_printers.h"

#include <QMetaProperty>
#include <QVariant>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace kivelo;
using nlohmann::json;

namespace {

Movie fullMovie()
{
    // Every field is set to a non-default value, so an equality check notices any field that is
    // dropped.
    Movie m;
    m.isTv = true;
    m.banner = QStringLiteral("/banner.jpg");
    m.description = QStringLiteral("A long synopsis, with \"quotes\" and é.");
    m.duration = QStringLiteral("2h 35m");
    m.imdbUrl = QStringLiteral("https://www.imdb.com/title/tt1160419/");
    m.info = QStringLiteral("Action / Sci-Fi");
    m.keyId = QStringLiteral("-Nabc1700000000");
    m.link = QStringLiteral("movies/dune.mp4");
    m.name = QStringLiteral("Dune");
    m.poster = QStringLiteral("/poster.jpg");
    m.rating = 8.1;
    m.tmdbId = QStringLiteral("438631");
    m.trailer = QStringLiteral("n9xhJrPXop4");
    m.views = 123456;
    m.year = QStringLiteral("2021");
    m.movieType = QStringLiteral("English");
    m.seasonKey = QStringLiteral("dune-s1");
    // Follows from the key "-Nabc1700000000": its ten trailing digits are seconds, times 1000.
    m.createdAt = 1700000000000;
    return m;
}

DbRow rowOf(const Movie &m, const QVariant &createdAt)
{
    // dbColumns leaves out created_at, so it is appended here together with its value, to match a
    // row as read back.
    QStringList columns = Movie::dbColumns();
    columns.append(QStringLiteral("created_at"));
    const QVariantList written = m.toDbValues();
    QVector<QVariant> values(written.cbegin(), written.cend());
    values.append(createdAt);
    return DbRow(std::make_shared<QStringList>(columns), values);
}

// A field by its property name, with the property's own type.
QVariant fieldOf(const Movie &m, const char *field)
{
    const QMetaObject &meta = Movie::staticMetaObject;
    // indexOfProperty gives -1 for an unknown name, which the expectation reports together with
    // the name.
    const int index = meta.indexOfProperty(field);
    EXPECT_GE(index, 0) << "no field " << field;
    // readOnGadget reads the property straight from the Movie value; it needs Movie to be a
    // gadget, not a QObject.
    return meta.property(index).readOnGadget(&m);
}

} // namespace

// Only the trailing run of ASCII digits counts. Up to 12 digits (leading zeros included) are
// seconds and are multiplied by 1000; 13 to 19 digits are milliseconds; 20 or more, or a value
// past the 64-bit range, give 0.
TEST(MovieKeyTimestamp, Cases)
{
    const struct
    {
        const char *key;
        qint64 millis;
    } cases[] = {
        {"movie1700000000", 1'700'000'000'000},    // 10 digits: seconds
        {"movie1700000000123", 1'700'000'000'123}, // 13 digits: milliseconds
        {"movie", 0},                              // no trailing digit
        {"", 0},
        {"movie000", 0},                              // value 0
        {"movie0005", 5'000},                         // leading zeros count, still seconds
        {"x000000000005", 5'000},                     // 12 characters: seconds
        {"x0000000000005", 5},                        // 13 characters: milliseconds
        {"x999999999999", 999'999'999'999'000},       // largest seconds value
        {"12345678901234567890", 0},                  // 20 digits
        {"x00000000000000000001", 0},                 // 20 digits, small value
        {"9223372036854775807", 9223372036854775807}, // largest 64-bit value
        {"9223372036854775808", 0},                   // one above it
        {"9999999999999999999", 0},
        {"1700000000abc", 0}, // digits not at the end
        {"season-5", 5'000},  // a minus sign is not part of the run
        {"1.5", 5'000},
        {"key\u0661\u0662", 0}, // only ASCII digits count
        {"7", 7'000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Movie::keyTimestampMillis(QString::fromUtf8(c.key)), c.millis) << c.key;
}

// Splits on '/', trims spaces, tabs and newlines, and drops empty pieces; order, case and
// duplicates stay. The static genreList and the member genres() must agree on every input.
TEST(MovieGenres, Cases)
{
    const struct
    {
        const char *info;
        QStringList genres;
    } cases[] = {
        {"Action/ Drama / /", {QStringLiteral("Action"), QStringLiteral("Drama")}},
        {"", {}},
        {" / ", {}},
        {"Sci-Fi", {QStringLiteral("Sci-Fi")}},
        {"a//b", {QStringLiteral("a"), QStringLiteral("b")}},
        {"\tHorror\n/ comedy ", {QStringLiteral("Horror"), QStringLiteral("comedy")}},
        {"Drama/Drama", {QStringLiteral("Drama"), QStringLiteral("Drama")}},
        {"Action & Adventure / War", {QStringLiteral("Action & Adventure"), QStringLiteral("War")}},
    };
    for (const auto &c : cases) {
        const QString info = QString::fromUtf8(c.info);
        EXPECT_EQ(Movie::genreList(info), c.genres) << c.info;
        Movie m;
        m.info = info;
        EXPECT_EQ(m.genres(), c.genres) << c.info;
    }
}

TEST(MovieFromJson, AllFields)
{
    // The tmdb and movieyear numbers become the text "438631" and "2021", the key yields
    // createdAt, and the "unknown" member must be ignored.
    const json object = json::parse(R"({
        "isTV": true, "moviebanner": "/banner.jpg",
        "moviedesc": "A long synopsis, with \"quotes\" and \u00e9.", "movieduration": "2h 35m",
        "movieimdb": "https://www.imdb.com/title/tt1160419/", "movieinfo": "Action / Sci-Fi",
        "moviekey": "-Nabc1700000000", "movielink": "movies/dune.mp4", "moviename": "Dune",
        "movieposter": "/poster.jpg", "movierating": 8.1, "tmdb": 438631,
        "movietrailer": "n9xhJrPXop4", "movieviews": 123456, "movieyear": 2021,
        "movietype": "English", "newseason": "dune-s1", "unknown": [1, 2]
    })");
    EXPECT_EQ(Movie::fromJson(object), fullMovie());
}

TEST(MovieFromJson, EmptyOrNonObjectGivesDefaults)
{
    // Null, an array, a string and a number are not objects, and each must give a default Movie
    // rather than throw.
    for (const char *text : {"{}", "null", "[]", "\"x\"", "3"}) {
        const Movie m = Movie::fromJson(json::parse(text));
        EXPECT_EQ(m, Movie()) << text;
    }
}

// One member at a time, each with values of every JSON kind: what the field holds.
TEST(MovieFromJson, EachMemberByTheKindOfItsValue)
{
    const struct
    {
        const char *key;
        const char *value;
        const char *field;
        QVariant expected;
    } cases[] = {
        // Text fields take the text form of any value.
        {"movieyear", "2021", "year", QStringLiteral("2021")},
        {"movieyear", "2021.0", "year", QStringLiteral("2021.0")},
        {"movieyear", "7.5", "year", QStringLiteral("7.5")},
        {"movieyear", "true", "year", QStringLiteral("true")},
        {"movieyear", "false", "year", QStringLiteral("false")},
        {"movieyear", "null", "year", QString()},
        {"movieyear", "[]", "year", QStringLiteral("[]")},
        {"movieyear", R"({"a":1})", "year", QStringLiteral(R"({"a":1})")},
        {"moviename", "2021.0", "name", QStringLiteral("2021.0")},
        {"moviename", "null", "name", QString()},
        {"moviename", R"({"a":1})", "name", QStringLiteral(R"({"a":1})")},
        // isTV only for the literal true.
        {"isTV", "true", "isTv", true},
        {"isTV", "false", "isTv", false},
        {"isTV", R"("true")", "isTv", false},
        {"isTV", "1", "isTv", false},
        {"isTV", "null", "isTv", false},
        {"isTV", "[true]", "isTv", false},
        // The rating only from numbers.
        {"movierating", "8", "rating", 8.0},
        {"movierating", "7.5", "rating", 7.5},
        {"movierating", R"("7.5")", "rating", 0.0},
        {"movierating", "null", "rating", 0.0},
        {"movierating", "true", "rating", 0.0},
        {"movierating", "-1.25", "rating", -1.25},
        {"movierating", "18446744073709551615", "rating", 18446744073709551615.0},
        // Views cut toward zero; out of range gives 0.
        {"movieviews", "12.9", "views", qint64(12)},
        {"movieviews", "-12.9", "views", qint64(-12)},
        {"movieviews", "12", "views", qint64(12)},
        {"movieviews", R"("12")", "views", qint64(0)},
        {"movieviews", "null", "views", qint64(0)},
        {"movieviews", "true", "views", qint64(0)},
        {"movieviews", "1e30", "views", qint64(0)},
        {"movieviews", "9223372036854775807", "views", qint64(9223372036854775807)},
        {"movieviews", "9223372036854775808", "views", qint64(0)},
        {"movieviews", "0.5", "views", qint64(0)},
        // createdAt comes from the key's time stamp; a numeric key counts by its text form.
        {"moviekey", R"("abc1700000000")", "createdAt", qint64(1'700'000'000'000)},
        {"moviekey", R"("abc1700000000123")", "createdAt", qint64(1'700'000'000'123)},
        {"moviekey", "1700000000", "createdAt", qint64(1'700'000'000'000)},
        {"moviekey", "null", "createdAt", qint64(0)},
        {"moviekey", R"("abc")", "createdAt", qint64(0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.value);
        // Builds an object with the single member, such as {"movieyear": 2021.0}, so every other
        // field keeps its default.
        const json object = json::parse(std::string("{\"") + c.key + "\": " + c.value + "}");
        EXPECT_EQ(fieldOf(Movie::fromJson(object), c.field), c.expected);
    }
}

TEST(MovieDb, ColumnsMatchValues)
{
    // Seventeen columns, one value each in the same order; created_at is kept outside this list.
    EXPECT_EQ(Movie::dbColumns().size(), 17);
    EXPECT_EQ(fullMovie().toDbValues().size(), Movie::dbColumns().size());
    EXPECT_FALSE(Movie::dbColumns().contains(QStringLiteral("created_at")));
}

TEST(MovieDb, RowValueKinds)
{
    const QVariantList values = fullMovie().toDbValues();
    const QStringList &columns = Movie::dbColumns();
    // The flag is stored as the integer 1, and the year as text.
    EXPECT_EQ(values.at(columns.indexOf(QStringLiteral("is_tv"))), QVariant(1));
    EXPECT_EQ(values.at(columns.indexOf(QStringLiteral("rating"))).typeId(), QMetaType::Double);
    EXPECT_EQ(values.at(columns.indexOf(QStringLiteral("views"))).typeId(), QMetaType::LongLong);
    EXPECT_EQ(values.at(columns.indexOf(QStringLiteral("year"))), QVariant(QStringLiteral("2021")));
    Movie movie;
    // The first value of a default movie must compare equal to the integer 0.
    EXPECT_EQ(movie.toDbValues().at(0), QVariant(0));
}

TEST(MovieDb, RoundTrip)
{
    // Each movie goes through a full row, created_at included, and must come back equal; the
    // default movie covers the empty values.
    for (Movie m : {fullMovie(), Movie()}) {
        EXPECT_EQ(Movie::fromDb(rowOf(m, QVariant(m.createdAt))), m);
    }
}

TEST(MovieDb, NullsAndMissingColumnsGiveDefaults)
{
    QVariantMap nulls;
    for (const QString &column : Movie::dbColumns())
        nulls.insert(column, QVariant());
    nulls.insert(QStringLiteral("created_at"), QVariant());
    // An empty DbRow, with no columns at all, must also give defaults rather than fail.
    EXPECT_EQ(Movie::fromDb(DbRow::fromMap(nulls)), Movie());
    EXPECT_EQ(Movie::fromDb(DbRow()), Movie());
}

TEST(MovieDb, WrongKindsInColumns)
{
    const struct
    {
        const char *column;
        QVariant value;
        const char *field;
        QVariant expected;
    } cases[] = {
        {"is_tv", QVariant(qint64(1)), "isTv", true},
        {"is_tv", QVariant(1.0), "isTv", true},
        {"is_tv", QVariant(qint64(2)), "isTv", false},
        {"is_tv", QVariant(1.5), "isTv", false},
        {"is_tv", QVariant(QStringLiteral("1")), "isTv", false},
        {"is_tv", QVariant(true), "isTv", false},
        {"rating", QVariant(qint64(8)), "rating", 8.0},
        {"rating", QVariant(QStringLiteral("not a number")), "rating", 0.0},
        {"views", QVariant(12.9), "views", qint64(12)},
        {"views", QVariant(-12.9), "views", qint64(-12)},
        {"views", QVariant(1e30), "views", qint64(0)},
        {"views", QVariant(QStringLiteral("12")), "views", qint64(0)},
        {"created_at", QVariant(1.7e12), "createdAt", qint64(1'700'000'000'000)},
        {"year", QVariant(qint64(2021)), "year", QStringLiteral("2021")},
        {"year", QVariant(2021.0), "year", QStringLiteral("2021.0")},
        {"name", QVariant(QByteArray("Caf\xC3\xA9")), "name", QStringLiteral("Café")},
        {"tmdb_id", QVariant(qint64(438631)), "tmdbId", QStringLiteral("438631")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value.toString().toStdString());
        QVariantMap row;
        row.insert(QString::fromLatin1(c.column), c.value);
        EXPECT_EQ(fieldOf(Movie::fromDb(DbRow::fromMap(row)), c.field), c.expected);
    }
}
