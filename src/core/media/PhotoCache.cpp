#include "core/media/PhotoLoader.h"

#include <QCoreApplication>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <sys/stat.h>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// Requests of the roll that are not reached in time are dropped, oldest first.
constexpr std::size_t MaxDemand = 4;
constexpr int PreviewQuality = 85;
// Camera thumbnails smaller than this make a blurred preview: decode instead.
constexpr int MinRollThumbnailSide = 320;
// A photo with no preview yet rolls past on its camera thumbnail (160x120 as
// most cameras write it) rather than wait for a decode; smaller ones are icons.
constexpr int MinColdThumbnailSide = 120;

void setError(QString* error, const QString& path, const QString& reason) {
    if (error)
        *error = QCoreApplication::translate("PhotoLoader", "Cannot show %1: %2")
                     .arg(QDir::toNativeSeparators(path), reason);
}

struct Preview {
    QByteArray jpeg;
    int side = 0; // the longer side in pixels
};

// `image` is already at most the preview size, or is a display image to shrink to `side`.
Preview makePreview(const QImage& image, int side) {
    if (image.isNull())
        return {};
    const QImage small =
        image.width() > side || image.height() > side
            ? image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image;
    Preview preview;
    QBuffer buffer(&preview.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(PreviewQuality);
    if (!writer.write(small))
        return {};
    preview.side = std::max(small.width(), small.height());
    return preview;
}

// A file's identity for the cache: an edited or replaced photo is decoded anew.
struct Stamp {
    qint64 modified = -1; // nanoseconds
    qint64 size = -1;
    bool operator==(const Stamp&) const = default;
};

// One stat() call, no time-zone work: this runs at every tick and on the workers.
std::optional<Stamp> stampOf(const QString& path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Stamp{qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 qint64(info.st_size)};
}

QString previewFile(const QString& folder, const QString& path, const Stamp& stamp) {
    return PreviewFileName(folder, path, stamp.size, stamp.modified);
}

// A store with a byte count, least recently used first out.
template <class V> class LruStore {
public:
    // The value for `key` if it was stored for this stamp, made most recent;
    // a value stored for another stamp is dropped.
    const V* find(const QString& key, const Stamp& stamp) {
        auto it = m_items.find(key);
        if (it == m_items.end())
            return nullptr;
        if (!(it->stamp == stamp)) {
            remove(key);
            return nullptr;
        }
        m_order.splice(m_order.begin(), m_order, it->pos);
        return &it->value;
    }
    bool touch(const QString& key) {
        auto it = m_items.find(key);
        if (it == m_items.end())
            return false;
        m_order.splice(m_order.begin(), m_order, it->pos);
        return true;
    }
    bool contains(const QString& key) const { return m_items.contains(key); }
    // The value without making it more recent, whatever its stamp.
    const V* peek(const QString& key) const {
        const auto it = m_items.constFind(key);
        return it == m_items.cend() ? nullptr : &it->value;
    }
    void insert(const QString& key, const V& value, qint64 cost, const Stamp& stamp) {
        remove(key);
        m_order.push_front(key);
        m_items.insert(key, Item{value, cost, stamp, m_order.begin()});
        m_total += cost;
    }
    void remove(const QString& key) {
        auto it = m_items.find(key);
        if (it == m_items.end())
            return;
        m_total -= it->cost;
        m_order.erase(it->pos);
        m_items.erase(it);
    }
    void trim(qint64 limit) {
        while (m_total > limit && !m_order.empty())
            remove(m_order.back());
    }
    void retain(const QSet<QString>& keys) {
        for (auto it = m_order.begin(); it != m_order.end();) {
            const QString key = *it++;
            if (!keys.contains(key))
                remove(key);
        }
    }
    void clear() {
        m_items.clear();
        m_order.clear();
        m_total = 0;
    }
    qint64 total() const { return m_total; }
    int size() const { return int(m_items.size()); }

private:
    struct Item {
        V value;
        qint64 cost;
        Stamp stamp;
        std::list<QString>::iterator pos;
    };
    std::list<QString> m_order; // most recent first
    QHash<QString, Item> m_items;
    qint64 m_total = 0;
};

struct Failure {
    Stamp stamp;
    QString error;
};

enum class JobKind { Roll, Sharp, Display, Preview };

struct Job {
    JobKind kind = JobKind::Preview;
    QString path;
    quint64 rollId = 0;
    QSize target;
    bool stretch = false;
    quint64 generation = 0;
};

struct RollEntry {
    quint64 id = 0;
    PhotoCache::RollFrame frame;
    Stamp stamp;
    bool started = false;
    bool done = false;
};

void lowerThisThreadsPriority() {
#ifdef Q_OS_LINUX
    // QThread's priorities do not act on Linux's normal scheduling class; a
    // per-thread nice value does, and keeps previews out of the roll's way.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

void keepLargeImagesOutOfTheHeap() {
#ifdef __GLIBC__
    // Frames and decodes are megabytes each, allocated on one thread and freed on
    // another. glibc raises its mmap threshold after the first such free and then
    // serves them from per-thread heaps, which grow and never shrink: fixed, they
    // are mapped and given back whole.
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 512 * 1024); });
#endif
}

