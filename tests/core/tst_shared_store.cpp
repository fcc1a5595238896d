// The stores on each backend, from one table of backends: db.sqlite and a
// PostgreSQL database several stations share. The same calls must give the same
// results, a winner is claimed exactly once however many connections try, and a
// station learns of the others' changes.
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/Journal.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/PresetStore.h"
#include "core/data/PrizeClassStore.h"
#include "core/data/WinnersListModel.h"
#include "core/data/WordPicker.h"
#include "core/draw/StopRecorder.h"
#include "formats/Errors.h"
#include "support/TempProgram.h"
#include "support/TestServer.h"
#include "support/TestSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

#include <memory>
#include <random>

class TestSharedStore : public QObject {
    Q_OBJECT
private slots:
    void addressesAreCheckedBeforeUse_data();
    void addressesAreCheckedBeforeUse();
    void freshSchemaAndStoresBehaveAlike_data();
    void freshSchemaAndStoresBehaveAlike();
    void aWinnerIsClaimedOnce_data();
    void aWinnerIsClaimedOnce();
    void aLostLineIsReplacedBeforeItIsShown_data();
    void aLostLineIsReplacedBeforeItIsShown();
    void aLostPhotoIsReplacedFromTheFolder_data();
    void aLostPhotoIsReplacedFromTheFolder();
    void aStopTriedAgainIsRecordedOnce_data();
    void aStopTriedAgainIsRecordedOnce();
    void aResetIsJournaledAndUndoneAlike_data();
    void aResetIsJournaledAndUndoneAlike();
    void otherStationsChangesArriveWithinASecond_data();
    void otherStationsChangesArriveWithinASecond();
    void aSecondStationFindsTheSchemaMade();
    void serverLossIsToldAndTheStationReconnects();
};

namespace {
void addBackends() {
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

// A program folder whose prize.ini names the backend of the row, opened.
struct Station {
    TempProgram program;
    std::unique_ptr<ScratchServerDatabase> server;
    Database* db = nullptr;

    explicit Station(bool onServer) {
        QStringList ini{QStringLiteral("[prize]")};
        if (onServer) {
            server = std::make_unique<ScratchServerDatabase>();
            ini << QStringLiteral("Database=") + server->url();
        }
        program.writeIni(ini);
        db = program.openDatabase();
    }
    QString location() const { return db->location(); }
    // Replaces the sample list by these words; their row ids in order.
    QList<qint64> words(const QStringList& texts) {
        program.sql(QStringLiteral("delete from wz"));
        QList<qint64> ids;
        for (const QString& t : texts) {
            program.sql(TestSql::InsertWord, {t});
            ids << program.count(QStringLiteral("select max(id) from wz"));
        }
        return ids;
    }
};

#define SKIP_WITHOUT_SERVER(server)                                                                \
    do {                                                                                           \
        if ((server) && TestServerUrl().isEmpty())                                                 \
            QSKIP(NoTestServer);                                                                   \
    } while (false)
} // namespace

void TestSharedStore::addressesAreCheckedBeforeUse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("problem"); // a word the problem names; empty for none
    QTest::addColumn<QString>("shown");   // what the messages call the database
    QTest::newRow("empty is db.sqlite") << QString() << false << QString() << QString();
    QTest::newRow("a file") << QStringLiteral("event.sqlite") << false << QString()
                            << QStringLiteral("event.sqlite");
    QTest::newRow("plain url") << QStringLiteral("postgresql://gala@db.example:5432/party") << true
                               << QString() << QStringLiteral("gala@db.example:5432/party");
    QTest::newRow("short scheme, socket folder")
        << QStringLiteral("postgres://gala@/party?host=/run/postgresql") << true << QString()
        << QStringLiteral("/party");
    QTest::newRow("password in url")
        << QStringLiteral("postgresql://gala:secret@db.example/party") << true
        << QStringLiteral("password") << QStringLiteral("gala@db.example/party");
    QTest::newRow("password as setting")
        << QStringLiteral("postgresql://gala@db.example/party?password=secret") << true
        << QStringLiteral("password") << QStringLiteral("gala@db.example/party");
    QTest::newRow("no database") << QStringLiteral("postgresql://gala@db.example/") << true
                                 << QStringLiteral("names no database")
                                 << QStringLiteral("gala@db.example/");
    QTest::newRow("not a url, password in it")
        << QStringLiteral("postgresql://gala:secret@db.example:port/party") << true
        << QStringLiteral("not a valid URL") << QStringLiteral("postgresql://");
    QTest::newRow("unknown setting")
        << QStringLiteral("postgresql://gala@db.example/party?options=-cfsync=off") << true
        << QStringLiteral("options") << QStringLiteral("gala@db.example/party");
}

