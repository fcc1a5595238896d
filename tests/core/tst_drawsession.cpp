// Whole draws through the session, without a window: Enter, Space and roll steps
// as calls, the store and the session's signals afterwards.
#include "core/data/Database.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/draw/DrawSession.h"
#include "core/media/PhotoLoader.h"
#include "core/media/SoundPlayer.h"
#include "core/settings/ProgramSettings.h"
#include "formats/Errors.h"
#include "support/DatabaseFaults.h"
#include "support/JpegFixtures.h"
#include "support/SoundFixtures.h"
#include "support/TempProgram.h"
#include "support/TestSql.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QQueue>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {
// Every draw and most record checks use this class. Tests that need a second class spell it out
// locally, and in word mode "first prize" counts towards it (see winnerCountSentence).
const QString cls = QStringLiteral("First Prize");
// The prompt texts that promptChanged emits: after Enter, while rolling, after the stop's save,
// while the save thread runs, and once the operator gives up a failed save.
const QString armedPrompt = QStringLiteral("After Set Lottery Class,Press Space Bar");
const QString rollingPrompt = QStringLiteral("Press Space Bar to Draw");
const QString stoppedPrompt = QStringLiteral("Press Enter Key to Begin Next");
const QString savingPrompt = QStringLiteral("Saving...");
const QString notRecordedPrompt = QStringLiteral("Not recorded - Press Enter Key to Begin Next");

// prize.ini lines for a photo event on the folder; music files are taken from the program folder.
QStringList photoIni(const QString& folder, bool showWinner = false,
                     const QString& rollMusic = QString(), const QString& winMusic = QString()) {
    // Mode=0 selects a photo draw and Mode=1 (wordIni) a word draw. ShowWinner=1 enables the
    // announce signal, which the tests expect only from photo draws. A music key is added only
    // when a file name is given, so with no names the event plays nothing.
    QStringList ini{QStringLiteral("[prize]"), QStringLiteral("caption=Gala 2026"),
                    QStringLiteral("PhotoPath=") + folder, QStringLiteral("Mode=0"),
                    QStringLiteral("ShowWinner=") +
                        (showWinner ? QStringLiteral("1") : QStringLiteral("0"))};
    if (!rollMusic.isEmpty())
        ini << QStringLiteral("BackGroundSound1=") + rollMusic;
    if (!winMusic.isEmpty())
        ini << QStringLiteral("BackGroundSound2=") + winMusic;
    return ini;
}

// A word event that would announce winners if word draws announced.
QStringList wordIni() {
    return {QStringLiteral("[prize]"), QStringLiteral("caption=Word Night"),
            QStringLiteral("Mode=1"), QStringLiteral("ShowWinner=1")};
}

// Returns an empty string for a spy with no emissions, so a test can compare the latest prompt or
// caption before anything was emitted. `argument` picks which signal parameter is read.
QString last(const QSignalSpy& spy, int argument = 0) {
    return spy.isEmpty() ? QString() : spy.last().at(argument).toString();
}

// A program folder, its database and a session on them, with every signal recorded.
struct Rig {
    // By member order this is constructed before the session and destroyed after it.
    TempProgram program;
    DrawSession session;
    // Each spy is connected in its initializer, so it keeps every emission from the Rig's
    // construction on. Tests read the spies with last() or by index.
    QSignalSpy prompts{&session, &DrawSession::promptChanged};
    QSignalSpy captions{&session, &DrawSession::captionChanged};
    QSignalSpy armedSpy{&session, &DrawSession::armed};
    QSignalSpy shown{&session, &DrawSession::photoShown};
    QSignalSpy linesSpy{&session, &DrawSession::linesShown};
    QSignalSpy failures{&session, &DrawSession::rollFailed};
    QSignalSpy recorded{&session, &DrawSession::winnersRecorded};
    QSignalSpy announced{&session, &DrawSession::announce};
    QSignalSpy errors{&session, &DrawSession::errorOccurred};
    // The retry questions asked, and their answers (No when none is left).
    QStringList questions;
    QQueue<bool> answers;

    Rig() {
        // The session calls this when a save fails, and true asks it to try again. Each call
        // records the message and takes the next queued answer. Queuing true then false therefore
        // gives two questions and then a give-up.
        session.setRetryQuestion([this](const QString& message) {
            questions << message;
            return answers.isEmpty() ? false : answers.dequeue();
        });
    }

    // Reads prize.ini as the program does and hands it to the session.
    void start(const QStringList& ini) {
        // The ini and the database must exist before ProgramSettings::read and configure.
        // rescanPhotos then fills photos() from the configured folder, so a photo deleted later is
        // still in photos() and is only found missing by the roll.
        program.writeIni(ini);
        QVERIFY(program.openDatabase()->isUsable());
        const ProgramSettings settings = ProgramSettings::read();
        QVERIFY(settings.exists());
        session.configure(settings);
        session.rescanPhotos();
        session.setPrizeClass(cls);
    }

    // Roll steps, each once the frames decoded ahead are made (a step shows only
    // what is ready).
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            // A failed wait is reported through QVERIFY. Each pass then calls step() exactly as
            // one timer tick would.
            QVERIFY(session.photoCache()->waitForIdle(20000));
            session.step();
        }
    }
    // Space, as the program does it; a stop is recorded on the save thread, and
    // the test goes on once it is recorded or given up.
    // The real roll timer is slowed so that it never slips a step in meanwhile.
    void startOrStop() {
        session.startOrStop();
        // The interval is changed only if the timer is running after the press, as it is after a
        // start. The loop below then spins the event loop, which also delivers the save thread's
        // result and its prompt.
        if (session.rollTimer()->isActive())
            session.rollTimer()->setInterval(10 * 60 * 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!session.isSaving(), 20000);
    }
    // The paths of the photos shown from emission `from` on.
    QStringList shownFrom(qsizetype from) const {
        // Argument 0 of each photoShown emission is the path and argument 1 the image. Starting at
        // `from` lets a test look only at what was shown after a given moment.
        QStringList paths;
        for (qsizetype i = from; i < shown.size(); ++i)
            paths << shown.at(i).at(0).toString();
        return paths;
    }
};
} // namespace

// QTest runs each private slot as a test. A slot ending in _data feeds rows to the slot of the
// same name, which reads them with QFETCH.
class TestDrawSession : public QObject {
    Q_OBJECT
private slots:
    void photoDraw_data();
    void photoDraw();
    void wordDraw_data();
    void wordDraw();
    void winnersNeverRepeatUntilReset();
    void stateTableOddTransitions();
    void enterAfterStopRollsAtOnceWithoutMusic();
    void photoStepSkipsWonMissingAndBrokenPhotos();
    void everyPhotoWonShowsNothingAndRecordsNothing();
    void photoPathWithQuote();
    void oneStopMarksOneOfSameNamedRows();
    void rowWonElsewhereIsReplacedBeforeTheWinIsShown();
    void blankLineIsNotInsertedAsACandidate();
    void wordPresetPositions();
    void presetAlsoRolledIsNotShownTwice();
    void photoPresetSkipsWonAndMissing();
    void failedSaveAsksTryAgainAndIsNotAnnounced();
    void brokenStoreShowsErrorAndRecordsNothing();
    void resetInBothModes();
    void resetKeepsEveryRealCandidate();
    void perClassPhotoResetTouchesOneClass();
    void absentWinnerNeverRollsAgainAndTheSeatIsDrawnAgain_data();
    void absentWinnerNeverRollsAgainAndTheSeatIsDrawnAgain();
    void aWordWinnerTakenOffTheRecord();
    void winnerCountSentence_data();
    void winnerCountSentence();
    void drawnAndFreeCounts_data();
    void drawnAndFreeCounts();
    void announcedNameIsTheFileNameLessItsExtension_data();
    void announcedNameIsTheFileNameLessItsExtension();
    void nothingLeftInWordMode();
    void nothingLeftInPhotoMode_data();
    void nothingLeftInPhotoMode();
    void lastPhotoWonIsNotNothingLeftAfterTheStop();
    void decodedAheadButWonOrDeletedIsNeverShown_data();
    void decodedAheadButWonOrDeletedIsNeverShown();
    void theStoppedPhotoIsTheOneOnScreenAndSharpensLater_data();
    void theStoppedPhotoIsTheOneOnScreenAndSharpensLater();
};

void TestDrawSession::photoDraw_data() {
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("wonBefore");   // photos already recorded as winners
    QTest::addColumn<int>("presetIndex"); // -1: no preset for the class
    QTest::addColumn<bool>("expectWinner");
    // Each row gives the folder size, how many photos (always the first ones) are won beforehand,
    // the preset's index, and whether a winner is expected.
    QTest::newRow("plain draw") << 5 << 0 << -1 << true;
    QTest::newRow("one photo only") << 1 << 0 << -1 << true;
    QTest::newRow("most have won") << 6 << 5 << -1 << true;
    QTest::newRow("preset wins") << 5 << 0 << 3 << true;
    // Preset index 0 is the photo already won, so the preset is passed over and the rolled photo
    // wins.
    QTest::newRow("preset already won, roll stays") << 5 << 1 << 0 << true;
    // With no photo in the folder, the preset comes from a separate cheat folder and still wins,
    // though the roll shows nothing.
    QTest::newRow("empty folder, preset elsewhere still wins") << 0 << 0 << 0 << true;
}

