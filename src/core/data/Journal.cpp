/*
 * Keeps the event's change log in the journal table and undoes resets and deletions from it.
 * Stores call write inside their own transaction, so each change and its entry commit together. A
 * reset or deletion saves the rows it took as detail JSON of the form {"table":…,"rows":[…]}:
 * rowsOf reads the rows and rowsDetail wraps them. undo reads that detail back and hands the rows
 * to PhotoWinnerStore::restore when the table is the photo winners' table, and to
 * CandidateStore::restoreWinners otherwise; valueOf turns each JSON value back into something that
 * can be bound.
 */
#include "core/data/Journal.h"

#include "core/data/CandidateStore.h"
#include "core/data/PhotoWinnerStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

const QString Journal::Table = QStringLiteral("journal");
const QString Journal::Draw = QStringLiteral("draw");
const QString Journal::Absent = QStringLiteral("absent");
const QString Journal::Delete = QStringLiteral("delete");
const QString Journal::Reset = QStringLiteral("reset");
const QString Journal::Load = QStringLiteral("load");
const QString Journal::Generate = QStringLiteral("generate");
const QString Journal::EmptyList = QStringLiteral("empty");
const QString Journal::PresetAdded = QStringLiteral("preset added");
const QString Journal::PresetRemoved = QStringLiteral("preset removed");
const QString Journal::Undo = QStringLiteral("undo");

namespace {
// Local time. The fixed-width, zero-padded format means that, within one time zone, sorting the
// stored text also sorts by time.
QString now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Empty or invalid JSON gives an empty object, so every later lookup on it gives an empty value.
QJsonObject detailOf(const JournalEntry& entry) {
    return QJsonDocument::fromJson(entry.detail.toUtf8()).object();
}

// The column indexes follow SelectEntries. SQL nulls become empty strings, which is what
// isUndoable and the empty prizeClass checks test.
JournalEntry entryFrom(const QSqlQuery& q) {
    JournalEntry e;
    e.id = q.value(0).toLongLong();
    e.at = q.value(1).toString();
    e.prizeClass = q.value(2).toString();
    e.kind = q.value(3).toString();
    e.description = q.value(4).toString();
    e.detail = q.value(5).toString();
    e.undone = q.value(6).toString();
    return e;
}

// Ends in a space so a where or order clause can be appended directly.
const QString SelectEntries =
    QStringLiteral("select id,at,class,kind,description,detail,undone from journal ");
} // namespace

// The same three conditions as the where clause of lastUndoable, so both agree on which entries
// can be undone.
bool JournalEntry::isUndoable() const {
    return (kind == Journal::Reset || kind == Journal::Delete) && undone.isEmpty() &&
           !detail.isEmpty();
}

// An empty class or detail is stored as SQL null, so the "detail is not null" filter in
// lastUndoable and undo's checks see the same thing.
void Journal::write(const QString& kind, const QString& prizeClass, const QString& description,
                    const QString& detail) const {
    // The id comes from the table itself (SQLite's integer key, a server's
    // identity column), so two stations writing at once never take the same.
    run(QStringLiteral("insert into journal(at,class,kind,description,detail) values(?,?,?,?,?)"),
        {now(), prizeClass.isEmpty() ? QVariant() : QVariant(prizeClass), kind, description,
         detail.isEmpty() ? QVariant() : QVariant(detail)});
}

QList<JournalEntry> Journal::entries() const {
    QSqlQuery q = run(SelectEntries + QStringLiteral("order by id desc"));
    QList<JournalEntry> out;
    while (q.next())
        out << entryFrom(q);
    return out;
}

// Ordered by id descending, so the first row is the newest matching entry. No match gives nullopt.
std::optional<JournalEntry> Journal::lastUndoable() const {
    QSqlQuery q = run(SelectEntries + QStringLiteral("where kind in (?,?) and undone is null "
                                                     "and detail is not null order by id desc"),
                      {Reset, Delete});
    if (!q.next())
        return std::nullopt;
    return entryFrom(q);
}

// For an entry with id 40 and class "A", this counts draw entries with id above 40 and class 'A'.
// An empty class, as a reset of every class stores it, counts draws of any class.
qlonglong Journal::drawsSince(const JournalEntry& entry) const {
    if (entry.prizeClass.isEmpty())
        return count(QStringLiteral("select count(*) from journal where kind=? and id>?"),
                     {Draw, entry.id});
    return count(QStringLiteral("select count(*) from journal where kind=? and id>? and class=?"),
                 {Draw, entry.id, entry.prizeClass});
}

// Photo rows carry the winner under "name", candidate rows under "wz". A row without that key adds
// an empty string.
QStringList Journal::namesIn(const JournalEntry& entry) {
    const QJsonObject detail = detailOf(entry);
    const bool photo = detail.value(QStringLiteral("table")).toString() == PhotoWinnerStore::Table;
    const QString key = photo ? QStringLiteral("name") : QStringLiteral("wz");
    QStringList names;
    for (const QJsonValue& row : detail.value(QStringLiteral("rows")).toArray())
        names << row.toObject().value(key).toString();
    return names;
}

