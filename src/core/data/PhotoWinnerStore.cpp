#include "core/data/PhotoWinnerStore.h"

#include "formats/Errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>

const QString PhotoWinnerStore::Table = QStringLiteral("prize");
const WinnersListing PhotoWinnerStore::Listing{QStringLiteral("prize"),
                                               {QStringLiteral("filename"), QStringLiteral("name"),
                                                QStringLiteral("class"), QStringLiteral("rq"),
                                                QStringLiteral("absent")},
                                               QStringLiteral("class"),
                                               true,
                                               QStringLiteral("rowid")};
const QString PhotoWinnerStore::ExportStatement =
    QStringLiteral("select class,name,rq,filename from prize order by class");
const QString PhotoWinnerStore::PrintStatement =
    QStringLiteral("select class,name from prize order by class");

bool PhotoWinnerStore::isWon(const QString& file) {
    if (!m_isWonReady) {
        m_isWon = QSqlQuery(m_db);
        if (!m_isWon.prepare(QStringLiteral("select count(*) from prize where filename=?")))
            ThrowSqlError(m_isWon.lastError());
        m_isWonReady = true;
    }
    m_isWon.bindValue(0, file);
    if (!m_isWon.exec() || !m_isWon.next()) {
        const QSqlError error = m_isWon.lastError();
        // A failed statement is prepared afresh next time (the connection may be new).
        m_isWonReady = false;
        ThrowSqlError(m_db, error);
    }
    const bool won = m_isWon.value(0).toLongLong() != 0;
    m_isWon.finish();
    return won;
}

void PhotoWinnerStore::record(const QString& file, const QString& name, const QString& prizeClass) {
    run(QStringLiteral("insert into prize(filename,name,class) values(?,?,?)"),
        {file, name, prizeClass});
}

bool PhotoWinnerStore::recordIfFree(const QString& file, const QString& name,
                                    const QString& prizeClass) {
    const QSqlQuery query =
        run(QStringLiteral("insert into prize(filename,name,class) select ?,?,? where not exists"
                           " (select 1 from prize where filename=?) on conflict do nothing"),
            {file, name, prizeClass, file});
    return query.numRowsAffected() == 1;
}

qlonglong PhotoWinnerStore::countInClass(const QString& prizeClass) const {
    return count(QStringLiteral("select count(*) from prize where class=? and absent is null"),
                 {prizeClass});
}

qlonglong PhotoWinnerStore::countAll() const {
    return count(QStringLiteral("select count(*) from prize"));
}

qlonglong PhotoWinnerStore::deleteWinners(const std::optional<QString>& prizeClass) {
    const QSqlQuery q = prizeClass
                            ? run(QStringLiteral("delete from prize where class=?"), {*prizeClass})
                            : run(QStringLiteral("delete from prize"));
    return q.numRowsAffected();
}

QStringList PhotoWinnerStore::wonFiles() const {
    return texts(QStringLiteral("select distinct filename from prize"));
}

void PhotoWinnerStore::deleteAll() {
    run(QStringLiteral("delete from prize"));
}

void PhotoWinnerStore::markAbsent(const QString& file, const QString& prizeClass) {
    const QSqlQuery q =
        run(QStringLiteral("update prize set absent=%1 "
                           "where rowid=(select rowid from prize where filename=? and class=? and "
                           "absent is null limit 1)")
                .arg(NowExpression(m_db)),
            {file, prizeClass});
    if (q.numRowsAffected() != 1)
        throw DatabaseError(
            QCoreApplication::translate("Store", "%1 is not a winner of %2 who is there any more.")
                .arg(QFileInfo(file).fileName(), prizeClass));
}

void PhotoWinnerStore::remove(const QString& file, const QString& prizeClass) {
    run(QStringLiteral("delete from prize where filename=? and class=?"), {file, prizeClass});
}

bool PhotoWinnerStore::anyAbsent() const {
    return count(QStringLiteral("select count(*) from (select 1 from prize where absent is not "
                                "null limit 1) as one")) > 0;
}