void TestSharedStore::addressesAreCheckedBeforeUse() {
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(QString, problem);
    QFETCH(QString, shown);
    const DatabaseLocation location = DatabaseLocation::fromText(text);
    QCOMPARE(location.isServer(), server);
    // The messages name the database the operator wrote, never a password or a guess.
    QVERIFY2(location.displayName().contains(shown), qPrintable(location.displayName()));
    QVERIFY(!location.displayName().contains(QStringLiteral("secret")));
    if (problem.isEmpty()) {
        QVERIFY2(location.problem().isEmpty(), qPrintable(location.problem()));
    } else {
        QVERIFY2(location.problem().contains(problem), qPrintable(location.problem()));
        // The password is never repeated, neither in the message nor as the location.
        QVERIFY(!location.problem().contains(QStringLiteral("secret")));
        QVERIFY(!location.text().contains(QStringLiteral("secret")));
        // A connection made from it fails with the problem rather than trying the server.
        const OwnConnection own(text, 100);
        QVERIFY(!own.isOpen());
        QCOMPARE(own.openError().text().trimmed(), location.problem().trimmed());
    }
    if (!server)
        QVERIFY(QFileInfo(location.filePath()).isAbsolute());
}

void TestSharedStore::freshSchemaAndStoresBehaveAlike_data() {
    addBackends();
}