// The entry is read again inside the transaction rather than trusted from the caller. The select
// is finished before other statements run on the connection.
qlonglong Journal::undo(qint64 entryId) {
    qlonglong back = 0;
    inTransaction([&] {
        QSqlQuery q = run(SelectEntries + QStringLiteral("where id=?"), {entryId});
        if (!q.next())
            throw UndoConflict(
                QCoreApplication::translate("Journal", "That change is not in the journal."));
        const JournalEntry entry = entryFrom(q);
        q.finish();
        if (!entry.isUndoable())
            throw UndoConflict(QCoreApplication::translate("Journal",
                                                           "That change cannot be undone, or has "
                                                           "been undone already."));
        const QJsonObject detail = detailOf(entry);
        const QJsonArray rows = detail.value(QStringLiteral("rows")).toArray();
        if (detail.value(QStringLiteral("table")).toString() == PhotoWinnerStore::Table)
            back = PhotoWinnerStore(m_db).restore(rows);
        else
            back = CandidateStore(m_db).restoreWinners(rows);
        // The "undone is null" guard makes marking conditional. If another station marked the
        // entry first, no row changes and the throw leaves the transaction, restored rows
        // included, uncommitted.
        const QSqlQuery marked =
            run(QStringLiteral("update journal set undone=? where id=? and undone is null"),
                {now(), entry.id});
        if (marked.numRowsAffected() != 1)
            throw UndoConflict(
                QCoreApplication::translate("Journal", "That change has been undone already."));
        const QString what =
            entry.kind == Reset
                ? QCoreApplication::translate("Journal", "Reset of %1 undone").arg(entry.at)
                : QCoreApplication::translate("Journal", "Deletion of %1 undone").arg(entry.at);
        // The undo gets an entry of its own with the undone entry's class, so drawsSince and the
        // log both see it.
        write(Undo, entry.prizeClass,
              QCoreApplication::translate("Journal", "%1: %n winner(s) back: %2", "", int(back))
                  .arg(what, nameList(namesIn(entry))));
    });
    return back;
}

UndoConflict Journal::drawnAgain(const QStringList& names) {
    return UndoConflict(QCoreApplication::translate("Journal",
                                                    "It cannot be undone: %1 has been drawn again "
                                                    "since, and would win twice. Nothing was "
                                                    "changed.")
                            .arg(nameList(names, 5)));
}

// With seven names and shown 5, this gives "a, b, c, d, e, … (+2)". The early return guarantees
// that first(shown) never asks for more names than exist.
QString Journal::nameList(const QStringList& names, int shown) {
    if (names.size() <= shown)
        return names.join(QStringLiteral(", "));
    return names.first(shown).join(QStringLiteral(", ")) +
           QStringLiteral(", \u2026 (+%1)").arg(names.size() - shown);
}

// Compact JSON keeps the stored detail on one line and small.
QString Journal::rowsDetail(const QString& table, const QJsonArray& rows) {
    QJsonObject detail;
    detail.insert(QStringLiteral("table"), table);
    detail.insert(QStringLiteral("rows"), rows);
    return QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact));
}

// Column names are taken once, from the first row's record. An empty result gives an empty array.
// Int and LongLong values stay JSON numbers, nulls stay null, and every other type is stored as
// its string form.
QJsonArray Journal::rowsOf(QSqlQuery& rows) {
    QJsonArray out;
    QStringList columns;
    while (rows.next()) {
        if (columns.isEmpty()) {
            const QSqlRecord record = rows.record();
            for (int i = 0; i < record.count(); ++i)
                columns << record.fieldName(i);
        }
        QJsonObject row;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = rows.value(i);
            if (v.isNull())
                row.insert(columns.at(i), QJsonValue::Null);
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                row.insert(columns.at(i), v.toLongLong());
            else
                row.insert(columns.at(i), v.toString());
        }
        out.append(row);
    }
    return out;
}

// JSON numbers are doubles, so toInteger turns them back into a qlonglong for binding. A missing
// key binds as SQL null, like an explicit null.
QVariant Journal::valueOf(const QJsonObject& row, const QString& column) {
    const QJsonValue v = row.value(column);
    if (v.isNull() || v.isUndefined())
        return QVariant();
    if (v.isDouble())
        return QVariant(qlonglong(v.toInteger()));
    return v.toString();
}

// Rewrites only photo-winner details. For oldFolder "C:/a/photos" and newFolder "D:/k/p1", the
// path "C:/a/photos/x.jpg" becomes "D:/k/p1/x.jpg". When nothing matches, the original text is
// returned unchanged rather than re-serialised.
QString Journal::withPhotosMoved(const QString& detail, const QString& oldFolder,
                                 const QString& newFolder) {
    QJsonObject object = QJsonDocument::fromJson(detail.toUtf8()).object();
    if (object.value(QStringLiteral("table")).toString() != PhotoWinnerStore::Table)
        return detail;
    QJsonArray rows = object.value(QStringLiteral("rows")).toArray();
    bool moved = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        const QString path = row.value(QStringLiteral("filename")).toString();
        if (!path.startsWith(oldFolder))
            continue;
        row.insert(QStringLiteral("filename"), QString(newFolder + path.mid(oldFolder.size())));
        rows.replace(i, row);
        moved = true;
    }
    if (!moved)
        return detail;
    object.insert(QStringLiteral("rows"), rows);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
