// The genres page and the search screen over a generated catalogue of
// 10,000 and 100,000 titles: building the genre entries (previews drawn
// included), narrowing the genre tiles, lower-casing the names once per list,
// one search keystroke against those names, and the detail page's related
// ranking and genre chip over the same lists.
//
// Each prints its time per run; "titles/s" where it walks the catalogue.

#include "catalogue.h"
#include "screens/browse/genres_screen.h"
#include "screens/browse/title_name_filter.h"
#include "screens/detail/detail_rules.h"
#include "services/catalogue_reader.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <map>

using namespace kivelo;

namespace {

const QList<Movie> &catalogue(int titles)
{
    static std::map<int, QList<Movie>> lists;
    auto it = lists.find(titles);
    if (it == lists.end()) {
        const std::string text =
            devserver::generatedCatalogueText(titles, QDateTime::currentMSecsSinceEpoch());
        it = lists.emplace(titles, readCatalogue(text)).first;
    }
    return it->second;
}

void BM_GenreEntries(benchmark::State &state)
{
    const QList<Movie> &movies = catalogue(int(state.range(0)));
    qsizetype entries = 0;
    for (auto _ : state) {
        const QList<GenreEntry> built = GenresScreen::_buildEntries(movies);
        entries = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["entries"] = double(entries);
    state.counters["titles/s"] =
        benchmark::Counter(double(movies.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GenreEntries)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

/// One keystroke in the genre search: the tiles' names compared again.
void BM_GenreSearchKeystroke(benchmark::State &state)
{
    const QList<GenreEntry> entries = GenresScreen::_buildEntries(catalogue(100'000), 1);
    for (auto _ : state) {
        int kept = 0;
        for (const GenreEntry &entry : entries)
            kept += GenresScreen::_keeps(entry.name, QStringLiteral("dra")) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_GenreSearchKeystroke)->Unit(benchmark::kMicrosecond);

/// Done once per list handed to the search or category screen, off the
/// user-interface thread.
void BM_LowerCasedNames(benchmark::State &state)
{
    const QList<Movie> &movies = catalogue(int(state.range(0)));
    for (auto _ : state) {
        const QStringList names = TitleNameFilter::lowerCasedNames(movies);
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["titles/s"] =
        benchmark::Counter(double(movies.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LowerCasedNames)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

/// One keystroke of the search screen: the results for the query as typed,
/// from one letter (most titles match) to a word that matches a few.
void BM_SearchKeystroke(benchmark::State &state, const char *query)
{
    const QList<Movie> &movies = catalogue(int(state.range(0)));
    const QStringList names = TitleNameFilter::lowerCasedNames(movies);
    const QString typed = QString::fromUtf8(query);
    qsizetype results = 0;
    for (auto _ : state) {
        const QList<int> found =
            TitleNameFilter::select(names, typed, TitleNameFilter::WhenBlank::ShowNone);
        results = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["results"] = double(results);
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, one_letter, "e")->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, word, "night")->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, no_match, "zzqx")
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

/// The detail page's "Related" row: every title scored against the one shown
/// and the best 12 kept. Runs on a worker thread; the figure is its whole cost.
void BM_RelatedRanking(benchmark::State &state)
{
    const QList<Movie> &movies = catalogue(int(state.range(0)));
    const Movie &shown = movies.at(movies.size() / 2);
    qsizetype kept = 0;
    for (auto _ : state) {
        const QList<int> related = detail_rules::_pickRelated(shown, movies);
        kept = related.size();
        benchmark::DoNotOptimize(related.data());
    }
    state.counters["related"] = double(kept);
    state.counters["titles/s"] =
        benchmark::Counter(double(movies.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RelatedRanking)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

/// A genre chip of the detail page: the titles whose genre text holds it.
void BM_GenreChip(benchmark::State &state)
{
    const QList<Movie> &movies = catalogue(int(state.range(0)));
    for (auto _ : state) {
        const QList<Movie> titles = detail_rules::titlesOfGenre(movies, QStringLiteral("Drama"));
        benchmark::DoNotOptimize(titles.data());
    }
}
BENCHMARK(BM_GenreChip)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
