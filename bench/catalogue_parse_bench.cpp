// Parsing and mapping of the catalogue document into Movie records, for
// catalogues of 10,000 and 100,000 titles: the one-pass reader fetchMovies
// uses, and for comparison the tree-based reading (parse, then map).
//
// Counters: titles/s, bytes/s of document text, and the process's peak
// resident set size so far (ru_maxrss) in MiB.

#include "services/api_service.h"
#include "services/body_decoding.h"
#include "services/catalogue_reader.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/resource.h>

using namespace kivelo;

namespace {

const char *const kGenres[] = {"Action / Adventure", "Drama",
                               "Comedy / Romance",   "Sci-Fi / Thriller / Mystery",
                               "Animation / Family", "Crime / Drama"};
const char *const kTypes[] = {"English", "Hindi", "Korean", "Anime", "French", "Spanish"};

/// A synopsis of about 300 characters, a little different per title.
std::string description(int i)
{
    std::string text = "When a young scientist (" + std::to_string(i) +
                       ") uncovers a hidden signal beneath the ice, she must convince a sceptical"
                       " crew to follow it into uncharted territory, where old rivalries, a "
                       "failing ship and a mystery older than the colony itself put every one "
                       "of them to the test. Café scenes, déjà vu and a long night.";
    return text;
}

/// A catalogue document like the catalogue host's, with realistic field sizes
/// (about 750 bytes per title).
QByteArray catalogue(int titles)
{
    // Built in place: a second copy would inflate the peak RSS reported.
    QByteArray doc;
    doc.reserve(qsizetype(titles) * 800 + 16);
    doc += "{\"data\":[";
    for (int i = 0; i < titles; ++i) {
        const std::string n = std::to_string(i);
        const bool tv = i % 4 == 0;
        if (i)
            doc += ',';
        doc += "{\"isTV\":";
        doc += tv ? "true" : "false";
        doc += ",\"moviebanner\":\"/bXk2Rq8vWd0Pq7Lz" + n + "aJtY4mN.jpg\"";
        doc += ",\"moviedesc\":\"" + description(i) + "\"";
        doc += ",\"movieduration\":\"" + std::string(tv ? "45m" : "2h 15m") + "\"";
        doc +=
            ",\"movieimdb\":\"https://www.imdb.com/title/tt" + std::to_string(1000000 + i) + "/\"";
        doc += ",\"movieinfo\":\"" + std::string(kGenres[i % 6]) + "\"";
        doc += ",\"moviekey\":\"-NxYzAbCdEf" + n + "_" + std::to_string(1700000000 + i) + "\"";
        doc += ",\"movielink\":\"movies/2021/The.Title.Number." + n + ".2021.1080p.WEB.mp4\"";
        doc += ",\"moviename\":\"The Title Number " + n + "\"";
        doc += ",\"movieposter\":\"/pQ7vL2" + n + "kXw9ZrT1sB.jpg\"";
        doc += ",\"movierating\":" + std::to_string(5 + i % 5) + "." + std::to_string(i % 10);
        doc += ",\"tmdb\":\"" + std::to_string(400000 + i) + "\"";
        doc += ",\"movietrailer\":\"n9xhJrPXop4\"";
        doc += ",\"movieviews\":" + std::to_string(i * 37 % 100000);
        doc += ",\"movieyear\":\"" + std::to_string(1990 + i % 35) + "\"";
        doc += ",\"movietype\":\"" + std::string(kTypes[i % 6]) + "\"";
        doc += ",\"newseason\":\"" + std::string(tv ? "season-" + n : "") + "\"}";
    }
    doc += "]}";
    return doc;
}

const QByteArray &cachedCatalogue(int titles)
{
    static std::map<int, QByteArray> documents;
    auto it = documents.find(titles);
    if (it == documents.end())
        it = documents.emplace(titles, catalogue(titles)).first;
    return it->second;
}

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

void setCounters(benchmark::State &state, int titles, qsizetype bytes)
{
    state.counters["titles/s"] =
        benchmark::Counter(double(titles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/s"] =
        benchmark::Counter(double(bytes), benchmark::Counter::kIsIterationInvariantRate,
                           benchmark::Counter::OneK::kIs1024);
    state.counters["doc_MiB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = peakRssMiB();
}

/// What a catalogue fetch does once the body has arrived.
void BM_ReadCatalogue(benchmark::State &state)
{
    const int titles = int(state.range(0));
    const QByteArray &body = cachedCatalogue(titles);
    for (auto _ : state) {
        QList<Movie> movies = readCatalogueBody(body, "application/json");
        benchmark::DoNotOptimize(movies.data());
        if (movies.size() != titles)
            state.SkipWithError("wrong number of titles");
    }
    setCounters(state, titles, body.size());
}

/// The same body served as Latin-1 (text/plain without a charset), which
/// needs a conversion to UTF-8 first.
void BM_ReadCatalogueLatin1(benchmark::State &state)
{
    const int titles = int(state.range(0));
    const QByteArray &body = cachedCatalogue(titles);
    for (auto _ : state) {
        QList<Movie> movies = readCatalogueBody(body, "text/plain");
        benchmark::DoNotOptimize(movies.data());
    }
    setCounters(state, titles, body.size());
}

/// Tree-based: the whole document parsed, then mapped.
void BM_TreeParseAndMap(benchmark::State &state)
{
    const int titles = int(state.range(0));
    const QByteArray &body = cachedCatalogue(titles);
    for (auto _ : state) {
        const nlohmann::json document = parseJsonBody(body, "application/json");
        QList<Movie> movies = ApiService::moviesFromDocument(document);
        benchmark::DoNotOptimize(movies.data());
    }
    setCounters(state, titles, body.size());
}

void BM_TreeParseOnly(benchmark::State &state)
{
    const int titles = int(state.range(0));
    const QByteArray &body = cachedCatalogue(titles);
    for (auto _ : state) {
        nlohmann::json document = parseJsonBody(body, "application/json");
        benchmark::DoNotOptimize(document);
    }
    setCounters(state, titles, body.size());
}

void BM_TreeMapOnly(benchmark::State &state)
{
    const int titles = int(state.range(0));
    const nlohmann::json document = parseJsonBody(cachedCatalogue(titles), "application/json");
    for (auto _ : state) {
        QList<Movie> movies = ApiService::moviesFromDocument(document);
        benchmark::DoNotOptimize(movies.data());
    }
    setCounters(state, titles, cachedCatalogue(titles).size());
}

} // namespace

// The one-pass reader first, so that its peak RSS is not inflated by the
// tree-based runs (ru_maxrss only grows).
BENCHMARK(BM_ReadCatalogue)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadCatalogueLatin1)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TreeParseAndMap)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TreeParseOnly)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TreeMapOnly)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
