// The event file: saved on one program folder, opened on a fresh one, the draw
// goes on there without a repeated winner; a damaged or hostile file is refused
// before anything is replaced.
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/EventFile.h"
#include "core/data/Journal.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/PresetStore.h"
#include "core/data/StandbyCopy.h"
#include "core/draw/DrawSession.h"
#include "core/media/PhotoLoader.h"
#include "core/settings/ProgramSettings.h"
#include "formats/Errors.h"
#include "support/TempProgram.h"
#include "support/TestSql.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <zip.h>

namespace {
// Prize class used by every test here; in the refused-file test it is also the class of the winner
// that must survive.
const QString cls = QStringLiteral("First Prize");

using Entries = QList<std::pair<QString, QByteArray>>;

// Builds a zip at path, truncating any file already there, with each entry stored under its UTF-8
// name. The refused-file test uses it to craft archives with entries, names and sizes of its own
// choosing.
void WriteZip(const QString& path, const Entries& entries) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(zip);
    for (const auto& [name, data] : entries) {
        // libzip keeps the bytes until the close.
        auto* copy = new QByteArray(data);
        // The buffer source is given a free flag of 0, so libzip never frees these bytes; the heap
        // copy stays valid past this iteration until zip_close reads it.
        zip_source_t* source =
            zip_source_buffer(zip, copy->constData(), zip_uint64_t(copy->size()), 0);
        QVERIFY(source);
        QVERIFY(zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
        // Each copy is deleted only when the application object is destroyed, which is after every
        // zip_close of the run.
        QObject::connect(qApp, &QObject::destroyed, [copy] { delete copy; });
    }
    QVERIFY(zip_close(zip) == 0);
}

// The whole file, or an empty array when it cannot be opened, so a missing settings file and an
// empty one compare equal in EventState.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One draw of `words` in the session, the way the keys run it.
void Draw(DrawSession& session) {
    // One call records one draw: arm, start the roll, take a step while rolling, stop, wait until
    // the stop is saved, then step once more. Two calls with a word count of 4 give the eight
    // winners checked in the first test.
    session.arm();
    session.startOrStop();
    // The real roll timer never slips a step in; the test steps.
    session.rollTimer()->setInterval(10 * 60 * 1000);
    // A photo step shows only frames already made: let the workers make them.
    QVERIFY(session.photoCache()->waitForIdle(20000));
    session.step();
    session.startOrStop();
    // The stop is recorded on a thread of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!session.isSaving(), 20000);
    session.step();
}

// Each won word row as "id:word:prize", in id order; the id keeps equal words on different rows
// apart, and the word is field 1 when a test splits on ':'.
QStringList WordWinners() {
    QStringList out;
    QSqlQuery q(Db());
    q.exec(QStringLiteral("select id || ':' || wz || ':' || prize from wz where prize is not null "
                          "order by id"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Names of the photo winner rows, sorted by name so lists compare equal whatever order the draws
// ran in.
QStringList PhotoWinnerNames() {
    QStringList out;
    QSqlQuery q(Db());
    q.exec(QStringLiteral("select name from prize order by name"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// What a refused open must leave as it was: the rows, the settings file, and
// no backup or photo folder made.
struct EventState {
    // of() fills these before and after a refused open; the defaulted == compares all five fields.
    QStringList winners;
    qlonglong candidates = 0;
    QByteArray settings;
    // Entry names of the program and current folders, hidden ones included, so a backup file or
    // photo folder made by a failed open shows up as a difference.
    QStringList programFiles;
    QStringList currentFiles;

    static EventState of(const TempProgram& program) {
        EventState s;
        s.winners = WordWinners();
        s.candidates = program.count(QStringLiteral("select count(*) from wz"));
        s.settings = ReadFile(ProgramSettings::defaultPath());
        s.programFiles = QDir(program.programDir())
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        s.currentFiles = QDir(program.currentDir())
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return s;
    }
    bool operator==(const EventState&) const = default;
};
} // namespace

class TestEventFile : public QObject {
    Q_OBJECT
private slots:
    void wordEventContinuesOnAFreshProgramFolder();
    void photoEventCarriesItsPhotos();
    void refusedFilesReplaceNothing_data();
    void refusedFilesReplaceNothing();
};

// Saves after two draws on one program folder, opens the file on a second folder that has its own
// winner and settings, then checks rows, presets, settings, the backup, and that the draw
// continues.
void TestEventFile::wordEventContinuesOnAFreshProgramFolder() {
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("gala.kalvoro"));
    QStringList before;
    {
        // The first program exists only in this block, so its folder and database are gone before
        // the second one opens the file.
        TempProgram first;
        // Mode=1 reads back as DrawMode::Word below; the sound path lies outside any program
        // folder, so the open's rewriting of it can be seen.
        first.writeIni({QStringLiteral("[prize]"), QStringLiteral("caption=Gala One"),
                        QStringLiteral("Mode=1"), QStringLiteral("bgs1=3"),
                        QStringLiteral("BackGroundSound1=/elsewhere/sound/loop.mp3")});
        first.openDatabase();
        first.sql(TestSql::InsertWordPreset, {QStringLiteral("Guest Star"), cls});
        first.sql(TestSql::InsertWordPreset, {QStringLiteral("Vera Novak"), cls});
        DrawSession session;
        session.configure(ProgramSettings::read());
        session.setPrizeClass(cls);
        session.setWordCount(4);
        Draw(session);
        session.setPrizeClass(QStringLiteral("Second Prize"));
        Draw(session);
        before = WordWinners();
        QCOMPARE(before.size(), 8);
        // The last argument is false here, and the open below reports no photos and an empty photo
        // folder.
        EventFile::Save(file, Database::instance()->filePath(), ProgramSettings::defaultPath(),
                        false);
    }
    QVERIFY(QFileInfo(file).isFile());

    TempProgram second;
    second.writeIni({QStringLiteral("[prize]"), QStringLiteral("caption=Standby laptop"),
                     QStringLiteral("Mode=0")});
    second.openDatabase();
    // The second folder's own winner: the open replaces it, and opening the backup brings it back.
    second.sql(TestSql::MarkWordWon, {QStringLiteral("Other"), QStringLiteral("Chen Wei")});
    const EventFile::Opened opened = EventFile::Open(file, Db(), ProgramSettings::defaultPath());
    // The eight won rows of the saved event, four words in each of two classes.
    QCOMPARE(opened.winners, 8);
    QCOMPARE(opened.photos, 0);
    QVERIFY(opened.photoFolder.isEmpty());
    // Winners keep their ids, words and classes across the move.
    QCOMPARE(WordWinners(), before);
    QCOMPARE(PresetStore(Db()).wordPresetsOfClass(cls),
             (QStringList{QStringLiteral("Guest Star"), QStringLiteral("Vera Novak")}));
    const ProgramSettings settings = ProgramSettings::read();
    QCOMPARE(settings.caption(), QStringLiteral("Gala One"));
    QCOMPARE(settings.drawMode(), DrawMode::Word);
    // The catalogue music is this program folder's own file.
    QVERIFY2(settings.rollSoundFile().startsWith(second.programDir()),
             qPrintable(settings.rollSoundFile()));
    // The event replaced is kept beside the database, and can itself be opened.
    QVERIFY(QFileInfo(opened.backupFile).isFile());
    QCOMPARE(QFileInfo(opened.backupFile).absolutePath(),
             QFileInfo(Database::instance()->filePath()).absolutePath());

    // The draw goes on: nobody of before wins again, nobody twice.
    DrawSession session;
    session.configure(settings);
    session.setPrizeClass(QStringLiteral("Third Prize"));
    // Ten words a draw for six draws; the checks below expect the free candidates to run out, so
    // countFree ends at zero.
    session.setWordCount(10);
    for (int i = 0; i < 6; ++i)
        Draw(session);
    const QStringList after = WordWinners();
    // The listed rows and the store's own count of winners must agree.
    QCOMPARE(after.size(), int(CandidateStore(Db()).countWinners()));
    for (const QString& w : before)
        QVERIFY(after.contains(w));
    QSet<QString> people;
    for (const QString& w : after)
        people.insert(w.section(QLatin1Char(':'), 1, 1).toLower());
    QCOMPARE(people.size(), after.size());
    QCOMPARE(CandidateStore(Db()).countFree(), 0);

    // Opening the backup brings the standby laptop's own event back.
    EventFile::Open(opened.backupFile, Db(), ProgramSettings::defaultPath());
    QCOMPARE(ProgramSettings::read().caption(), QStringLiteral("Standby laptop"));
    // Mode=0 in the standby settings reads back as DrawMode::Photo.
    QCOMPARE(ProgramSettings::read().drawMode(), DrawMode::Photo);
    QCOMPARE(second.count(TestSql::CountWordWinnersOfClass, {QStringLiteral("Other")}), 1);
}

// Saves a photo event with its photos after two draws and one deletion, opens it on a fresh
// folder, and checks the photos, paths, the undo of the deletion and that drawing continues until
// every photo has won.
void TestEventFile::photoEventCarriesItsPhotos() {
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("photos.kalvoro"));
    QStringList before;
    {
        TempProgram first;
        // Six photo files in "people"; PhotoPath points the first program at that folder.
        first.makePhotos(QStringLiteral("people"), PersonPhotoNames(6));
        first.writeIni({QStringLiteral("[prize]"), QStringLiteral("Mode=0"),
                        QStringLiteral("PhotoPath=") + first.path(QStringLiteral("people"))});
        first.openDatabase();
        // Person 05 is a preset of the class, so it must be one of the two winners.
        first.sql(TestSql::InsertPhotoPreset,
                  {first.path(QStringLiteral("people/Person 05.jpg")), cls});
        DrawSession session;
        session.configure(ProgramSettings::read());
        session.rescanPhotos();
        session.setPrizeClass(cls);
        Draw(session);
        Draw(session);
        before = PhotoWinnerNames();
        QCOMPARE(before.size(), 2);
        QVERIFY(before.contains(QStringLiteral("Person 05.jpg")));
        // One winner deleted before the move; the journal keeps the row to undo it.
        const QString other = before.at(before.at(0) == QStringLiteral("Person 05.jpg") ? 1 : 0);
        PhotoWinnerStore(Db()).remove(first.path(QStringLiteral("people/") + other), cls);
        QCOMPARE(PhotoWinnerNames(), QStringList{QStringLiteral("Person 05.jpg")});
        // The last argument is true here; the second open reports all six photos.
        EventFile::Save(file, Database::instance()->filePath(), ProgramSettings::defaultPath(),
                        true);
    }

    TempProgram second;
    // No settings are written for the second folder; they come from the file.
    second.openDatabase();
    const EventFile::Opened opened = EventFile::Open(file, Db(), ProgramSettings::defaultPath());
    QCOMPARE(opened.photos, 6);
    // The photos are unpacked below the second program folder, and the settings point at that
    // copy.
    QVERIFY2(opened.photoFolder.startsWith(second.programDir()), qPrintable(opened.photoFolder));
    const ProgramSettings settings = ProgramSettings::read();
    QCOMPARE(settings.photoFolder(), opened.photoFolder);
    QCOMPARE(DrawSession::listPhotoFiles(opened.photoFolder).size(), 6);
    // The deletion is undone there: the row comes back with the photo's new path.
    QCOMPARE(PhotoWinnerNames(), QStringList{QStringLiteral("Person 05.jpg")});
    Journal journal(Db());
    // The last undoable entry is the deletion made before saving; undoing it puts back one row.
    QCOMPARE(journal.undo(journal.lastUndoable()->id), 1);
    // The winners and the preset are known by their new paths.
    QCOMPARE(PhotoWinnerNames(), before);
    for (const QString& path : PhotoWinnerStore(Db()).wonFiles())
        QVERIFY2(path.startsWith(opened.photoFolder) && QFileInfo(path).isFile(), qPrintable(path));
    QCOMPARE(PresetStore(Db()).photoPresetsOfClass(cls),
             QStringList{opened.photoFolder + QStringLiteral("Person 05.jpg")});

    DrawSession session;
    session.configure(settings);
    session.rescanPhotos();
    session.setPrizeClass(QStringLiteral("Second Prize"));
    // Two earlier winners plus four draws of Second make six, one per photo: a photo won in one
    // class is not drawn again in another.
    for (int i = 0; i < 4; ++i)
        Draw(session);
    const QStringList after = PhotoWinnerNames();
    QCOMPARE(after.size(), 6);
    QCOMPARE(QSet<QString>(after.begin(), after.end()).size(), 6);
    // Nobody is left for a seventh.
    Draw(session);
    QCOMPARE(PhotoWinnerNames().size(), 6);
}

// kind selects the damage built in the test; an empty reason means only the common "Nothing was
// replaced" text is checked.
void TestEventFile::refusedFilesReplaceNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a zip") << QStringLiteral("garbage") << QString();
    QTest::newRow("no database") << QStringLiteral("no database")
                                 << QStringLiteral("does not hold db.sqlite");
    QTest::newRow("an event without settings is fine, a bad one is not")
        << QStringLiteral("no settings, not a database") << QString();
    QTest::newRow("a name that climbs out")
        << QStringLiteral("climbs") << QStringLiteral("outside its own folder");
    QTest::newRow("an absolute name")
        << QStringLiteral("absolute") << QStringLiteral("outside its own folder");
    QTest::newRow("a database that is not one") << QStringLiteral("not a database") << QString();
    QTest::newRow("a truncated database") << QStringLiteral("truncated") << QString();
    QTest::newRow("a newer schema") << QStringLiteral("newer") << QStringLiteral("newer Kalvoro");
    QTest::newRow("a photo too large")
        << QStringLiteral("large photo") << QStringLiteral("photos are too large");
}

// Builds one damaged event file per row, opens it over a program with its own settings and winner,
// and requires a refusal that leaves rows, settings and folders exactly as they were.
void TestEventFile::refusedFilesReplaceNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempProgram program;
    program.writeIni(
        {QStringLiteral("[prize]"), QStringLiteral("caption=Here"), QStringLiteral("Mode=1")});
    program.openDatabase();
    // A winner a replacing open would drop; it is counted again at the end.
    program.sql(TestSql::MarkWordWon, {cls, QStringLiteral("Chen Wei")});
    QTemporaryDir out;

    // A sound database of this program to build the files from, with many pages.
    const QString good = out.filePath(QStringLiteral("good.sqlite"));
    // Two hundred rows of 1000 bytes put well over 200,000 bytes into the snapshot, so cutting it
    // in half removes pages of data while the header at the start stays.
    program.sql(QStringLiteral("create table filler(x)"));
    program.sql(QStringLiteral("begin"));
    for (int i = 0; i < 200; ++i)
        program.sql(QStringLiteral("insert into filler values(?)"), {QByteArray(1000, 'x')});
    program.sql(QStringLiteral("commit"));
    SnapshotDatabase(Database::instance()->filePath(), good);
    // The filler leaves only the live database; the snapshot keeps it, and the state is captured
    // after this drop.
    program.sql(QStringLiteral("drop table filler"));
    QByteArray db = ReadFile(good);
    const QByteArray ini = "[prize]\ncaption=Intruder\nMode=1\n";
    // The default archive: a sound database and settings whose caption "Intruder" must never reach
    // the settings file.
    Entries entries{{QStringLiteral("db.sqlite"), db}, {QStringLiteral("prize.ini"), ini}};
    if (kind == QStringLiteral("no database")) {
        entries.removeFirst();
    } else if (kind == QStringLiteral("climbs")) {
        // Two ".." steps after "photos/" lead above the folder the entry would be unpacked into.
        entries.append({QStringLiteral("photos/../../evil.jpg"), QByteArray("x")});
    } else if (kind == QStringLiteral("absolute")) {
        entries.append({QStringLiteral("/tmp/evil.jpg"), QByteArray("x")});
    } else if (kind == QStringLiteral("no settings, not a database")) {
        // The settings go and the database is garbage; the row says a missing settings file alone
        // is accepted, so the refusal here comes from the database.
        entries.removeLast();
        entries[0].second = QByteArray(8192, 'k');
    } else if (kind == QStringLiteral("not a database")) {
        entries[0].second = QByteArray(8192, 'k');
    } else if (kind == QStringLiteral("truncated")) {
        entries[0].second = db.left(db.size() / 2);
    } else if (kind == QStringLiteral("newer")) {
        // A unique connection name keeps this edit apart from the program's own connection.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase edit = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            edit.setDatabaseName(good);
            QVERIFY(edit.open());
            QSqlQuery q(edit);
            // A user_version of 99, above any the program opens; the refusal must name a newer
            // version.
            QVERIFY(q.exec(QStringLiteral("pragma user_version=99")));
        }
        // The block has already destroyed the query and the connection handle; Qt warns when a
        // connection still in use is removed.
        QSqlDatabase::removeDatabase(name);
        entries[0].second = ReadFile(good);
    } else if (kind == QStringLiteral("large photo")) {
        // One byte over MaxPhotoBytes, all zeros.
        entries.append({QStringLiteral("photos/big.jpg"),
                        QByteArray(int(EventFile::MaxPhotoBytes + 1), '\0')});
    }
    const QString file = out.filePath(QStringLiteral("bad.kalvoro"));
    if (kind == QStringLiteral("garbage")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes with no zip structure at all.
        f.write(QByteArray(4096, 'z'));
    } else {
        WriteZip(file, entries);
    }

    // Taken after the file is built and before Open, then compared with the state after it.
    const EventState state = EventState::of(program);
    QString message;
    // Open must throw: if it returns, message stays empty and the check below fails.
    try {
        EventFile::Open(file, Db(), ProgramSettings::defaultPath());
    } catch (const KalvoroError& e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("Nothing was replaced")), qPrintable(message));
    if (!reason.isEmpty())
        QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(state == EventState::of(program));
    QCOMPARE(ProgramSettings::read().caption(), QStringLiteral("Here"));
    QCOMPARE(program.count(TestSql::CountWordWins, {QStringLiteral("Chen Wei")}), 1);
    // Neither the climbing nor the absolute name may have produced a file beside the bad event
    // file.
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("evil.jpg"))));
}

QTEST_MAIN(TestEventFile)
#include "tst_eventfile.moc"