// The picture as the roll shows it: the preview brought to the display size on
// the worker, so that the UI thread only copies it to the screen.
QImage frameFrom(const QImage& preview, QSize target, bool stretch) {
    const QSize shown = DisplaySizeFor(preview.size(), target, stretch);
    if (preview.isNull() || shown == preview.size())
        return preview;
    QImage frame(shown, preview.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32);
    if (frame.isNull())
        return {};
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), shown), preview);
    painter.end();
    return frame;
}
} // namespace

struct PhotoCache::Private {
    // Standard mutexes rather than QMutex: thread sanitizers see through them.
    mutable std::mutex mutex;
    std::condition_variable idle;
    // The roll, the stop and get() at the program's own priority: a busy
    // machine must not starve the roll. Previews for later run niced.
    QThreadPool pool;
    QThreadPool previewPool;

    LruStore<QImage> display;
    LruStore<Preview> previews;
    QHash<QString, Failure> failed;
    qint64 limit = DefaultMemoryLimit;
    QSize target;
    bool stretch = false;
    QString folder; // previews on disk; empty for none
    bool folderMade = false;
    // Results of decodes started before the last setPhotos() or clear() are dropped.
    quint64 generation = 0;

    std::deque<RollEntry> roll; // oldest first
    quint64 nextRollId = 0;
    std::deque<QString> sharp;
    std::deque<QString> demand; // newest last
    QSet<QString> notify;       // get() gave these smaller than wanted
    std::deque<QString> warmPreviews;
    QHash<QString, bool> busy; // being decoded; true for a display decode
    int threads = 1;
    int running = 0; // workers of both pools
    int urgentWorkers = 0;
    int previewWorkers = 0;
    bool stopping = false;
    Counters counters;

    qint64 previewLimit() const { return limit / 8; }
    qint64 displayLimit() const { return limit - previewLimit(); }
    bool hasUrgentWork() const {
        return !sharp.empty() || rollWaiting() != nullptr || !demand.empty();
    }
    // While a roll runs, previews get one worker at most: the other core stays
    // free for the roll, the program and the display.
    int previewRoom() const { return roll.empty() ? threads : 1; }
    RollEntry* rollWaiting() {
        for (RollEntry& entry : roll)
            if (!entry.started)
                return &entry;
        return nullptr;
    }
    const RollEntry* rollWaiting() const { return const_cast<Private*>(this)->rollWaiting(); }
    RollEntry* rollEntry(quint64 id) {
        for (RollEntry& entry : roll)
            if (entry.id == id)
                return &entry;
        return nullptr;
    }

    void queueDemand(const QString& path, bool announce) {
        if (announce)
            notify.insert(path);
        if (busy.value(path, false))
            return;
        const auto old = std::find(demand.begin(), demand.end(), path);
        if (old != demand.end())
            demand.erase(old);
        demand.push_back(path);
        while (demand.size() > MaxDemand) {
            notify.remove(demand.front());
            demand.pop_front();
        }
    }

