// The journal of the event: every change writes its entry in its own
// transaction (a change that fails leaves no entry, an entry that cannot be
// written leaves no change), a reset or deletion is undone exactly, an undo
// that would make a second winner is refused, and an older database gains the
// journal on opening.
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/Journal.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/PresetStore.h"
#include "core/draw/StopRecorder.h"
#include "formats/Errors.h"
#include "support/DatabaseFaults.h"
#include "support/TempProgram.h"
#include "support/TestSql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

// Checks that each store change writes one journal entry in the same transaction, that undo of a
// reset or deletion restores rows exactly and is refused on conflict, and that a version 3
// database is migrated.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void everyChangeIsJournaled();
    void changeAndEntryStandOrFallTogether_data();
    void changeAndEntryStandOrFallTogether();
    void undoPutsBackExactly_data();
    void undoPutsBackExactly();
    void undoThatWouldConflictIsRefused_data();
    void undoThatWouldConflictIsRefused();
    void version3DatabaseGainsTheJournal();
};

namespace {
// Class names shared by the helpers and tests; photoEvent takes their addresses, so they must live
// for the whole run.
const QString First = QStringLiteral("First Prize");
const QString Second = QStringLiteral("Second Prize");

// Every row of a table, in a fixed order, as text: what "unchanged" is compared by.
QStringList tableRows(const QString& statement) {
    QSqlQuery q(Db());
    // A bad statement ends the whole test run with qFatal, not just the current test function.
    if (!q.exec(statement))
        qFatal("%s", qPrintable(statement));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList wordRows() {
    // Columns id|wz|prize|from_preset|absent; undoPutsBackExactly builds Gus's expected row in
    // this order.
    return tableRows(QStringLiteral("select id,wz,prize,from_preset,absent from wz order by id"));
}

QStringList photoRows() {
    // Ordered by filename, then class, so one photo won in two classes gives two stable rows.
    return tableRows(
        QStringLiteral("select filename,name,class,rq,absent from prize order by filename,class"));
}

QStringList everything() {
    // All four tables a change can touch, one list; zb and zb1 in rowid order, as they have no
    // other key here.
    return wordRows() + photoRows() +
           tableRows(QStringLiteral("select wz,prize from zb1 order by rowid")) +
           tableRows(QStringLiteral("select filename,class from zb order by rowid"));
}

qlonglong journalRows(const TempProgram& program) {
    return program.count(QStringLiteral("select count(*) from journal"));
}

JournalEntry newest() {
    // The test treats the first of entries() as the latest, so entries come newest first; an empty
    // journal gives a default entry.
    const QList<JournalEntry> entries = Journal(Db()).entries();
    return entries.isEmpty() ? JournalEntry() : entries.first();
}

qint64 idOf(const QString& word) {
    QSqlQuery q(Db());
    // The lowest id of the word; qFatal when no row holds it.
    q.prepare(QStringLiteral("select id from wz where wz=? order by id"));
    q.addBindValue(word);
    if (!q.exec() || !q.next())
        qFatal("no row of %s", qPrintable(word));
    return q.value(0).toLongLong();
}

// A word event: eight candidates, three winners of First (one of them absent,
// one a preset's own row that the list never had) and two of Second.
void wordEvent(TempProgram& program) {
    // Clears the rows the database starts with, so the counts and ids below come from these eight
    // alone.
    program.sql(QStringLiteral("delete from wz"));
    for (const char* w : {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "张伟"})
        program.sql(TestSql::InsertWord, {QString::fromUtf8(w)});
    CandidateStore store(Db());
    // Guest Star is given id 0; with Ann and 张伥 it makes the three winners of First.
    store.recordWinners({{idOf(QStringLiteral("Ann")), QStringLiteral("Ann")},
                         {idOf(QStringLiteral("张伟")), QStringLiteral("张伟")},
                         {0, QStringLiteral("Guest Star")}},
                        First);
    // Ann becomes the absent winner of First.
    store.markAbsent(idOf(QStringLiteral("Ann")));
    store.recordWinners({{idOf(QStringLiteral("Bob")), QStringLiteral("Bob")},
                         {idOf(QStringLiteral("Cy")), QStringLiteral("Cy")}},
                        Second);
}

// A photo event: three winners of First (one absent, with their own times)
// and one of Second.
void photoEvent(TempProgram& program) {
    for (const auto& [file, cls, rq] :
         {std::tuple{"/staff/Ann.jpg", &First, "2026-12-12 20:01:00"},
          std::tuple{"/staff/Bob.jpg", &First, "2026-12-12 20:02:00"},
          std::tuple{"/staff/李娜.jpg", &First, "2026-12-12 20:03:00"},
          std::tuple{"/staff/Dee.jpg", &Second, "2026-12-12 20:04:00"}}) {
        // Inserted with raw SQL, so the setup writes no journal entry.
        const QString path = QString::fromUtf8(file);
        program.sql(QStringLiteral("insert into prize(filename,name,class,rq) values(?,?,?,?)"),
                    {path, path.mid(7), *cls, QString::fromUtf8(rq)});
    }
    // Bob becomes the absent winner of First, through the store, which journals the mark.
    PhotoWinnerStore(Db()).markAbsent(QStringLiteral("/staff/Bob.jpg"), First);
}

// Records a word stop against the open database file with a one-second timeout; success or failure
// comes back in recorded and error.
StopOutcome drawWords(const QList<WordCandidate>& lines, const QString& prizeClass) {
    StopRequest request;
    request.databaseFile = Database::instance()->filePath();
    request.timeoutMs = 1000;
    request.mode = DrawMode::Word;
    request.prizeClass = prizeClass;
    request.lines = lines;
    return RecordStop(request);
}

StopOutcome drawPhoto(const QString& photo, const QString& prizeClass) {
    StopRequest request;
    request.databaseFile = Database::instance()->filePath();
    request.timeoutMs = 1000;
    request.mode = DrawMode::Photo;
    request.prizeClass = prizeClass;
    request.photo = photo;
    request.displaySize = QSize(320, 240);
    return RecordStop(request);
}
} // namespace

// The cases run in order on one database, each building on the rows the earlier ones left, and
// each must add exactly one entry with the expected kind, class, time format and description.
void TestJournal::everyChangeIsJournaled() {
    TempProgram program;
    program.openDatabase();
    const QStringList photos = program.makePhotos(
        QStringLiteral("staff"), {QStringLiteral("Ann Lee.jpg"), QStringLiteral("陈静.jpg")});
    program.sql(QStringLiteral("delete from wz"));
    CandidateStore words(Db());
    PresetStore presets(Db());
    struct Case {
        const char* what;
        std::function<void()> change;
        QString kind;
        QString prizeClass;
        QStringList described;
    };
    const QList<Case> cases{
        {"load",
         [&] {
             // Five lines: one blank, and "ann " repeating "Ann" apart from case and the space, so
             // the entry reports 4 loaded, 1 blank and 1 duplicate kept.
             const QStringList entries{QStringLiteral("Ann"), QString(), QStringLiteral("Bob"),
                                       QStringLiteral("ann "), QStringLiteral("王芳")};
             CandidateListFeed feed(entries);
             words.insert(feed, {}, {}, {false, QStringLiteral("staff.txt")});
         },
         Journal::Load,
         {},
         {QStringLiteral("4"), QStringLiteral("staff.txt"), QStringLiteral("1 blank"),
          QStringLiteral("1 duplicates kept")}},
        {"generate",
         [&] {
             const QStringList entries{QStringLiteral("No.1"), QStringLiteral("No.2")};
             CandidateListFeed feed(entries);
             // true marks the list as generated, with the range text as its source label.
             words.insert(feed, {}, {}, {true, QStringLiteral("No.1 \u2013 No.2")});
         },
         Journal::Generate,
         {},
         {QStringLiteral("2"), QStringLiteral("No.1 \u2013 No.2")}},
        {"word preset added",
         [&] { presets.addWordPreset(QStringLiteral("Boss"), First); },
         Journal::PresetAdded,
         First,
         {QStringLiteral("Boss")}},
        {"word draw with its preset",
         [&] {
             // Boss is a preset of First when 王芳 and Bob are drawn; the entry names Boss and Bob.
             const StopOutcome outcome =
                 drawWords({{idOf(QStringLiteral("王芳")), QStringLiteral("王芳")},
                            {idOf(QStringLiteral("Bob")), QStringLiteral("Bob")}},
                           First);
             QVERIFY2(outcome.recorded, qPrintable(outcome.error));
         },
         Journal::Draw,
         First,
         {QStringLiteral("Boss"), QStringLiteral("Bob")}},
        {"word absent",
         [&] { words.markAbsent(idOf(QStringLiteral("Bob"))); },
         Journal::Absent,
         First,
         {QStringLiteral("Bob")}},
        {"word deletion",
         [&] { words.removeWinner(idOf(QStringLiteral("Bob"))); },
         Journal::Delete,
         First,
         {QStringLiteral("Bob")}},
        {"word reset",
         [&] { words.resetWinners(First); },
         Journal::Reset,
         First,
         {QStringLiteral("1 winner"), QStringLiteral("Boss")}},
        {"photo preset added",
         [&] { presets.addPhotoPreset(photos.at(1), Second); },
         Journal::PresetAdded,
         Second,
         {QStringLiteral("陈静.jpg")}},
        {"photo preset removed",
         [&] {
             // The zb row with the highest rowid is the preset added by the case before.
             presets.removePhotoPreset(
                 program.sql(QStringLiteral("select max(rowid) from zb")).toLongLong());
         },
         Journal::PresetRemoved,
         Second,
         {QStringLiteral("陈静.jpg")}},
        {"photo draw",
         [&] {
             const StopOutcome outcome = drawPhoto(photos.at(0), Second);
             QVERIFY2(outcome.recorded, qPrintable(outcome.error));
         },
         Journal::Draw,
         Second,
         {QStringLiteral("Ann Lee.jpg")}},
        {"photo absent",
         [&] { PhotoWinnerStore(Db()).markAbsent(photos.at(0), Second); },
         Journal::Absent,
         Second,
         {QStringLiteral("Ann Lee.jpg")}},
        {"photo deletion",
         [&] { PhotoWinnerStore(Db()).remove(photos.at(0), Second); },
         Journal::Delete,
         Second,
         {QStringLiteral("Ann Lee.jpg")}},
        {"candidates emptied",
         [&] { words.deleteAll(); },
         Journal::EmptyList,
         {},
         {QStringLiteral("6 candidates deleted, 0 of them")}},
    };
    qlonglong entries = journalRows(program);
    QCOMPARE(entries, 0);
    for (const Case& c : cases) {
        c.change();
        // One more row per change, never zero or two.
        QCOMPARE(journalRows(program), ++entries);
        const JournalEntry e = newest();
        QVERIFY2(e.kind == c.kind, c.what);
        QVERIFY2(e.prizeClass == c.prizeClass, c.what);
        QVERIFY2(QDateTime::fromString(e.at, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(),
                 c.what);
        for (const QString& text : c.described)
            QVERIFY2(e.description.contains(text), qPrintable(QStringLiteral("%1: %2").arg(
                                                       QLatin1String(c.what), e.description)));
    }
    // The preset's place in the draw is kept for the record, not in the description.
    const QList<JournalEntry> all = Journal(Db()).entries();
    // The first Draw entry of First, the word draw made with the Boss preset.
    const auto draw = std::find_if(all.cbegin(), all.cend(), [](const JournalEntry& e) {
        return e.kind == Journal::Draw && e.prizeClass == First;
    });
    QVERIFY(draw != all.cend());
    // The preset's names are kept as a JSON array in detail.
    QVERIFY2(draw->detail.contains(QStringLiteral("\"presets\":[\"Boss\"]")),
             qPrintable(draw->detail));
}

void TestJournal::changeAndEntryStandOrFallTogether_data() {
    // Ten changes, each in two rows, twenty rows in all.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("journalFails");
    // Each change once with its entry refused, once with the change itself refused.
    for (const char* change :
         {"word draw", "word absent", "word deletion", "word reset", "photo draw", "photo absent",
          "photo deletion", "photo reset", "load", "preset added"}) {
        QTest::addRow("%s, journal refused", change) << QString::fromLatin1(change) << true;
        QTest::addRow("%s, change refused", change) << QString::fromLatin1(change) << false;
    }
}

// Either the journal insert or the change's own write is made to fail; in both cases neither the
// tables nor the journal may show any trace.
void TestJournal::changeAndEntryStandOrFallTogether() {
    QFETCH(QString, change);
    QFETCH(bool, journalFails);
    TempProgram program;
    program.openDatabase();
    const QString photo =
        program.makePhotos(QStringLiteral("staff"), {QStringLiteral("Eve.jpg")}).at(0);
    wordEvent(program);
    photoEvent(program);
    const QStringList before = everything();
    const qlonglong entries = journalRows(program);
    if (journalFails) {
        // The trigger aborts every journal insert, so the change's own writes must roll back with
        // it.
        program.sql(QStringLiteral("create trigger refuse_journal before insert on journal "
                                   "begin select raise(abort, 'journal refused'); end"));
    } else {
        // Triggers abort inserts, updates and deletes on wz, prize and zb1, so the change fails
        // before its entry can stand.
        for (const char* table : {"wz", "prize", "zb1"})
            for (const char* what : {"insert", "update", "delete"})
                program.sql(QStringLiteral("create trigger refuse_%1_%2 before %2 on %1 begin "
                                           "select raise(abort, 'change refused'); end")
                                .arg(QLatin1String(table), QLatin1String(what)));
    }
    bool failed = false;
    try {
        if (change == QStringLiteral("word draw")) {
            // The draw helpers report failure through recorded instead of throwing.
            failed =
                !drawWords({{idOf(QStringLiteral("Dee")), QStringLiteral("Dee")}}, Second).recorded;
        } else if (change == QStringLiteral("word absent")) {
            CandidateStore(Db()).markAbsent(idOf(QStringLiteral("Bob")));
        } else if (change == QStringLiteral("word deletion")) {
            CandidateStore(Db()).removeWinner(idOf(QStringLiteral("Bob")));
        } else if (change == QStringLiteral("word reset")) {
            CandidateStore(Db()).resetWinners(First);
        } else if (change == QStringLiteral("photo draw")) {
            failed = !drawPhoto(photo, Second).recorded;
        } else if (change == QStringLiteral("photo absent")) {
            PhotoWinnerStore(Db()).markAbsent(QStringLiteral("/staff/Ann.jpg"), First);
        } else if (change == QStringLiteral("photo deletion")) {
            PhotoWinnerStore(Db()).remove(QStringLiteral("/staff/Ann.jpg"), First);
        } else if (change == QStringLiteral("photo reset")) {
            // nullopt deletes the winners of every class.
            PhotoWinnerStore(Db()).deleteWinners(std::nullopt);
        } else if (change == QStringLiteral("load")) {
            const QStringList entries{QStringLiteral("Hal"), QStringLiteral("Ivy")};
            CandidateListFeed feed(entries);
            CandidateStore(Db()).insert(feed, {}, {}, {false, QStringLiteral("more.txt")});
        } else if (change == QStringLiteral("preset added")) {
            PresetStore(Db()).addWordPreset(QStringLiteral("Boss"), First);
        }
    } catch (const DatabaseError& e) {
        failed = true;
        QVERIFY2(e.message().contains(journalFails ? QStringLiteral("journal refused")
                                                   : QStringLiteral("change refused")),
                 qPrintable(e.message()));
    }
    // Each row must fail one way or the other; a change that went through fails here.
    QVERIFY(failed);
    QCOMPARE(everything(), before);
    QCOMPARE(journalRows(program), entries);
}

void TestJournal::undoPutsBackExactly_data() {
    QTest::addColumn<bool>("photo");
    QTest::addColumn<QString>("change");
    for (bool photo : {false, true})
        for (const char* change : {"reset of one class", "reset of every class", "deletion"})
            QTest::addRow("%s, %s", photo ? "photo" : "word", change)
                << photo << QString::fromLatin1(change);
}

// Makes a reset or deletion, draws another class after it, undoes the change, and requires every
// row as before apart from that later draw, with the undo journaled and a second undo refused.
void TestJournal::undoPutsBackExactly() {
    QFETCH(bool, photo);
    QFETCH(QString, change);
    TempProgram program;
    program.openDatabase();
    if (photo)
        photoEvent(program);
    else
        wordEvent(program);
    const QStringList before = photo ? photoRows() : wordRows();
    qlonglong taken = 0;
    if (change == QStringLiteral("deletion")) {
        // The absent winner: the mark comes back with the row.
        if (photo)
            PhotoWinnerStore(Db()).remove(QStringLiteral("/staff/Bob.jpg"), First);
        else
            CandidateStore(Db()).removeWinner(idOf(QStringLiteral("Ann")));
        taken = 1;
    } else {
        const std::optional<QString> scope =
            change == QStringLiteral("reset of one class") ? std::optional(First) : std::nullopt;
        taken = photo ? PhotoWinnerStore(Db()).deleteWinners(scope)
                      : CandidateStore(Db()).resetWinners(scope);
        // A reset of First takes its three winners; of every class it takes 4 photo winners or 5
        // word winners (three of First, two of Second).
        QCOMPARE(taken, scope ? 3 : 4 + (photo ? 0 : 1));
    }
    QVERIFY(photo ? photoRows() != before : wordRows() != before);
    // A draw of another class afterwards stays as it is.
    if (photo)
        program.sql(TestSql::InsertPhotoWinner,
                    {QStringLiteral("/staff/Zoe.jpg"), QStringLiteral("Zoe.jpg"), Second});
    else
        CandidateStore(Db()).recordWinners({{idOf(QStringLiteral("Gus")), QStringLiteral("Gus")}},
                                           Second);

    Journal journal(Db());
    const auto last = journal.lastUndoable();
    QVERIFY(last);
    QCOMPARE(last->kind, change == QStringLiteral("deletion") ? Journal::Delete : Journal::Reset);
    // The entry names as many winners as the change took.
    QCOMPARE(Journal::namesIn(*last).size(), taken);
    // undo returns the number of rows put back.
    QCOMPARE(journal.undo(last->id), taken);

    QStringList expected = before;
    if (photo)
        expected << QStringLiteral("/staff/Zoe.jpg|Zoe.jpg|Second Prize|") +
                        program.sql(QStringLiteral("select rq from prize where name='Zoe.jpg'"))
                            .toString() +
                        QStringLiteral("|<null>");
    // Both lists sorted, so Zoe's appended row compares regardless of position.
    if (photo)
        expected.sort();
    QStringList after = photo ? photoRows() : wordRows();
    if (photo)
        after.sort();
    if (!photo) {
        // Gus stays a winner of Second, everyone else is as before.
        const qint64 gus = idOf(QStringLiteral("Gus"));
        // Gus had no prize in the saved rows; his row now shows Second Prize with no preset flag
        // and no absent mark.
        for (QString& row : expected)
            if (row.startsWith(QString::number(gus) + QLatin1Char('|')))
                row = QStringLiteral("%1|Gus|Second Prize|<null>|<null>").arg(gus);
    }
    QCOMPARE(after, expected);

    // The undo is on record; the entry it undid cannot be undone twice.
    const JournalEntry undoEntry = newest();
    QCOMPARE(undoEntry.kind, Journal::Undo);
    QVERIFY(undoEntry.description.contains(QStringLiteral("back")));
    QVERIFY(!journal.lastUndoable());
    // The same id again throws UndoConflict.
    QVERIFY_THROWS_EXCEPTION(UndoConflict, journal.undo(last->id));
    // The refused second undo added or removed no row.
    QCOMPARE(photo ? photoRows().size() : wordRows().size(), after.size());
}

void TestJournal::undoThatWouldConflictIsRefused_data() {
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<QString>("named");
    // named is the name the refusal message must contain.
    QTest::newRow("word: freed candidate drawn again")
        << QStringLiteral("word won again") << QStringLiteral("张伟");
    QTest::newRow("word: candidate deleted from the list")
        << QStringLiteral("word row deleted") << QStringLiteral("张伟");
    QTest::newRow("word: preset's own name drawn again")
        << QStringLiteral("preset won again") << QStringLiteral("Guest Star");
    QTest::newRow("photo: freed photo drawn again")
        << QStringLiteral("photo won again") << QStringLiteral("李娜.jpg");
}

// Resets First, then makes a change that the undo would collide with, and requires a refusal
// naming the conflict that leaves rows and journal untouched.
void TestJournal::undoThatWouldConflictIsRefused() {
    QFETCH(QString, afterwards);
    QFETCH(QString, named);
    TempProgram program;
    program.openDatabase();
    wordEvent(program);
    photoEvent(program);
    const bool photo = afterwards.startsWith(QStringLiteral("photo"));
    // Both events exist, but only the First winners of the chosen kind are reset.
    if (photo)
        PhotoWinnerStore(Db()).deleteWinners(First);
    else
        CandidateStore(Db()).resetWinners(First);
    const auto reset = Journal(Db()).lastUndoable();
    QVERIFY(reset);

    if (afterwards == QStringLiteral("word won again"))
        CandidateStore(Db()).recordWinners({{idOf(QStringLiteral("张伟")), QStringLiteral("张伟")}},
                                           Second);
    else if (afterwards == QStringLiteral("word row deleted"))
        program.sql(QStringLiteral("delete from wz where wz=?"), {QStringLiteral("张伟")});
    else if (afterwards == QStringLiteral("preset won again"))
        CandidateStore(Db()).recordWinners({{0, QStringLiteral("Guest Star")}}, First);
    else
        program.sql(TestSql::InsertPhotoWinner,
                    {QStringLiteral("/staff/李娜.jpg"), QStringLiteral("李娜.jpg"), Second});
    const QStringList before = everything();
    const qlonglong entries = journalRows(program);
    try {
        Journal(Db()).undo(reset->id);
        // Reaching this line means the undo did not throw.
        QFAIL("the undo went through");
    } catch (const UndoConflict& e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("Nothing was changed")),
                 qPrintable(e.message()));
    }
    QCOMPARE(everything(), before);
    QCOMPARE(journalRows(program), entries);
    // Still on offer: once the conflict is gone, the undo goes through.
    QVERIFY(Journal(Db()).lastUndoable());
}

