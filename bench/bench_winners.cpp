// Opening the winners windows over a million winners, against reading the
// first 256 rows with a plain QSqlQuery in the same run. Each window
// benchmark prints that baseline (baseline_ms), its ratio to it, and how much
// more memory the program holds while the window is open (heap_MB: allocated
// and not yet freed, so memory freed by an earlier window does not hide it).
// Run: cmake -DKALVORO_BENCH=ON && cmake --build build --target bench_winners &&
// QT_QPA_PLATFORM=offscreen build/bench/bench_winners
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/WinnersListModel.h"
#include "core/settings/ProgramFolder.h"
#include "ui/common/SkinData.h"
#include "ui/winners/PhotoWinnersDialog.h"
#include "ui/winners/WinnersGrid.h"
#include "ui/winners/WordWinnersDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

const int kWinners = qEnvironmentVariableIsSet("KALVORO_BENCH_WINNERS")
                         ? qEnvironmentVariableIntValue("KALVORO_BENCH_WINNERS")
                         : 1'000'000;

// Memory the program has allocated and not freed, in MB.
double HeapInUseMB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

// The plain way to show the start of a list: 256 rows of the list's statement.
double FirstRowsMs(const QString& sql) {
    QElapsedTimer t;
    t.start();
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    q.exec(sql);
    int rows = 0;
    while (rows < 256 && q.next()) {
        benchmark::DoNotOptimize(q.value(1));
        ++rows;
    }
    q.finish();
    return double(t.nsecsElapsed()) / 1e6;
}

double MedianFirstRowsMs(const QString& sql) {
    std::vector<double> runs;
    for (int i = 0; i < 9; ++i)
        runs.push_back(FirstRowsMs(sql));
    std::nth_element(runs.begin(), runs.begin() + 4, runs.end());
    return runs.at(4);
}

const QString kPhotoFirstRows =
    QStringLiteral("select filename,name,class,rq from prize order by class");
const QString kWordFirstRows =
    QStringLiteral("select * from wz where prize is not null order by prize");

void BM_PlainFirst256Rows(benchmark::State& state) {
    const QString& sql = state.range(0) ? kWordFirstRows : kPhotoFirstRows;
    for (auto _ : state) {
        const double ms = FirstRowsMs(sql);
        state.SetIterationTime(ms / 1000);
    }
    state.SetLabel(state.range(0) ? "word winners" : "photo winners");
}
BENCHMARK(BM_PlainFirst256Rows)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opens a window, shows it and paints it once; the time runs until the first
// rows are on screen.
template <class Window> void OpenWindow(benchmark::State& state, const QString& baselineSql) {
    const double baseline = MedianFirstRowsMs(baselineSql);
    { // fonts, styles and plugins are loaded once per program, not per window
        Window warm;
        warm.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(warm.grab());
    }
    double heap = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const double before = HeapInUseMB();
        QElapsedTimer t;
        t.start();
        auto window = std::make_unique<Window>();
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
        heap = std::max(heap, HeapInUseMB() - before);
        window.reset();
        QApplication::processEvents();
    }
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = totalMs / double(state.iterations()) / baseline;
    state.counters["heap_MB"] = heap;
}

void BM_OpenPhotoWinnersWindow(benchmark::State& state) {
    OpenWindow<PhotoWinnersDialog>(state, kPhotoFirstRows);
}
BENCHMARK(BM_OpenPhotoWinnersWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_OpenWordWinnersWindow(benchmark::State& state) {
    OpenWindow<WordWinnersDialog>(state, kWordFirstRows);
}
BENCHMARK(BM_OpenWordWinnersWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The list model alone: the class counts read at open.
void BM_ListModelOpen(benchmark::State& state) {
    const WinnersListing& listing =
        state.range(0) ? CandidateStore::WinnersList : PhotoWinnerStore::Listing;
    for (auto _ : state) {
        WinnersListModel model(Db(), listing);
        model.reload();
        benchmark::DoNotOptimize(model.data(model.index(0, 1)));
    }
    state.SetLabel(state.range(0) ? "word winners" : "photo winners");
}
BENCHMARK(BM_ListModelOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the windows did before: a query model holding every row.
void BM_WholeListInAQueryModel(benchmark::State& state) {
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(kPhotoFirstRows, Db());
        FetchAllRows(&model);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_WholeListInAQueryModel)->Unit(benchmark::kMillisecond)->Iterations(2);

void Fill() {
    QSqlDatabase db = Db();
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n"
                          " where i<%1) insert into prize(filename,name,class)"
                          " select '/photos/Person '||i||'.jpg', 'Person '||i||'.jpg',"
                          " case i%3 when 0 then 'First Prize' when 1 then 'Second Prize'"
                          " else 'Third Prize' end from n")
               .arg(kWinners - 1));
    q.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n"
                          " where i<%1) insert into wz(wz,prize)"
                          " select 'Employee '||i, case i%3 when 0 then 'First Prize'"
                          " when 1 then 'Second Prize' else 'Third Prize' end from n")
               .arg(kWinners - 1));
    db.commit();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setOverride(dir.path());
    SkinData::setActiveFile(QString());
    Database data(nullptr, dir.filePath(QStringLiteral("db.sqlite")));
    Fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
