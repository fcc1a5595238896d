// Loading a long candidate list: 1,000,000 names from .txt, .csv and .xlsx,
// each against `sqlite3 .import` of the same rows in the same run.
//
// Run: cmake -DKALVORO_BENCH=ON && cmake --build build --target bench_import &&
// build/bench/bench_import
//
// BM_Import/<format>: the program's load (file read on a worker thread, rows
// inserted in one transaction) into a fresh db.sqlite. Its counters:
//   sqlite3_s  the same rows by `sqlite3 .import` (CSV) into a table with the same
//              columns and indexes (without AUTOINCREMENT, so a little cheaper),
//              schema set-up subtracted
//   ratio      Kalvoro's time / sqlite3_s (the target is at most 1.5)
//   cpu_s, sqlite3_cpu_s, cpu_ratio
//              the same on the processors (both of Kalvoro's threads; the
//              sqlite3 process), which a busy machine disturbs less
//   rss_MB     the process's peak resident memory during the load
// The lists are made by a child process, so their making costs this process
// no memory.
#include "core/data/CandidateFileFeed.h"
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "formats/CandidateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int ListSize = 1'000'000;
QTemporaryDir* g_dir = nullptr;

QString name(int i) {
    return QStringLiteral("员工 %1 Employee").arg(i, 7, 10, QLatin1Char('0'));
}

// Writes the lists (run in a child process).
int generate(const QString& dir) {
    QFile txt(dir + QStringLiteral("/list.txt"));
    QFile csv(dir + QStringLiteral("/list.csv"));
    QFile base(dir + QStringLiteral("/baseline.csv"));
    if (!txt.open(QIODevice::WriteOnly) || !csv.open(QIODevice::WriteOnly) ||
        !base.open(QIODevice::WriteOnly))
        return 1;
    csv.write("No.,Name\r\n");
    lxw_workbook* wb =
        workbook_new(QFile::encodeName(dir + QStringLiteral("/list.xlsx")).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "Name", nullptr);
    for (int i = 0; i < ListSize; ++i) {
        const QByteArray n = name(i).toUtf8();
        txt.write(n + "\r\n");
        csv.write(QByteArray::number(i + 1) + ',' + n + "\r\n");
        base.write(n + ",\n");
        worksheet_write_string(ws, i + 1, 0, n.constData(), nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}

long residentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) / (1024 * 1024) : 0;
}

// The highest resident memory while it lives.
class PeakMemory {
public:
    PeakMemory()
        : m_sampler([this] {
              while (!m_stop) {
                  m_peak = std::max(m_peak.load(), residentMB());
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~PeakMemory() { stop(); }
    long stop() {
        m_stop = true;
        if (m_sampler.joinable())
            m_sampler.join();
        return m_peak;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak{0};
    std::thread m_sampler;
};

const char* const kBaselineSchema =
    "pragma synchronous=full;\n"
    "create table wz(wz text collate nocase, prize text collate nocase);\n"
    "create index wz_wz on wz(wz);\n"
    "create index wz_prize on wz(prize);\n";

// Time taken: on the clock, and on the processors.
struct Cost {
    double seconds = -1;
    double cpuSeconds = -1;
};

double cpuSecondsOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What `sqlite3` takes for `script` on a fresh database.
Cost sqliteCost(const QByteArray& script) {
    const QString db = g_dir->filePath(QStringLiteral("baseline.sqlite"));
    QFile::remove(db);
    QProcess sqlite;
    const double cpuBefore = cpuSecondsOf(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), db});
    sqlite.write(script);
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(600000) || sqlite.exitCode() != 0) {
        fprintf(
            stderr, "sqlite3: %s\n",
            QByteArray(sqlite.readAllStandardError() + sqlite.readAllStandardOutput()).constData());
        return {};
    }
    return {timer.nsecsElapsed() / 1e9, cpuSecondsOf(RUSAGE_CHILDREN) - cpuBefore};
}

// The import alone: schema set-up subtracted.
Cost sqliteImportCost() {
    const QByteArray schema(kBaselineSchema);
    const Cost setup = sqliteCost(schema);
    const Cost all =
        sqliteCost(schema + ".import --csv " +
                   QFile::encodeName(g_dir->filePath(QStringLiteral("baseline.csv"))) + " wz\n");
    if (setup.seconds < 0 || all.seconds < 0)
        return {};
    return {all.seconds - setup.seconds, all.cpuSeconds - setup.cpuSeconds};
}

void BM_Import(benchmark::State& state, const char* file) {
    const QString path = g_dir->filePath(QString::fromLatin1(file));
    const QString dbFile = g_dir->filePath(QStringLiteral("import.sqlite"));
    double ours = 0;
    double oursCpu = 0;
    double baseline = 0;
    double baselineCpu = 0;
    long peak = 0;
    for (auto _ : state) {
        QFile::remove(dbFile);
        Database data(nullptr, dbFile);
        QSqlQuery(Db()).exec(QStringLiteral("delete from wz"));
        PeakMemory memory;
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuSecondsOf(RUSAGE_SELF);
        CandidateFileFeed feed(path);
        const ImportCounts counts =
            CandidateStore(Db()).insert(feed, [](qint64, qint64) { return true; });
        const double seconds = timer.nsecsElapsed() / 1e9;
        oursCpu += cpuSecondsOf(RUSAGE_SELF) - cpuBefore;
        peak = std::max(peak, memory.stop());
        if (counts.added != ListSize) {
            state.SkipWithError("not every row went in");
            return;
        }
        state.SetIterationTime(seconds);
        ours += seconds;
        const Cost base = sqliteImportCost();
        if (base.seconds <= 0) {
            state.SkipWithError("sqlite3 .import failed (is the sqlite3 program installed?)");
            return;
        }
        baseline += base.seconds;
        baselineCpu += base.cpuSeconds;
    }
    state.counters["sqlite3_s"] = baseline / state.iterations();
    state.counters["ratio"] = ours / baseline;
    state.counters["cpu_s"] = oursCpu / state.iterations();
    state.counters["sqlite3_cpu_s"] = baselineCpu / state.iterations();
    state.counters["cpu_ratio"] = oursCpu / baselineCpu;
    state.counters["rss_MB"] = double(peak);
    state.SetItemsProcessed(state.iterations() * ListSize);
}
BENCHMARK_CAPTURE(BM_Import, txt, "list.txt")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, csv, "list.csv")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, xlsx, "list.xlsx")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The reading alone, without the database.
void BM_Read(benchmark::State& state, const char* file) {
    const QString path = g_dir->filePath(QString::fromLatin1(file));
    for (auto _ : state) {
        qint64 n = 0;
        ReadCandidateFile(path, [&](QStringList& batch, qint64, qint64) {
            n += batch.size();
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * ListSize);
}
BENCHMARK_CAPTURE(BM_Read, txt, "list.txt")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, csv, "list.csv")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, xlsx, "list.xlsx")->Iterations(2)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--generate") == 0)
        return generate(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--generate"), dir.path()}) != 0) {
        fprintf(stderr, "could not write the lists\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
