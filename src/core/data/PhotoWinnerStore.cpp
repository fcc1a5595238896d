/*
 * Reads and writes the photo winners' table. A file counts as won while it has any row, whatever
 * its class or absent mark. deleteWinners and remove take a JSON copy of the rows before deleting
 * them and journal it as a Reset or Delete entry in the same transaction. Journal::undo later
 * passes that copy back to restore. isWon is called repeatedly, so it keeps one prepared statement
 * and re-prepares it after a failure.
 */
#include "core/data/PhotoWinnerStore.h"

#include "core/data/Journal.h"
#include "formats/Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>

const QString PhotoWinnerStore::Table = QStringLiteral("prize");
const WinnersListing PhotoWinnerStore::Listing{QStringLiteral("prize"),
                                               {QStringLiteral("filename"), QStringLiteral("name"),
                                                QStringLiteral("class"), QStringLiteral("rq"),
                                                QStringLiteral("absent")},
                                               QStringLiteral("class"),
                                               true};
const QString PhotoWinnerStore::ExportStatement =
    QStringLiteral("select class,name,rq,filename from prize order by class");
const QString PhotoWinnerStore::PrintStatement =
    QStringLiteral("select class,name from prize order by class");

// The statement is prepared on the first call and reused. Absent winners still count, so an absent
// photo never rolls again.
bool PhotoWinnerStore::isWon(const QString& file) {
    if (!m_isWonReady) {
        m_isWon = QSqlQuery(m_db);
        if (!m_isWon.prepare(QStringLiteral("select count(*) from prize where filename=?")))
            ThrowSqlError(m_isWon.lastError());
        m_isWonReady = true;
    }
    m_isWon.bindValue(0, file);
    if (!m_isWon.exec() || !m_isWon.next()) {
        // The error is captured before the flag is cleared, so the thrown error is the failed
        // statement's own.
        const QSqlError error = m_isWon.lastError();
        // A failed statement is prepared afresh next time (the connection may be new).
        m_isWonReady = false;
        ThrowSqlError(error);
    }
    const bool won = m_isWon.value(0).toLongLong() != 0;
    // Releases the result so the kept statement can be executed again.
    m_isWon.finish();
    return won;
}

// Inserts without checking; recordIfFree is the checking variant.
void PhotoWinnerStore::record(const QString& file, const QString& name, const QString& prizeClass) {
    run(QStringLiteral("insert into prize(filename,name,class) values(?,?,?)"),
        {file, name, prizeClass});
}

bool PhotoWinnerStore::recordIfFree(const QString& file, const QString& name,
                                    const QString& prizeClass) {
    // The check and the insert are one statement, so no separate read can go stale in between. The
    // file is bound twice, once for the insert and once for the not-exists test. One affected row
    // means it was recorded; zero means the photo had already won.
    const QSqlQuery query =
        run(QStringLiteral("insert into prize(filename,name,class) select ?,?,? where not exists"
                           " (select 1 from prize where filename=?)"),
            {file, name, prizeClass, file});
    return query.numRowsAffected() == 1;
}

// Absent winners are left out, so their seats count as open.
qlonglong PhotoWinnerStore::countInClass(const QString& prizeClass) const {
    return count(QStringLiteral("select count(*) from prize where class=? and absent is null"),
                 {prizeClass});
}

qlonglong PhotoWinnerStore::countAll() const {
    return count(QStringLiteral("select count(*) from prize"));
}

