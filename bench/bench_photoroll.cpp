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

namespace {
const QSize PhotoSize(4000, 3000);
const QSize DisplayArea(1440, 1080);
constexpr int TickMs = 10;
constexpr int RollSeconds = 4;

// Distinct 12-megapixel JPEGs: a few pictures encoded once, each file made
// unique by a comment segment, so that every file is a full decode and none
// is a cached copy of another.
class CameraPhotos {
public:
    static CameraPhotos& get() {
        if (!s_instance)
            s_instance.reset(new CameraPhotos);
        return *s_instance;
    }
    static void release() { s_instance.reset(); }
    static void writeTo(const QString& folder) { s_instance.reset(new CameraPhotos(folder)); }
    const QStringList& paths() const { return m_paths; }
    QString folder() const { return m_folder; }

private:
    explicit CameraPhotos(const QString& folder = QString()) {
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
            bases << Fixtures::EncodeJpeg(Fixtures::PhotoLike(PhotoSize, quint32(i + 1)), 90);
        for (int i = 0; i < files; ++i) {
            const QByteArray& base = bases.at(i % bases.size());
            const QByteArray note = QByteArray("photo ") + QByteArray::number(i);
            QByteArray comment("\xFF\xFE", 2);
            comment.append(char(((note.size() + 2) >> 8) & 0xFF));
            comment.append(char((note.size() + 2) & 0xFF));
            comment.append(note);
            const QString path = QDir(m_folder).filePath(
                QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            if (!Fixtures::WriteFile(path, base.left(2) + comment + base.mid(2)))
                std::abort();
            m_paths << path;
        }
        std::fprintf(stderr, "%d photos of %dx%d (%.1f MB each) made in %.1f s\n", files,
                     PhotoSize.width(), PhotoSize.height(), double(bases.first().size()) / 1e6,
                     double(timer.elapsed()) / 1000.0);
    }
    static std::unique_ptr<CameraPhotos> s_instance;
    QTemporaryDir m_dir;
    QString m_folder;
    QStringList m_paths;
};
std::unique_ptr<CameraPhotos> CameraPhotos::s_instance;

struct RollResult {
    int frames = 0;
    qint64 maxGapMs = 0;
    double seconds = 0;
};

// The plain roll: every tick decodes its photo at full size on the UI thread
// (Qt draws it scaled); a tick lasts as long as its decode.
void PlainRoll(benchmark::State& state) {
    const QStringList& paths = CameraPhotos::get().paths();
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

// Kalvoro's roll: picks queued ahead, frames made by the workers, a tick every
// 10 ms takes the next frame when it is made. Each photo is picked once, so
// that none is served from memory. range(0): 1 with the previews made first.
void PipelineRoll(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    const QStringList& paths = CameraPhotos::get().paths();
    QTemporaryDir previews;
    PhotoCache cache;
    cache.setThreadCount(2);
    cache.setPreviewFolder(previews.path());
    if (warm) {
        cache.setPhotos(paths, DisplayArea);
        cache.waitForIdle();
        cache.clear(); // nothing in memory: the previews on disk only
    }
    cache.setPhotos({}, DisplayArea);
    std::vector<int> order(size_t(paths.size()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    RollResult result;
    for (auto _ : state) {
        size_t picked = 0;
        auto topUp = [&] {
            while (cache.rollQueueLength() < PhotoCache::RollDepth && picked < order.size()) {
                cache.queueRollPhoto(paths.at(order[picked]), order[picked]);
                ++picked;
            }
        };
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
            // The first gap counts from Space: the roll starts with nothing made.
            result.maxGapMs = std::max(result.maxGapMs, now - last);
            last = now;
            ++result.frames;
            if (picked >= order.size() && cache.rollQueueLength() == 0)
                break;
        }
        result.seconds = double(clock.elapsed()) / 1000.0;
        cache.clearRoll();
        cache.waitForIdle();
    }
    state.SetLabel(warm ? "previews made" : "cold, no previews");
    state.counters["frames/s"] = result.frames / result.seconds;
    state.counters["max_gap_ms"] = double(result.maxGapMs);
    state.counters["decoded"] = cache.counters().rollDecoded;
    state.counters["from_preview"] = cache.counters().rollFromPreview;
}
BENCHMARK(PipelineRoll)
    ->Name("Roll/kalvoro-decode-ahead")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The plain stop: the audio device is closed on the UI thread and the winner
// decoded at the display size before the prompt can change.
void PlainStop(benchmark::State& state) {
    const QString winner = CameraPhotos::get().paths().first();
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
    session.setPhotoFolder(CameraPhotos::get().folder());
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
        if (prompt != QStringLiteral("Press Enter Key to Begin Next"))
            state.SkipWithError("the prompt did not change");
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
    // --write-photos FOLDER: only lays out the test photos, for the on-screen figures.
    if (argc == 3 && QByteArray(argv[1]) == "--write-photos") {
        CameraPhotos::writeTo(QString::fromLocal8Bit(argv[2]));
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
