// The catalogue reader: one pass over the document's text, whole or in the
// pieces a transfer hands over.
//
// Input: one byte that says where the text is cut into pieces, then the text.
// Promises checked:
// - the one-pass reader gives exactly the titles of the tree-based reading
//   (ApiService::moviesFromDocument of the parsed document), and fails
//   (FormatError, nothing else) exactly when that does;
// - the text read in pieces, cut anywhere (inside a UTF-8 sequence, an escape,
//   a number), gives what the whole text gives;
// - with a keep rule, the titles kept are those of the whole reading that
//   the rule answers true for, in order;
// - handed on in batches (a restart dropping what came before it), the
//   titles settle to those of the whole reading, and the reading fails
//   exactly when that does.

#include "support/fuzz_input.h"

#include "common/errors.h"
#include "services/api_service.h"
#include "services/body_decoding.h"
#include "services/catalogue_reader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

using namespace kivelo;

namespace {

/// The titles, or nothing when the reading failed with FormatError. Any other
/// exception leaves the target and is reported by libFuzzer.
template <typename Read> std::optional<QList<Movie>> outcomeOf(Read read)
{
    try {
        return read();
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

QString describe(const std::optional<QList<Movie>> &outcome)
{
    return outcome ? QStringLiteral("%1 titles").arg(outcome->size()) : QStringLiteral("error");
}

/// Piece sizes from one byte: 0 is the text in one piece; otherwise the sizes
/// cycle through a small one (1 to 8), a middle one (3 to 48) and 1, with an
/// empty piece now and then, so cuts fall everywhere.
void pushPieces(CataloguePieces &pieces, std::string_view text, std::uint8_t cut)
{
    if (cut == 0) {
        pieces.push(fuzz::bytesOf(text));
        return;
    }
    const std::size_t sizes[] = {std::size_t(cut & 0x07) + 1,
                                 std::size_t((cut >> 3) & 0x0f) * 3 + 3, 1};
    const bool empties = cut & 0x80;
    std::size_t turn = 0;
    while (!text.empty()) {
        const std::size_t size = std::min(sizes[turn % 3], text.size());
        pieces.push(fuzz::bytesOf(text.substr(0, size)));
        if (empties && turn % 3 == 2)
            pieces.push(QByteArray());
        text.remove_prefix(size);
        ++turn;
    }
}

/// Takes the batches as a store does: a restart voids what came before.
struct Settled final : TitleBatchSink
{
    void titles(QList<Movie> batch) override { movies.append(std::move(batch)); }
    void restart() override { movies.clear(); }
    QList<Movie> movies;
};

bool keepEvenNames(const Movie &movie)
{
    return movie.name.size() % 2 == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t cut = input.byte();
    const std::string_view text = input.rest();

    const auto whole = outcomeOf([&] { return readCatalogue(text); });
    const auto tree =
        outcomeOf([&] { return ApiService::moviesFromDocument(parseJsonUtf8(text)); });
    FUZZ_CHECK(whole == tree, describe(whole) + QStringLiteral(" vs tree ") + describe(tree));

    CataloguePieces pieces;
    pushPieces(pieces, text, cut);
    pieces.close();
    const auto piecewise = outcomeOf([&] { return readCatalogue(pieces); });
    FUZZ_CHECK(piecewise == whole,
               describe(piecewise) + QStringLiteral(" vs whole ") + describe(whole));

    const auto kept = outcomeOf([&] { return readCatalogue(text, &keepEvenNames); });
    std::optional<QList<Movie>> expected = whole;
    if (expected)
        expected->removeIf([](const Movie &movie) { return !keepEvenNames(movie); });
    FUZZ_CHECK(kept == expected, describe(kept) + QStringLiteral(" vs ") + describe(expected));

    CataloguePieces batchPieces;
    pushPieces(batchPieces, text, cut);
    batchPieces.close();
    Settled settled;
    std::optional<QList<Movie>> batched =
        outcomeOf([&] { return readCatalogue(batchPieces, {}, &settled); });
    if (batched) {
        FUZZ_CHECK(batched->isEmpty(), QStringLiteral("titles returned besides the batches"));
        batched = settled.movies;
    }
    FUZZ_CHECK(batched == whole,
               describe(batched) + QStringLiteral(" vs whole ") + describe(whole));
    return 0;
}
