#include "core/draw/DrawSession.h"

#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/PresetStore.h"
#include "core/data/WordPicker.h"
#include "core/draw/DrawRandom.h"
#include "core/media/PhotoLoader.h"
#include "core/media/SoundPlayer.h"
#include "formats/Errors.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent>

DrawSession::DrawSession(QObject* parent)
    : QObject(parent), m_rollTimer(new QTimer(this)), m_player(std::make_unique<SoundPlayer>()),
      m_photoCache(std::make_unique<PhotoCache>()), m_savePool(std::make_unique<QThreadPool>()),
      m_saveWatcher(new QFutureWatcher<StopOutcome>(this)) {
    m_savePool->setMaxThreadCount(1);
    connect(m_saveWatcher, &QFutureWatcher<StopOutcome>::finished, this,
            &DrawSession::saveFinished);
    m_rollTimer->setObjectName(QStringLiteral("rollTimer"));
    m_rollTimer->setTimerType(Qt::PreciseTimer);
    connect(m_rollTimer, &QTimer::timeout, this, &DrawSession::step);
    // The stopped photo is shown at once from its roll frame; the sharp picture follows.
    connect(m_photoCache.get(), &PhotoCache::sharpImageReady, this, &DrawSession::showSharpPhoto);
}

DrawSession::~DrawSession() {
    m_rollTimer->stop();
    m_player->stop();
    // A stop being recorded is committed or rolled back before the program goes.
    m_saveWatcher->disconnect(this);
    m_savePool->waitForDone();
}

void DrawSession::configure(const ProgramSettings& settings) {
    m_mode = settings.drawMode();
    m_caption = settings.caption();
    m_photoFolder = settings.photoFolder();
    setMusic(settings.rollSoundFile(), settings.winSoundFile());
    m_stretch = settings.photoStretch();
    m_showWinner = settings.showWinner();
}

void DrawSession::setMusic(const QString& rollFile, const QString& winFile) {
    m_rollSound = rollFile;
    m_winSound = winFile;
}

