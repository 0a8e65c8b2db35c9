#include "common/errors.h"
#include "record_printers.h"
#include "services/api_service.h"
#include "services/body_decoding.h"
#include "services/catalogue_reader.h"
#include "support/qt_printers.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

using namespace kivelo;

namespace {

/// The tree-based reading the one-pass reader must match: its titles, or the
/// message of its error.
struct Outcome
{
    std::optional<QList<Movie>> movies;
    QString error;
};

template <typename Read> Outcome outcomeOf(Read read)
{
    try {
        return {read(), QString()};
    } catch (const FormatError &e) {
        return {std::nullopt, e.message()};
    }
}

// Documents of every shape, valid and not.
const char *const kDocuments[] = {
    // Shapes.
    R"({"data": []})",
    R"({})",
    R"({"data": null})",
    R"({"other": {"data": [1]}, "list": [[{"moviename": "x"}]]})",
    R"([])",
    R"([{"data": [{"moviename": "A"}]}])",
    R"(null)",
    R"(12)",
    R"("text")",
    R"({"data": {}})",
    R"({"data": {"0": {"moviename": "A"}}})",
    R"({"data": "[]"})",
    R"({"data": 0})",
    R"({"data": true})",
    R"({"data": [{"moviename": "A"}, 3]})",
    R"({"data": [null, {"moviename": "A"}]})",
    R"({"data": [{"moviename": "A"}, [{"moviename": "B"}]]})",
    R"({"data": [{}, {}, "x", []]})",
    // A member given twice counts with its last value.
    R"({"data": [{"moviename": "A"}], "data": [{"moviename": "B"}]})",
    R"({"data": [3], "data": [{"moviename": "B"}]})",
    R"({"data": [{"moviename": "A"}], "data": null})",
    R"({"data": [{"moviename": "A"}], "data": 5})",
    R"({"data": [{"moviename": "A", "moviename": "B", "isTV": true, "isTV": "true"}]})",
    R"({"data": [{"movierating": 7, "movierating": [1], "movieviews": 3, "movieviews": {}}]})",
    // Every field, with values of every kind.
    R"({"data": [{"isTV": true, "moviebanner": "/b.jpg", "moviedesc": "Caf\u00e9 \"q\"",
        "movieduration": 45, "movieimdb": null, "movieinfo": "A / B", "moviekey": "k1700000000",
        "movielink": "l", "moviename": 2021.0, "movieposter": false, "movierating": 8,
        "tmdb": 438631, "movietrailer": [1, "a", {"b": null}], "movieviews": 12.9,
        "movieyear": 2021, "movietype": {"z": 1, "a": [2.5]}, "newseason": true,
        "unknown": {"deep": [[[1]]]}}]})",
    R"({"data": [{"moviekey": 1700000000123, "movieviews": 18446744073709551615,
        "movierating": 18446744073709551615, "moviename": 1e21, "movieyear": -0.0}]})",
    R"({"data": [{"movieviews": -9.9e18, "movierating": "7.5", "isTV": 1, "tmdb": []}]})",
    R"({"data": [{"movieviews": 9223372036854775807, "moviedesc": {}, "moviename": []}]})",
    // Not JSON.
    "",
    R"({"data": [)",
    R"({"data": [{"moviename": "A"}]} x)",
    R"({"data": [{"moviename": "A\x"}]})",
    R"({"data": [{"moviename": 'A'}]})",
};

} // namespace

TEST(CatalogueReader, SameAsReadingTheParsedTree)
{
    for (const char *document : kDocuments) {
        SCOPED_TRACE(document);
        const std::string_view text(document);
        const Outcome expected =
            outcomeOf([&] { return ApiService::moviesFromDocument(parseJsonUtf8(text)); });
        const Outcome actual = outcomeOf([&] { return readCatalogue(text); });
        EXPECT_EQ(actual.movies, expected.movies);
        EXPECT_EQ(actual.error, expected.error);
    }
}

// Text read while it arrives gives what the whole text gives, error messages
// (with their positions) included, wherever the pieces are cut: within a
// name, a number, an escape or a multi-byte letter.
TEST(CatalogueReader, PiecesReadTheSameAsTheWholeText)
{
    for (const char *document : kDocuments) {
        SCOPED_TRACE(document);
        const QByteArray text(document);
        const Outcome expected = outcomeOf([&] { return readCatalogue(text.toStdString()); });
        for (const qsizetype size : {1, 3, 64}) {
            SCOPED_TRACE(size);
            CataloguePieces pieces;
            // Sent from another thread, so the reader also waits for pieces.
            std::thread sender([&] {
                for (qsizetype at = 0; at < text.size(); at += size)
                    pieces.push(text.mid(at, size));
                pieces.close();
            });
            const Outcome actual = outcomeOf([&] { return readCatalogue(pieces); });
            sender.join();
            EXPECT_EQ(actual.movies, expected.movies);
            EXPECT_EQ(actual.error, expected.error);
        }
    }
    const QByteArray accented = R"({"data": [{"moviename": "Café Caf)"
                                "\xC3\xA9"
                                R"("}]})";
    for (qsizetype cut = 1; cut < accented.size(); ++cut) {
        CataloguePieces pieces;
        pieces.push(accented.left(cut));
        pieces.push(accented.mid(cut));
        pieces.close();
        EXPECT_EQ(readCatalogue(pieces).first().name, QStringLiteral("Café Café")) << cut;
    }
}

