// What the standby copy costs a draw: recording one winner on a database of
// 200 000 candidates, with no copy under way and with copies running back to
// back on a worker thread (the worst case: a change every moment).
// Run: cmake -DKALVORO_BENCH=ON && cmake --build build --target bench_standby &&
// build/bench/bench_standby
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/StandbyCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

namespace {
constexpr int Candidates = 200000;
QTemporaryDir* g_dir = nullptr;
Database* g_db = nullptr;

void BM_RecordWinner(benchmark::State& state) {
    const bool copying = state.range(0) != 0;
    const QString target = g_dir->filePath(QStringLiteral("stick"));
    QDir().mkpath(target);
    std::atomic<bool> stop{false};
    std::atomic<int> copies{0};
    std::thread worker;
    if (copying)
        worker = std::thread([&] {
            while (!stop) {
                try {
                    StandbyCopy::copyNow(g_db->filePath(), target);
                    ++copies;
                } catch (const std::exception&) {
                }
            }
        });
    CandidateStore store(Db());
    qint64 id = copying ? Candidates / 2 : 1;
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.recordWinners({{id++, QStringLiteral("winner")}}, QStringLiteral("First Prize"));
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
    }
    stop = true;
    if (worker.joinable())
        worker.join();
    state.counters["copies"] = double(copies.load());
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_RecordWinner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    Database db(nullptr, dir.filePath(QStringLiteral("db.sqlite")));
    g_db = &db;
    QStringList names;
    for (int i = 0; i < Candidates; ++i)
        names << QStringLiteral("Employee %1").arg(i, 6, 10, QLatin1Char('0'));
    CandidateStore(Db()).insert(names);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
