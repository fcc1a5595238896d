// Kills the program at random moments from 0 to 25 ms after the stop of a word
// draw of ten names, 24 times, on one database: every draw is on record whole
// or not at all, a draw the program said was recorded is there, and the file
// stays sound (the next start rolls back what a killed draw left).
#include "core/data/Database.h"
#include "support/TempProgram.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {
constexpr int Runs = 24;
constexpr int Winners = 10;

QString runClass(int run) {
    return QStringLiteral("Run %1").arg(run, 2, 10, QLatin1Char('0'));
}

// Reads the database as the next start would: its own connection, which rolls
// back a journal a killed program left.
struct Look {
    qlonglong winners = -1;
    QString integrity;
};
Look look(const QString& file, const QString& prizeClass) {
    Look out;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select count(*) from wz where prize=?"));
            q.bindValue(0, prizeClass);
            if (q.exec() && q.next())
                out.winners = q.value(0).toLongLong();
            q.finish();
            QSqlQuery check(db);
            if (check.exec(QStringLiteral("pragma integrity_check")) && check.next())
                out.integrity = check.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return out;
}
} // namespace

class TestKill : public QObject {
    Q_OBJECT
private slots:
    void killedAfterTheStopKeepsAllOrNone();
};

void TestKill::killedAfterTheStopKeepsAllOrNone() {
    TempProgram program;
    program.writeIni({QStringLiteral("[prize]"), QStringLiteral("caption=Kill test"),
                      QStringLiteral("Mode=1"), QStringLiteral("ShowWinner=0")});
    QVERIFY(program.openDatabase()->isUsable());
    const QString file = Database::instance()->filePath();
    program.sql(QStringLiteral("begin"));
    for (int i = 0; i < 500; ++i)
        program.sql(QStringLiteral("insert into wz(wz) values(?)"),
                    {QStringLiteral("Guest %1").arg(i)});
    for (int run = 1; run <= Runs; ++run)
        program.sql(QStringLiteral("insert into jxmc(name) values(?)"), {runClass(run)});
    program.sql(QStringLiteral("commit"));
    program.closeDatabase();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    int whole = 0, none = 0, saidRecorded = 0;
    QList<int> delays;
    for (int run = 1; run <= Runs; ++run) {
        QProcess driver;
        driver.setProcessEnvironment(env);
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(QStringLiteral(KILL_DRIVER),
                     {program.programDir(), program.currentDir(), runClass(run)});
        QVERIFY2(driver.waitForStarted(10000), qPrintable(driver.errorString()));
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        while (!out.contains("stopped\n") && waited.elapsed() < 20000 &&
               driver.state() == QProcess::Running) {
            driver.waitForReadyRead(50);
            out += driver.readAllStandardOutput();
        }
        QVERIFY2(out.contains("stopped\n"), out.constData());
        const int delay = QRandomGenerator::global()->bounded(26);
        delays << delay;
        QThread::usleep(ulong(delay) * 1000);
        // What the program had said before the kill.
        out += driver.readAllStandardOutput();
        driver.kill();
        QVERIFY(driver.waitForFinished(10000));
        const bool recorded = out.contains("recorded\n");

        const Look after = look(file, runClass(run));
        QCOMPARE(after.integrity, QStringLiteral("ok"));
        QVERIFY2(after.winners == 0 || after.winners == Winners,
                 qPrintable(QStringLiteral("run %1 killed after %2 ms kept %3 of %4 winners")
                                .arg(run)
                                .arg(delay)
                                .arg(after.winners)
                                .arg(Winners)));
        if (recorded) {
            ++saidRecorded;
            QCOMPARE(after.winners, qlonglong(Winners));
        }
        (after.winners == Winners ? whole : none)++;
    }
    qInfo("%d runs killed 0-25 ms after the stop: %d draws whole, %d not recorded, 0 partial; "
          "%d had said \"recorded\" before the kill",
          Runs, whole, none, saidRecorded);
    // The keys reached the program: some draws were recorded before their kill.
    QVERIFY(whole > 0);
}

QTEST_GUILESS_MAIN(TestKill)
#include "tst_kill.moc"