void TestDrawSession::photoDraw() {
    QFETCH(int, photos);
    QFETCH(int, wonBefore);
    QFETCH(int, presetIndex);
    QFETCH(bool, expectWinner);
    Rig r;
    // qMax makes at least one file so that paths.at(0) exists. With photos == 0 that file is
    // removed before start, leaving an empty folder for the scan.
    const QStringList paths =
        r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(qMax(photos, 1)));
    const QStringList candidates = paths.mid(0, photos);
    if (photos == 0)
        QFile::remove(paths.at(0));
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    QCOMPARE(r.session.photos().size(), photos);
    // The winners are recorded after start, so the scan still lists them. The roll must skip them
    // because of the store, not because of the list.
    for (int i = 0; i < wonBefore; ++i)
        r.program.sql(TestSql::InsertPhotoWinner,
                      {candidates.at(i), QFileInfo(candidates.at(i)).fileName(), cls});
    QString preset;
    if (presetIndex >= 0) {
        // Presets live in their own folder, as the editor asks.
        preset =
            photos == 0
                ? r.program.makePhotos(QStringLiteral("cheat"), {QStringLiteral("Boss.jpg")}).at(0)
                : candidates.at(presetIndex);
        r.program.sql(TestSql::InsertPhotoPreset, {preset, cls});
    }

    r.session.arm();
    QVERIFY(r.session.isArmed());
    QCOMPARE(r.session.state(), DrawSession::State::Armed);
    QCOMPARE(last(r.prompts), armedPrompt);
    // The step is kept, not its text: a window may ask for it again in another language.
    QCOMPARE(r.session.prompt(), DrawSession::Prompt::ChooseClass);
    QCOMPARE(r.session.promptText(), armedPrompt);
    QCOMPARE(last(r.captions), QStringLiteral("Gala 2026"));
    // A photo draw clears the photo on show as well.
    QCOMPARE(r.armedSpy.size(), 1);
    QCOMPARE(r.armedSpy.last().at(0).toBool(), true);
    // The roll order covers every scanned photo, won ones included. For example, 6 photos with 5
    // won still give an order of 6.
    QCOMPARE(static_cast<int>(r.session.rollOrder().size()), photos);
    r.startOrStop();
    QVERIFY(r.session.isRolling());
    QCOMPARE(r.session.state(), DrawSession::State::Rolling);
    QCOMPARE(last(r.prompts), rollingPrompt);
    QCOMPARE(r.session.prompt(), DrawSession::Prompt::Stop);
    QCOMPARE(r.session.promptText(), rollingPrompt);
    r.ticks(3);
    // With at least one free photo, three steps show one. With every photo won, or none in the
    // folder, the roll shows nothing.
    if (photos > wonBefore) {
        const QString current = r.session.currentPhoto();
        QVERIFY(candidates.contains(current));
        QCOMPARE(last(r.shown), current);
        QVERIFY(!r.shown.last().at(1).value<QImage>().isNull());
        const int index = static_cast<int>(r.session.photos().indexOf(current));
        QCOMPARE(last(r.captions),
                 QFileInfo(current).fileName() + QLatin1Char(' ') + QString::number(index));
        QCOMPARE(r.program.count(TestSql::CountPhotoWins, {current}), 0);
    } else {
        QVERIFY(r.shown.isEmpty());
    }
    const QString rolled = r.session.currentPhoto();
    r.startOrStop();
    QVERIFY(!r.session.isArmed());
    QCOMPARE(last(r.prompts), stoppedPrompt);
    QCOMPARE(r.session.prompt(), DrawSession::Prompt::Next);
    QCOMPARE(r.session.promptText(), stoppedPrompt);
    // The preset wins only when it exists and is not among the first wonBefore photos, which are
    // the won ones. In "preset already won, roll stays", presetIndex 0 < wonBefore 1, so the
    // rolled photo is expected.
    const QString expected = (presetIndex >= 0 && presetIndex >= wonBefore) ? preset : rolled;
    QCOMPARE(r.session.currentPhoto(), expected);
    // The display shows the winner, and a preset's caption is its file name alone.
    QCOMPARE(last(r.shown), expected);
    if (expected != rolled)
        QCOMPARE(last(r.captions), QFileInfo(expected).fileName());
    // Each stop adds exactly one prize row, on top of the wins inserted before.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize where class=?"), {cls}),
             wonBefore + (expectWinner ? 1 : 0));
    QCOMPARE(
        r.program.count(
            QStringLiteral("select count(*) from prize where filename=? and name=? and class=?"),
            {expected, QFileInfo(expected).fileName(), cls}),
        1);
    // winnersRecorded carries the class and the list of recorded names, here just the winner's
    // file name.
    QCOMPARE(r.recorded.size(), 1);
    QCOMPARE(last(r.recorded, 0), cls);
    QCOMPARE(r.recorded.last().at(1).toStringList(), QStringList{QFileInfo(expected).fileName()});
    QVERIFY(r.errors.isEmpty());
    QVERIFY(r.questions.isEmpty());
    // The announcement is off in this event.
    QVERIFY(r.announced.isEmpty());
    // The next step notices the stop and ends the roll.
    if (photos > wonBefore + 1) {
        QCOMPARE(r.session.state(), DrawSession::State::Stopping);
        r.ticks(1);
        QVERIFY(!r.session.isRolling());
        QCOMPARE(r.session.state(), DrawSession::State::Idle);
    }
}

void TestDrawSession::wordDraw_data() {
    // The columns are: words in wz, words asked for per roll (N), how many are marked won first,
    // presets for the class, and the lines a roll should show.
    QTest::addColumn<int>("candidates");
    QTest::addColumn<int>("N");
    QTest::addColumn<int>("wonBefore");
    QTest::addColumn<QStringList>("presets");
    QTest::addColumn<int>("expectedLines");
    QTest::newRow("one word") << 20 << 1 << 0 << QStringList{} << 1;
    QTest::newRow("three words") << 20 << 3 << 0 << QStringList{} << 3;
    QTest::newRow("ten words") << 20 << 10 << 5 << QStringList{} << 10;
    // Six words with four won leave two free, so a roll of five shows two lines.
    QTest::newRow("fewer free than N") << 6 << 5 << 4 << QStringList{} << 2;
    QTest::newRow("none free") << 3 << 3 << 3 << QStringList{} << 0;
    QTest::newRow("presets take the first lines")
        << 20 << 3 << 0 << QStringList{QStringLiteral("Guest Star"), QStringLiteral("W01")} << 3;
}

void TestDrawSession::wordDraw() {
    QFETCH(int, candidates);
    QFETCH(int, N);
    QFETCH(int, wonBefore);
    QFETCH(QStringList, presets);
    QFETCH(int, expectedLines);
    Rig r;
    r.start(wordIni());
    // Clearing wz first leaves only the generated words W00 to W19 (two digits, zero-padded) as
    // candidates.
    r.program.sql(QStringLiteral("delete from wz"));
    for (int i = 0; i < candidates; ++i)
        r.program.sql(TestSql::InsertWord, {QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0'))});
    // Marks the first wonBefore rows by id with another class, and limit 0 marks none. These rows
    // must keep their 'Earlier' prize after the draw.
    r.program.sql(
        QStringLiteral(
            "update wz set prize='Earlier' where id in (select id from wz order by id limit ?)"),
        {wonBefore});
    for (const QString& p : presets)
        r.program.sql(TestSql::InsertWordPreset, {p, cls});

    r.session.arm();
    QCOMPARE(last(r.prompts), armedPrompt);
    QCOMPARE(last(r.captions), QStringLiteral("Word Night"));
    // A word draw leaves the photo alone.
    QCOMPARE(r.armedSpy.size(), 1);
    QCOMPARE(r.armedSpy.last().at(0).toBool(), false);
    r.session.setWordCount(N);
    r.startOrStop();
    QCOMPARE(last(r.prompts), rollingPrompt);
    r.ticks(2);
    QStringList shown = r.session.lines();
    QCOMPARE(shown.size(), expectedLines);
    // linesShown is emitted once per step, even when a step has nothing free and shows no lines.
    QCOMPARE(r.linesSpy.size(), 2);
    QCOMPARE(r.linesSpy.last().at(0).toStringList(), shown);
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
    // Every rolled line is a row of wz that is still free, because the roll records nothing before
    // the stop.
    for (const QString& w : shown)
        QCOMPARE(r.program.count(
                     QStringLiteral("select count(*) from wz where wz=? and prize is null"), {w}),
                 1);
    r.startOrStop();
    QCOMPARE(last(r.prompts), stoppedPrompt);
    shown = r.session.lines();
    QCOMPARE(shown.size(), expectedLines);
    for (int i = 0; i < presets.size() && i < shown.size(); ++i)
        QCOMPARE(shown.at(i), presets.at(i));
    // Presets change the lines at the stop, so a new linesShown emission carries the final list.
    if (!presets.isEmpty())
        QCOMPARE(r.linesSpy.last().at(0).toStringList(), shown);
    // One row per shown line is marked with the class. Unpicked words and earlier winners keep
    // their prize.
    QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), shown.size());
    for (const QString& w : shown)
        QCOMPARE(r.program.sql(QStringLiteral("select prize from wz where wz=?"), {w}).toString(),
                 cls);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz where prize='Earlier'")),
             wonBefore);
    if (shown.isEmpty()) {
        QVERIFY(r.recorded.isEmpty());
    } else {
        QCOMPARE(r.recorded.size(), 1);
        QCOMPARE(last(r.recorded, 0), cls);
        QCOMPARE(r.recorded.last().at(1).toStringList(), shown);
    }
    QVERIFY(r.errors.isEmpty());
    QVERIFY(r.questions.isEmpty());
    // Word draws are never announced, whatever the setting says.
    QVERIFY(r.session.showWinner());
    QVERIFY(r.announced.isEmpty());
    // The step after the stop ends the roll and leaves the stopped lines on show.
    r.ticks(1);
    QVERIFY(!r.session.isRolling());
    QCOMPARE(r.session.lines(), shown);
}

