// The media hub with a catalogue of 100,000 titles (the devserver's generated
// catalogue): the sections of each mode as the worker thread computes them,
// the share left on the user-interface thread (handing the rows to their
// models, first and when shown anew), and what the rows hold.
//
// Counters: ms per run; for the sections, the size of the index lists of
// one page in MiB beside the catalogue's own titles (which every row shares).

#include "devserver.h"
#include "screens/browse/hub_row_model.h"
#include "screens/browse/media_hub_screen.h"
#include "services/catalogue_reader.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace kivelo;

namespace {

constexpr int kTitles = 100'000;

const QList<Movie> &catalogue()
{
    static const QList<Movie> movies = [] {
        const std::string text = devserver::DevServer::generateCatalogue(kTitles, 1700000000000);
        QList<Movie> list = readCatalogue(text);
        // As read back from the local copy: every title has a first-seen time.
        for (qsizetype i = 0; i < list.size(); ++i)
            list[i].createdAt = 1700000000000 - i * 1000;
        return list;
    }();
    return movies;
}

QStringList history()
{
    QStringList keys;
    for (int i = 0; i < 10; ++i)
        keys << catalogue().at(kTitles - 1 - i * 997).keyId;
    return keys;
}

MediaHubMode modeOf(const benchmark::State &state)
{
    return MediaHubMode(state.range(0));
}

void label(benchmark::State &state)
{
    state.SetLabel(mediaHubModeText(modeOf(state)).toStdString());
}

/// The rows of one page, as the hub makes them.
struct Page
{
    Page()
    {
        featured = std::make_unique<HubRowModel>();
        for (qsizetype i = 0; i <= MediaHubScreen::sectionTable().size(); ++i)
            rows.push_back(std::make_unique<HubRowModel>());
    }
    void apply(const QList<Movie> &movies, HubSections sections)
    {
        featured->setRows(movies, std::move(sections.featured));
        rows.at(0)->setRows(movies, std::move(sections.continueWatching));
        for (qsizetype i = 0; i < sections.rows.size(); ++i)
            rows.at(size_t(i) + 1)->setRows(movies, std::move(sections.rows[i]));
    }
    std::unique_ptr<HubRowModel> featured;
    std::vector<std::unique_ptr<HubRowModel>> rows;
};

} // namespace

// Worker thread: every section of a page.
static void BM_HubSections(benchmark::State &state)
{
    label(state);
    const QList<Movie> &movies = catalogue();
    const QStringList keys = history();
    HubSections sections;
    for (auto _ : state) {
        sections = MediaHubScreen::_buildSections(movies, modeOf(state), keys);
        benchmark::DoNotOptimize(sections.rows.size());
    }
    qsizetype positions = sections.featured.size() + sections.continueWatching.size();
    for (const TitleRows &rows : sections.rows)
        positions += rows.size();
    state.counters["index_MiB"] = double(positions) * sizeof(int) / (1 << 20);
    state.counters["positions"] = double(positions);
    state.counters["titles_MiB"] = double(movies.size()) * sizeof(Movie) / (1 << 20);
}
BENCHMARK(BM_HubSections)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// User-interface thread, a new answer: every row replaced.
static void BM_HubApplyNewAnswer(benchmark::State &state)
{
    label(state);
    const QList<Movie> &movies = catalogue();
    const HubSections sections = MediaHubScreen::_buildSections(movies, modeOf(state), history());
    Page page;
    for (auto _ : state) {
        state.PauseTiming();
        // Another list each time, as a new catalogue read gives.
        QList<Movie> answer = movies;
        answer.detach();
        HubSections copy = sections;
        state.ResumeTiming();
        page.apply(answer, std::move(copy));
        state.PauseTiming();
        page = Page();
        answer = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HubApplyNewAnswer)->DenseRange(0, 2)->Iterations(10)->Unit(benchmark::kMillisecond);

// User-interface thread, shown anew with the same catalogue: rows compared,
// none replaced, so the views keep their cards and places.
static void BM_HubApplySameAnswer(benchmark::State &state)
{
    label(state);
    const QList<Movie> &movies = catalogue();
    const HubSections sections = MediaHubScreen::_buildSections(movies, modeOf(state), history());
    Page page;
    page.apply(movies, sections);
    for (auto _ : state) {
        state.PauseTiming();
        // Equal rows in lists of their own, as the worker hands them back.
        HubSections copy = sections;
        copy.featured.detach();
        copy.continueWatching.detach();
        for (TitleRows &rows : copy.rows)
            rows.detach();
        state.ResumeTiming();
        page.apply(movies, std::move(copy));
    }
}
BENCHMARK(BM_HubApplySameAnswer)->DenseRange(0, 2)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    catalogue();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
