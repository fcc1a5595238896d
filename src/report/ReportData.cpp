/*
 * Runs a report's SQL statement on a connection of its own and copies the result into a Table of
 * column names and rows of QVariants. DatabasePath accepts either a bare path or a connection
 * string containing a "data source=" part. RunStatement then opens a uniquely named connection,
 * reads every row forward-only, closes the connection and removes it before returning.
 */
#include "ReportData.h"

#include "core/data/DatabaseLocation.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace KalvoroReportImpl {

// Returns the first column whose name matches without regard to case, or -1 if none matches.
int Table::column(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// For example, `Data Source="C:\db\x.sqlite";Version=3` yields C:\db\x.sqlite: the text after the
// key is taken up to the first ";", trimmed, and stripped of one pair of surrounding quotes. Text
// without the key is returned trimmed, as a path.
QString DatabasePath(const QString& connection) {
    const QString key = QStringLiteral("data source=");
    const qsizetype at = connection.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return connection.trimmed();
    QString value = connection.mid(at + key.size());
    const qsizetype end = value.indexOf(QLatin1Char(';'));
    if (end >= 0)
        value.truncate(end);
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

bool RunStatement(const QString& connection, const QString& sql, Table& table, QString& error) {
    table = Table();
    const QString path = DatabasePath(connection);
    if (path.isEmpty()) {
        error = QCoreApplication::translate("KalvoroReport", "No database was named.");
        return false;
    }
    const bool server = DatabaseLocation::isServerText(path);
    // A server location skips the file check, since there is no local file to look for.
    if (!server && !QFileInfo(path).isFile()) {
        error = QCoreApplication::translate("KalvoroReport", "The database %1 does not exist.")
                    .arg(QDir::toNativeSeparators(path));
        return false;
    }
    static QAtomicInt counter;
    // The atomic counter gives every call its own connection name, so calls running at once on
    // different threads never share or remove each other's connection.
    const QString name = QStringLiteral("kalvoro_report_%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        const DatabaseLocation location = DatabaseLocation::fromText(path);
        // Reading only: a report can never change the winners, and the program
        // may be writing at the same moment.
        QSqlDatabase db = location.addConnection(name, 5000, true, true);
        // A location that reported a problem is not opened at all, and its own text becomes the
        // error.
        if (!location.problem().isEmpty()) {
            error = location.problem();
        } else if (!db.open()) {
            error =
                QCoreApplication::translate("KalvoroReport", "The database %1 cannot be opened: %2")
                    .arg(QDir::toNativeSeparators(path), db.lastError().text());
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(sql)) {
                error = QCoreApplication::translate("KalvoroReport", "The statement failed: %1")
                            .arg(q.lastError().text());
            } else {
                const QSqlRecord rec = q.record();
                for (int i = 0; i < rec.count(); ++i)
                    table.columns << rec.fieldName(i);
                while (q.next()) {
                    QVariantList row;
                    row.reserve(rec.count());
                    for (int i = 0; i < rec.count(); ++i)
                        row << q.value(i);
                    table.rows << row;
                }
                // A row loop that stops early on an error leaves lastError set. In that case the
                // rows read so far are reported as a failure rather than as a complete result.
                ok = !q.lastError().isValid();
                if (!ok)
                    error =
                        QCoreApplication::translate("KalvoroReport", "Reading the rows failed: %1")
                            .arg(q.lastError().text());
            }
            q.finish();
        }
        // The QSqlDatabase handle and the query belong to the block that ends here. Qt requires
        // these handles to be gone before removeDatabase is called.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace KalvoroReportImpl