void TestJournal::version3DatabaseGainsTheJournal() {
    TempProgram program;
    {
        // A separate named connection writes the version 3 tables and rows before the program
        // opens the file.
        QSqlDatabase old =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("third-schema"));
        old.setDatabaseName(program.currentDir() + QStringLiteral("db.sqlite"));
        QVERIFY(old.open());
        QSqlQuery q(old);
        for (const char* sql :
             {"create table jxmc(name text collate nocase)",
              "create table prize(filename text collate nocase, name text collate nocase,"
              " class text collate nocase, rq datetime, absent datetime)",
              "create table wz(id integer primary key autoincrement, wz text collate nocase,"
              " prize text collate nocase, from_preset integer, absent datetime)",
              "create table zb(filename text collate nocase, class text collate nocase, rq "
              "datetime)",
              "create table zb1(wz text collate nocase, prize text collate nocase)",
              "create view wzd as select id, wz, prize from wz", "insert into jxmc values('Grand')",
              "insert into prize values('/p/Ann.jpg','Ann.jpg','Grand','2026-12-01 20:00:00',"
              "'2026-12-01 20:05:00')",
              "insert into wz(wz,prize,from_preset) values('Guest','Grand',1)",
              "insert into wz(wz,prize,absent) values('Bob','Grand','2026-12-01 20:06:00')",
              "insert into wz(wz) values('Cy')", "insert into zb1 values('Guest','Grand')",
              "pragma user_version=3"})
            QVERIFY2(q.exec(QLatin1String(sql)), sql);
        // Query finished and connection closed before removeDatabase, so no handle is still in
        // use.
        q.finish();
        old.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("third-schema"));
    // Rows in everything() order: three wz rows, the prize row, the zb1 row; zb is empty.
    const QStringList rowsBefore{
        QStringLiteral("1|Guest|Grand|1|<null>"),
        QStringLiteral("2|Bob|Grand|<null>|2026-12-01 20:06:00"),
        QStringLiteral("3|Cy|<null>|<null>|<null>"),
        QStringLiteral("/p/Ann.jpg|Ann.jpg|Grand|2026-12-01 20:00:00|2026-12-01 20:05:00"),
        QStringLiteral("Guest|Grand")};
    QVERIFY(program.openDatabase()->isUsable());
    // Opening raises user_version from 3 to 4.
    QCOMPARE(program.sql(QStringLiteral("pragma user_version")).toInt(), 4);
    QVERIFY(Db().tables().contains(Journal::Table));
    QCOMPARE(journalRows(program), 0);
    QCOMPARE(everything(), rowsBefore);
    // The migrated event journals and undoes like a new one.
    QCOMPARE(CandidateStore(Db()).resetWinners(QStringLiteral("grand")), 2);
    QCOMPARE(journalRows(program), 1);
    Journal(Db()).undo(Journal(Db()).lastUndoable()->id);
    QCOMPARE(everything(), rowsBefore);
    // Opening it again changes nothing.
    program.closeDatabase();
    QVERIFY(program.openDatabase()->isUsable());
    QCOMPARE(everything(), rowsBefore);
    // Two entries, the reset and its undo; the second open added none.
    QCOMPARE(journalRows(program), 2);
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
