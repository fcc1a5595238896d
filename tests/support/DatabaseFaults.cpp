#include "support/DatabaseFaults.h"

#include <QSqlError>
#include <QSqlQuery>

DatabaseLock::DatabaseLock(const QString& file, bool exclusive) {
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
    q.exec(QStringLiteral("rollback"));
    m_held = false;
}