// There are four photos and four draws, and each stop must record a photo not yet won. ticks(2)
// after each stop lets the roll end before the next Enter.
void TestDrawSession::winnersNeverRepeatUntilReset() {
    Rig r;
    r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(4));
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    QSet<QString> winners;
    for (int draw = 0; draw < 4; ++draw) {
        r.session.arm();
        r.startOrStop();
        r.ticks(5);
        r.startOrStop();
        const QString current = r.session.currentPhoto();
        QVERIFY(!current.isEmpty());
        QVERIFY2(!winners.contains(current), qPrintable(current));
        winners.insert(current);
        r.ticks(2);
    }
    QCOMPARE(winners.size(), 4);
    // A fifth draw has nothing left: nothing is shown and nothing recorded.
    r.session.arm();
    r.startOrStop();
    const qsizetype shownBefore = r.shown.size();
    r.ticks(3);
    QVERIFY(r.session.currentPhoto().isEmpty());
    QCOMPARE(r.shown.size(), shownBefore);
    r.startOrStop();
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 4);
    // resetWinners deletes every prize row while the stopping roll is still stepping.
    r.session.resetWinners();
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 0);
    // The roll never found a free photo, so it is still stepping: Enter rolls at once.
    QVERIFY(r.session.isRolling());
    // Arming during that running roll goes straight to Rolling with no Space. One step then
    // reaches the freed photos, and the next Space records one of them.
    r.session.arm();
    QVERIFY(r.session.isRolling());
    QCOMPARE(r.session.state(), DrawSession::State::Rolling);
    r.ticks(1);
    r.startOrStop();
    QVERIFY(winners.contains(r.session.currentPhoto()));
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 1);
}

void TestDrawSession::stateTableOddTransitions() {
    Rig r;
    r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(6));
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    // Space before any Enter does nothing.
    r.startOrStop();
    QVERIFY(!r.session.isArmed());
    QVERIFY(!r.session.isRolling());
    QCOMPARE(r.session.state(), DrawSession::State::Idle);
    QVERIFY(r.prompts.isEmpty());
    // Enter twice: the second changes nothing, the order is not shuffled again and
    // the display is not cleared again.
    r.session.arm();
    // The order is copied so it can be compared by value: a second arm must leave the shuffled
    // order as it was.
    const std::vector<int> order = r.session.rollOrder();
    const qsizetype promptsAfterArming = r.prompts.size();
    r.session.arm();
    QVERIFY(r.session.rollOrder() == order);
    QCOMPARE(r.armedSpy.size(), 1);
    QCOMPARE(r.prompts.size(), promptsAfterArming);
    QCOMPARE(r.session.state(), DrawSession::State::Armed);
    // Two quick spaces: stopped before the first step showed anything; nothing recorded.
    r.startOrStop();
    r.startOrStop();
    QVERIFY(!r.session.isArmed());
    QCOMPARE(r.session.state(), DrawSession::State::Stopping);
    QVERIFY(r.session.currentPhoto().isEmpty());
    QVERIFY(r.recorded.isEmpty());
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 0);
    // A second space after the stop does nothing.
    const qsizetype promptsAfterStop = r.prompts.size();
    r.startOrStop();
    QVERIFY(!r.session.isArmed());
    QCOMPARE(r.session.state(), DrawSession::State::Stopping);
    QCOMPARE(r.prompts.size(), promptsAfterStop);
    QCOMPARE(last(r.prompts), stoppedPrompt);
    // The next step sees the stop and ends the roll, still without showing a photo.
    r.ticks(1);
    QVERIFY(!r.session.isRolling());
    QCOMPARE(r.session.state(), DrawSession::State::Idle);
    QVERIFY(r.shown.isEmpty());
}

void TestDrawSession::enterAfterStopRollsAtOnceWithoutMusic() {
    Rig r;
    r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(5));
    using SoundFixtures::Format;
    // Both WAV files must be written before start, because the ini names them by file name only.
    QVERIFY(SoundFixtures::writeTone(r.program.path(QStringLiteral("roll.wav")), Format::Wav, 300));
    QVERIFY(SoundFixtures::writeTone(r.program.path(QStringLiteral("win.wav")), Format::Wav, 300));
    r.start(photoIni(r.program.path(QStringLiteral("photos")), false, QStringLiteral("roll.wav"),
                     QStringLiteral("win.wav")));
    SoundPlayer* player = r.session.player();
    r.session.arm();
    r.startOrStop();
    // The roll music loops while the roll runs.
    QVERIFY(player->isLooping());
    QCOMPARE(QFileInfo(player->currentFile()).fileName(), QStringLiteral("roll.wav"));
    r.ticks(1);
    r.startOrStop();
    // After the stop, the state is still stepping until the next step.
    QVERIFY(r.session.isRolling()); // stopping: the next step switches it off
    // At the stop the roll music gives way to the winner music, which plays once rather than
    // looping.
    QVERIFY(!player->isLooping());
    QCOMPARE(QFileInfo(player->currentFile()).fileName(), QStringLiteral("win.wav"));
    // runCount is read before Enter, so the test can see that arming starts no new playback.
    const int runs = player->runCount();
    // Enter during the stopping roll arms and rolls at once, so the steps below follow without a
    // Space.
    r.session.arm();
    QVERIFY(r.session.isArmed());
    QVERIFY(r.session.isRolling());
    QCOMPARE(r.session.state(), DrawSession::State::Rolling);
    // Arming stopped the winner music and no roll music started.
    QVERIFY(!player->isLooping());
    QVERIFY(!player->isPlaying());
    QCOMPARE(QFileInfo(player->currentFile()).fileName(), QStringLiteral("win.wav"));
    QCOMPARE(player->runCount(), runs);
    const qsizetype shownBefore = r.shown.size();
    r.ticks(1);
    // One step gives exactly one new photoShown emission.
    QCOMPARE(r.shown.size(), shownBefore + 1);
    const QString second = r.session.currentPhoto();
    QCOMPARE(last(r.shown), second);
    r.startOrStop();
    QVERIFY(!r.session.isArmed());
    // There are two prize rows: the first draw's and this one's.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 2);
    QCOMPARE(r.program.count(TestSql::CountPhotoWins, {second}), 1);
    // Stops the session's sound before the rig is destroyed.
    r.session.stopSound();
}

void TestDrawSession::photoStepSkipsWonMissingAndBrokenPhotos() {
    Rig r;
    const QStringList paths = r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(30));
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    // 27 of 30 are out: won, deleted since the scan, or not a picture at all.
    for (int i = 0; i < 10; ++i)
        r.program.sql(TestSql::InsertPhotoWinner,
                      {paths.at(i), QFileInfo(paths.at(i)).fileName(), cls});
    for (int i = 10; i < 20; ++i)
        QFile::remove(paths.at(i));
    for (int i = 20; i < 27; ++i) {
        QFile f(paths.at(i));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a jpeg at all");
    }
    const QSet<QString> good{paths.at(27), paths.at(28), paths.at(29)};
    r.session.arm();
    r.startOrStop();
    // Sixty steps walk the list several times. The cursor must stay within the 30 scanned photos,
    // and any current photo must be one of the three good ones.
    for (int t = 0; t < 60; ++t) {
        r.ticks(1);
        QVERIFY(r.session.rollCursor() >= 0 && r.session.rollCursor() < 30);
        if (!r.session.currentPhoto().isEmpty())
            QVERIFY2(good.contains(r.session.currentPhoto()), qPrintable(r.session.currentPhoto()));
    }
    QVERIFY(!r.shown.isEmpty());
    for (const QString& p : r.shownFrom(0))
        QVERIFY2(good.contains(p), qPrintable(p));
    r.startOrStop();
    QVERIFY(good.contains(r.session.currentPhoto()));
    QCOMPARE(r.program.count(TestSql::CountPhotoWins, {r.session.currentPhoto()}), 1);
}

void TestDrawSession::everyPhotoWonShowsNothingAndRecordsNothing() {
    Rig r;
    // One photo is won through a draw, and the other two are then marked won directly, leaving
    // nothing free.
    const QStringList paths = r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(3));
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    // The last draw's winner is still on screen and in the session.
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    r.startOrStop();
    const QString winner = r.session.currentPhoto();
    QVERIFY(!winner.isEmpty());
    for (const QString& p : paths)
        if (p != winner)
            r.program.sql(TestSql::InsertPhotoWinner, {p, QFileInfo(p).fileName(), cls});
    // Steps after the stop find no free photo, so the roll stays stepping instead of ending.
    r.ticks(3);
    // Nothing free: the stopping roll runs on, and Enter arms a draw that rolls at once.
    r.session.arm();
    // A second armed emission carries true, because arming a photo draw clears the photo on show.
    QCOMPARE(r.armedSpy.size(), 2);
    QCOMPARE(r.armedSpy.last().at(0).toBool(), true);
    QVERIFY(r.session.currentPhoto().isEmpty());
    QCOMPARE(r.session.state(), DrawSession::State::Rolling);
    const qsizetype shownBefore = r.shown.size();
    r.startOrStop();
    r.ticks(5);
    // No step since arming showed a photo, so neither Space has anything new to record.
    QCOMPARE(r.shown.size(), shownBefore);
    QVERIFY(r.session.isRolling());
    r.startOrStop();
    // Nothing new was shown, so nothing is recorded: the old winner is not recorded twice.
    QCOMPARE(r.recorded.size(), 1);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 3);
    // Groups prize rows by file name; no file may appear more than once.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from (select filename from prize "
                                            "group by filename having count(*) > 1)")),
             0);
    r.ticks(3);
    QVERIFY(r.session.isRolling()); // nothing free: steps run on and change nothing
    QCOMPARE(r.shown.size(), shownBefore);
}