void TestSharedStore::freshSchemaAndStoresBehaveAlike() {
    QFETCH(bool, server);
    SKIP_WITHOUT_SERVER(server);
    Station s(server);
    QVERIFY2(s.db->isUsable(), qPrintable(s.db->lastOpenError()));
    QCOMPARE(s.db->isServer(), server);
    QCOMPARE(s.db->link(), server ? Database::Link::Connected : Database::Link::Local);
    // The same classes in the order entered, and the sample list to draw from at once.
    QCOMPARE(PrizeClassStore(Db()).names(),
             (QStringList{QStringLiteral("First Prize"), QStringLiteral("Second Prize"),
                          QStringLiteral("Third Prize")}));
    QCOMPARE(s.program.count(QStringLiteral("select count(*) from wz")), 40);
    QCOMPARE(s.program.count(QStringLiteral("select count(*) from wzd where prize is null")), 40);

    // Text compares without letter case, in stores and in plain statements alike.
    CandidateStore words(Db());
    const QList<qint64> ids = s.words({QStringLiteral("Alice"), QStringLiteral("Bob"),
                                       QStringLiteral("alice"), QStringLiteral("Zoë")});
    QCOMPARE(s.program.count(TestSql::CountWord, {QStringLiteral("ALICE")}), 2);
    QCOMPARE(words.freeRowOf(QStringLiteral("ALICE")), ids.at(0));
    words.recordWinners({{ids.at(0), QStringLiteral("Alice")}, {0, QStringLiteral("Guest")}},
                        QStringLiteral("First Prize"));
    QVERIFY(words.isWon(QStringLiteral("guest")));
    QCOMPARE(words.countWinnersInClass(QStringLiteral("first prize")), 2);
    QCOMPARE(words.freeRowOf(QStringLiteral("alice")), ids.at(2));
    QCOMPARE(words.countFree(), 3);
    // Absent: kept on record with the local time in the text form of both backends.
    QVERIFY(!words.anyAbsent());
    words.markAbsent(ids.at(0));
    QVERIFY(words.anyAbsent());
    const QString absent =
        s.program.sql(QStringLiteral("select absent from wz where id=?"), {ids.at(0)}).toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                 .match(absent)
                 .hasMatch(),
             qPrintable(absent));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, words.markAbsent(ids.at(0)));
    QCOMPARE(words.countWinnersInClass(QStringLiteral("First Prize")), 1);
    // A reset frees the class: the row a preset added goes, the real one stays.
    QCOMPARE(words.resetWinners(QStringLiteral("First Prize")), 2);
    QCOMPARE(s.program.count(QStringLiteral("select count(*) from wz")), 4);
    QCOMPARE(words.countFree(), 4);

    // Imports: one transaction, duplicates found whatever the case, ids known.
    const ImportCounts counts =
        words.insert({QStringLiteral("Carl"), QStringLiteral("  "), QStringLiteral("BOB")});
    QCOMPARE(counts.added, 2);
    QCOMPARE(counts.blank, 1);
    QCOMPARE(counts.duplicates, 1);
    QCOMPARE(words.countFree(), 6);

    // The word roll picks only free rows, each once.
    std::mt19937_64 rng(7);
    WordPicker picker(NoWaitDb());
    words.recordWinners({{ids.at(1), QStringLiteral("Bob")}}, QStringLiteral("Third Prize"));
    const QList<WordCandidate> picked = picker.pickCandidates(10, rng);
    QCOMPARE(picked.size(), 5);
    QSet<qint64> pickedIds;
    for (const WordCandidate& c : picked)
        pickedIds.insert(c.id);
    QCOMPARE(pickedIds.size(), 5);
    QVERIFY(!pickedIds.contains(ids.at(1)));

    // Photos: once each, absent kept, deleted by class.
    PhotoWinnerStore photos(Db());
    const QString ana = QStringLiteral("/share/staff/Ana.jpg");
    QVERIFY(photos.recordIfFree(ana, QStringLiteral("Ana.jpg"), QStringLiteral("First Prize")));
    QVERIFY(!photos.recordIfFree(QStringLiteral("/share/staff/ANA.jpg"), QStringLiteral("Ana.jpg"),
                                 QStringLiteral("Second Prize")));
    QVERIFY(photos.isWon(ana));
    QCOMPARE(photos.countAll(), 1);
    const QString rq = s.program.sql(QStringLiteral("select rq from prize")).toString();
    QVERIFY(qAbs(QDateTime::fromString(rq, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     .secsTo(QDateTime::currentDateTime())) < 60);
    photos.markAbsent(ana, QStringLiteral("First Prize"));
    QVERIFY(photos.anyAbsent());
    QVERIFY(photos.isWon(ana));
    QCOMPARE(photos.countInClass(QStringLiteral("First Prize")), 0);
    QCOMPARE(photos.deleteWinners(QStringLiteral("first prize")), 1);

    // Presets: in the order entered, one of two equal rows removed by its key.
    PresetStore presets(Db());
    presets.addWordPreset(QStringLiteral("Dana"), QStringLiteral("First Prize"));
    presets.addWordPreset(QStringLiteral("Dana"), QStringLiteral("First Prize"));
    presets.addPhotoPreset(QStringLiteral("/a.jpg"), QStringLiteral("First Prize"));
    presets.addPhotoPreset(QStringLiteral("/b.jpg"), QStringLiteral("First Prize"));
    QCOMPARE(presets.lastPhotoPresetFile(), QStringLiteral("/b.jpg"));
    QSqlQuery rows = presets.wordListRows();
    QVERIFY(rows.next());
    presets.removeWordPreset(rows.value(PresetStore::WordListKeyColumn).toLongLong());
    rows.finish();
    QCOMPARE(presets.wordPresetsOfClass(QStringLiteral("FIRST PRIZE")),
             QStringList{QStringLiteral("Dana")});

    // The winners list pages through either backend's rows.
    WinnersListModel list(Db(), CandidateStore::WinnersList);
    list.setClassOrder(PrizeClassStore(Db()).names());
    list.reload();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.value(0, QStringLiteral("wz")).toString(), QStringLiteral("Bob"));
}