// nullopt drops the where clause and empties the whole table. It is journaled with an empty class,
// which drawsSince reads as every class. When nothing was deleted, no entry is written.
qlonglong PhotoWinnerStore::deleteWinners(const std::optional<QString>& prizeClass) {
    qlonglong freed = 0;
    inTransaction([&] {
        const QString where = prizeClass ? QStringLiteral(" where class=?") : QString();
        const QVariantList values = prizeClass ? QVariantList{*prizeClass} : QVariantList{};
        // Selected in rowid order before the delete, so restore re-inserts the rows in their
        // original order.
        QSqlQuery taken = run(QStringLiteral("select filename,name,class,rq,absent from prize") +
                                  where + QStringLiteral(" order by rowid"),
                              values);
        const QJsonArray rows = Journal::rowsOf(taken);
        run(QStringLiteral("delete from prize") + where, values);
        freed = rows.size();
        if (freed == 0)
            return;
        QStringList names;
        for (const QJsonValue& row : rows)
            names << row.toObject().value(QStringLiteral("name")).toString();
        Journal(m_db).write(
            Journal::Reset, prizeClass.value_or(QString()),
            QCoreApplication::translate("Journal", "%n winner(s) freed: %1", "", int(freed))
                .arg(Journal::nameList(names)),
            Journal::rowsDetail(Table, rows));
    });
    return freed;
}

QStringList PhotoWinnerStore::wonFiles() const {
    return texts(QStringLiteral("select distinct filename from prize"));
}

void PhotoWinnerStore::deleteAll() {
    run(QStringLiteral("delete from prize"));
}

void PhotoWinnerStore::markAbsent(const QString& file, const QString& prizeClass) {
    inTransaction([&] {
        // The rowid subquery with limit 1 marks exactly one present row, even if the file has
        // several in the class. Any other affected-row count throws before the journal entry is
        // written.
        const QSqlQuery q = run(
            QStringLiteral("update prize set absent=? where rowid=(select rowid from prize where "
                           "filename=? and class=? and absent is null limit 1)"),
            {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), file,
             prizeClass});
        if (q.numRowsAffected() != 1)
            throw DatabaseError(QCoreApplication::translate(
                                    "Store", "%1 is not a winner of %2 who is there any more.")
                                    .arg(QFileInfo(file).fileName(), prizeClass));
        Journal(m_db).write(Journal::Absent, prizeClass, QFileInfo(file).fileName());
    });
}

void PhotoWinnerStore::remove(const QString& file, const QString& prizeClass) {
    inTransaction([&] {
        // Every row of this file and class is deleted and journaled, not just one. The entry's
        // description uses the first row's name. When there are no rows, the method returns
        // silently with no entry.
        QSqlQuery taken = run(QStringLiteral("select filename,name,class,rq,absent from prize "
                                             "where filename=? and class=? order by rowid"),
                              {file, prizeClass});
        const QJsonArray rows = Journal::rowsOf(taken);
        if (rows.isEmpty())
            return;
        run(QStringLiteral("delete from prize where filename=? and class=?"), {file, prizeClass});
        Journal(m_db).write(Journal::Delete, prizeClass,
                            rows.first().toObject().value(QStringLiteral("name")).toString(),
                            Journal::rowsDetail(Table, rows));
    });
}

// Checks every row first, then inserts, so a conflict throws before any row is written. Suppose
// rows for x.jpg and y.jpg come back, and y.jpg has a row again: y's name is collected, drawnAgain
// is thrown and nothing is inserted.
qlonglong PhotoWinnerStore::restore(const QJsonArray& rows) {
    QSqlQuery wonNow = prepare(QStringLiteral("select count(*) from prize where filename=?"));
    QStringList again;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        runPrepared(wonNow, {Journal::valueOf(row, QStringLiteral("filename"))});
        if (wonNow.next() && wonNow.value(0).toLongLong() > 0)
            again << row.value(QStringLiteral("name")).toString();
        wonNow.finish();
    }
    if (!again.isEmpty())
        throw Journal::drawnAgain(again);
    QSqlQuery insert = prepare(
        QStringLiteral("insert into prize(filename,name,class,rq,absent) values(?,?,?,?,?)"));
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        QVariantList values;
        // rq and absent come back exactly as they were taken, nulls included, so an absent winner
        // is restored as absent.
        for (const char* column : {"filename", "name", "class", "rq", "absent"})
            values << Journal::valueOf(row, QLatin1String(column));
        runPrepared(insert, values);
    }
    return rows.size();
}

bool PhotoWinnerStore::anyAbsent() const {
    // The inner limit 1 lets the count stop at the first absent row.
    return count(QStringLiteral(
               "select count(*) from (select 1 from prize where absent is not null limit 1)")) > 0;
}