void TestDrawSession::photoPathWithQuote() {
    Rig r;
    // A single quote appears in both the folder and the file name. The stored name and filename
    // must equal these strings exactly.
    const QStringList paths = r.program.makePhotos(QStringLiteral("O'Brien's photos"),
                                                   {QStringLiteral("Dan O'Neil.jpg")});
    r.start(photoIni(r.program.path(QStringLiteral("O'Brien's photos"))));
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    QCOMPARE(r.session.currentPhoto(), paths.at(0));
    // The caption index is 0 because this is the only scanned photo.
    QCOMPARE(last(r.captions), QStringLiteral("Dan O'Neil.jpg 0"));
    r.startOrStop();
    QCOMPARE(r.program.sql(QStringLiteral("select name from prize")).toString(),
             QStringLiteral("Dan O'Neil.jpg"));
    QCOMPARE(r.program.sql(QStringLiteral("select filename from prize")).toString(), paths.at(0));
    // It has won now: the next draw does not show it.
    r.session.arm();
    r.startOrStop();
    const qsizetype shownBefore = r.shown.size();
    r.ticks(2);
    QVERIFY(r.session.currentPhoto().isEmpty());
    QCOMPARE(r.shown.size(), shownBefore);
}

void TestDrawSession::oneStopMarksOneOfSameNamedRows() {
    Rig r;
    r.start(wordIni());
    r.program.sql(QStringLiteral("delete from wz"));
    // Three colleagues of one name: each stop marks one person, the others stay free.
    for (const char* w : {"Wang Fang", "Wang Fang", "WANG FANG"})
        r.program.sql(TestSql::InsertWord, {QString::fromUtf8(w)});
    QList<qint64> won;
    for (int draw = 1; draw <= 3; ++draw) {
        r.session.arm();
        r.startOrStop();
        r.ticks(1);
        QCOMPARE(r.session.lines().size(), 1);
        QCOMPARE(r.session.lineIds().size(), 1);
        const qint64 id = r.session.lineIds().at(0);
        QVERIFY(!won.contains(id));
        won << id;
        r.startOrStop();
        QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), draw);
        QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz where id=? and prize=?"),
                                 {id, cls}),
                 1);
        // Lets the stopped roll end before the next Enter.
        r.ticks(1);
    }
    // The three draws added and removed no rows.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz")), 3);
    QVERIFY(r.errors.isEmpty());
    QVERIFY(r.questions.isEmpty());
}

void TestDrawSession::rowWonElsewhereIsReplacedBeforeTheWinIsShown() {
    Rig r;
    r.start(wordIni());
    r.program.sql(QStringLiteral("delete from wz"));
    for (const char* w : {"Ann", "Bob", "Cy", "Dee"})
        r.program.sql(TestSql::InsertWord, {QString::fromUtf8(w)});
    // Three of four words roll, so exactly one row stays out of the lines.
    r.session.setWordCount(3);
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    QCOMPARE(r.session.lineIds().size(), 3);
    // Another station records the middle line's row before the stop.
    const QList<qint64> rolled = r.session.lineIds();
    const qint64 taken = rolled.at(1);
    // With three ids excluded from four rows, this query yields the one remaining id, which count
    // returns as its single value.
    const qint64 free = r.program.count(QStringLiteral("select id from wz where id not in (?,?,?)"),
                                        {rolled.at(0), taken, rolled.at(2)});
    r.program.sql(QStringLiteral("update wz set prize='Elsewhere' where id=?"), {taken});
    r.startOrStop();
    // No question: the one free candidate takes the lost place before anything is won.
    QVERIFY(r.questions.isEmpty());
    // The lost line keeps its place: positions 0 and 2 stay as rolled, and position 1 becomes the
    // free row.
    QCOMPARE(r.session.lineIds(), (QList<qint64>{rolled.at(0), free, rolled.at(2)}));
    QCOMPARE(r.session.lines().at(1),
             r.program.sql(QStringLiteral("select wz from wz where id=?"), {free}).toString());
    QCOMPARE(r.linesSpy.last().at(0).toStringList(), r.session.lines());
    // The screen and the record agree, and the other station's winner keeps its prize.
    QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), 3);
    for (const qint64 id : r.session.lineIds())
        QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz where id=? and prize=?"),
                                 {id, cls}),
                 1);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz where id=? and "
                                            "prize='Elsewhere'"),
                             {taken}),
             1);
    QCOMPARE(r.recorded.size(), 1);
    QCOMPARE(r.recorded.last().at(1).toStringList(), r.session.lines());
}

void TestDrawSession::blankLineIsNotInsertedAsACandidate() {
    Rig r;
    r.start(wordIni());
    const qlonglong before = r.program.count(QStringLiteral("select count(*) from wz"));
    r.session.arm();
    r.startOrStop();
    // A blank line and an empty last line, as a display ending in a line break gives.
    r.session.showLines({QStringLiteral("Chen Wei"), QStringLiteral("  "), QString()});
    r.startOrStop();
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz")), before);
    QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), 1);
    QCOMPARE(r.program.count(TestSql::CountWordWins, {QStringLiteral("Chen Wei")}), 1);
    QVERIFY(r.errors.isEmpty());
}

void TestDrawSession::wordPresetPositions() {
    Rig r;
    r.start(wordIni());
    r.program.sql(QStringLiteral("delete from wz"));
    for (int i = 0; i < 10; ++i)
        r.program.sql(TestSql::InsertWord, {QStringLiteral("C%1").arg(i)});
    // The ten candidates are C0 to C9, plus Old Winner, who has already won another class.
    r.program.sql(TestSql::InsertWord, {QStringLiteral("Old Winner")});
    r.program.sql(TestSql::MarkWordWon, {QStringLiteral("Earlier"), QStringLiteral("Old Winner")});
    // Five presets for three lines: the first has won already and keeps its line as rolled.
    for (const char* p : {"Old Winner", "New Face", "C3", "P4", "P5"})
        r.program.sql(TestSql::InsertWordPreset, {QString::fromUtf8(p), cls});
    // A preset of another class must not touch this draw.
    r.program.sql(TestSql::InsertWordPreset,
                  {QStringLiteral("Other Class"), QStringLiteral("Second Prize")});
    r.session.arm();
    // setWordCount after arm still applies to the roll that Space starts.
    r.session.setWordCount(3);
    r.startOrStop();
    r.ticks(1);
    const QStringList rolled = r.session.lines();
    QCOMPARE(rolled.size(), 3);
    r.startOrStop();
    const QStringList shown = r.session.lines();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(r.linesSpy.last().at(0).toStringList(), shown);
    // Line 1 stays as rolled, unless the roll put a preset there too: then
    // someone else who is free takes it, so nobody fills two places.
    if (rolled.at(0) != QStringLiteral("C3"))
        QCOMPARE(shown.at(0), rolled.at(0));
    else
        QVERIFY(shown.at(0) != QStringLiteral("C3") && shown.at(0).startsWith(QLatin1Char('C')));
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 3);
    QCOMPARE(shown.at(1), QStringLiteral("New Face"));
    QCOMPARE(shown.at(2), QStringLiteral("C3"));
    // The preset that was not a candidate is added with its prize.
    QCOMPARE(r.program.sql(QStringLiteral("select prize from wz where wz='New Face'")).toString(),
             cls);
    QCOMPARE(r.program.count(
                 QStringLiteral("select count(*) from wz where wz in ('P4','P5','Other Class')")),
             0);
    QCOMPARE(r.program.sql(QStringLiteral("select prize from wz where wz='Old Winner'")).toString(),
             QStringLiteral("Earlier"));
    QCOMPARE(r.recorded.last().at(1).toStringList(), shown);
}

void TestDrawSession::presetAlsoRolledIsNotShownTwice() {
    Rig r;
    r.start(wordIni());
    r.program.sql(QStringLiteral("delete from wz"));
    for (const char* w : {"Ann", "Bob", "Cy", "Dee"})
        r.program.sql(TestSql::InsertWord, {QString::fromUtf8(w)});
    r.program.sql(TestSql::InsertWordPreset, {QStringLiteral("dee"), cls});
    // Three of four roll; Dee is often among them and also takes line 1 as the preset.
    for (int draw = 0; draw < 30; ++draw) {
        // Every row is freed before each draw, so all four can roll.
        r.program.sql(QStringLiteral("update wz set prize=null"));
        r.session.arm();
        r.session.setWordCount(3);
        // Enter starts the roll by itself when the previous roll is still stepping. Space is
        // pressed only when it is not, because a Space during a roll would stop it.
        if (!r.session.isRolling())
            r.startOrStop();
        r.ticks(1);
        r.startOrStop();
        const QStringList shown = r.session.lines();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0), QStringLiteral("dee"));
        QSet<QString> distinct;
        for (const QString& w : shown)
            distinct.insert(w.toLower());
        QVERIFY2(distinct.size() == 3, qPrintable(shown.join(QLatin1Char(','))));
        QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), 3);
        r.ticks(1);
    }
    // With nobody else free, the copy is dropped rather than shown twice.
    r.program.sql(QStringLiteral("update wz set prize=null"));
    r.program.sql(QStringLiteral("delete from wz where wz in ('Ann','Bob')"));
    r.program.sql(QStringLiteral("update wz set prize='Earlier' where wz='Cy'"));
    r.session.arm();
    r.session.setWordCount(2);
    if (!r.session.isRolling())
        r.startOrStop();
    r.ticks(1);
    r.session.showLines({QStringLiteral("Cy"), QStringLiteral("Dee")});
    r.startOrStop();
    QCOMPARE(r.session.lines(), (QStringList{QStringLiteral("dee")}));
    QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), 1);
    QVERIFY(r.errors.isEmpty());
    QVERIFY(r.questions.isEmpty());
}

