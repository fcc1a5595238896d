// Several stations, each a process with its own connections, stop draws as fast
// as they can on one pool until it is empty: every candidate wins once, none is
// lost, and no station saw an error; on a server restarted in the middle the
// stations see errors, try again, and still nobody wins twice or goes missing.
#include "core/data/Database.h"
#include "support/TempProgram.h"
#include "support/TestServer.h"
#include "support/TestSql.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <vector>

class TestStationRace : public QObject {
    Q_OBJECT
private slots:
    void stationsDrawThePoolEmpty_data();
    void stationsDrawThePoolEmpty();
    void serverRestartedInTheMiddle();
};

namespace {
constexpr int Stations = 4;
constexpr int Pool = 240;

struct RaceResult {
    QList<qint64> reported; // every "won" line of every station
    QStringList errors;
    bool allFinished = true;
};

// Fills the pool and returns the location the stations open.
QString preparePool(TempProgram& program, std::unique_ptr<ScratchServerDatabase>& server,
                    bool onServer) {
    QStringList ini{QStringLiteral("[prize]")};
    if (onServer) {
        server = std::make_unique<ScratchServerDatabase>();
        ini << QStringLiteral("Database=") + server->url();
    }
    program.writeIni(ini);
    Database* db = program.openDatabase();
    program.sql(QStringLiteral("delete from wz"));
    QSqlQuery insert(Db());
    insert.prepare(TestSql::InsertWord);
    for (int i = 0; i < Pool; ++i) {
        insert.bindValue(0, QStringLiteral("Person %1").arg(i));
        insert.exec();
    }
    return db->location();
}

std::vector<std::unique_ptr<QProcess>> startStations(const QString& location, bool retry) {
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < Stations; ++i) {
        auto p = std::make_unique<QProcess>();
        QStringList args{location, QString::number(i + 1), QString::number(1 + i % 3)};
        if (retry)
            args << QStringLiteral("--retry");
        p->start(QStringLiteral(STATION_DRIVER), args);
        stations.push_back(std::move(p));
    }
    return stations;
}

RaceResult finish(std::vector<std::unique_ptr<QProcess>>& stations) {
    RaceResult result;
    for (auto& p : stations) {
        result.allFinished = p->waitForFinished(240000) && result.allFinished;
        const QStringList lines =
            QString::fromLocal8Bit(p->readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("won ")))
                result.reported << line.mid(4).toLongLong();
            else if (line.startsWith(QLatin1String("error ")))
                result.errors << line;
        }
        if (p->exitCode() != 0)
            result.errors << QStringLiteral("exit %1: %2")
                                 .arg(p->exitCode())
                                 .arg(QString::fromLocal8Bit(p->readAllStandardError()));
    }
    return result;
}

// The winners the database holds, read on a connection of the test's own.
QList<qint64> recordedWinners(const QString& location) {
    const OwnConnection own(location, 5000, true);
    QList<qint64> ids;
    QSqlQuery q(own.db());
    if (q.exec(QStringLiteral("select id from wz where prize is not null order by id")))
        while (q.next())
            ids << q.value(0).toLongLong();
    return ids;
}

void checkExactlyOnce(const RaceResult& result, const QString& location) {
    QVERIFY(result.allFinished);
    const QSet<qint64> reported(result.reported.cbegin(), result.reported.cend());
    // No station was told it won a person another was told too.
    QCOMPARE(reported.size(), result.reported.size());
    QCOMPARE(result.reported.size(), Pool);
    // What the stations showed is exactly what the database holds.
    const QList<qint64> recorded = recordedWinners(location);
    QCOMPARE(recorded.size(), Pool);
    QCOMPARE(QSet<qint64>(recorded.cbegin(), recorded.cend()), reported);
}
} // namespace

void TestStationRace::stationsDrawThePoolEmpty_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void TestStationRace::stationsDrawThePoolEmpty() {
    QFETCH(bool, server);
    if (server && TestServerUrl().isEmpty())
        QSKIP(NoTestServer);
    TempProgram program;
    std::unique_ptr<ScratchServerDatabase> scratch;
    const QString location = preparePool(program, scratch, server);
    program.closeDatabase();
    auto stations = startStations(location, false);
    const RaceResult result = finish(stations);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(QLatin1Char('\n'))));
    checkExactlyOnce(result, location);
}

void TestStationRace::serverRestartedInTheMiddle() {
    if (TestServerUrl().isEmpty())
        QSKIP(NoTestServer);
    if (qEnvironmentVariableIsEmpty("KALVORO_TEST_PG_DIR"))
        QSKIP("The test server cannot be restarted: KALVORO_TEST_PG_DIR is not set");
    TempProgram program;
    std::unique_ptr<ScratchServerDatabase> scratch;
    const QString location = preparePool(program, scratch, true);
    program.closeDatabase();
    auto stations = startStations(location, true);
    // A third of the pool drawn, then the server goes away and comes back.
    QElapsedTimer waited;
    waited.start();
    while (recordedWinners(location).size() < Pool / 3 && waited.elapsed() < 60000)
        QTest::qWait(20);
    QVERIFY(RestartTestServer());
    const RaceResult result = finish(stations);
    // The restart did meet the stations mid-draw: they were told, and tried again.
    QVERIFY(!result.errors.isEmpty());
    qInfo("%lld failed stops or picks, all tried again", qlonglong(result.errors.size()));
    checkExactlyOnce(result, location);
}

QTEST_GUILESS_MAIN(TestStationRace)
#include "tst_station_race.moc"
