#pragma once
// The journal of the event (table journal): every draw, absent mark, deletion,
// reset, import and preset change, written by the store that makes the change
// inside the same transaction, so there is never a change without its entry or
// an entry without its change. A reset or a deletion keeps the rows it took,
// and can be undone as long as nobody it frees has won again since.
#include "core/data/Stores.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct JournalEntry {
    qint64 id = 0;
    // 'yyyy-MM-dd HH:mm:ss', local time, as the winners' times.
    QString at;
    // Empty for a change of every class or of none (an import).
    QString prizeClass;
    QString kind;
    QString description;
    // JSON: for a reset or a deletion the rows it took; for a draw the
    // winners a preset put there.
    QString detail;
    // When it was undone; empty while it stands.
    QString undone;

    bool isUndoable() const;
};

// An undo that would make a second winner of someone, or bring back a row
// that is gone. Nothing has been changed.
class UndoConflict : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

class Journal : public Store {
public:
    using Store::Store;
    static const QString Table;

    // The kinds of change, as stored.
    static const QString Draw;
    static const QString Absent;
    static const QString Delete;
    static const QString Reset;
    static const QString Load;
    static const QString Generate;
    static const QString EmptyList;
    static const QString PresetAdded;
    static const QString PresetRemoved;
    static const QString Undo;

    // Writes one entry at the current time, inside the transaction the caller
    // holds; throws DatabaseError, so that the change goes back with it.
    void write(const QString& kind, const QString& prizeClass, const QString& description,
               const QString& detail = QString()) const;

    // Newest first.
    QList<JournalEntry> entries() const;
    // The newest reset or deletion not undone yet.
    std::optional<JournalEntry> lastUndoable() const;
    // Draws of the entry's class (of any class for a change of every class)
    // recorded after it: their winners stay when it is undone.
    qlonglong drawsSince(const JournalEntry& entry) const;
    // The names an undo of the entry brings back.
    static QStringList namesIn(const JournalEntry& entry);

    // Puts back what the entry took, in one transaction with its own entry,
    // and returns how many winners came back. Throws UndoConflict when a row
    // is gone or one of them has won again since, or when the entry is no
    // undoable change or is undone already; nothing is changed then.
    qlonglong undo(qint64 entryId);

    // The refusal of an undo that would make these people win twice.
    static UndoConflict drawnAgain(const QStringList& names);
    // Names joined for a description, at most `shown` of them.
    static QString nameList(const QStringList& names, int shown = 20);
    // A reset's or deletion's detail: the rows taken from one table.
    static QString rowsDetail(const QString& table, const QJsonArray& rows);
    // The detail with the photo paths under `oldFolder` moved to `newFolder`
    // (an event opened where its photos are elsewhere).
    static QString withPhotosMoved(const QString& detail, const QString& oldFolder,
                                   const QString& newFolder);
    // Every row of a query as a JSON object of its columns (null stays null).
    static QJsonArray rowsOf(QSqlQuery& rows);
    // A value of such a row, to bind again (null as SQL null).
    static QVariant valueOf(const QJsonObject& row, const QString& column);
};