void TestDrawSession::photoPresetSkipsWonAndMissing() {
    Rig r;
    r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(4));
    // Gone.jpg is deleted after start and Won.jpg is a winner of another class, so of the class's
    // three presets only Star.jpg can win.
    const QStringList cheats = r.program.makePhotos(
        QStringLiteral("cheat"),
        {QStringLiteral("Gone.jpg"), QStringLiteral("Won.jpg"), QStringLiteral("Star.jpg")});
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    QFile::remove(cheats.at(0));
    r.program.sql(TestSql::InsertPhotoWinner,
                  {cheats.at(1), QStringLiteral("Won.jpg"), QStringLiteral("Earlier")});
    for (const QString& c : cheats)
        r.program.sql(TestSql::InsertPhotoPreset, {c, cls});
    // Star.jpg is also a preset of another class; the count below expects exactly one First Prize
    // row for it.
    r.program.sql(TestSql::InsertPhotoPreset, {cheats.at(2), QStringLiteral("Second Prize")});
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    r.startOrStop();
    QCOMPARE(r.session.currentPhoto(), cheats.at(2));
    QCOMPARE(last(r.shown), cheats.at(2));
    QCOMPARE(last(r.captions), QStringLiteral("Star.jpg"));
    QCOMPARE(
        r.program.count(QStringLiteral("select count(*) from prize where filename=? and class=?"),
                        {cheats.at(2), cls}),
        1);
    // Used up: the next draw of the class rolls normally.
    r.ticks(1);
    QVERIFY(!r.session.isRolling());
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    const QString rolled = r.session.currentPhoto();
    QVERIFY(!rolled.isEmpty());
    r.startOrStop();
    QCOMPARE(r.session.currentPhoto(), rolled);
    // The winner comes from the scanned folder, not the cheat folder.
    QVERIFY(r.session.photos().contains(rolled));
    QCOMPARE(r.program.count(TestSql::CountPhotoWins, {rolled}), 1);
}

void TestDrawSession::failedSaveAsksTryAgainAndIsNotAnnounced() {
    Rig r;
    r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(3));
    r.start(photoIni(r.program.path(QStringLiteral("photos")), true));
    r.session.setSaveTimeout(200);
    const QString file = Database::instance()->filePath();
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    const QString name = QFileInfo(r.session.currentPhoto()).fileName();
    // While the lock object lives, every save attempt fails, and the question's text mentions
    // "locked".
    auto lock = std::make_unique<DatabaseLock>(file);
    // The operator tries once more, then gives up: two questions, nothing recorded.
    r.answers.enqueue(true);
    r.answers.enqueue(false);
    r.startOrStop();
    QCOMPARE(r.questions.size(), 2);
    for (const QString& q : std::as_const(r.questions)) {
        QVERIFY2(q.startsWith(QStringLiteral("Save Failure!\n")), qPrintable(q));
        QVERIFY2(q.contains(name + QStringLiteral(" (First Prize) has not been recorded. Try "
                                                  "again?")),
                 qPrintable(q));
        QVERIFY2(q.contains(QStringLiteral("locked")), qPrintable(q));
        QVERIFY2(q.contains(QStringLiteral("No: give up")), qPrintable(q));
    }
    QVERIFY(r.errors.isEmpty());
    QVERIFY(r.recorded.isEmpty());
    QVERIFY(r.announced.isEmpty());
    // After giving up, the prompt is the not-recorded one and nothing is announced, though
    // ShowWinner is on.
    QCOMPARE(last(r.prompts), notRecordedPrompt);
    lock.reset();
    // Checked after the lock is released so that the count query itself can run.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 0);

    // Trying again once the lock is gone records and announces the winner.
    r.ticks(1);
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    const QString second = r.session.currentPhoto();
    lock = std::make_unique<DatabaseLock>(file);
    QStringList asked;
    // The callback captures the state while the question is open. It stores the message and the
    // prompt at that moment, then releases the lock and answers yes, so the retry succeeds.
    r.session.setRetryQuestion([&](const QString& message) {
        asked << message;
        // The screen has not moved on while the question is up.
        asked << last(r.prompts);
        lock.reset();
        return true;
    });
    r.startOrStop();
    // Both entries come from one call (the message and the prompt), so exactly one question was
    // asked.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1), savingPrompt);
    QCOMPARE(last(r.prompts), stoppedPrompt);
    QCOMPARE(r.program.count(TestSql::CountPhotoWins, {second}), 1);
    QCOMPARE(r.recorded.size(), 1);
    QCOMPARE(r.announced.size(), 1);
    // The announced name is the file name without its extension.
    QCOMPARE(last(r.announced, 0), QFileInfo(second).completeBaseName());

    // Without anyone to ask, the first failure gives up.
    r.ticks(1);
    // An empty callback means nobody is asked.
    r.session.setRetryQuestion({});
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    lock = std::make_unique<DatabaseLock>(file);
    r.startOrStop();
    lock.reset();
    // Only the second draw's row remains, with no new record or announcement.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 1);
    QCOMPARE(r.recorded.size(), 1);
    QCOMPARE(r.announced.size(), 1);
    QCOMPARE(last(r.prompts), notRecordedPrompt);
}

void TestDrawSession::brokenStoreShowsErrorAndRecordsNothing() {
    Rig r;
    r.start(wordIni());
    r.session.arm();
    r.startOrStop();
    // Dropping the view wzd after the roll starts makes the next step's word query fail.
    r.program.sql(QStringLiteral("drop view wzd"));
    r.ticks(1);
    // rollFailed reports the failure once, with a message naming the view. The lines are flagged
    // as an error and left empty while the roll keeps running.
    QCOMPARE(r.failures.size(), 1);
    QVERIFY2(last(r.failures).contains(QStringLiteral("wzd")), qPrintable(last(r.failures)));
    QVERIFY(r.session.linesAreError());
    QVERIFY(r.session.lines().isEmpty());
    QVERIFY(r.session.isRolling());
    const qlonglong rows = r.program.count(QStringLiteral("select count(*) from wz"));
    // A stop with only an error on show adds or marks no row. It emits one errorOccurred starting
    // "Save Failure!" and asks no retry question, unlike a locked save.
    r.startOrStop();
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz")), rows);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz where prize is not null")), 0);
    QCOMPARE(r.errors.size(), 1);
    QVERIFY(last(r.errors).startsWith(QStringLiteral("Save Failure!")));
    QVERIFY(r.questions.isEmpty());
    QVERIFY(r.recorded.isEmpty());
}

void TestDrawSession::resetInBothModes() {
    {
        Rig r;
        r.start(wordIni());
        r.program.sql(TestSql::MarkWordWon, {cls, QStringLiteral("Chen Wei")});
        // A preset who was not on the list gets a row when the draw records him.
        CandidateStore(Db()).recordWinners({{0, QStringLiteral("Preset Guy")}}, cls);
        r.program.sql(TestSql::InsertWordPreset, {QStringLiteral("Preset Guy"), cls});
        // A real candidate who is also a preset, drawn or not.
        r.program.sql(TestSql::InsertWordPreset,
                      {QStringLiteral("Alice Martin"), QStringLiteral("Second Prize")});
        r.program.sql(TestSql::InsertWordPreset, {QStringLiteral("Wang Fang"), cls});
        r.program.sql(TestSql::MarkWordWon, {cls, QStringLiteral("Wang Fang")});
        const qlonglong rows = r.program.count(QStringLiteral("select count(*) from wz"));
        // Three winners are freed: Chen Wei, Preset Guy and Wang Fang.
        QCOMPARE(r.session.resetWinners(), 3);
        QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz where prize is not null")),
                 0);
        // Only the row the preset added goes; candidates equal to a preset stay.
        QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Preset Guy")}), 0);
        QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Alice Martin")}), 1);
        QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Wang Fang")}), 1);
        // The table has exactly one row fewer: Preset Guy's.
        QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz")), rows - 1);
        // zb1 still holds as many rows as the presets inserted above.
        QCOMPARE(r.program.count(QStringLiteral("select count(*) from zb1")), 3);
        QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Chen Wei")}), 1);
    }
    {
        Rig r;
        r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(2));
        r.start(photoIni(r.program.path(QStringLiteral("photos"))));
        r.program.sql(TestSql::InsertPhotoWinner,
                      {QStringLiteral("/x/a.jpg"), QStringLiteral("a.jpg"), cls});
        r.program.sql(TestSql::InsertPhotoPreset, {QStringLiteral("/x/b.jpg"), cls});
        // A photo reset leaves the word winners alone.
        r.program.sql(TestSql::MarkWordWon, {cls, QStringLiteral("Chen Wei")});
        // One photo winner is reset, while the preset row in zb and the word winner stay.
        QCOMPARE(r.session.resetWinners(), 1);
        QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 0);
        QCOMPARE(r.program.count(QStringLiteral("select count(*) from zb")), 1);
        QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), 1);
    }
}

