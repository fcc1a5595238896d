#pragma once
// What every store shares: statements run on the one connection, a failure
// thrown as DatabaseError with the driver's message.
#include "formats/Errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A statement SQLite refused, with its primary result code (8 read-only,
// 10 I/O error, 13 full, 14 cannot open, ...).
class SqlError : public DatabaseError {
public:
    SqlError(const QString& message, int code) : DatabaseError(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// The database is held by another connection or program (SQLITE_BUSY or
// SQLITE_LOCKED): a wait may help, the statement itself is sound.
class DatabaseBusyError : public SqlError {
public:
    using SqlError::SqlError;
};

// SQLite's primary result code of a failed statement (5 busy, 8 read-only, 13 full, ...); 0 when
// unknown.
int SqliteCode(const QSqlError& error);
// Throws DatabaseBusyError for a busy or locked database, else DatabaseError;
// `fallback` stands in for a driver message that is empty.
[[noreturn]] void ThrowSqlError(const QSqlError& error, const QString& fallback = QString());

class Store {
public:
    explicit Store(QSqlDatabase db);

protected:
    // Prepares, binds and runs; throws DatabaseError when any step fails.
    QSqlQuery run(const QString& sql, const QVariantList& values = {}) const;
    // The first column of the first row of a statement, as a number.
    qlonglong count(const QString& sql, const QVariantList& values = {}) const;
    // The first column of every row, as text.
    QStringList texts(const QString& sql, const QVariantList& values = {}) const;
    // A statement prepared once, for a loop over many rows (runPrepared).
    QSqlQuery prepare(const QString& sql) const;
    // Binds and runs a statement from prepare(); throws DatabaseError.
    static void runPrepared(QSqlQuery& query, const QVariantList& values);
    // Runs `body` in one transaction: all of it is kept or none.
    template <class F> void inTransaction(F&& body) const;

    QSqlDatabase m_db;

private:
    void begin() const;
    void commit() const;
    void rollback() const;
};

template <class F> void Store::inTransaction(F&& body) const {
    begin();
    try {
        body();
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}
