#pragma once
// What a stop records, worked out and written on a thread of its own, on a
// connection of its own: the presets of the class take their places, and the
// winners go into the database in one transaction that holds the write lock
// from the first read to the commit. The user-interface thread never waits for
// a lock; it learns the outcome as a queued signal.
#include "core/data/CandidateStore.h"
#include "core/settings/ProgramSettings.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

struct StopRequest {
    QString databaseFile;
    // The same for every try of one stop: a try after a commit whose answer was
    // lost finds the stop's own journal entry and records nothing twice.
    QString stopId;
    // How long the stop waits for another program's lock before it reports.
    int timeoutMs = 0;
    DrawMode mode = DrawMode::Photo;
    QString prizeClass;
    // Word mode: the lines on show at the stop and a seed for any fresh pick
    // that takes the place of a rolled copy of a preset.
    QList<WordCandidate> lines;
    quint64 seed = 0;
    // Photo mode: the photo on show, the photos of the folder (a replacement is
    // drawn from them when another station has just recorded the one on show),
    // and how a preset photo is decoded for show.
    QString photo;
    QStringList photoPool;
    QSize displaySize;
    bool stretch = false;
};

struct StopOutcome {
    bool recorded = false;
    // The error when nothing was recorded; empty when there was nothing to record.
    QString error;
    // SQLite's primary result code of the failure (5 locked, 8 read-only, 13 full, ...), 0 if none.
    int code = 0;
    // The winners as they stand after the presets (what the message names on a failure).
    QList<WordCandidate> lines;
    QString photo;
    // A photo that took the place of the rolled one, decoded for show: a preset,
    // or a replacement for a photo another station recorded meanwhile.
    QImage presetImage;
    // Lines or a photo that another station recorded between the roll and the
    // stop, and that a free candidate replaced.
    int replaced = 0;
};

// Runs on any thread; never throws.
StopOutcome RecordStop(const StopRequest& request);