void TestSharedStore::aWinnerIsClaimedOnce_data() {
    addBackends();
}

void TestSharedStore::aWinnerIsClaimedOnce() {
    QFETCH(bool, server);
    SKIP_WITHOUT_SERVER(server);
    Station s(server);
    const QList<qint64> ids = s.words({QStringLiteral("Ann"), QStringLiteral("Ben")});
    // Two stations, each on its own connection, claim the same person.
    const OwnConnection other(s.location(), 2000);
    QVERIFY(other.isOpen());
    CandidateStore here(Db());
    CandidateStore there(other.db());
    QVERIFY(here.claim({ids.at(0), QStringLiteral("Ann")}, QStringLiteral("First Prize")));
    QVERIFY(!there.claim({ids.at(0), QStringLiteral("Ann")}, QStringLiteral("Second Prize")));
    QCOMPARE(s.program.sql(QStringLiteral("select prize from wz where id=?"), {ids.at(0)}),
             QVariant(QStringLiteral("First Prize")));
    // The photo likewise, also when both hold a transaction open at the same moment.
    PhotoWinnerStore photosHere(Db());
    PhotoWinnerStore photosThere(other.db());
    QVERIFY(QSqlDatabase(other.db()).transaction());
    QVERIFY(photosThere.recordIfFree(QStringLiteral("/p/Ann.jpg"), QStringLiteral("Ann.jpg"),
                                     QStringLiteral("First Prize")));
    QVERIFY(QSqlDatabase(other.db()).commit());
    QVERIFY(!photosHere.recordIfFree(QStringLiteral("/p/Ann.jpg"), QStringLiteral("Ann.jpg"),
                                     QStringLiteral("Second Prize")));
    QCOMPARE(s.program.count(TestSql::CountPhotoWins, {QStringLiteral("/p/Ann.jpg")}), 1);
}

void TestSharedStore::aLostLineIsReplacedBeforeItIsShown_data() {
    addBackends();
}

void TestSharedStore::aLostLineIsReplacedBeforeItIsShown() {
    QFETCH(bool, server);
    SKIP_WITHOUT_SERVER(server);
    Station s(server);
    const QList<qint64> ids = s.words({QStringLiteral("Ann"), QStringLiteral("Ben"),
                                       QStringLiteral("Cy"), QStringLiteral("Dee")});
    StopRequest request;
    request.databaseFile = s.location();
    request.timeoutMs = 2000;
    request.mode = DrawMode::Word;
    request.prizeClass = QStringLiteral("First Prize");
    request.seed = 11;
    request.lines = {{ids.at(0), QStringLiteral("Ann")}, {ids.at(1), QStringLiteral("Ben")}};
    // Another station recorded Ben between this roll's step and the stop.
    s.program.sql(QStringLiteral("update wz set prize='Second Prize' where id=?"), {ids.at(1)});
    const StopOutcome outcome = RecordStop(request);
    QVERIFY2(outcome.recorded, qPrintable(outcome.error));
    QCOMPARE(outcome.replaced, 1);
    QCOMPARE(outcome.lines.size(), 2);
    QCOMPARE(outcome.lines.at(0).id, ids.at(0));
    QVERIFY(outcome.lines.at(1).id == ids.at(2) || outcome.lines.at(1).id == ids.at(3));
    // What the screen will show is exactly what the database holds.
    for (const WordCandidate& w : outcome.lines)
        QCOMPARE(s.program.sql(QStringLiteral("select prize from wz where id=? and wz=?"),
                               {w.id, w.text}),
                 QVariant(QStringLiteral("First Prize")));
    QCOMPARE(s.program.sql(QStringLiteral("select prize from wz where id=?"), {ids.at(1)}),
             QVariant(QStringLiteral("Second Prize")));

    // Nobody free is left: the lost line is not shown rather than shown twice.
    request.lines = {{ids.at(0), QStringLiteral("Ann")}};
    s.program.sql(QStringLiteral("update wz set prize='Third Prize' where prize is null"));
    const StopOutcome empty = RecordStop(request);
    QVERIFY(!empty.recorded);
    QVERIFY(empty.lines.isEmpty());
    QCOMPARE(s.program.count(QStringLiteral("select count(*) from wz where prize='First Prize'")),
             2);
}