    bool takeJob(Job& job, bool preview) {
        job.target = target;
        job.stretch = stretch;
        job.generation = generation;
        if (preview)
            return takePreviewJob(job);
        // The stopped photo first, then the roll in its order, then what get()
        // wanted, then previews for later.
        if (!sharp.empty()) {
            job.kind = JobKind::Sharp;
            job.path = sharp.front();
            sharp.pop_front();
            return true;
        }
        if (RollEntry* entry = rollWaiting()) {
            entry->started = true;
            job.kind = JobKind::Roll;
            job.path = entry->frame.path;
            job.rollId = entry->id;
            return true;
        }
        while (!demand.empty()) {
            job.path = demand.back();
            demand.pop_back();
            if (display.contains(job.path) || failed.contains(job.path) ||
                busy.value(job.path, false))
                continue;
            job.kind = JobKind::Display;
            busy.insert(job.path, true);
            return true;
        }
        return false;
    }

    bool takePreviewJob(Job& job) {
        if (previewWorkers > previewRoom())
            return false;
        while (!warmPreviews.empty()) {
            job.path = warmPreviews.front();
            warmPreviews.pop_front();
            if (previews.contains(job.path) || failed.contains(job.path) || busy.contains(job.path))
                continue;
            job.kind = JobKind::Preview;
            busy.insert(job.path, false);
            return true;
        }
        return false;
    }

    // Called with the lock held.
    QString diskPath(const QString& path, const Stamp& stamp) {
        if (folder.isEmpty() || stamp.size < 0)
            return {};
        if (!folderMade)
            folderMade = QDir().mkpath(folder);
        return previewFile(folder, path, stamp);
    }
};