void TestDrawSession::resetKeepsEveryRealCandidate() {
    // 500 people, two of them also presets; the presets win in two draws, and a
    // preset who is not on the list is added as a winner.
    Rig r;
    r.start(wordIni());
    r.program.sql(QStringLiteral("delete from wz"));
    QStringList people;
    for (int i = 0; i < 500; ++i)
        people << QStringLiteral("Person %1").arg(i, 3, 10, QLatin1Char('0'));
    // insert reports how many names it added, and all 500 are new after clearing wz.
    QCOMPARE(CandidateStore(Db()).insert(people).added, 500);
    const QString second = QStringLiteral("Second Prize");
    r.program.sql(TestSql::InsertWordPreset, {QStringLiteral("Person 007"), cls});
    r.program.sql(TestSql::InsertWordPreset, {QStringLiteral("Guest Star"), cls});
    r.program.sql(TestSql::InsertWordPreset, {QStringLiteral("person 123"), second});
    // One draw of two words per class, each followed by a step that ends the roll.
    for (const QString& prizeClass : {cls, second}) {
        r.session.setPrizeClass(prizeClass);
        r.session.setWordCount(2);
        r.session.arm();
        r.startOrStop();
        r.ticks(1);
        r.startOrStop();
        r.ticks(1);
    }
    QCOMPARE(r.program.count(TestSql::CountWordWins, {QStringLiteral("Person 007")}), 1);
    QCOMPARE(r.program.count(TestSql::CountWordWins, {QStringLiteral("Guest Star")}), 1);
    QCOMPARE(r.program.count(TestSql::CountWordWins, {QStringLiteral("Person 123")}), 1);
    // Only Guest Star added a row, giving 500 + 1 = 501. The lower-case preset "person 123" won as
    // the existing Person 123 row.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz")), 501);

    // One class: its winners are free, its added preset goes, the other class stays.
    QCOMPARE(r.session.resetWinners(cls), 2);
    QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), 0);
    QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {second}), 2);
    QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Guest Star")}), 0);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz")), 500);
    // Every class: all 500 stay, every one of them free.
    QCOMPARE(r.session.resetWinners(), 2);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz")), 500);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz where prize is null")), 500);
    QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Person 007")}), 1);
    QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Person 123")}), 1);
}

void TestDrawSession::perClassPhotoResetTouchesOneClass() {
    Rig r;
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    const QString second = QStringLiteral("Second Prize");
    // Three winners are written directly, two in First Prize and one in Second Prize, with no
    // files on disk. The counts come from the prize records alone.
    for (const auto& [file, prizeClass] :
         {std::pair{QStringLiteral("/x/a.jpg"), cls}, std::pair{QStringLiteral("/x/b.jpg"), cls},
          std::pair{QStringLiteral("/x/c.jpg"), second}})
        r.program.sql(TestSql::InsertPhotoWinner, {file, QFileInfo(file).fileName(), prizeClass});
    QCOMPARE(r.session.drawnCountOfAllClasses(), 3);
    QCOMPARE(r.session.resetWinners(cls), 2);
    QCOMPARE(r.session.drawnCount(cls), 0);
    QCOMPARE(r.session.drawnCount(second), 1);
    QCOMPARE(r.session.drawnCountOfAllClasses(), 1);
}

void TestDrawSession::absentWinnerNeverRollsAgainAndTheSeatIsDrawnAgain_data() {
    QTest::addColumn<bool>("photoMode");
    QTest::newRow("photo mode") << true;
    QTest::newRow("word mode") << false;
}

void TestDrawSession::absentWinnerNeverRollsAgainAndTheSeatIsDrawnAgain() {
    QFETCH(bool, photoMode);
    Rig r;
    r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(5));
    r.start(photoMode ? photoIni(r.program.path(QStringLiteral("photos"))) : wordIni());
    if (!photoMode) {
        r.program.sql(QStringLiteral("delete from wz"));
        for (int i = 0; i < 5; ++i)
            r.program.sql(TestSql::InsertWord, {QStringLiteral("Person %1").arg(i)});
    }
    // One draw of one winner; what was recorded.
    auto drawOne = [&r] {
        r.session.arm();
        r.startOrStop();
        r.ticks(1);
        r.startOrStop();
        r.ticks(1);
        return r.recorded.isEmpty() ? QString() : r.recorded.last().at(1).toStringList().value(0);
    };
    const QString first = drawOne();
    const QString second = drawOne();
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QCOMPARE(r.session.drawnCount(cls), 2);

    // The first is not in the hall: the record stays, the seat is free.
    if (photoMode) {
        // Photo records are addressed by full path, built from the folder and the recorded file
        // name. Word rows are addressed by id.
        PhotoWinnerStore(Db()).markAbsent(r.program.path(QStringLiteral("photos/")) + first, cls);
    } else {
        CandidateStore(Db()).markAbsent(
            r.program.sql(QStringLiteral("select id from wz where wz=?"), {first}).toLongLong());
    }
    // An absent winner no longer counts as drawn, so 2 becomes 1. Yet free stays at 5 - 2 = 3,
    // because the absent one is not free again.
    QCOMPARE(r.session.drawnCount(cls), 1);
    QCOMPARE(r.session.freeCandidateCount(), 3);
    const QString absentAt =
        r.program
            .sql(photoMode ? QStringLiteral("select absent from prize where "
                                            "name=?")
                           : QStringLiteral("select absent from wz where wz=?"),
                 {first})
            .toString();
    // The absent column holds the time of marking in this text form.
    QVERIFY2(QDateTime::fromString(absentAt, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(),
             qPrintable(absentAt));
    // A second mark is refused rather than counted twice.
    bool refused = false;
    try {
        if (photoMode)
            PhotoWinnerStore(Db()).markAbsent(r.program.path(QStringLiteral("photos/")) + first,
                                              cls);
        else
            CandidateStore(Db()).markAbsent(
                r.program.sql(QStringLiteral("select id from wz where wz=?"), {first})
                    .toLongLong());
    } catch (const DatabaseError&) {
        refused = true;
    }
    QVERIFY(refused);

    // The seat is drawn again, and then everyone left: never the absent one.
    QStringList later;
    for (int i = 0; i < 3; ++i)
        later << drawOne();
    // One still drawn plus three new gives 4, and since the absent one is not free, nothing
    // remains.
    QCOMPARE(r.session.drawnCount(cls), 4);
    QVERIFY(!later.contains(first));
    QVERIFY(!later.contains(second));
    QCOMPARE(QSet<QString>(later.begin(), later.end()).size(), 3);
    QCOMPARE(r.session.freeCandidateCount(), 0);
    // A reset of the class frees the absent one too.
    r.session.resetWinners(cls);
    // A reset of the class frees all five.
    QCOMPARE(r.session.freeCandidateCount(), 5);
}

void TestDrawSession::aWordWinnerTakenOffTheRecord() {
    Rig r;
    r.start(wordIni());
    CandidateStore store(Db());
    // Guest Star gets a row through recordWinners with id 0, while Chen Wei is an existing row
    // marked won.
    store.recordWinners({{0, QStringLiteral("Guest Star")}}, cls);
    r.program.sql(TestSql::MarkWordWon, {cls, QStringLiteral("Chen Wei")});
    const qlonglong rows = r.program.count(QStringLiteral("select count(*) from wz"));
    auto idOf = [&r](const char* name) {
        return r.program.sql(QStringLiteral("select id from wz where wz=?"), {QLatin1String(name)})
            .toLongLong();
    };
    // A real candidate is a candidate again; the row a preset added goes.
    store.removeWinner(idOf("Chen Wei"));
    QCOMPARE(r.program.count(TestSql::CountWordWins, {QStringLiteral("Chen Wei")}), 0);
    QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Chen Wei")}), 1);
    store.removeWinner(idOf("Guest Star"));
    QCOMPARE(r.program.count(TestSql::CountWord, {QStringLiteral("Guest Star")}), 0);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from wz")), rows - 1);
    // Both wins are removed, so nothing is drawn for the class.
    QCOMPARE(r.session.drawnCount(cls), 0);
}

void TestDrawSession::winnerCountSentence_data() {
    QTest::addColumn<bool>("photoMode");
    QTest::newRow("photo mode") << true;
    QTest::newRow("word mode") << false;
}

void TestDrawSession::winnerCountSentence() {
    QFETCH(bool, photoMode);
    Rig r;
    r.start(photoMode ? photoIni(r.program.path(QStringLiteral("photos"))) : wordIni());
    // The count goes into the sentence as it is, with "persons" even for 0 or 1.
    QCOMPARE(r.session.winnerCountSentence(cls),
             QStringLiteral("There are 0 persons who won First Prize"));
    // Rows are counted: the same photo twice counts twice, and so do two rows of one text.
    if (photoMode) {
        for (int i = 0; i < 2; ++i)
            r.program.sql(TestSql::InsertPhotoWinner,
                          {QStringLiteral("/x/a.jpg"), QStringLiteral("a.jpg"), cls});
        r.program.sql(
            TestSql::InsertPhotoWinner,
            {QStringLiteral("/x/b.jpg"), QStringLiteral("b.jpg"), QStringLiteral("Second Prize")});
        // The other mode's winners do not count.
        r.program.sql(TestSql::MarkWordWon, {cls, QStringLiteral("Chen Wei")});
    } else {
        r.program.sql(TestSql::MarkWordWon, {cls, QStringLiteral("Chen Wei")});
        // Word mode counts "first prize" towards First Prize, so the class matches regardless of
        // case there.
        r.program.sql(TestSql::MarkWordWon,
                      {QStringLiteral("first prize"), QStringLiteral("Wang Fang")});
        r.program.sql(TestSql::MarkWordWon,
                      {QStringLiteral("Second Prize"), QStringLiteral("Alice Martin")});
        r.program.sql(TestSql::InsertPhotoWinner,
                      {QStringLiteral("/x/a.jpg"), QStringLiteral("a.jpg"), cls});
    }
    QCOMPARE(r.session.winnerCountSentence(cls),
             QStringLiteral("There are 2 persons who won First Prize"));
    QCOMPARE(r.session.winnerCountSentence(QStringLiteral("Second Prize")),
             QStringLiteral("There are 1 persons who won Second Prize"));
    // A failing count gives no sentence and no message: the window leaves the prompt alone.
    r.program.sql(photoMode ? QStringLiteral("alter table prize rename to prize_gone")
                            : QStringLiteral("alter table wz rename to wz_gone"));
    QVERIFY(r.session.winnerCountSentence(cls).isEmpty());
    QVERIFY(r.errors.isEmpty());
    QVERIFY(r.prompts.isEmpty());
}