void TestSharedStore::aLostPhotoIsReplacedFromTheFolder_data() {
    addBackends();
}

void TestSharedStore::aLostPhotoIsReplacedFromTheFolder() {
    QFETCH(bool, server);
    SKIP_WITHOUT_SERVER(server);
    Station s(server);
    // Both stations see the folder at the same absolute path (a share mounted alike).
    const QStringList photos = s.program.makePhotos(
        QStringLiteral("staff"), {QStringLiteral("Ann.jpg"), QStringLiteral("Ben.jpg")});
    StopRequest request;
    request.databaseFile = s.location();
    request.timeoutMs = 2000;
    request.mode = DrawMode::Photo;
    request.prizeClass = QStringLiteral("First Prize");
    request.photo = photos.at(0);
    request.photoPool = photos;
    request.displaySize = QSize(64, 48);
    s.program.sql(TestSql::InsertPhotoWinner,
                  {photos.at(0), QStringLiteral("Ann.jpg"), QStringLiteral("Second Prize")});
    const StopOutcome outcome = RecordStop(request);
    QVERIFY2(outcome.recorded, qPrintable(outcome.error));
    QCOMPARE(outcome.replaced, 1);
    QCOMPARE(outcome.photo, photos.at(1));
    QVERIFY(!outcome.presetImage.isNull());
    QCOMPARE(s.program.count(TestSql::CountPhotoWins, {photos.at(0)}), 1);
    QCOMPARE(
        s.program.sql(QStringLiteral("select class from prize where filename=?"), {photos.at(1)}),
        QVariant(QStringLiteral("First Prize")));
    // With every photo won the stop says so and records nothing.
    const StopOutcome none = RecordStop(request);
    QVERIFY(!none.recorded);
    QVERIFY2(none.error.contains(QStringLiteral("Ann.jpg")), qPrintable(none.error));
    QCOMPARE(s.program.count(QStringLiteral("select count(*) from prize")), 2);
}

void TestSharedStore::aStopTriedAgainIsRecordedOnce_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("photo");
    for (const bool server : {false, true})
        for (const bool photo : {false, true})
            QTest::addRow("%s %s", server ? "postgresql" : "sqlite", photo ? "photo" : "word")
                << server << photo;
}