PhotoCache::PhotoCache(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {
    setObjectName(QStringLiteral("PhotoCache"));
    keepLargeImagesOutOfTheHeap();
    // Both cores on a two-core machine. Previews for later run niced, so the
    // roll, the UI thread and the display server come first; the roll's own
    // frames do not, or any other busy process on the machine would starve them.
    d->threads = std::clamp(QThread::idealThreadCount(), 1, 2);
    d->pool.setMaxThreadCount(d->threads);
    d->previewPool.setMaxThreadCount(d->threads);
    d->previewPool.setThreadPriority(QThread::LowPriority);
    d->folder = DefaultPreviewFolder();
}

PhotoCache::~PhotoCache() {
    {
        std::unique_lock lock(d->mutex);
        d->stopping = true;
        d->roll.clear();
        d->sharp.clear();
        d->demand.clear();
        d->warmPreviews.clear();
    }
    d->pool.waitForDone();
    d->previewPool.waitForDone();
}

void PhotoCache::setMemoryLimit(qint64 bytes) {
    std::unique_lock lock(d->mutex);
    d->limit = std::max<qint64>(bytes, 0);
    d->display.trim(d->displayLimit());
    d->previews.trim(d->previewLimit());
}

qint64 PhotoCache::memoryLimit() const {
    std::unique_lock lock(d->mutex);
    return d->limit;
}

qint64 PhotoCache::memoryUsed() const {
    std::unique_lock lock(d->mutex);
    return d->display.total() + d->previews.total();
}

void PhotoCache::setThreadCount(int threads) {
    std::unique_lock lock(d->mutex);
    d->threads = std::clamp(threads, 1, 2);
    d->pool.setMaxThreadCount(d->threads);
    d->previewPool.setMaxThreadCount(d->threads);
}

void PhotoCache::setPreviewFolder(const QString& folder) {
    std::unique_lock lock(d->mutex);
    d->folder = folder;
    d->folderMade = false;
}

QString PhotoCache::previewFolder() const {
    std::unique_lock lock(d->mutex);
    return d->folder;
}

void PhotoCache::setPhotos(const QStringList& paths, QSize target, bool stretch) {
    std::unique_lock lock(d->mutex);
    ++d->generation;
    if (target != d->target || stretch != d->stretch) {
        d->display.clear();
        d->target = target;
        d->stretch = stretch;
        // Frames made for the old size would be drawn scaled: make them anew.
        d->counters.rollCancelled += int(d->roll.size());
        d->roll.clear();
    }
    const QSet<QString> listed(paths.cbegin(), paths.cend());
    d->display.retain(listed);
    d->previews.retain(listed);
    d->failed.removeIf(
        [&](QHash<QString, Failure>::iterator it) { return !listed.contains(it.key()); });
    d->demand.clear();
    d->notify.clear();
    d->warmPreviews.assign(paths.cbegin(), paths.cend());
    startWorkers();
}

QSize PhotoCache::target() const {
    std::unique_lock lock(d->mutex);
    return d->target;
}

bool PhotoCache::stretch() const {
    std::unique_lock lock(d->mutex);
    return d->stretch;
}

void PhotoCache::queueRollPhoto(const QString& path, int tag) {
    std::unique_lock lock(d->mutex);
    RollEntry entry;
    entry.id = ++d->nextRollId;
    entry.frame.path = path;
    entry.frame.tag = tag;
    d->roll.push_back(std::move(entry));
    startWorkers();
}

int PhotoCache::rollQueueLength() const {
    std::unique_lock lock(d->mutex);
    return int(d->roll.size());
}

std::optional<PhotoCache::RollFrame> PhotoCache::takeRollFrame() {
    Stamp made;
    RollFrame frame;
    {
        std::unique_lock lock(d->mutex);
        if (d->roll.empty() || !d->roll.front().done)
            return std::nullopt;
        made = d->roll.front().stamp;
        frame = std::move(d->roll.front().frame);
        d->roll.pop_front();
        startWorkers();
    }
    // A file deleted or replaced since its frame was made must not be shown as itself.
    const std::optional<Stamp> now = stampOf(frame.path);
    frame.current = !frame.image.isNull() && now && *now == made;
    return frame;
}

void PhotoCache::clearRoll() {
    std::unique_lock lock(d->mutex);
    for (const RollEntry& entry : d->roll)
        if (!entry.started)
            ++d->counters.rollCancelled;
    d->roll.clear();
    // Previews held back for the roll may use both cores again.
    startWorkers();
}

void PhotoCache::requestSharp(const QString& path) {
    std::unique_lock lock(d->mutex);
    if (std::find(d->sharp.begin(), d->sharp.end(), path) == d->sharp.end())
        d->sharp.push_back(path);
    startWorkers();
}

void PhotoCache::prefetch(const QString& path) {
    std::unique_lock lock(d->mutex);
    // A stored image is made most recent, so that it is still there when asked for.
    if (d->display.touch(path))
        return;
    d->queueDemand(path, false);
    startWorkers();
}

QImage PhotoCache::get(const QString& path, QString* error) {
    const std::optional<Stamp> found = stampOf(path);
    if (!found) {
        setError(error, path,
                 QCoreApplication::translate("PhotoLoader", "the file does not exist"));
        std::unique_lock lock(d->mutex);
        ++d->counters.failures;
        return {};
    }
    const Stamp stamp = *found;
    QByteArray preview;
    QString onDisk;
    {
        std::unique_lock lock(d->mutex);
        if (const QImage* hit = d->display.find(path, stamp)) {
            ++d->counters.displayHits;
            return *hit;
        }
        const auto failure = d->failed.constFind(path);
        if (failure != d->failed.cend()) {
            if (failure->stamp == stamp) {
                if (error)
                    *error = failure->error;
                ++d->counters.failures;
                return {};
            }
            d->failed.erase(failure);
        }
        if (const Preview* small = d->previews.find(path, stamp))
            preview = small->jpeg;
        else
            onDisk = d->diskPath(path, stamp);
        d->queueDemand(path, true);
        startWorkers();
    }

    if (preview.isEmpty() && !onDisk.isEmpty()) {
        QFile file(onDisk);
        if (file.open(QIODevice::ReadOnly))
            preview = file.readAll();
    }
    if (!preview.isEmpty()) {
        QImage image = QImage::fromData(preview, "JPG");
        if (!image.isNull()) {
            std::unique_lock lock(d->mutex);
            ++d->counters.previewHits;
            return image;
        }
    }
    QImage image = LoadPhotoPreview(path, 0, error);
    std::unique_lock lock(d->mutex);
    ++(image.isNull() ? d->counters.failures : d->counters.directLoads);
    return image;
}

bool PhotoCache::hasDisplayImage(const QString& path) const {
    std::unique_lock lock(d->mutex);
    return d->display.contains(path);
}

bool PhotoCache::hasPreview(const QString& path) const {
    std::unique_lock lock(d->mutex);
    return d->previews.contains(path);
}

int PhotoCache::displayImageCount() const {
    std::unique_lock lock(d->mutex);
    return d->display.size();
}

int PhotoCache::previewCount() const {
    std::unique_lock lock(d->mutex);
    return d->previews.size();
}

PhotoCache::Counters PhotoCache::counters() const {
    std::unique_lock lock(d->mutex);
    return d->counters;
}

bool PhotoCache::waitForIdle(int msecs) {
    std::unique_lock lock(d->mutex);
    const auto done = [this] { return d->running == 0; };
    if (msecs < 0) {
        d->idle.wait(lock, done);
        return true;
    }
    return d->idle.wait_for(lock, std::chrono::milliseconds(msecs), done);
}

void PhotoCache::clear() {
    std::unique_lock lock(d->mutex);
    ++d->generation;
    d->display.clear();
    d->previews.clear();
    d->failed.clear();
    d->roll.clear();
    d->sharp.clear();
    d->demand.clear();
    d->notify.clear();
    d->warmPreviews.clear();
}

// Called with the lock held.
void PhotoCache::startWorkers() {
    if (d->stopping)
        return;
    while (d->urgentWorkers < d->threads && d->hasUrgentWork()) {
        ++d->urgentWorkers;
        ++d->running;
        d->pool.start([this] { work(false); });
    }
    while (d->previewWorkers < d->previewRoom() && !d->warmPreviews.empty()) {
        ++d->previewWorkers;
        ++d->running;
        d->previewPool.start([this] { work(true); });
    }
}

void PhotoCache::work(bool preview) {
    if (preview)
        lowerThisThreadsPriority();
    for (;;) {
        Job job;
        QByteArray memoryPreview;
        QString diskFile;
        Stamp stamp;
        {
            std::unique_lock lock(d->mutex);
            if (d->stopping || !d->takeJob(job, preview)) {
                --(preview ? d->previewWorkers : d->urgentWorkers);
                if (--d->running == 0)
                    d->idle.notify_all();
                return;
            }
        }
        // Outside the lock: a stat may wait on a slow disk.
        stamp = stampOf(job.path).value_or(Stamp());
        {
            std::unique_lock lock(d->mutex);
            // The roll was cleared while this pick waited for its turn.
            if (job.kind == JobKind::Roll && !d->rollEntry(job.rollId)) {
                ++d->counters.rollCancelled;
                continue;
            }
            if (const Preview* stored = d->previews.find(job.path, stamp))
                memoryPreview = stored->jpeg;
            diskFile = d->diskPath(job.path, stamp);
        }
        // Warming a photo whose preview is on disk already has nothing to do:
        // thousands of them are not read back at every start.
        if (job.kind == JobKind::Preview && !diskFile.isEmpty() && QFile::exists(diskFile)) {
            std::unique_lock lock(d->mutex);
            d->busy.remove(job.path);
            continue;
        }

        QString error;
        QImage image;    // the display image or the roll's frame
        QImage small;    // the preview picture
        Preview preview; // a preview to store
        bool writeDisk = false;
        bool fromPreview = false;
        bool fromThumbnail = false;
        const bool exists = stamp.size >= 0;
        if (!exists) {
            setError(&error, job.path,
                     QCoreApplication::translate("PhotoLoader", "the file does not exist"));
        } else if (job.kind == JobKind::Roll || job.kind == JobKind::Preview) {
            if (!memoryPreview.isEmpty())
                small = QImage::fromData(memoryPreview, "JPG");
            if (small.isNull() && !diskFile.isEmpty()) {
                QFile file(diskFile);
                if (file.open(QIODevice::ReadOnly)) {
                    preview.jpeg = file.readAll();
                    small = QImage::fromData(preview.jpeg, "JPG");
                    if (small.isNull())
                        preview = Preview();
                    else
                        preview.side = std::max(small.width(), small.height());
                }
            }
            fromPreview = !small.isNull();
            // Cold: the camera's thumbnail keeps the roll at its pace while the
            // preview is made later, away from the roll.
            if (small.isNull() && job.kind == JobKind::Roll) {
                small = LoadCameraThumbnail(job.path, MinColdThumbnailSide);
                fromThumbnail = !small.isNull();
            }
            if (small.isNull()) {
                small = LoadPhotoPreview(job.path, 0, &error, MinRollThumbnailSide);
                preview = makePreview(small, std::max(small.width(), small.height()));
                writeDisk = !preview.jpeg.isEmpty();
            }
            if (job.kind == JobKind::Roll && !small.isNull())
                image = frameFrom(small, job.target, job.stretch);
        } else {
            image = LoadPhotoForDisplay(job.path, job.target, job.stretch, &error);
            // A preview from the display image when there is none yet; not from a
            // stretched one, which has the area's proportions.
            if (!image.isNull() && !job.stretch && memoryPreview.isEmpty() &&
                (diskFile.isEmpty() || !QFile::exists(diskFile))) {
                const QSize upright = image.size();
                preview = makePreview(image, std::min(PreviewSideFor(upright),
                                                      std::max(upright.width(), upright.height())));
                writeDisk = !preview.jpeg.isEmpty();
            }
        }
        if (writeDisk && !diskFile.isEmpty()) {
            // Whole or not at all: another worker or the next start may read it.
            QSaveFile file(diskFile);
            if (file.open(QIODevice::WriteOnly) && file.write(preview.jpeg) == preview.jpeg.size())
                file.commit();
        }

        bool announce = false;
        {
            std::unique_lock lock(d->mutex);
            const auto mark = d->busy.constFind(job.path);
            if (mark != d->busy.cend() && mark.value() == (job.kind == JobKind::Display))
                d->busy.erase(mark);
            const bool current = job.generation == d->generation;
            if (current && !preview.jpeg.isEmpty()) {
                d->previews.insert(job.path, preview, preview.jpeg.size(), stamp);
                d->previews.trim(d->previewLimit());
            }
            if (current && exists && image.isNull() && small.isNull() && !error.isEmpty() &&
                job.kind != JobKind::Roll)
                d->failed.insert(job.path, Failure{stamp, error});
            switch (job.kind) {
            case JobKind::Roll:
                // A cleared roll no longer holds the entry: its frame is dropped.
                if (RollEntry* entry = d->rollEntry(job.rollId)) {
                    entry->frame.image = image;
                    entry->frame.error = error;
                    entry->stamp = stamp;
                    entry->done = true;
                    ++(fromPreview     ? d->counters.rollFromPreview
                       : fromThumbnail ? d->counters.rollFromThumbnail
                                       : d->counters.rollDecoded);
                }
                // Its preview is still to be made, after the roll's own work.
                if (fromThumbnail && current) {
                    d->warmPreviews.push_back(job.path);
                    startWorkers();
                }
                break;
            case JobKind::Sharp:
            case JobKind::Display:
                if (current && !image.isNull() && image.sizeInBytes() <= d->displayLimit()) {
                    d->display.insert(job.path, image, image.sizeInBytes(), stamp);
                    d->display.trim(d->displayLimit());
                    announce = job.kind == JobKind::Display && d->notify.contains(job.path);
                }
                if (job.kind == JobKind::Display)
                    d->notify.remove(job.path);
                break;
            case JobKind::Preview:
                break;
            }
        }
        if (announce) {
            const QString path = job.path;
            QMetaObject::invokeMethod(
                this, [this, path] { emit displayImageReady(path); }, Qt::QueuedConnection);
        }
        if (job.kind == JobKind::Sharp && !image.isNull()) {
            const QString path = job.path;
            QMetaObject::invokeMethod(
                this, [this, path, image] { emit sharpImageReady(path, image); },
                Qt::QueuedConnection);
        }
    }
}
