// The photo winners' .xlsx with thumbnails, against the same workbook without
// pictures in the same run: 10,000 winners over generated 12-MP camera-like
// JPEGs (with or without the camera's EXIF thumbnail), and over 10,000 photo
// files of their own (with the roll's previews stored, with camera thumbnails,
// or with neither). Prints the baseline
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
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

namespace {

constexpr int kWinners = 10'000;
QTemporaryDir* g_dir = nullptr;
QString g_template;

// The preview the photo roll would have left of `photo`, under the name it
// gives it: one decode for every name that leads to the same file.
void StorePreview(const QString& photo, const QByteArray& jpeg) {
    struct stat info;
    if (::stat(QFile::encodeName(photo).constData(), &info) != 0)
        qFatal("no photo %s", qPrintable(photo));
    const QString folder = DefaultPreviewFolder();
    QDir().mkpath(folder);
    Fixtures::WriteFile(
        PreviewFileName(folder, photo, qint64(info.st_size),
                        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec),
        jpeg);
}

// kWinners winners over `photos` photos, with or without an EXIF thumbnail:
// 20 generated 12-MP pictures, and, for more, as many more names (symbolic
// links) leading to them, so that each winner has a photo file of their own
// to decode without 27 GB of files. `previews`: the roll's previews of them
// are stored, as after a roll; else the preview folder is empty.
void Prepare(int photos, bool exifThumbnail, bool previews = false) {
    constexpr int pictures = 20;
    const QString folder =
        g_dir->filePath(QStringLiteral("photos-%1-%2").arg(pictures).arg(exifThumbnail));
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < std::min(photos, pictures); ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("Guest %1.jpg").arg(i));
        if (!QFile::exists(file))
            Fixtures::WriteFile(file,
                                Fixtures::CameraJpeg(Fixtures::PhotoLike({4000, 3000}, quint32(i)),
                                                     exifThumbnail ? QSize(160, 120) : QSize()));
        files << file;
    }
    if (photos > pictures) {
        const QString links =
            g_dir->filePath(QStringLiteral("names-%1-%2").arg(photos).arg(exifThumbnail));
        QDir().mkpath(links);
        for (int i = pictures; i < photos; ++i) {
            const QString link = QDir(links).filePath(QStringLiteral("Guest %1.jpg").arg(i));
            if (!QFileInfo(link).isSymLink())
                QFile::link(files.at(i % pictures), link);
            files << link;
        }
    }
    QDir(DefaultPreviewFolder()).removeRecursively();
    if (previews) {
        QList<QByteArray> made;
        for (int i = 0; i < std::min(photos, pictures); ++i) {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            LoadPhotoPreview(files.at(i), 0).save(&buffer, "JPG", 85);
            made << jpeg;
        }
        for (int i = 0; i < photos; ++i)
            StorePreview(files.at(i), made.at(i % made.size()));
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

// range(0): distinct photos; range(1): 1 when they carry a camera thumbnail;
// range(2): 1 when the roll's previews of them are stored.
void BM_WorkbookWithPictures(benchmark::State& state) {
    const int photos = int(state.range(0));
    Prepare(photos, state.range(1) != 0, state.range(2) != 0);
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
    state.SetLabel(
        QStringLiteral("%1 photos, %2, %3")
            .arg(photos)
            .arg(QLatin1String(state.range(1) ? "camera thumbnails" : "no camera thumbnails"))
            .arg(QLatin1String(state.range(2) ? "previews stored" : "no previews"))
            .toStdString());
}
BENCHMARK(BM_WorkbookWithPictures)
    ->Args({20, 0, 0})
    ->Args({20, 1, 0})
    ->Args({kWinners, 0, 1})
    ->Args({kWinners, 1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
// Every winner a photo of their own, none with a thumbnail or a preview: one
// decode each, the slowest case there is.
BENCHMARK(BM_WorkbookWithPictures)
    ->Name("BM_WorkbookWithPictures/decode-every-photo")
    ->Args({kWinners, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One thumbnail as the workbook makes it, on one core. range(0): 0 decoded
// at 1/8 scale, 1 from the camera's thumbnail, 2 from the roll's stored preview.
void BM_ThumbnailOf12MPPhoto(benchmark::State& state) {
    const int source = int(state.range(0));
    Prepare(1, source == 1, source == 2);
    const QString file =
        g_dir->filePath(QStringLiteral("photos-20-%1/Guest 0.jpg").arg(source == 1));
    for (auto _ : state) {
        QImage image = LoadStoredPreview(file, 64);
        if (image.isNull())
            image = LoadPhotoPreview(file, 64);
        benchmark::DoNotOptimize(image);
    }
    static const char* const labels[] = {"decoded at 1/8 scale", "camera thumbnail",
                                         "stored preview"};
    state.SetLabel(labels[source]);
}
BENCHMARK(BM_ThumbnailOf12MPPhoto)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // A cache folder of the run's own: the previews the workbook finds are the ones laid out here.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    QApplication app(argc, argv);
    g_dir = &dir;
    g_template = QStringLiteral(KALVORO_SOURCE_DIR "/assets/md.xls");
    Database data(nullptr, dir.filePath(QStringLiteral("db.sqlite")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