// The commit reached the database but its answer was lost with the connection:
// the operator was told nothing was recorded and answers Yes. The second try
// of the same stop must find the first, not draw the lines again as lost.
void TestSharedStore::aStopTriedAgainIsRecordedOnce() {
    QFETCH(bool, server);
    QFETCH(bool, photo);
    SKIP_WITHOUT_SERVER(server);
    Station s(server);
    StopRequest request;
    request.databaseFile = s.location();
    request.timeoutMs = 2000;
    request.stopId = QStringLiteral("6f1c2b9e-4d3a-4e8f-9a7b-0c1d2e3f4a5b");
    request.prizeClass = QStringLiteral("First Prize");
    request.seed = 5;
    const QString winners = photo
                                ? QStringLiteral("select count(*) from prize")
                                : QStringLiteral("select count(*) from wz where prize is not null");
    if (photo) {
        const QStringList photos = s.program.makePhotos(
            QStringLiteral("staff"), {QStringLiteral("Ann.jpg"), QStringLiteral("Ben.jpg")});
        request.mode = DrawMode::Photo;
        request.photo = photos.at(0);
        request.photoPool = photos;
        request.displaySize = QSize(64, 48);
    } else {
        const QList<qint64> ids = s.words({QStringLiteral("Ann"), QStringLiteral("Ben"),
                                           QStringLiteral("Cy"), QStringLiteral("Dee")});
        request.mode = DrawMode::Word;
        request.lines = {{ids.at(0), QStringLiteral("Ann")}, {ids.at(1), QStringLiteral("Ben")}};
    }
    const StopOutcome first = RecordStop(request);
    QVERIFY2(first.recorded, qPrintable(first.error));
    const StopOutcome again = RecordStop(request);
    QVERIFY2(again.recorded, qPrintable(again.error));
    QCOMPARE(again.replaced, 0);
    QCOMPARE(again.photo, first.photo);
    QCOMPARE(again.lines.size(), first.lines.size());
    for (qsizetype i = 0; i < first.lines.size(); ++i) {
        QCOMPARE(again.lines.at(i).id, first.lines.at(i).id);
        QCOMPARE(again.lines.at(i).text, first.lines.at(i).text);
    }
    QCOMPARE(s.program.count(winners), photo ? 1 : 2);
    QCOMPARE(s.program.count(QStringLiteral("select count(*) from journal where kind='draw'")), 1);

    // Another stop with the same lines on show is a stop of its own.
    request.stopId = QStringLiteral("0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d");
    const StopOutcome next = RecordStop(request);
    QVERIFY2(next.recorded, qPrintable(next.error));
    QVERIFY(next.replaced > 0);
    QCOMPARE(s.program.count(winners), photo ? 2 : 4);
}

void TestSharedStore::aResetIsJournaledAndUndoneAlike_data() {
    addBackends();
}

void TestSharedStore::aResetIsJournaledAndUndoneAlike() {
    QFETCH(bool, server);
    SKIP_WITHOUT_SERVER(server);
    Station s(server);
    const QList<qint64> ids = s.words({QStringLiteral("Ann"), QStringLiteral("Ben")});
    StopRequest request;
    request.databaseFile = s.location();
    request.timeoutMs = 2000;
    request.mode = DrawMode::Word;
    request.prizeClass = QStringLiteral("First Prize");
    request.lines = {{ids.at(0), QStringLiteral("Ann")}};
    QVERIFY(RecordStop(request).recorded);
    PhotoWinnerStore(Db()).record(QStringLiteral("/p/Cy.jpg"), QStringLiteral("Cy.jpg"),
                                  QStringLiteral("First Prize"));
    QCOMPARE(CandidateStore(Db()).resetWinners(QStringLiteral("First Prize")), 1);
    // The draw and the reset are in the journal, newest first, on either backend.
    Journal journal(Db());
    const QList<JournalEntry> entries = journal.entries();
    QVERIFY(entries.size() >= 2);
    QCOMPARE(entries.at(0).kind, Journal::Reset);
    QVERIFY(std::any_of(entries.cbegin(), entries.cend(),
                        [](const JournalEntry& e) { return e.kind == Journal::Draw; }));
    // Undone once exactly: Ann is a winner again, a second undo is refused.
    const std::optional<JournalEntry> reset = journal.lastUndoable();
    QVERIFY(reset);
    QCOMPARE(journal.undo(reset->id), 1);
    QCOMPARE(s.program.sql(QStringLiteral("select prize from wz where id=?"), {ids.at(0)}),
             QVariant(QStringLiteral("First Prize")));
    QVERIFY_THROWS_EXCEPTION(UndoConflict, journal.undo(reset->id));
    QCOMPARE(CandidateStore(Db()).countWinners(), 1);
}

void TestSharedStore::otherStationsChangesArriveWithinASecond_data() {
    addBackends();
}