// Handed on in batches, the titles settle to what the whole list gives, also
// when a later "data" member voids batches already handed on; a fault found
// after batches were handed on still throws the same error. Every batch but
// the last is full, and none is empty.
TEST(CatalogueReader, BatchesSettleToTheWholeList)
{
    // Collects the batches as a store would: a restart drops what came before.
    struct Collector final : TitleBatchSink
    {
        void titles(QList<Movie> batch) override
        {
            sizes.append(batch.size());
            movies.append(batch);
        }
        void restart() override
        {
            movies.clear();
            sizes.clear();
            ++restarts;
        }
        QList<Movie> movies;
        QList<qsizetype> sizes;
        int restarts = 0;
    };
    const auto titles = [](qsizetype count) {
        std::string text;
        for (qsizetype i = 0; i < count; ++i)
            text += (i ? "," : "") + std::string(R"({"moviename": "T)") + std::to_string(i) + "\"}";
        return text;
    };
    const qsizetype many = kTitleBatchSize * 2 + 5;
    const struct
    {
        std::string document;
        int restarts;
    } cases[] = {
        {R"({"data": [)" + titles(0) + "]}", 0},
        {R"({"data": [)" + titles(1) + "]}", 0},
        {R"({"data": [)" + titles(kTitleBatchSize) + "]}", 0},
        {R"({"data": [)" + titles(many) + "]}", 0},
        {R"({"data": [)" + titles(many) + R"(], "data": [{"moviename": "B"}]})", 1},
        {R"({"data": [)" + titles(many) + R"(], "data": null})", 1},
        {R"({"data": [)" + titles(many) + R"(], "data": 5})", 1},
        {R"({"data": [)" + titles(many) + ", 3]}", 0},
        {R"({"data": [)" + titles(many) + "]} x", 0},
        {R"({"data": [)" + titles(many) + "]", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            c.document.substr(c.document.size() - std::min<size_t>(c.document.size(), 30)));
        const Outcome expected = outcomeOf([&] { return readCatalogue(c.document); });
        Collector collector;
        CataloguePieces pieces;
        pieces.push(QByteArray::fromStdString(c.document));
        pieces.close();
        const Outcome actual = outcomeOf([&] { return readCatalogue(pieces, {}, &collector); });
        EXPECT_EQ(actual.error, expected.error);
        EXPECT_EQ(collector.restarts, c.restarts);
        if (!expected.movies)
            continue;
        EXPECT_EQ(actual.movies, QList<Movie>()) << "the titles went to the batches";
        EXPECT_EQ(collector.movies, *expected.movies);
        for (qsizetype i = 0; i + 1 < collector.sizes.size(); ++i)
            EXPECT_EQ(collector.sizes[i], kTitleBatchSize);
        EXPECT_FALSE(collector.sizes.contains(0));
        // The body text rule's reading hands on the same batches.
        Collector fromBody;
        readCatalogueBody(QByteArray::fromStdString(c.document), "application/json", {}, &fromBody);
        EXPECT_EQ(fromBody.movies, collector.movies);
    }
}

// A transfer that fails part-way ends the reading at once, as a cut-off
// document, instead of leaving the reader waiting for pieces that never come.
TEST(CatalogueReader, AnAbortedTransferEndsTheReading)
{
    CataloguePieces pieces;
    pieces.push(R"({"data": [{"moviename": "A"}, {"moviena)");
    std::thread failing([&] { pieces.abort(); });
    EXPECT_THROW(readCatalogue(pieces), FormatError);
    failing.join();
    // Pieces that come after the failure are dropped.
    pieces.push(R"(me": "B"}]})");
    EXPECT_THROW(readCatalogue(pieces), FormatError);
}

