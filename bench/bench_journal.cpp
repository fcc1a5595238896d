// What the journal costs: a draw of ten recorded with its journal row against
// the same draw without one, and a reset of one class that keeps every row it
// frees (for an undo) against the plain two statements of a reset, on a list
// of 200 000 candidates; and the undo of such a reset.
// Run: cmake -DKALVORO_BENCH=ON && cmake --build build --target bench_journal &&
// build/bench/bench_journal
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/Journal.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int Candidates = 200000;
const QString Class = QStringLiteral("First Prize");

void exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(Db());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("%s", qPrintable(sql));
}

// The first `n` candidates become winners of the class, straight in the table.
void makeWinners(int n) {
    exec(QStringLiteral("update wz set prize=? where id<=?"), {Class, n});
}

void BM_RecordDraw(benchmark::State& state) {
    const bool journaled = state.range(0) != 0;
    CandidateStore store(Db());
    qint64 next = 1;
    for (auto _ : state) {
        QList<WordCandidate> draw;
        QStringList names;
        for (int i = 0; i < 10; ++i, ++next) {
            draw << WordCandidate{next, QStringLiteral("Employee %1").arg(next)};
            names << draw.last().text;
        }
        QSqlDatabase db = Db();
        db.transaction();
        store.markWinners(draw, Class);
        if (journaled)
            Journal(Db()).write(Journal::Draw, Class, Journal::nameList(names, 10));
        db.commit();
    }
    // After the timed loop: the next run starts from a free list.
    exec(QStringLiteral("update wz set prize=null"));
}
BENCHMARK(BM_RecordDraw)
    ->ArgName("journaled")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_ResetOneClass(benchmark::State& state) {
    const bool journaled = state.range(0) != 0;
    const int winners = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        makeWinners(winners);
        state.ResumeTiming();
        if (journaled) {
            CandidateStore(Db()).resetWinners(Class);
        } else {
            // The reset as it was before the journal.
            QSqlDatabase db = Db();
            db.transaction();
            exec(QStringLiteral("delete from wz where from_preset is not null and prize=?"),
                 {Class});
            exec(QStringLiteral("update wz set prize=null, absent=null where prize=?"), {Class});
            db.commit();
        }
    }
}
BENCHMARK(BM_ResetOneClass)
    ->ArgNames({"journaled", "winners"})
    ->ArgsProduct({{0, 1}, {100, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_UndoReset(benchmark::State& state) {
    const int winners = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        makeWinners(winners);
        CandidateStore(Db()).resetWinners(Class);
        const qint64 entry = Journal(Db()).lastUndoable()->id;
        state.ResumeTiming();
        Journal(Db()).undo(entry);
        state.PauseTiming();
        exec(QStringLiteral("update wz set prize=null"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoReset)
    ->ArgName("winners")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Database db(nullptr, dir.filePath(QStringLiteral("db.sqlite")));
    // After the 40 sample names, so the row ids run from 1 without a gap.
    QStringList names;
    for (int i = 1; i <= Candidates; ++i)
        names << QStringLiteral("Employee %1").arg(i);
    CandidateStore(Db()).insert(names);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
