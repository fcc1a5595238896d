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

void DrawSession::rollPhotoStep() {
    const int count = static_cast<int>(m_photos.size());
    if (count == 0) {
        if (m_armed)
            sayNothingLeft();
        return;
    }
    try {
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
            const bool free = QFileInfo(p).isFile() && !isPhotoWon(p);
            if (free) {
                if (!m_armed) {
                    m_rollTimer->stop();
                    return;
                }
                // A photo that cannot be decoded can never be shown, so it cannot win:
                // it is passed over like a missing file instead of stalling the roll.
                const QImage image = m_photoCache->get(p);
                if (!image.isNull()) {
                    m_currentPhoto = p;
                    emit photoShown(p, image);
                    emit captionChanged(QFileInfo(p).fileName() + QLatin1Char(' ') +
                                        QString::number(k));
                    m_rollCursor = (m_rollCursor + 1) % count;
                    shuffleRollOrder();
                    // The next step most likely shows this one; decode it meanwhile.
                    m_photoCache->prefetch(m_photos.at(m_rollOrder[size_t(m_rollCursor)]));
                    return;
                }
            }
            if (rejected > MaxRejectedTries) {
                checkPhotosLeft();
                return;
            }
            ++rejected;
            m_rollCursor = (m_rollCursor + 1) % count;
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

void DrawSession::showPhoto(const QString& path, bool sharp) {
    const QImage image =
        sharp ? LoadPhotoForDisplay(path, m_displaySize, m_stretch) : m_photoCache->get(path);
    if (!image.isNull())
        emit photoShown(path, image);
}