void TestDrawSession::drawnAndFreeCounts_data() {
    QTest::addColumn<bool>("photoMode");
    QTest::newRow("photo mode") << true;
    QTest::newRow("word mode") << false;
}

void TestDrawSession::drawnAndFreeCounts() {
    QFETCH(bool, photoMode);
    Rig r;
    const QStringList photos = r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(5));
    r.start(photoMode ? photoIni(r.program.path(QStringLiteral("photos"))) : wordIni());
    // In photo mode the free count is of the five scanned photos. The folder winner lowers it to
    // 4, while the outside winner does not.
    r.program.sql(QStringLiteral("delete from wz"));
    for (const char* w : {"Chen Wei", "Wang Fang", "Alice Martin", "Li Na", "Bob Stone"})
        r.program.sql(TestSql::InsertWord, {QString::fromUtf8(w)});
    QCOMPARE(r.session.drawnCount(cls), 0);
    QCOMPARE(r.session.freeCandidateCount(), 5);

    // Earlier winners: in photo mode one of the folder's photos spelt in another
    // case (the table ignores ASCII case) and one from elsewhere, which frees nothing here.
    if (photoMode) {
        QString other = photos.at(0);
        other.replace(QStringLiteral("Person"), QStringLiteral("PERSON"));
        r.program.sql(TestSql::InsertPhotoWinner, {other, QStringLiteral("a.jpg"), cls});
        r.program.sql(TestSql::InsertPhotoWinner,
                      {QStringLiteral("/elsewhere/x.jpg"), QStringLiteral("x.jpg"), cls});
    } else {
        r.program.sql(TestSql::MarkWordWon, {cls, QStringLiteral("Chen Wei")});
        r.program.sql(TestSql::MarkWordWon,
                      {QStringLiteral("Second Prize"), QStringLiteral("Li Na")});
    }
    // In photo mode, both prize rows count as drawn (2) but only the folder photo leaves the free
    // ones (5 - 1 = 4). In word mode, Li Na's win is in another class, so drawn is 1 while free
    // drops to 5 - 2 = 3.
    QCOMPARE(r.session.drawnCount(cls), photoMode ? 2 : 1);
    QCOMPARE(r.session.freeCandidateCount(), photoMode ? 4 : 3);

    // A whole draw takes one more.
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    r.startOrStop();
    QCOMPARE(r.recorded.size(), 1);
    QCOMPARE(r.session.drawnCount(cls), photoMode ? 3 : 2);
    QCOMPARE(r.session.freeCandidateCount(), photoMode ? 3 : 2);

    // The spy is created here, so it sees only this reset.
    QSignalSpy reset(&r.session, &DrawSession::winnersReset);
    r.session.resetWinners();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(r.session.drawnCount(cls), 0);
    QCOMPARE(r.session.freeCandidateCount(), 5);

    // A failing count is -1, never a message (the view follows a renamed table).
    if (photoMode) {
        r.program.sql(QStringLiteral("alter table prize rename to prize_gone"));
    } else {
        r.program.sql(QStringLiteral("alter table wz rename to wz_gone"));
        // The view wzd would follow the renamed table, so it is dropped too for the count to fail.
        r.program.sql(QStringLiteral("drop view wzd"));
    }
    QCOMPARE(r.session.drawnCount(cls), -1);
    QCOMPARE(r.session.freeCandidateCount(), -1);
    QVERIFY(r.errors.isEmpty());
}

void TestDrawSession::announcedNameIsTheFileNameLessItsExtension_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("a dot inside the name")
        << QStringLiteral("Dr. Who.jpg") << QStringLiteral("Dr. Who");
    // Only the last extension is removed, as QFileInfo::completeBaseName does.
    QTest::newRow("plain") << QStringLiteral("IMG_0012.jpeg") << QStringLiteral("IMG_0012");
    QTest::newRow("two extensions")
        << QStringLiteral("team.2026.jpg") << QStringLiteral("team.2026");
}

void TestDrawSession::announcedNameIsTheFileNameLessItsExtension() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    Rig r;
    r.program.makePhotos(QStringLiteral("photos"), {file});
    r.start(photoIni(r.program.path(QStringLiteral("photos")), true));
    r.session.arm();
    r.startOrStop();
    r.ticks(1);
    r.startOrStop();
    QCOMPARE(r.announced.size(), 1);
    QCOMPARE(last(r.announced, 0), name);
    // announce carries the name first, then the class.
    QCOMPARE(last(r.announced, 1), cls);
    // The record keeps the whole file name.
    QCOMPARE(r.program.sql(QStringLiteral("select name from prize")).toString(), file);
}

void TestDrawSession::nothingLeftInWordMode() {
    Rig r;
    QSignalSpy left(&r.session, &DrawSession::nothingLeft);
    r.start(wordIni());
    r.program.sql(QStringLiteral("delete from wz"));
    for (const QString& w : {QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")})
        r.program.sql(TestSql::InsertWord, {w});
    // Fewer free than asked for is not "nothing left".
    r.session.setWordCount(5);
    r.session.arm();
    r.startOrStop();
    // Three steps of a five-word roll over three words; each step can show all three.
    r.ticks(3);
    QCOMPARE(r.session.lines().size(), 3);
    QVERIFY(left.isEmpty());
    QVERIFY(!r.session.nothingLeftOnShow());
    r.startOrStop();
    r.ticks(1);
    QCOMPARE(r.recorded.size(), 1);

    // Everybody has won: the roll says so once, however many steps it runs.
    for (int roll = 1; roll <= 2; ++roll) {
        r.session.arm();
        QVERIFY(!r.session.nothingLeftOnShow());
        r.startOrStop();
        r.ticks(4);
        QCOMPARE(left.size(), roll);
        QCOMPARE(left.last().at(0).value<DrawMode>(), DrawMode::Word);
        QVERIFY(r.session.nothingLeftOnShow());
        QVERIFY(r.session.lines().isEmpty());
        QVERIFY(r.linesSpy.last().at(0).toStringList().isEmpty());
        QVERIFY(!r.session.linesAreError());
        // A stop with nothing on show records nothing.
        r.startOrStop();
        r.ticks(1);
        QVERIFY(!r.session.isRolling());
        QCOMPARE(r.recorded.size(), 1);
        QCOMPARE(r.program.count(TestSql::CountWordWinnersOfClass, {cls}), 3);
        QVERIFY(r.errors.isEmpty());
    }

    // A candidate freed again is drawn, and the display no longer says nothing is left.
    r.program.sql(QStringLiteral("update wz set prize=null where wz='Bo'"));
    r.session.arm();
    r.startOrStop();
    r.ticks(2);
    QCOMPARE(r.session.lines(), QStringList{QStringLiteral("Bo")});
    QVERIFY(!r.session.nothingLeftOnShow());
    // Still two, because freeing a candidate does not emit the signal.
    QCOMPARE(left.size(), 2);
}

void TestDrawSession::nothingLeftInPhotoMode_data() {
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("won");     // the first `won` photos have won before
    QTest::addColumn<int>("missing"); // the last `missing` photos are deleted after the scan
    QTest::addColumn<bool>("nothingLeft");
    QTest::newRow("empty folder") << 0 << 0 << 0 << true;
    QTest::newRow("every photo has won") << 5 << 5 << 0 << true;
    // With 3 won and 3 deleted out of 6, nothing is free.
    QTest::newRow("won or deleted") << 6 << 3 << 3 << true;
    // A step tries a dozen photos; most of these steps meet only winners first.
    QTest::newRow("one free among many winners") << 60 << 59 << 0 << false;
    // 39 are won and the fortieth is deleted, so nothing is free.
    QTest::newRow("the free one was deleted") << 40 << 39 << 1 << true;
}

void TestDrawSession::nothingLeftInPhotoMode() {
    QFETCH(int, photos);
    QFETCH(int, won);
    QFETCH(int, missing);
    QFETCH(bool, nothingLeft);
    Rig r;
    QSignalSpy left(&r.session, &DrawSession::nothingLeft);
    const QStringList paths = r.program.makePhotos(
        QStringLiteral("photos"), PersonPhotoNames(qMax(photos, 1)), QSize(16, 12));
    if (photos == 0)
        QFile::remove(paths.at(0));
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    QCOMPARE(r.session.photos().size(), photos);
    for (int i = 0; i < won; ++i)
        r.program.sql(TestSql::InsertPhotoWinner,
                      {paths.at(i), QFileInfo(paths.at(i)).fileName(), cls});
    // Deletes the last `missing` files, which the scan before still listed in photos().
    for (int i = photos - missing; i < photos; ++i)
        QVERIFY(QFile::remove(paths.at(i)));

    r.session.arm();
    r.startOrStop();
    // Enough steps for the roll to walk the whole list several times.
    for (int i = 0; i < 3 * photos / 12 + 4; ++i) {
        r.ticks(1);
        QVERIFY(left.size() <= 1);
        if (!nothingLeft)
            QVERIFY2(left.isEmpty(), "said before the roll had looked at every photo");
    }
    QCOMPARE(left.size(), nothingLeft ? 1 : 0);
    QCOMPARE(r.session.nothingLeftOnShow(), nothingLeft);
    if (nothingLeft) {
        QCOMPARE(left.last().at(0).value<DrawMode>(), DrawMode::Photo);
        QVERIFY(r.shown.isEmpty());
        QVERIFY(r.session.currentPhoto().isEmpty());
    } else {
        // The first 59 of 60 are won, so the only free photo is the last path.
        QCOMPARE(r.session.currentPhoto(), paths.at(photos - 1));
    }
    r.startOrStop();
    QCOMPARE(r.recorded.size(), nothingLeft ? 0 : 1);
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")),
             won + (nothingLeft ? 0 : 1));
    QVERIFY(r.errors.isEmpty());
    // The next roll says it again, once.
    r.session.arm();
    r.ticks(photos / 12 + 3);
    QCOMPARE(left.size(), nothingLeft ? 2 : 1);
}

void TestDrawSession::lastPhotoWonIsNotNothingLeftAfterTheStop() {
    Rig r;
    QSignalSpy left(&r.session, &DrawSession::nothingLeft);
    const QStringList paths = r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(1));
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    r.session.arm();
    r.startOrStop();
    r.ticks(2);
    r.startOrStop();
    QCOMPARE(r.recorded.size(), 1);
    // The last photo is on show as the winner: the steps after the stop find no
    // free photo, and that is not news for the display.
    r.ticks(5);
    QVERIFY(left.isEmpty());
    QVERIFY(!r.session.nothingLeftOnShow());
    QCOMPARE(r.session.currentPhoto(), paths.at(0));
    // No step finds a free photo, so the roll never ends and stays in Stopping.
    QCOMPARE(r.session.state(), DrawSession::State::Stopping);
}