QStringList DrawSession::listPhotoFiles(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    // Cameras write .JPG and .jpeg as often as .jpg.
    const QStringList masks{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")};
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QStringList found;
    QDirIterator it(folder, masks, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        found << base + it.fileName();
    }
    return found;
}

void DrawSession::rescanPhotos() {
    m_photos = listPhotoFiles(m_photoFolder);
    // Picks are indexes into the list: those made from the old one are void.
    m_photoCache->clearRoll();
    m_photoCache->setPhotos(m_photos, m_displaySize, m_stretch);
}

void DrawSession::setDisplaySize(QSize size) {
    m_displaySize = size.expandedTo(QSize(640, 480));
    m_photoCache->setPhotos(m_photos, m_displaySize, m_stretch);
}

DrawSession::State DrawSession::state() const {
    if (m_saving)
        return State::Saving;
    if (m_armed)
        return isRolling() ? State::Rolling : State::Armed;
    return isRolling() ? State::Stopping : State::Idle;
}

QString DrawSession::promptText(Prompt prompt) {
    switch (prompt) {
    case Prompt::Begin:
        return tr("PRESS ENTER KEY TO BEGIN");
    case Prompt::ChooseClass:
        return tr("After Set Lottery Class,Press Space Bar");
    case Prompt::Stop:
        return tr("Press Space Bar to Draw");
    case Prompt::Next:
        return tr("Press Enter Key to Begin Next");
    case Prompt::Saving:
        return tr("Saving...");
    case Prompt::NotRecorded:
        return tr("Not recorded - Press Enter Key to Begin Next");
    }
    return QString();
}

void DrawSession::setPrompt(Prompt prompt) {
    m_prompt = prompt;
    emit promptChanged(promptText(prompt));
}

void DrawSession::setArmed(bool on) {
    m_armed = on;
    emit stateChanged(state());
}

void DrawSession::arm() {
    // The screen does not move on while the stop's winners are not on record.
    if (m_armed || m_saving)
        return;
    setArmed(true);
    setPrompt(Prompt::ChooseClass);
    clearForArming();
    emit captionChanged(m_caption);
    stopSound();
}

void DrawSession::forgetNothingLeft() {
    m_nothingLeftSaid = false;
    m_photosChecked = false;
}

void DrawSession::sayNothingLeft() {
    if (m_nothingLeftSaid)
        return;
    m_nothingLeftSaid = true;
    emit nothingLeft(m_mode);
}

void DrawSession::clearForArming() {
    // Arming while a stop is still running rolls at once: that is a new roll too.
    forgetNothingLeft();
    if (m_mode == DrawMode::Photo) {
        shuffleRollOrder();
        // The winners may have changed in a winners window since the last draw.
        refreshWonPhotos();
        // Decoding starts now, so that the roll has frames from its first step.
        m_photoCache->clearRoll();
        try {
            queuePhotoPicks(false);
        } catch (const std::exception&) {
            // The roll's steps pick again.
        }
        // A stop before the first photo must not record the last draw's winner again.
        m_currentPhoto.clear();
        clearLines();
        emit armed(true);
    } else {
        clearLines();
        m_linesAreError = false;
        emit armed(false);
    }
}

void DrawSession::startOrStop() {
    if (!m_armed)
        return;
    if (!isRolling())
        startRoll();
    else
        stopRoll();
}

void DrawSession::startRoll() {
    m_rollCursor = 0;
    forgetNothingLeft();
    m_rollTimer->setInterval(m_rollInterval);
    m_rollTimer->start();
    emit stateChanged(state());
    setPrompt(Prompt::Stop);
    stopSound();
    playSound(m_rollSound, true);
}

void DrawSession::stopRoll() {
    // What is on show now is what wins: the session's own lines or photo.
    StopRequest request;
    request.databaseFile = Database::instance() ? Database::instance()->location() : QString();
    request.timeoutMs = m_saveTimeoutMs;
    request.stopId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.mode = m_mode;
    request.prizeClass = m_prizeClass;
    if (m_mode == DrawMode::Word) {
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            request.lines.append({m_lineIds.value(i), m_lines.at(i)});
        request.seed = DrawRng()();
    } else {
        request.photo = m_currentPhoto;
        request.photoPool = m_photos;
        request.seed = DrawRng()();
        request.displaySize = m_displaySize;
        request.stretch = m_stretch;
    }
    // An error on show is not a list of winners, and no lines are nobody.
    const bool record = m_mode == DrawMode::Photo || (!m_linesAreError && !request.lines.isEmpty());
    m_saving = record;
    // The timer runs on: the next step sees the stop and ends the roll.
    setArmed(false);
    stopSound();
    if (m_mode == DrawMode::Photo)
        m_photoCache->clearRoll();
    // A winner music file that cannot be played must not cost the winner its record.
    QString soundError;
    try {
        playSound(m_winSound, false);
    } catch (const KalvoroError& e) {
        soundError = e.message();
    }
    if (record) {
        startSave(request);
    } else {
        setPrompt(Prompt::Next);
        if (m_linesAreError)
            emit errorOccurred(tr("Save Failure!\nThe display shows an error, not winners: "
                                  "nothing was recorded."));
    }
    if (!soundError.isEmpty())
        emit errorOccurred(soundError);
}

void DrawSession::startSave(const StopRequest& request) {
    m_saving = true;
    m_saveRequest = request;
    setPrompt(Prompt::Saving);
    emit stateChanged(state());
    m_saveWatcher->setFuture(QtConcurrent::run(m_savePool.get(), &RecordStop, request));
}

void DrawSession::endSave(Prompt prompt) {
    m_saving = false;
    setPrompt(prompt);
    emit stateChanged(state());
}

void DrawSession::saveFinished() {
    const StopOutcome outcome = m_saveWatcher->result();
    const QString prizeClass = m_saveRequest.prizeClass;
    QStringList names;
    // The presets may have taken places: the display shows the winners as decided.
    if (m_saveRequest.mode == DrawMode::Word) {
        QStringList texts;
        QList<qint64> ids;
        for (const WordCandidate& w : outcome.lines) {
            texts << w.text;
            ids << w.id;
        }
        if (texts != m_lines || ids != m_lineIds) {
            setLines(outcome.lines);
            emit linesShown(m_lines);
        }
        names = m_lines;
    } else {
        if (!outcome.presetImage.isNull()) {
            m_currentPhoto = outcome.photo;
            m_nothingLeftSaid = false;
            emit photoShown(m_currentPhoto, outcome.presetImage);
            emit captionChanged(QFileInfo(m_currentPhoto).fileName());
        }
        if (!outcome.photo.isEmpty())
            names << QFileInfo(outcome.photo).fileName();
    }
    if (outcome.recorded) {
        endSave(Prompt::Next);
        if (m_saveRequest.mode == DrawMode::Photo) {
            m_wonPhotos.insert(photoKey(outcome.photo));
            // The roll showed a quick decode; the winner deserves the sharp one.
            if (outcome.presetImage.isNull())
                m_photoCache->requestSharp(m_currentPhoto);
        }
        // Recorded on a connection of its own: the commit hook of the shared one does not see it.
        if (Database* db = Database::instance())
            db->noteChange();
        emit winnersRecorded(prizeClass, names);
        // Only a recorded winner is announced.
        if (m_showWinner && m_saveRequest.mode == DrawMode::Photo)
            emit announce(QFileInfo(outcome.photo).completeBaseName(), prizeClass);
        return;
    }
    if (m_saveRequest.mode == DrawMode::Photo && outcome.presetImage.isNull() &&
        !m_currentPhoto.isEmpty())
        m_photoCache->requestSharp(m_currentPhoto);
    // Nothing was on show to record.
    if (outcome.error.isEmpty() || names.isEmpty()) {
        endSave(Prompt::Next);
        return;
    }
    if (m_askRetry && m_askRetry(retryQuestion(outcome, names.join(QStringLiteral(", "))))) {
        startSave(m_saveRequest);
        return;
    }
    endSave(Prompt::NotRecorded);
}

QString DrawSession::retryQuestion(const StopOutcome& outcome, const QString& who) const {
    // SQLite's primary result codes: the causes an operator can do something about.
    QString reason;
    switch (outcome.code) {
    case 5:
    case 6:
        reason = tr("The database is in use by another program; Kalvoro waited %1 s for it (%2).")
                     .arg(QString::number(m_saveRequest.timeoutMs / 1000.0), outcome.error);
        break;
    case 8:
        reason = tr("The database file is read-only (%1).").arg(outcome.error);
        break;
    case 10:
        reason = tr("The database file could not be written (%1).").arg(outcome.error);
        break;
    case 13:
        reason = tr("The disk is full (%1).").arg(outcome.error);
        break;
    case 14:
        reason = tr("The database file cannot be opened: has it been moved or deleted? (%1)")
                     .arg(outcome.error);
        break;
    case ServerLostCode:
        reason = tr("The shared database server cannot be reached (%1). Kalvoro reconnects by "
                    "itself as soon as it answers again.")
                     .arg(outcome.error);
        break;
    default:
        reason = outcome.error;
    }
    return tr("Save Failure!\n%1\n\n%2 (%3) has not been recorded. Try again?\n\n"
              "Yes: try again once the cause is put right.\n"
              "No: give up; nothing of this draw is recorded, and whoever is on screen stays in "
              "the draw.")
        .arg(reason, who, m_saveRequest.prizeClass);
}

void DrawSession::step() {
    if (m_mode == DrawMode::Word)
        rollWordStep();
    else
        rollPhotoStep();
    if (!isRolling())
        emit stateChanged(state());
}

void DrawSession::playSound(const QString& file, bool looping) {
    m_player->play(file, looping);
}

void DrawSession::stopSound() {
    m_player->stop();
}

QString DrawSession::winnerCountSentence(const QString& prizeClass) const {
    const qlonglong n = drawnCount(prizeClass);
    if (n < 0)
        return QString();
    return tr("There are %1 persons who won %2").arg(QString::number(n), prizeClass);
}

qlonglong DrawSession::drawnCount(const QString& prizeClass) const {
    try {
        // Never waits: a count the database cannot give now is left out.
        return m_mode == DrawMode::Photo
                   ? PhotoWinnerStore(NoWaitDb()).countInClass(prizeClass)
                   : CandidateStore(NoWaitDb()).countWinnersInClass(prizeClass);
    } catch (const std::exception&) {
        return -1;
    }
}

qlonglong DrawSession::drawnCountOfAllClasses() const {
    try {
        return m_mode == DrawMode::Photo ? PhotoWinnerStore(Db()).countAll()
                                         : CandidateStore(Db()).countWinners();
    } catch (const std::exception&) {
        return -1;
    }
}

qlonglong DrawSession::freeCandidateCount() const {
    try {
        if (m_mode == DrawMode::Word)
            return CandidateStore(NoWaitDb()).countFree();
        const QSet<QString> won = wonPhotoKeys();
        qlonglong free = 0;
        for (const QString& photo : m_photos)
            if (!won.contains(photoKey(photo)))
                ++free;
        return free;
    } catch (const std::exception&) {
        return -1;
    }
}

qlonglong DrawSession::resetWinners(const std::optional<QString>& prizeClass) {
    qlonglong freed = 0;
    if (m_mode == DrawMode::Photo) {
        freed = PhotoWinnerStore(Db()).deleteWinners(prizeClass);
        // Read again at the next look: one class's photos are free, the rest are not.
        m_wonPhotos.clear();
        m_wonPhotosKnown = false;
    } else {
        freed = CandidateStore(Db()).resetWinners(prizeClass);
    }
    emit winnersReset();
    return freed;
}

void DrawSession::winnersChanged() {
    m_wonPhotos.clear();
    m_wonPhotosKnown = false;
    emit winnersReset();
}

void DrawSession::forgetEvent() {
    m_wonPhotos.clear();
    m_wonPhotosKnown = false;
    m_photoWinners.reset();
    m_wordPicker.reset();
    clearLines();
    m_currentPhoto.clear();
    rescanPhotos();
}

void DrawSession::showLines(const QStringList& lines) {
    QList<WordCandidate> shown;
    QList<qint64> taken;
    const CandidateStore candidates(Db());
    for (const QString& line : lines) {
        const qint64 id = candidates.freeRowOf(line, taken);
        if (id > 0)
            taken << id;
        shown.append({id, line});
    }
    setLines(shown);
    m_linesAreError = false;
    emit linesShown(m_lines);
}
