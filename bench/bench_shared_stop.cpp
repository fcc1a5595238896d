// From Space-stop to a durable winner: what RecordStop takes (its own
// connection, the recording transaction, the claims, the synchronous commit)
// for a draw of three lines from 20 000 candidates, on db.sqlite on the local
// disk and on a PostgreSQL database over the loopback, in the same run.
// Run: scripts/pg_throwaway.sh start prints a server URL; then
// KALVORO_BENCH_PG_URL=postgresql://... build/bench/bench_shared_stop
// (without it only SQLite is measured). The server's database named in the
// URL is used as it is: give it an empty one.
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/draw/StopRecorder.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

namespace {
constexpr int Candidates = 20000;
constexpr int Lines = 3;
QString g_locations[2];

// Makes the schema and the candidates, then lets the database go: the stops
// open their own connections by location, as the program's do.
bool prepare(const QString& location) {
    Database db(nullptr, location);
    if (!db.isUsable()) {
        qWarning("%s: %s", qPrintable(location), qPrintable(db.lastOpenError()));
        return false;
    }
    QSqlQuery(Db()).exec(QStringLiteral("delete from wz"));
    QStringList names;
    for (int i = 0; i < Candidates; ++i)
        names << QStringLiteral("Person %1").arg(i);
    CandidateStore(Db()).insert(names);
    return true;
}

void BM_StopToDurableWinner(benchmark::State& state) {
    const QString location = g_locations[state.range(0)];
    if (location.isEmpty()) {
        state.SkipWithError("no PostgreSQL server: set KALVORO_BENCH_PG_URL");
        return;
    }
    QList<qint64> free;
    {
        const OwnConnection own(location, 1000, true);
        QSqlQuery q(own.db());
        q.exec(QStringLiteral("select id from wz where prize is null order by id"));
        while (q.next())
            free << q.value(0).toLongLong();
    }
    StopRequest request;
    request.databaseFile = location;
    request.timeoutMs = 5000;
    request.mode = DrawMode::Word;
    request.prizeClass = QStringLiteral("First Prize");
    qsizetype next = 0;
    std::vector<double> times;
    for (auto _ : state) {
        request.lines.clear();
        for (int i = 0; i < Lines; ++i, ++next)
            request.lines.append({free.at(next), QStringLiteral("Person")});
        const auto start = std::chrono::steady_clock::now();
        const StopOutcome outcome = RecordStop(request);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (!outcome.recorded) {
            state.SkipWithError(qPrintable(outcome.error));
            return;
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.at(times.size() / 2);
    state.counters["slowest_ms"] = times.back();
}
BENCHMARK(BM_StopToDurableWinner)
    ->ArgName("postgresql")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_locations[0] = dir.filePath(QStringLiteral("db.sqlite"));
    const QString server = qEnvironmentVariable("KALVORO_BENCH_PG_URL");
    if (!prepare(g_locations[0]))
        return 1;
    if (!server.isEmpty() && prepare(server))
        g_locations[1] = server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
