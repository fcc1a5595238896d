/*
 * Creates real database faults for tests: a lock held by a second SQLite connection, and a table
 * whose pages are overwritten in the file. DatabaseLock opens its own uniquely named Qt connection
 * and starts a transaction that takes the lock. Its destructor rolls that back, then closes and
 * removes the connection. DamageTable learns the root page and the page size over a short-lived
 * connection, drops that connection, and only then writes to the file.
 */
#include "support/DatabaseFaults.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

DatabaseLock::DatabaseLock(const QString& file, bool exclusive) {
    // Each lock gets a distinct connection name, so two locks alive at once do not replace each
    // other's connection.
    static int serial = 0;
    m_name = QStringLiteral("test_lock_%1").arg(++serial);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    if (!db.open())
        qFatal("cannot open %s: %s", qPrintable(file), qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    if (!q.exec(exclusive ? QStringLiteral("begin exclusive") : QStringLiteral("begin immediate")))
        qFatal("cannot lock %s: %s", qPrintable(file), qPrintable(q.lastError().text()));
    m_held = true;
}

DatabaseLock::~DatabaseLock() {
    release();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void DatabaseLock::release() {
    if (!m_held)
        return;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    // Rolling back drops the lock without writing anything; m_held stops a second rollback, so
    // release() may be called before destruction.
    q.exec(QStringLiteral("rollback"));
    m_held = false;
}

bool DamageTable(const QString& file, const QString& table) {
    qint64 root = 0, pageSize = 0;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select rootpage from sqlite_master where name=?"));
            q.bindValue(0, table);
            if (q.exec() && q.next())
                root = q.value(0).toLongLong();
            q.finish();
            if (q.exec(QStringLiteral("pragma page_size")) && q.next())
                pageSize = q.value(0).toLongLong();
        }
    }
    // Removed before the file is written, so this function holds no open connection while it
    // overwrites the page.
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    if (root < 2 || pageSize < 512)
        return false;
    QFile f(file);
    // Pages are numbered from 1: root 3 with 4096-byte pages starts at offset 2 * 4096 = 8192.
    if (!f.open(QIODevice::ReadWrite) || !f.seek((root - 1) * pageSize))
        return false;
    return f.write(QByteArray(int(pageSize), '\x55')) == pageSize;
}
