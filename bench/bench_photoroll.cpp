// The photo roll over 12-megapixel camera photos and the stop, each against the
// plain way in the same run: a roll that decodes every photo on the UI thread
// at full size, and a stop that closes the audio device and decodes the winner
// before it returns.
#include "core/data/Database.h"
#include "core/draw/DrawSession.h"
#include "core/media/PhotoLoader.h"
#include "core/media/SoundPlayer.h"
#include "support/JpegFixtures.h"
#include "support/SoundFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>
#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <time.h>

namespace {
const QSize PhotoSize(4000, 3000);
const QSize DisplayArea(1440, 1080);
constexpr int TickMs = 10;
constexpr int RollSeconds = 4;

// Distinct 12-megapixel JPEGs: a few pictures encoded once, each file made
// unique by a comment segment, so that every file is a full decode and none
// is a cached copy of another. Two kinds: as cameras and phones write them,
// with a 160x120 EXIF thumbnail, and as editors and scanners save them, without.
class CameraPhotos {
public:
    static CameraPhotos& get(bool exif) {
        auto& instance = s_instances[exif ? 1 : 0];
        if (!instance)
            instance.reset(new CameraPhotos(exif));
        return *instance;
    }
    static void release() {
        for (auto& instance : s_instances)
            instance.reset();
    }
    static void writeTo(const QString& folder, bool exif) {
        s_instances[0].reset(new CameraPhotos(exif, folder));
    }
    const QStringList& paths() const { return m_paths; }
    QString folder() const { return m_folder; }

private:
    explicit CameraPhotos(bool exif, const QString& folder = QString()) {
        if (!m_dir.isValid())
            std::abort();
        m_folder = folder.isEmpty() ? m_dir.path() : folder;
        QDir().mkpath(m_folder);
        const int files = qEnvironmentVariableIntValue("KALVORO_BENCH_PHOTOS") > 0
                              ? qEnvironmentVariableIntValue("KALVORO_BENCH_PHOTOS")
                              : 300;
        QElapsedTimer timer;
        timer.start();
        QList<QByteArray> bases;
        for (int i = 0; i < 16; ++i)
            bases << Fixtures::CameraJpeg(Fixtures::PhotoLike(PhotoSize, quint32(i + 1)),
                                          exif ? QSize(160, 120) : QSize(), 90);
        for (int i = 0; i < files; ++i) {
            const QString path = QDir(m_folder).filePath(
                QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            if (!Fixtures::WriteFile(
                    path, Fixtures::WithComment(bases.at(i % bases.size()),
                                                QByteArray("photo ") + QByteArray::number(i))))
                std::abort();
            m_paths << path;
        }
        std::fprintf(stderr, "%d photos of %dx%d (%.1f MB each, %s) made in %.1f s\n", files,
                     PhotoSize.width(), PhotoSize.height(), double(bases.first().size()) / 1e6,
                     exif ? "with an EXIF thumbnail" : "no EXIF thumbnail",
                     double(timer.elapsed()) / 1000.0);
    }
    static std::unique_ptr<CameraPhotos> s_instances[2];
    QTemporaryDir m_dir;
    QString m_folder;
    QStringList m_paths;
};
std::unique_ptr<CameraPhotos> CameraPhotos::s_instances[2];

struct RollResult {
    int frames = 0;
    qint64 maxGapMs = 0;
    qint64 firstFrameMs = -1; // from Space to the first frame
    double seconds = 0;
};

// The plain roll: every tick decodes its photo at full size on the UI thread
// (Qt draws it scaled); a tick lasts as long as its decode.
void PlainRoll(benchmark::State& state) {
    const QStringList& paths = CameraPhotos::get(false).paths();
    std::mt19937 rng(7);
    RollResult result;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        int next = 0;
        while (clock.elapsed() < RollSeconds * 1000) {
            QImage image = QImageReader(paths.at(next++ % paths.size())).read();
            benchmark::DoNotOptimize(image);
            const qint64 now = clock.elapsed();
            result.maxGapMs = std::max(result.maxGapMs, now - last);
            last = now;
            ++result.frames;
        }
        result.seconds = double(clock.elapsed()) / 1000.0;
    }
    state.counters["frames/s"] = result.frames / result.seconds;
    state.counters["max_gap_ms"] = double(result.maxGapMs);
}
BENCHMARK(PlainRoll)
    ->Name("Roll/plain-decode-on-UI-thread")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Processor time of the whole process, every thread: what a frame costs
// whatever else the machine is doing.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

enum RollKind { ColdPlainJpegs, ColdCameraJpegs, WarmPreviewsMade };

// Kalvoro's roll: picks queued ahead, frames made by the workers, a tick every
// 10 ms takes the next frame when it is made. Each photo is picked once, so
// that none is served from memory. range(0): a RollKind.
void PipelineRoll(benchmark::State& state) {
    const auto kind = RollKind(state.range(0));
    const QStringList& paths = CameraPhotos::get(kind == ColdCameraJpegs).paths();
    QTemporaryDir previews;
    PhotoCache cache;
    cache.setThreadCount(2);
    cache.setPreviewFolder(previews.path());
    if (kind == WarmPreviewsMade) {
        cache.setPhotos(paths, DisplayArea);
        cache.waitForIdle();
        cache.clear(); // nothing in memory: the previews on disk only
    }
    // No warm-up: the cold roll gets the workers to itself, as in the first
    // seconds after start-up, and the previews it leaves come after its frames.
    cache.setPhotos({}, DisplayArea);
    std::vector<int> order(size_t(paths.size()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    RollResult result;
    double cpu = 0;
    for (auto _ : state) {
        size_t picked = 0;
        auto topUp = [&] {
            while (cache.rollQueueLength() < PhotoCache::RollDepth && picked < order.size()) {
                cache.queueRollPhoto(paths.at(order[picked]), order[picked]);
                ++picked;
            }
        };
        const double cpuStart = ProcessCpuSeconds();
        topUp();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 tick = 0;
        while (clock.elapsed() < RollSeconds * 1000) {
            tick += TickMs;
            const qint64 wait = tick - clock.elapsed();
            if (wait > 0)
                QThread::msleep(quint64(wait));
            const auto frame = cache.takeRollFrame();
            topUp();
            if (!frame)
                continue;
            benchmark::DoNotOptimize(frame->image);
            const qint64 now = clock.elapsed();
            // The roll starts with nothing made: the wait for the first frame is
            // the start's delay, the gaps are between frames.
            if (result.firstFrameMs < 0)
                result.firstFrameMs = now;
            else
                result.maxGapMs = std::max(result.maxGapMs, now - last);
            last = now;
            ++result.frames;
            if (picked >= order.size() && cache.rollQueueLength() == 0)
                break;
        }
        result.seconds = double(clock.elapsed()) / 1000.0;
        cpu = ProcessCpuSeconds() - cpuStart;
        cache.clearRoll();
        cache.waitForIdle();
    }
    static const char* const labels[] = {"cold, JPEGs without EXIF thumbnail",
                                         "cold, camera JPEGs with EXIF thumbnail", "previews made"};
    state.SetLabel(labels[kind]);
    state.counters["frames/s"] = result.frames / result.seconds;
    state.counters["max_gap_ms"] = double(result.maxGapMs);
    state.counters["first_frame_ms"] = double(result.firstFrameMs);
    // Processor time of every thread per frame shown, over the roll.
    state.counters["cpu_ms/frame"] = result.frames > 0 ? cpu * 1000.0 / result.frames : 0.0;
    state.counters["decoded"] = cache.counters().rollDecoded;
    state.counters["from_thumbnail"] = cache.counters().rollFromThumbnail;
    state.counters["from_preview"] = cache.counters().rollFromPreview;
}
BENCHMARK(PipelineRoll)
    ->Name("Roll/kalvoro-decode-ahead")
    ->Arg(ColdPlainJpegs)
    ->Arg(ColdCameraJpegs)
    ->Arg(WarmPreviewsMade)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The plain stop: the audio device is closed on the UI thread and the winner
// decoded at the display size before the prompt can change.
void PlainStop(benchmark::State& state) {
    const QString winner = CameraPhotos::get(false).paths().first();
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    std::vector<float> silence(44100 * 2 / 4);
    for (auto _ : state) {
        state.PauseTiming();
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        SDL_PauseAudioDevice(device, 0);
        SDL_QueueAudio(device, silence.data(), Uint32(silence.size() * sizeof(float)));
        QThread::msleep(50);
        state.ResumeTiming();
        SDL_CloseAudioDevice(device);
        QImage sharp = LoadPhotoForDisplay(winner, DisplayArea, false);
        benchmark::DoNotOptimize(sharp);
    }
}
BENCHMARK(PlainStop)->Name("Stop/plain")->Iterations(20)->Unit(benchmark::kMillisecond);

// Kalvoro's stop: the session rolls over the 12-megapixel folder with roll
// music playing; Space stops it, records the winner and changes the prompt.
void SessionStop(benchmark::State& state) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString music = dir.filePath(QStringLiteral("roll.wav"));
    const QString win = dir.filePath(QStringLiteral("win.wav"));
    SoundFixtures::writeTone(music, SoundFixtures::Format::Wav, 2000);
    SoundFixtures::writeTone(win, SoundFixtures::Format::Wav, 500);
    Database data(nullptr, dir.filePath(QStringLiteral("db.sqlite")));
    DrawSession session;
    session.setPhotoFolder(CameraPhotos::get(false).folder());
    session.setDisplaySize(DisplayArea);
    session.rescanPhotos();
    session.setMusic(music, win);
    session.setPrizeClass(QStringLiteral("First Prize"));
    QString prompt;
    QObject::connect(&session, &DrawSession::promptChanged,
                     [&](const QString& text) { prompt = text; });
    for (auto _ : state) {
        state.PauseTiming();
        session.arm();
        session.startOrStop();
        for (int i = 0; i < 30; ++i) {
            QThread::msleep(TickMs);
            session.step();
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        session.startOrStop();
        // The winner is recorded on the save thread; the prompt invites the
        // next draw only after the commit, so the wait is part of the stop.
        QElapsedTimer waited;
        waited.start();
        while (prompt != QStringLiteral("Press Enter Key to Begin Next") &&
               waited.elapsed() < 10000)
            QCoreApplication::processEvents();
        if (prompt != QStringLiteral("Press Enter Key to Begin Next")) {
            state.SkipWithError("the prompt did not change");
            break;
        }
        state.PauseTiming();
        session.rollTimer()->stop();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    session.stopSound();
}
BENCHMARK(SessionStop)->Name("Stop/kalvoro-session")->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QGuiApplication app(argc, argv);
    // --write-photos FOLDER: only lays out the test photos, for the on-screen
    // figures; with KALVORO_BENCH_EXIF=1, photos with a camera's EXIF thumbnail.
    if (argc == 3 && QByteArray(argv[1]) == "--write-photos") {
        CameraPhotos::writeTo(QString::fromLocal8Bit(argv[2]),
                              qEnvironmentVariableIntValue("KALVORO_BENCH_EXIF") == 1);
        return 0;
    }
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CameraPhotos::release();
    return 0;
}
