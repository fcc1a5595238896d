// The photo winners' .xlsx with thumbnails, against the same workbook without
// pictures in the same run: 10,000 winners over generated 12-MP camera-like
// JPEGs (with or without the camera's EXIF thumbnail). Prints the baseline
// (baseline_ms) and the ratio. BM_ThumbnailOf12MPPhoto gives what one
// distinct photo costs on one core, for lists where every winner has a photo
// of their own.
// Run: cmake -DKALVORO_BENCH=ON && cmake --build build --target bench_workbook &&
// QT_QPA_PLATFORM=offscreen build/bench/bench_workbook
#include "core/data/Database.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/media/PhotoLoader.h"
#include "support/JpegFixtures.h"

#include <KalvoroReport.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWinners = 10'000;
QTemporaryDir* g_dir = nullptr;
QString g_template;

// `photos` distinct 12-MP photos, with or without an EXIF thumbnail, and
// kWinners winners naming them in turn.
void Prepare(int photos, bool exifThumbnail) {
    const QString folder =
        g_dir->filePath(QStringLiteral("photos-%1-%2").arg(photos).arg(exifThumbnail));
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < photos; ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("Guest %1.jpg").arg(i));
        if (!QFile::exists(file)) {
            const QImage image = Fixtures::PhotoLike({4000, 3000}, quint32(i));
            QByteArray jpeg = Fixtures::EncodeJpeg(image);
            if (exifThumbnail)
                jpeg = Fixtures::WithExif(
                    jpeg, 1,
                    Fixtures::EncodeJpeg(
                        image.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                        80));
            Fixtures::WriteFile(file, jpeg);
        }
        files << file;
    }
    QSqlDatabase db = Db();
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("delete from prize"));
    q.prepare(QStringLiteral("insert into prize(filename,name,class) values(?,?,?)"));
    for (int i = 0; i < kWinners; ++i) {
        q.bindValue(0, files.at(i % photos));
        q.bindValue(1, QStringLiteral("Guest %1.jpg").arg(i));
        q.bindValue(2, QStringLiteral("Class %1").arg(i % 5));
        q.exec();
    }
    db.commit();
}

double WriteMs(bool photos) {
    const QByteArray out = QFile::encodeName(g_dir->filePath(QStringLiteral("Winner.xlsx")));
    QElapsedTimer t;
    t.start();
    const int rc = ExcelReport(Database::instance()->filePath().toUtf8().constData(),
                               PhotoWinnerStore::ExportStatement.toUtf8().constData(),
                               g_template.toUtf8().constData(), "Sheet1", out.constData(), "Sheet1",
                               0, 0, 0, photos ? 1 : 0, 0, 0);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (rc != KalvoroReportOk)
        qFatal("The workbook failed: %s", ReportLastError());
    return ms;
}

// range(0): distinct photos; range(1): 1 when they carry a camera thumbnail.
void BM_WorkbookWithPictures(benchmark::State& state) {
    const int photos = int(state.range(0));
    Prepare(photos, state.range(1) != 0);
    const double baseline = WriteMs(false);
    double totalMs = 0;
    for (auto _ : state) {
        const double ms = WriteMs(true);
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
    }
    const double mean = totalMs / double(state.iterations());
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = mean / baseline;
    state.SetLabel(state.range(1) ? "camera thumbnails" : "no camera thumbnails");
}
BENCHMARK(BM_WorkbookWithPictures)
    ->Args({20, 0})
    ->Args({20, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One thumbnail as the workbook makes it, on one core.
void BM_ThumbnailOf12MPPhoto(benchmark::State& state) {
    Prepare(1, state.range(0) != 0);
    const QString file =
        g_dir->filePath(QStringLiteral("photos-1-%1/Guest 0.jpg").arg(state.range(0) != 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPhotoPreview(file, 64));
    state.SetLabel(state.range(0) ? "camera thumbnail" : "decoded at 1/8 scale");
}
BENCHMARK(BM_ThumbnailOf12MPPhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    g_template = QStringLiteral(KALVORO_SOURCE_DIR "/assets/md.xls");
    Database data(nullptr, dir.filePath(QStringLiteral("db.sqlite")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
