#pragma once
// Photo winners (table prize): a photo file has won once it has a row here.
#include "core/data/Stores.h"
#include "core/data/WinnersListing.h"

#include <QJsonArray>

#include <optional>

class PhotoWinnerStore : public Store {
public:
    using Store::Store;
    static const QString Table;
    // What the winners window lists (read a page at a time), exports and prints.
    static const WinnersListing Listing;
    static const QString ExportStatement;
    static const QString PrintStatement;

    // Whether the photo has won. Runs every roll step, so its statement is kept prepared.
    bool isWon(const QString& file);
    void record(const QString& file, const QString& name, const QString& prizeClass);
    // Records the photo unless it has won already; false when it had.
    bool recordIfFree(const QString& file, const QString& name, const QString& prizeClass);
    // The winners of the class who are there: an absent winner's seat is drawn again.
    qlonglong countInClass(const QString& prizeClass) const;
    qlonglong countAll() const;
    // Whether any winner is marked absent (the lists show the column only then).
    bool anyAbsent() const;
    // Every photo file that has won, once each.
    QStringList wonFiles() const;
    void deleteAll();
    // Deletes the winners of one class, or every winner without one, and
    // journals the rows taken; returns how many.
    qlonglong deleteWinners(const std::optional<QString>& prizeClass);
    // Deletes the one row of this file and class (the winners window's
    // Delete), journaled with the row.
    void remove(const QString& file, const QString& prizeClass);
    // Puts journaled rows back, inside the caller's transaction; throws
    // UndoConflict, before writing anything, when one of the photos has won
    // again since. Returns how many.
    qlonglong restore(const QJsonArray& rows);
    // Marks the winner of this file and class absent, now: the row stays on
    // record, so the photo never rolls again. Throws DatabaseError when there is
    // no such winner present.
    void markAbsent(const QString& file, const QString& prizeClass);

private:
    QSqlQuery m_isWon;
    bool m_isWonReady = false;
};
