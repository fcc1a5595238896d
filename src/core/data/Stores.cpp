/*
 * Runs the stores' SQL on one Qt SQL connection and throws on every failure: DatabaseBusyError for
 * a busy or locked database, SqlError for other driver errors, DatabaseError for a closed
 * connection or a missing result. The transaction helpers back inTransaction().
 */
#include "core/data/Stores.h"

#include "formats/Errors.h"

#include <QCoreApplication>
#include <QSqlError>

int SqliteCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes carry the primary code in their low byte.
    return ok ? (code & 0xff) : 0;
}

void ThrowSqlError(const QSqlError& error, const QString& fallback) {
    QString text = error.text();
    if (text.trimmed().isEmpty())
        text = fallback.isEmpty() ? QCoreApplication::translate("Store", "The statement failed")
                                  : fallback;
    const int code = SqliteCode(error);
    // 5 and 6 are SQLITE_BUSY and SQLITE_LOCKED; an extended busy code such as 261 arrives here as
    // 261 & 0xff = 5.
    if (code == 5 || code == 6)
        throw DatabaseBusyError(text, code);
    throw SqlError(text, code);
}

Store::Store(QSqlDatabase db) : m_db(std::move(db)) {}

QSqlQuery Store::run(const QString& sql, const QVariantList& values) const {
    if (!m_db.isOpen())
        throw DatabaseError(QCoreApplication::translate("Store", "The database is not open"));
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        ThrowSqlError(q.lastError());
    // Values bind by position, so their order must match the ? placeholders in sql.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        ThrowSqlError(q.lastError());
    return q;
}

QSqlQuery Store::prepare(const QString& sql) const {
    if (!m_db.isOpen())
        throw DatabaseError(QCoreApplication::translate("Store", "The database is not open"));
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        ThrowSqlError(q.lastError());
    return q;
}

void Store::runPrepared(QSqlQuery& query, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        ThrowSqlError(query.lastError());
}

qlonglong Store::count(const QString& sql, const QVariantList& values) const {
    QSqlQuery q = run(sql, values);
    if (!q.next())
        throw DatabaseError(QCoreApplication::translate("Store", "The query returned no result"));
    return q.value(0).toLongLong();
}

QStringList Store::texts(const QString& sql, const QVariantList& values) const {
    QSqlQuery q = run(sql, values);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void Store::begin() const {
    // QSqlDatabase copies share one connection, so a copy lets this const method start the
    // transaction on m_db.
    if (!QSqlDatabase(m_db).transaction())
        ThrowSqlError(m_db.lastError());
}

void Store::commit() const {
    QSqlDatabase db(m_db);
    if (!db.commit()) {
        // The error is taken before rollback(), which could replace lastError(); the rollback
        // leaves no transaction open after a failed commit.
        const QSqlError error = db.lastError();
        db.rollback();
        ThrowSqlError(error);
    }
}

void Store::rollback() const {
    QSqlDatabase(m_db).rollback();
}