void TestSharedStore::otherStationsChangesArriveWithinASecond() {
    QFETCH(bool, server);
    SKIP_WITHOUT_SERVER(server);
    Station s(server);
    QSignalSpy changed(s.db, &Database::changed);
    QTest::qWait(1200);
    changed.clear();
    {
        // Another station's connection records a winner.
        const OwnConnection other(s.location(), 2000);
        CandidateStore(other.db())
            .recordWinners({{0, QStringLiteral("Guest")}}, QStringLiteral("First Prize"));
    }
    QElapsedTimer waited;
    waited.start();
    QVERIFY(changed.wait(1500));
    QVERIFY(waited.elapsed() < 1500);
}

void TestSharedStore::aSecondStationFindsTheSchemaMade() {
    SKIP_WITHOUT_SERVER(true);
    ScratchServerDatabase shared;
    {
        Database first(nullptr, shared.url());
        QVERIFY2(first.isUsable(), qPrintable(first.lastOpenError()));
        CandidateStore(first.connection())
            .recordWinners({{0, QStringLiteral("Guest")}}, QStringLiteral("First Prize"));
    }
    // A second station on the same database keeps what is there: no second schema,
    // no second sample list.
    Database second(nullptr, shared.url());
    QVERIFY2(second.isUsable(), qPrintable(second.lastOpenError()));
    QCOMPARE(CandidateStore(Db()).countWinners(), 1);
    QSqlQuery q(Db());
    QVERIFY(q.exec(QStringLiteral("select count(*), max(version) from kalvoro_schema")) &&
            q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), Database::SchemaVersion);
    QCOMPARE(PrizeClassStore(Db()).names().size(), 3);
}

void TestSharedStore::serverLossIsToldAndTheStationReconnects() {
    SKIP_WITHOUT_SERVER(true);
    if (qEnvironmentVariableIsEmpty("KALVORO_TEST_PG_DIR"))
        QSKIP("The test server cannot be restarted: KALVORO_TEST_PG_DIR is not set");
    Station s(true);
    const QList<qint64> ids = s.words({QStringLiteral("Ann"), QStringLiteral("Ben")});
    QSignalSpy links(s.db, &Database::linkChanged);
    QVERIFY(RestartTestServer());
    // Until the station has reconnected, its statements fail as a wait that helps
    // (the roll goes on with what it knows), not as a broken store.
    try {
        CandidateStore(Db()).countFree();
        QFAIL("a statement on the lost connection succeeded");
    } catch (const DatabaseBusyError& e) {
        QCOMPARE(e.code(), ServerLostCode);
    }
    // The window's own connection notices at its next look and comes back by itself.
    s.db->checkLink();
    QTRY_VERIFY_WITH_TIMEOUT(links.size() >= 2, 15000);
    QCOMPARE(links.at(0).at(0).value<Database::Link>(), Database::Link::Reconnecting);
    QCOMPARE(s.db->link(), Database::Link::Connected);
    QCOMPARE(CandidateStore(Db()).countFree(), 2);
    // A stop while the server is away says so, and records nothing twice after.
    StopRequest request;
    request.databaseFile = s.location();
    request.timeoutMs = 1000;
    request.mode = DrawMode::Word;
    request.prizeClass = QStringLiteral("First Prize");
    request.lines = {{ids.at(0), QStringLiteral("Ann")}};
    QUrl unreachable(s.location());
    unreachable.setPort(1);
    request.databaseFile = unreachable.toString();
    const StopOutcome lost = RecordStop(request);
    QVERIFY(!lost.recorded);
    QCOMPARE(lost.code, ServerLostCode);
    request.databaseFile = s.location();
    QVERIFY(RecordStop(request).recorded);
    QCOMPARE(CandidateStore(Db()).countWinners(), 1);
}

QTEST_GUILESS_MAIN(TestSharedStore)
#include "tst_shared_store.moc"