// Texts that repeat from title to title are held once; the others (and every
// value) are as the document has them.
TEST(CatalogueReader, RepeatedTextsAreHeldOnce)
{
    const QList<Movie> movies = readCatalogue(
        R"({"data": [{"moviename": "A", "movieyear": "2021", "movieinfo": "Drama/War",
                      "movieduration": "1h 39m", "movietype": "English", "newseason": "2",
                      "moviedesc": "Same words"},
                     {"moviename": "B", "movieyear": "2021", "movieinfo": "Drama/War",
                      "movieduration": "1h 39m", "movietype": "English", "newseason": "2",
                      "moviedesc": "Same words"},
                     {"moviename": "C", "movieyear": "1999", "movieinfo": "Drama/War"}]})");
    ASSERT_EQ(movies.size(), 3);
    const Movie &a = movies[0], &b = movies[1], &c = movies[2];
    for (QString Movie::*text :
         {&Movie::year, &Movie::info, &Movie::duration, &Movie::movieType, &Movie::seasonKey}) {
        EXPECT_EQ(a.*text, b.*text);
        EXPECT_EQ((a.*text).constData(), (b.*text).constData());
    }
    EXPECT_EQ(a.info.constData(), c.info.constData());
    EXPECT_EQ(c.year, QStringLiteral("1999"));
    // A description is the title's own, even when two read alike.
    EXPECT_NE(a.description.constData(), b.description.constData());
}

TEST(CatalogueReader, NestingIsBounded)
{
    const auto deepName = [](std::size_t depth) {
        return R"({"data": [{"moviename": )" + std::string(depth, '[') + std::string(depth, ']') +
               "}]}";
    };
    // Three levels are taken by the document, the list and the title.
    EXPECT_NO_THROW(readCatalogue(deepName(kMaxJsonDepth - 3)));
    EXPECT_THROW(readCatalogue(deepName(kMaxJsonDepth - 2)), FormatError);
    EXPECT_THROW(readCatalogue(std::string(1'000'000, '[')), FormatError);
}

TEST(CatalogueReader, BodyTextRule)
{
    const QByteArray latin1 = R"({"data": [{"moviename": "Caf)"
                              "\xE9"
                              R"("}]})";
    EXPECT_EQ(readCatalogueBody(latin1, "application/json; charset=iso-8859-1").first().name,
              QStringLiteral("Café"));
    EXPECT_EQ(readCatalogueBody(latin1, "text/plain").first().name, QStringLiteral("Café"));
    EXPECT_THROW(readCatalogueBody(latin1, "application/json"), FormatError);
}

TEST(CatalogueReader, SameAsTheTreeOnGeneratedDocuments)
{
    // Random documents mixing every field and value kind, duplicate members,
    // wrong kinds at each level and nesting, from a fixed seed.
    std::mt19937 random(20240611);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const char *const keys[] = {"isTV",        "moviebanner", "moviedesc", "moviekey", "moviename",
                                "movierating", "movieviews",  "movieyear", "tmdb",     "extra"};
    std::function<std::string(int)> value = [&](int depth) -> std::string {
        switch (pick(depth > 2 ? 8 : 10)) {
        case 0:
            return "null";
        case 1:
            return pick(2) ? "true" : "false";
        case 2:
            return std::to_string(int(random() % 4000) - 2000);
        case 3:
            return std::to_string(double(random() % 100000) / 8.0);
        case 4:
            return "\"k" + std::to_string(random() % 100000000000ULL) + "\"";
        case 5:
            return "18446744073709551615";
        case 6:
            return "1e" + std::to_string(pick(40) - 20);
        case 7:
            return "\"\\u00e9 \\\"q\\\"\"";
        case 8: {
            std::string a = "[";
            for (int i = pick(3); i > 0; --i)
                a += value(depth + 1) + (i > 1 ? "," : "");
            return a + "]";
        }
        default: {
            std::string o = "{";
            for (int i = pick(3); i > 0; --i)
                o += std::string("\"") + keys[pick(10)] + "\":" + value(depth + 1) +
                     (i > 1 ? "," : "");
            return o + "}";
        }
        }
    };
    const auto title = [&] {
        std::string o = "{";
        for (int i = pick(12); i > 0; --i)
            o += std::string("\"") + keys[pick(10)] + "\":" + value(0) + (i > 1 ? "," : "");
        return o + "}";
    };
    int withTitles = 0, failures = 0;
    for (int n = 0; n < 400; ++n) {
        std::string data = "[";
        for (int i = pick(6); i > 0; --i)
            data += (pick(25) ? title() : value(0)) + (i > 1 ? "," : "");
        data += "]";
        std::string document;
        switch (pick(12)) {
        case 0:
            document = value(0);
            break;
        case 1:
            document = R"({"data": )" + value(0) + "}";
            break;
        case 2:
            document = R"({"data": )" + data + R"(, "data": )" + data + "}";
            break;
        default:
            document = R"({"before": 1, "data": )" + data + R"(, "after": [{}]})";
            break;
        }
        SCOPED_TRACE(document);
        const Outcome expected =
            outcomeOf([&] { return ApiService::moviesFromDocument(parseJsonUtf8(document)); });
        const Outcome actual = outcomeOf([&] { return readCatalogue(document); });
        ASSERT_EQ(actual.movies, expected.movies);
        ASSERT_EQ(actual.error, expected.error);
        withTitles += expected.movies && !expected.movies->isEmpty();
        failures += !expected.movies;
    }
    // The generator reaches both outcomes often.
    EXPECT_GT(withTitles, 100);
    EXPECT_GT(failures, 50);
}
