// The standby copy: after a change, a second folder holds a database that opens
// with the same winners; a folder that goes away costs no draw, is reported,
// and is caught up with at the next change.
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/StandbyCopy.h"
#include "core/draw/DrawSession.h"
#include "core/settings/ProgramSettings.h"
#include "formats/Errors.h"
#include "support/TempProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {
const QString cls = QStringLiteral("First Prize");

// The word winners of a database file, read by a connection of its own, as
// another computer's Kalvoro would read them.
QStringList WinnersIn(const QString& file, int* version = nullptr) {
    const QString name = QUuid::createUuid().toString();
    QStringList winners;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select wz || '|' || prize from wz where prize is not null "
                                  "union all select name || '|' || class from prize order by 1"));
            while (q.next())
                winners << q.value(0).toString();
            if (version && q.exec(QStringLiteral("pragma user_version")) && q.next())
                *version = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return winners;
}

QStringList WinnersInUse() {
    return WinnersIn(Database::instance()->filePath());
}
} // namespace

class TestStandbyCopy : public QObject {
    Q_OBJECT
private slots:
    void copyAfterADrawHasTheSameWinners();
    void missingFolderCostsNoDrawAndRecovers();
    void aBurstOfChangesGivesFewCopies();
    void theDatabaseItselfIsRefusedAsTarget();
};

void TestStandbyCopy::copyAfterADrawHasTheSameWinners() {
    TempProgram program;
    QTemporaryDir stick;
    program.writeIni({QStringLiteral("[prize]"), QStringLiteral("Mode=1")});
    Database* db = program.openDatabase();
    StandbyCopy standby;
    standby.setDelay(0);
    standby.setSource(db->filePath());
    standby.setTargetFolder(stick.path());
    connect(db, &Database::changed, &standby, &StandbyCopy::request);
    QSignalSpy copied(&standby, &StandbyCopy::copied);

    DrawSession session;
    session.configure(ProgramSettings::read());
    session.setPrizeClass(cls);
    session.setWordCount(3);
    session.arm();
    session.startOrStop();
    session.rollTimer()->setInterval(10 * 60 * 1000);
    session.step();
    session.startOrStop();
    QTRY_VERIFY_WITH_TIMEOUT(!session.isSaving(), 20000);
    QCOMPARE(session.lines().size(), 3);
    // The copy may have been made while the save was awaited.
    QTRY_VERIFY_WITH_TIMEOUT(!copied.isEmpty(), 5000);
    const QString copy = stick.filePath(QStringLiteral("db.sqlite"));
    QCOMPARE(copied.last().at(0).toString(), copy);
    int version = 0;
    const QStringList winners = WinnersIn(copy, &version);
    QCOMPARE(winners.size(), 3);
    QCOMPARE(winners, WinnersInUse());
    QCOMPARE(version, Database::SchemaVersion);
    // No temporary file is left beside it.
    QCOMPARE(QDir(stick.path()).entryList(QDir::Files), QStringList{QStringLiteral("db.sqlite")});

    // The copy opens in Kalvoro as it is.
    const QString elsewhere = stick.filePath(QStringLiteral("standby"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::copy(copy, elsewhere + QStringLiteral("/db.sqlite")));
    program.closeDatabase();
    Database reopened(nullptr, elsewhere + QStringLiteral("/db.sqlite"));
    QVERIFY(reopened.isUsable());
    QCOMPARE(CandidateStore(Db()).countWinnersInClass(cls), 3);
}

void TestStandbyCopy::missingFolderCostsNoDrawAndRecovers() {
    TempProgram program;
    QTemporaryDir base;
    const QString stick = base.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(stick));
    Database* db = program.openDatabase();
    StandbyCopy standby;
    standby.setDelay(0);
    standby.setSource(db->filePath());
    standby.setTargetFolder(stick);
    connect(db, &Database::changed, &standby, &StandbyCopy::request);
    QSignalSpy copied(&standby, &StandbyCopy::copied);
    QSignalSpy failed(&standby, &StandbyCopy::failed);
    PhotoWinnerStore winners(Db());

    winners.record(QStringLiteral("/p/a.jpg"), QStringLiteral("a.jpg"), cls);
    QVERIFY(copied.wait(5000));

    // The stick is pulled: the next draws are recorded all the same, and the
    // failure is told.
    QVERIFY(QDir(stick).removeRecursively());
    winners.record(QStringLiteral("/p/b.jpg"), QStringLiteral("b.jpg"), cls);
    QVERIFY(failed.wait(5000));
    QVERIFY2(failed.last().at(0).toString().contains(QDir::toNativeSeparators(stick)),
             qPrintable(failed.last().at(0).toString()));
    QVERIFY(!standby.lastError().isEmpty());
    // Nothing is made up on the local disk in its place.
    QVERIFY(!QFileInfo::exists(stick));
    winners.record(QStringLiteral("/p/c.jpg"), QStringLiteral("c.jpg"), cls);
    QVERIFY(failed.wait(5000));
    QCOMPARE(winners.countInClass(cls), 3);

    // Back in: the next change brings the copy up to date.
    QVERIFY(QDir().mkpath(stick));
    const qsizetype before = copied.size();
    winners.record(QStringLiteral("/p/d.jpg"), QStringLiteral("d.jpg"), cls);
    QVERIFY(copied.wait(5000));
    QCOMPARE(copied.size(), before + 1);
    QVERIFY(standby.lastError().isEmpty());
    QCOMPARE(WinnersIn(stick + QStringLiteral("/db.sqlite")).size(), 4);
    QCOMPARE(WinnersIn(stick + QStringLiteral("/db.sqlite")), WinnersInUse());
}

void TestStandbyCopy::aBurstOfChangesGivesFewCopies() {
    TempProgram program;
    QTemporaryDir stick;
    Database* db = program.openDatabase();
    StandbyCopy standby;
    standby.setDelay(50);
    standby.setSource(db->filePath());
    standby.setTargetFolder(stick.path());
    connect(db, &Database::changed, &standby, &StandbyCopy::request);
    QSignalSpy copied(&standby, &StandbyCopy::copied);
    PhotoWinnerStore winners(Db());
    // Twenty draws in quick succession, the event loop turning between them.
    for (int i = 0; i < 20; ++i) {
        winners.record(QStringLiteral("/p/%1.jpg").arg(i), QStringLiteral("%1.jpg").arg(i), cls);
        QCoreApplication::processEvents();
    }
    QVERIFY(copied.wait(5000));
    QTest::qWait(300);
    QVERIFY2(copied.size() <= 2, qPrintable(QString::number(copied.size())));
    QVERIFY(!standby.isBusy());
    QCOMPARE(WinnersIn(stick.filePath(QStringLiteral("db.sqlite"))).size(), 20);
}

void TestStandbyCopy::theDatabaseItselfIsRefusedAsTarget() {
    TempProgram program;
    Database* db = program.openDatabase();
    PhotoWinnerStore(Db()).record(QStringLiteral("/p/a.jpg"), QStringLiteral("a.jpg"), cls);
    QString reason;
    try {
        StandbyCopy::copyNow(db->filePath(), program.currentDir());
    } catch (const KalvoroError& e) {
        reason = e.message();
    }
    QVERIFY2(reason.contains(QStringLiteral("folder of the database itself")), qPrintable(reason));
    QCOMPARE(PhotoWinnerStore(Db()).countInClass(cls), 1);
}

QTEST_MAIN(TestStandbyCopy)
#include "tst_standbycopy.moc"
