#include "core/data/Stores.h"

#include "core/data/DatabaseLocation.h"
#include "formats/Errors.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

int SqliteCode(const QSqlError& error) {
    const QString native = error.nativeErrorCode();
    // SQLSTATEs have five characters; SQLite's codes, extended ones too, fewer digits.
    if (native.size() == 5) {
        static const QHash<QString, int> known{{QStringLiteral("55P03"), 5},
                                               {QStringLiteral("40P01"), 5},
                                               {QStringLiteral("40001"), 5},
                                               {QStringLiteral("57014"), 5},
                                               {QStringLiteral("25006"), 8},
                                               {QStringLiteral("42501"), 8},
                                               {QStringLiteral("53100"), 13},
                                               {QStringLiteral("58030"), 10},
                                               {QStringLiteral("57P01"), ServerLostCode},
                                               {QStringLiteral("57P02"), ServerLostCode},
                                               {QStringLiteral("57P03"), ServerLostCode}};
        if (native.startsWith(QLatin1String("08")))
            return ServerLostCode;
        return known.value(native, 0);
    }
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
    // A server that went away is waited for as a lock is: the reconnect helps.
    if (code == 5 || code == 6 || code == ServerLostCode)
        throw DatabaseBusyError(text, code);
    throw SqlError(text, code);
}

bool IsServer(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL");
}

QString NowExpression(const QSqlDatabase& db) {
    return IsServer(db) ? QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')")
                        : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
}

void ThrowSqlError(const QSqlDatabase& db, const QSqlError& error, const QString& fallback) {
    if (ServerConnectionLost(db)) {
        const QString text = error.text().trimmed().isEmpty() ? fallback : error.text();
        throw DatabaseBusyError(text, ServerLostCode);
    }
    ThrowSqlError(error, fallback);
}

Store::Store(QSqlDatabase db) : m_db(std::move(db)) {}

QSqlQuery Store::run(const QString& sql, const QVariantList& values) const {
    // A server connection closed while the station reconnects: a wait helps.
    if (!m_db.isOpen() && IsServer(m_db))
        throw DatabaseBusyError(QCoreApplication::translate("Store", "The database is not open"),
                                ServerLostCode);
    if (!m_db.isOpen())
        throw DatabaseError(QCoreApplication::translate("Store", "The database is not open"));
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        ThrowSqlError(m_db, q.lastError());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        ThrowSqlError(m_db, q.lastError());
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
    if (!QSqlDatabase(m_db).transaction())
        ThrowSqlError(m_db.lastError());
}

void Store::commit() const {
    QSqlDatabase db(m_db);
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        ThrowSqlError(error);
    }
}

void Store::rollback() const {
    QSqlDatabase(m_db).rollback();
}
