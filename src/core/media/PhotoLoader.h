#pragma once
// Photos for the roll's display: decoded at the size they are shown at, turned
// upright by their EXIF orientation, and kept ready by PhotoCache so that a roll
// tick never waits for a decoder.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The size a photo of `photo` pixels (upright) is shown at in an area of
// `target`: the whole area when stretched, else the largest size with the
// photo's proportions that fits. An empty target keeps the photo's size.
QSize DisplaySizeFor(QSize photo, QSize target, bool stretch);

// The photo at exactly DisplaySizeFor(its upright size, target, stretch),
// upright. JPEGs are scaled down by the decoder itself, so a large camera photo
// is never held at full size. A file that cannot be read gives a null image and
// the reason in `error`.
QImage LoadPhotoForDisplay(const QString& path, QSize target, bool stretch,
                           QString* error = nullptr);

// A small upright picture of the photo, at most `side` pixels on its long side,
// made as fast as the file allows: the camera's EXIF thumbnail when it has the
// photo's proportions and at least `minThumbnailSide` pixels on its long side,
// else a decode at a reduced scale. A `side` of 0 takes PreviewSideFor() the
// photo: the cheapest scale the decoder has that is still fit for the roll.
QImage LoadPhotoPreview(const QString& path, int side, QString* error = nullptr,
                        int minThumbnailSide = 64);

// The camera's EXIF thumbnail of a JPEG, upright, when it pictures the whole
// photo and has at least `minSide` pixels on its long side; else a null image.
// Costs one read of the file's first kilobytes and a tiny decode: what the roll
// shows of a photo that has no preview yet. A thumbnail that lies about its
// size, its place or its format is not used.
QImage LoadCameraThumbnail(const QString& path, int minSide);

// The same from the first bytes of a JPEG file (`head`) and the photo's stored
// size: never reads outside `head`, never decodes more than the thumbnail's
// header promised.
QImage CameraThumbnailFromHead(const QByteArray& head, QSize stored, int minSide);

// The long side of a roll preview of a photo of `stored` pixels: an eighth of
// it (the JPEG decoder's cheapest scale, it reads a 12-megapixel photo at
// 500x375), but never below 480 pixels nor above 1024.
int PreviewSideFor(QSize stored);

// Where PhotoCache keeps its previews unless told otherwise: the user's cache folder.
QString DefaultPreviewFolder();
// The preview's file in `folder` for the photo at `path` of `size` bytes,
// modified at `modifiedNs`: an edited or replaced photo gets a new name.
QString PreviewFileName(const QString& folder, const QString& path, qint64 size, qint64 modifiedNs);

// The photo at most `side` pixels on its long side, from the preview PhotoCache
// keeps of it in `folder` for the file as it is now; a null image when there is
// none (or it cannot be read): a few kilobytes read instead of the photo's megabytes.
QImage LoadStoredPreview(const QString& path, int side,
                         const QString& folder = DefaultPreviewFolder());

// Keeps the roll's photos coming without a decode on the UI thread.
//
// The roll: queueRollPhoto() puts the roll's upcoming picks in a queue; worker
// threads make each one's frame (the photo at the display size, from its
// preview, or from the camera's EXIF thumbnail while it has none) in the
// queue's order, and takeRollFrame() hands the oldest over once it is made.
// clearRoll() cancels what has not been made; a frame finished for a cleared
// queue is dropped.
//
// Previews: small upright JPEGs of every photo, kept in memory (an eighth of
// the memory limit) and in a folder on disk (the user's cache folder unless
// set), named after the photo's path, size and modification time, so that the
// next start finds them. After setPhotos() the workers make the missing ones,
// after anything the roll asks for. A photo whose file changes on disk is
// decoded anew.
//
// Sharp pictures: requestSharp() decodes a photo at the full display size on a
// worker; sharpImageReady() brings it. Display images are kept, least recently
// used dropped first, within the memory limit; get() returns one at once, or
// the preview (and asks for the display image), or as a last resort reads the
// photo at once at a reduced scale: get() is for a stop, never for a roll tick.
//
// Call everything from the thread that owns the cache; the workers never touch
// anything but the stores, under a lock.
class PhotoCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 DefaultMemoryLimit = qint64(128) << 20;
    // Frames made ahead of the roll: enough to ride out a slow decode, and no more.
    static constexpr int RollDepth = 6;

    explicit PhotoCache(QObject* parent = nullptr);
    ~PhotoCache() override;

    // Bytes for display images and previews together; drops what no longer fits.
    void setMemoryLimit(qint64 bytes);
    qint64 memoryLimit() const;
    qint64 memoryUsed() const;
    // Worker threads of each kind (the roll's and the stop's; previews for later): 1 or 2.
    void setThreadCount(int threads);
    // Where previews are kept between runs; empty keeps them in memory only.
    void setPreviewFolder(const QString& folder);
    QString previewFolder() const;

    // The roll's photos and the display area. A new size or stretch mode drops
    // the display images; photos no longer listed are forgotten. Starts making
    // previews.
    void setPhotos(const QStringList& paths, QSize target, bool stretch = false);
    QSize target() const;
    bool stretch() const;

    // One frame of the roll: the photo at the display size (made from its
    // preview, so it may be drawn scaled) and the file's state it was made from.
    struct RollFrame {
        QString path;
        int tag = -1; // the caller's number for the pick
        QImage image; // null when the photo could not be read
        QString error;
        // The file still exists and is the one the frame was made from.
        bool current = false;
    };
    // Appends a pick to the roll queue.
    void queueRollPhoto(const QString& path, int tag);
    // Picks queued and not yet taken, made or not.
    int rollQueueLength() const;
    // The oldest pick once its frame is made; nothing while it is still being made.
    std::optional<RollFrame> takeRollFrame();
    // Drops every queued pick; decodes not started are not started.
    void clearRoll();

    // Decodes the photo at the display size on a worker; sharpImageReady follows.
    void requestSharp(const QString& path);

    // Asks for the display image of a photo shown soon. The newest requests are
    // served first; old ones that were not reached are dropped.
    void prefetch(const QString& path);

    // A display image, a preview, or a reduced read at once; see above. A
    // missing or unreadable file gives a null image and the reason in `error`.
    QImage get(const QString& path, QString* error = nullptr);

    bool hasDisplayImage(const QString& path) const;
    bool hasPreview(const QString& path) const;
    int displayImageCount() const;
    int previewCount() const;

    // What get() and the roll have served so far.
    struct Counters {
        int displayHits = 0;
        int previewHits = 0;
        int directLoads = 0;
        int failures = 0;
        // Roll frames made from a preview (memory or disk), from the camera's
        // EXIF thumbnail (no preview yet), from the photo itself, and the picks
        // dropped before their decode started.
        int rollFromPreview = 0;
        int rollFromThumbnail = 0;
        int rollDecoded = 0;
        int rollCancelled = 0;
    };
    Counters counters() const;

    // Waits until the workers have nothing left to do; false when `msecs` ran
    // out first (-1 waits for ever).
    bool waitForIdle(int msecs = -1);
    // Drops every image in memory and every queued decode (not the previews on disk).
    void clear();

signals:
    // A display image of `path` that get() could only give smaller has arrived.
    void displayImageReady(const QString& path);
    // The sharp picture requestSharp() asked for.
    void sharpImageReady(const QString& path, const QImage& image);

private:
    struct Private;
    void startWorkers();
    void work(bool preview);
    std::unique_ptr<Private> d;
};

// The image as it is meant to be seen, from the image as stored and its EXIF
// orientation.
QImage ApplyExifOrientation(const QImage& image, int orientation);
