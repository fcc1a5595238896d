#include "core/data/PhotoWinnerStore.h"

#include "formats/Errors.h"

#include <QSqlError>

const QString PhotoWinnerStore::Table = QStringLiteral("prize");
const WinnersListing PhotoWinnerStore::Listing{QStringLiteral("prize"),
                                               {QStringLiteral("filename"), QStringLiteral("name"),
                                                QStringLiteral("class"), QStringLiteral("rq")},
                                               QStringLiteral("class"),
                                               true};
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
        ThrowSqlError(error);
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
                           " (select 1 from prize where filename=?)"),
            {file, name, prizeClass, file});
    return query.numRowsAffected() == 1;
}

qlonglong PhotoWinnerStore::countInClass(const QString& prizeClass) const {
    return count(QStringLiteral("select count(*) from prize where class=?"), {prizeClass});
}

QStringList PhotoWinnerStore::wonFiles() const {
    return texts(QStringLiteral("select distinct filename from prize"));
}

void PhotoWinnerStore::deleteAll() {
    run(QStringLiteral("delete from prize"));
}

void PhotoWinnerStore::remove(const QString& file, const QString& prizeClass) {
    run(QStringLiteral("delete from prize where filename=? and class=?"), {file, prizeClass});
}
