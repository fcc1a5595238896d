// The photo roll: a fresh random pick every step among photos that exist and
// have not won. Presets and the record of the photo on screen are the stop's
// (StopRecorder).
#include "core/data/Database.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/draw/DrawRandom.h"
#include "core/draw/DrawSession.h"
#include "core/media/PhotoLoader.h"
#include "formats/Errors.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace {
constexpr int MaxRejectedTries = 10;
}

PhotoWinnerStore& DrawSession::photoWinners() {
    if (!m_photoWinners)
        m_photoWinners = std::make_unique<PhotoWinnerStore>(NoWaitDb());
    return *m_photoWinners;
}

void DrawSession::shuffleRollOrder() {
    ShuffleIndexes(m_rollOrder, static_cast<int>(m_photos.size()), DrawRng());
    // The connection may have been opened anew since the last draw.
    m_photoWinners.reset();
}

int DrawSession::nextPhotoPick() {
    const int count = static_cast<int>(m_photos.size());
    int rejected = 0;
    for (;;) {
        if (m_rollCursor < 0 || m_rollCursor >= static_cast<int>(m_rollOrder.size()))
            throw KalvoroError(
                QCoreApplication::translate("PhotoDraw", "roll position out of range"));
        const int k = m_rollOrder[static_cast<size_t>(m_rollCursor)];
        if (k < 0 || k >= count)
            throw KalvoroError(
                QCoreApplication::translate("PhotoDraw", "photo index out of range"));
        const QString& p = m_photos.at(k);
        if (QFileInfo(p).isFile() && !isPhotoWon(p)) {
            m_rollCursor = (m_rollCursor + 1) % count;
            shuffleRollOrder();
            return k;
        }
        if (rejected > MaxRejectedTries)
            return -1;
        ++rejected;
        m_rollCursor = (m_rollCursor + 1) % count;
    }
}

void DrawSession::queuePhotoPicks(bool sayIfNone) {
    // Picks are made in the roll's order and shown in it: a photo that is slow
    // to decode is not passed over for a quicker one, so every photo keeps its chance.
    while (m_photoCache->rollQueueLength() < PhotoCache::RollDepth) {
        const int k = nextPhotoPick();
        if (k < 0) {
            if (sayIfNone)
                checkPhotosLeft();
            return;
        }
        m_photoCache->queueRollPhoto(m_photos.at(k), k);
    }
}

void DrawSession::rollPhotoStep() {
    const int count = static_cast<int>(m_photos.size());
    if (count == 0) {
        if (m_armed)
            sayNothingLeft();
        return;
    }
    try {
        if (!m_armed) {
            // Stopped: the picks made ahead are not needed any more; the timer
            // ends at the first step that reaches a free photo.
            m_photoCache->clearRoll();
            if (nextPhotoPick() >= 0)
                m_rollTimer->stop();
            return;
        }
        queuePhotoPicks(true);
        for (int tries = 0; tries <= MaxRejectedTries + 1; ++tries) {
            // The next pick's frame is still being made: the screen keeps its photo.
            std::optional<PhotoCache::RollFrame> frame = m_photoCache->takeRollFrame();
            if (!frame)
                return;
            queuePhotoPicks(true);
            // A pick deleted, replaced or won since it was made, or one that cannot
            // be decoded, is passed over: it cannot be shown, so it cannot win.
            const int k = frame->tag;
            if (!frame->current || k < 0 || k >= count || m_photos.at(k) != frame->path ||
                isPhotoWon(frame->path))
                continue;
            m_currentPhoto = frame->path;
            emit photoShown(frame->path, frame->image);
            emit captionChanged(QFileInfo(frame->path).fileName() + QLatin1Char(' ') +
                                QString::number(k));
            return;
        }
    } catch (const std::exception&) {
        // A failing step starts afresh at the next one.
        m_photoWinners.reset();
        m_rollCursor = 0;
    }
}

void DrawSession::checkPhotosLeft() {
    // Only a roll has something to say: after a stop the winner is on show.
    // One look per roll: a free photo found once stays free until the next stop.
    if (!m_armed || m_photosChecked)
        return;
    m_photosChecked = true;
    if (!anyPhotoFree())
        sayNothingLeft();
}

bool DrawSession::anyPhotoFree() {
    // One query for the winners, not one per photo of the folder.
    refreshWonPhotos();
    // Winners not known yet: nothing to say.
    if (!m_wonPhotosKnown)
        return true;
    for (const QString& p : m_photos)
        if (!m_wonPhotos.contains(photoKey(p)) && QFileInfo(p).isFile())
            return true;
    return false;
}

QSet<QString> DrawSession::wonPhotoKeys() const {
    QSet<QString> won;
    for (const QString& file : PhotoWinnerStore(NoWaitDb()).wonFiles())
        won.insert(photoKey(file));
    return won;
}

void DrawSession::refreshWonPhotos() {
    try {
        m_wonPhotos = wonPhotoKeys();
        m_wonPhotosKnown = true;
    } catch (const std::exception&) {
        // Kept as it was (the session adds its own winners); read again at the next arming.
    }
}

bool DrawSession::isPhotoWon(const QString& file) {
    try {
        return photoWinners().isWon(file);
    } catch (const DatabaseBusyError&) {
        // Another program holds the database: the roll goes on with the
        // winners the session knows.
        if (!m_wonPhotosKnown)
            refreshWonPhotos();
        return !m_wonPhotosKnown || m_wonPhotos.contains(photoKey(file));
    }
}

QString DrawSession::photoKey(const QString& file) {
    // The prize table compares file names as SQLite's NOCASE does: ASCII letters only.
    QString folded = file;
    for (QChar& c : folded)
        if (c.unicode() < 128)
            c = c.toLower();
    return folded;
}

void DrawSession::showSharpPhoto(const QString& path, const QImage& image) {
    // Only while the stopped photo is still on show.
    if (!m_armed && path == m_currentPhoto)
        emit photoShown(path, image);
}
