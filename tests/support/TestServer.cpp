/*
 * Manages scratch databases on the PostgreSQL server named by KALVORO_TEST_PG_URL. admin opens a
 * one-off QPSQL connection from that URL and runs a single statement. ScratchServerDatabase uses
 * admin to create a uniquely named database on construction and drop it on destruction. When no
 * URL is set, every object stays empty and nothing touches a server.
 */
#include "support/TestServer.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {
// Runs an administrative statement on the server's own database.
bool admin(const QString& statement) {
    const QUrl url(TestServerUrl());
    const QString name = QStringLiteral("kalvoro_test_admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        // The URL path minus its leading slash is the database name, so "/postgres" becomes
        // "postgres".
        db.setDatabaseName(url.path().mid(1));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(statement);
            if (!ok)
                qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            db.close();
        } else {
            qWarning("test server: %s", qPrintable(db.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

QString TestServerUrl() {
    return qEnvironmentVariable("KALVORO_TEST_PG_URL").trimmed();
}

bool RestartTestServer() {
    const QString folder = qEnvironmentVariable("KALVORO_TEST_PG_DIR");
    if (folder.isEmpty())
        return false;
    // Only exit code 0 counts as success; a script that fails or cannot start gives false.
    return QProcess::execute(QStringLiteral("bash"),
                             {QStringLiteral(KALVORO_SOURCE_DIR "/scripts/pg_throwaway.sh"),
                              QStringLiteral("restart"), folder}) == 0;
}

ScratchServerDatabase::ScratchServerDatabase() {
    if (TestServerUrl().isEmpty())
        return;
    // The pid keeps concurrent test processes apart, and the shared counter keeps instances within
    // one process apart. For example, the second instance in pid 4242 is named kalvoro_t4242_1.
    static QAtomicInteger<int> serial;
    m_name = QStringLiteral("kalvoro_t%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(serial.fetchAndAddRelaxed(1));
    if (!admin(QStringLiteral("create database %1").arg(m_name)))
        qFatal("cannot create a test database on %s", qPrintable(TestServerUrl()));
    QUrl url(TestServerUrl());
    // Only the path is replaced, so host, port and user stay as given.
    url.setPath(QLatin1Char('/') + m_name);
    m_url = url.toString();
}

ScratchServerDatabase::~ScratchServerDatabase() {
    // The drop runs only when the constructor created a database. "with (force)" ends any sessions
    // still connected so the drop can proceed.
    if (!m_name.isEmpty())
        admin(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
}