// Runs the tests with a non-GUI application object, and the moc include supplies the Q_OBJECT code
// for this file's class.
QTEST_GUILESS_MAIN(TestDrawSession)
#include "tst_drawsession.moc"

void TestDrawSession::decodedAheadButWonOrDeletedIsNeverShown_data() {
    QTest::addColumn<bool>("cameraThumbnails");
    // In one row the photos are used as made and decoded for the roll. In the other they are
    // camera JPEGs, whose thumbnails the roll uses once the cache is cleared.
    QTest::newRow("photos decoded for the roll") << false;
    QTest::newRow("cold, camera thumbnails") << true;
}

void TestDrawSession::decodedAheadButWonOrDeletedIsNeverShown() {
    QFETCH(bool, cameraThumbnails);
    Rig r;
    const QStringList paths = r.program.makePhotos(QStringLiteral("photos"), PersonPhotoNames(12));
    // Rewrites every photo as a 640x480 camera JPEG, with content that differs by index.
    if (cameraThumbnails)
        for (int i = 0; i < paths.size(); ++i)
            QVERIFY(Fixtures::WriteFile(paths.at(i), Fixtures::CameraJpeg(Fixtures::PhotoLike(
                                                         QSize(640, 480), quint32(i)))));
    // With no preview folder, nothing decoded is kept on disk. Once the cache is cleared, the roll
    // has only embedded thumbnails to use.
    r.session.photoCache()->setPreviewFolder(QString());
    r.start(photoIni(r.program.path(QStringLiteral("photos"))));
    if (cameraThumbnails)
        r.session.photoCache()->clear();
    r.session.arm();
    r.session.startOrStop();
    QSet<QString> gone;
    for (int round = 0; round < 4; ++round) {
        // Frames of the next picks are made; some of their photos now win
        // elsewhere or leave the folder before the roll reaches them.
        QVERIFY(r.session.photoCache()->waitForIdle(20000));
        // Round r marks photo 3r won and deletes photo 3r+1 after the upcoming frames were
        // decoded; for example, round 3 takes photos 9 and 10.
        const QString won = paths.at(round * 3);
        const QString deleted = paths.at(round * 3 + 1);
        r.program.sql(TestSql::InsertPhotoWinner, {won, QFileInfo(won).fileName(), cls});
        QVERIFY(QFile::remove(deleted));
        gone << won << deleted;
        const qsizetype from = r.shown.size();
        r.ticks(8);
        for (const QString& p : r.shownFrom(from))
            QVERIFY2(!gone.contains(p), qPrintable(p));
    }
    QVERIFY(!r.shown.isEmpty());
    r.startOrStop();
    const QString winner = r.session.currentPhoto();
    QVERIFY(!gone.contains(winner));
    QVERIFY(QFileInfo(winner).isFile());
    QCOMPARE(r.program.count(TestSql::CountPhotoWins, {winner}), 1);
    // The four rounds inserted four rows and the stop added one, so there are 5.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize where class=?"), {cls}), 5);
    // rollFromThumbnail counts roll frames taken from embedded thumbnails, and only the camera row
    // may have any.
    QCOMPARE(r.session.photoCache()->counters().rollFromThumbnail > 0, cameraThumbnails);
}

void TestDrawSession::theStoppedPhotoIsTheOneOnScreenAndSharpensLater_data() {
    QTest::addColumn<bool>("cameraThumbnails");
    QTest::newRow("photos decoded for the roll") << false;
    // No preview made yet: the roll shows the cameras' EXIF thumbnails.
    QTest::newRow("cold, camera thumbnails") << true;
}

void TestDrawSession::theStoppedPhotoIsTheOneOnScreenAndSharpensLater() {
    QFETCH(bool, cameraThumbnails);
    Rig r;
    // Each photo one flat colour, its thumbnail too: every picture shown tells
    // which photo it came from.
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    const QString folder = r.program.path(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(folder));
    QHash<QString, QColor> colourOf;
    for (qsizetype i = 0; i < colours.size(); ++i) {
        QImage picture(QSize(1600, 1200), QImage::Format_RGB32);
        picture.fill(colours.at(i));
        const QString path = folder + QStringLiteral("/Person %1.jpg").arg(i);
        QVERIFY(Fixtures::WriteFile(
            path, Fixtures::CameraJpeg(picture, cameraThumbnails ? QSize(160, 120) : QSize())));
        colourOf.insert(path, colours.at(i));
    }
    // Reads the centre pixel and accepts it only if no colour is nearer, by summed RGB
    // differences, than the photo's own. A red photo read as (250, 3, 2) is 10 from red and 261
    // from magenta, so it passes.
    const auto pictures = [&](const QString& path, const QImage& image) {
        const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
        const auto distance = [&](const QColor& c) {
            return std::abs(seen.red() - c.red()) + std::abs(seen.green() - c.green()) +
                   std::abs(seen.blue() - c.blue());
        };
        for (const QColor& other : colours)
            if (distance(other) < distance(colourOf.value(path)))
                return false;
        return true;
    };
    r.session.photoCache()->setPreviewFolder(QString());
    r.start(photoIni(folder));
    // Scaled to fit, a 1600x1200 picture keeps its 4:3 shape and becomes exactly 1000x750, the
    // size the sharp frame is awaited at below.
    r.session.setDisplaySize(QSize(1000, 750));
    // Nothing of the warm-up kept: the roll finds no previews.
    if (cameraThumbnails)
        r.session.photoCache()->clear();
    for (int draw = 0; draw < 3; ++draw) {
        r.session.arm();
        r.session.startOrStop();
        r.ticks(4);
        const qsizetype before = r.shown.size();
        QVERIFY(before > 0);
        // Every frame shown while rolling must come from the photo its path names.
        for (qsizetype i = 0; i < before; ++i)
            QVERIFY2(pictures(r.shown.at(i).at(0).toString(), r.shown.at(i).at(1).value<QImage>()),
                     qPrintable(r.shown.at(i).at(0).toString()));
        const QString onScreen = last(r.shown);
        r.startOrStop();
        // What the display shows at the stop is what is recorded, at once.
        QCOMPARE(r.session.currentPhoto(), onScreen);
        QCOMPARE(last(r.shown), onScreen);
        QCOMPARE(r.recorded.last().at(1).toStringList(),
                 QStringList{QFileInfo(onScreen).fileName()});
        QCOMPARE(r.program.count(TestSql::CountPhotoWins, {onScreen}), 1);
        // The sharp picture of that same photo follows from a worker.
        QTRY_VERIFY_WITH_TIMEOUT(r.shown.size() > before &&
                                     r.shown.last().at(1).value<QImage>().size() ==
                                         QSize(1000, 750),
                                 20000);
        QCOMPARE(last(r.shown), onScreen);
        QVERIFY(pictures(onScreen, r.shown.last().at(1).value<QImage>()));
        // Ends the roll before the next draw.
        r.ticks(2);
    }
    // Three draws give three rows.
    QCOMPARE(r.program.count(QStringLiteral("select count(*) from prize")), 3);
    const PhotoCache::Counters counters = r.session.photoCache()->counters();
    // Frames come from embedded thumbnails only in the camera row.
    QCOMPARE(counters.rollFromThumbnail > 0, cameraThumbnails);
}
