#pragma once
// The candidates of word mode (table wz).
#include "core/data/Stores.h"
#include "core/data/WinnersListing.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A word on show: its row in wz, or 0 for a text that gets a row when it wins.
struct WordCandidate {
    qint64 id = 0;
    QString text;
};

// Reports progress (`done` of `total` units); returning false cancels.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// Entries to add, in batches (a file read as it goes, or a list).
class CandidateFeed {
public:
    virtual ~CandidateFeed() = default;
    // Fills `batch` with the next entries, waiting at most `waitMs` for them; an
    // empty batch means that none were ready yet. False once every entry has
    // been given. Throws what the source met (an unreadable file).
    virtual bool next(QStringList& batch, int waitMs) = 0;
    // How far the source is, in its own units, for a progress bar.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;
    // The insert has ended early: no more entries are wanted.
    virtual void stop() {}
};

// A list in memory as a feed.
class CandidateListFeed : public CandidateFeed {
public:
    explicit CandidateListFeed(const QStringList& entries) : m_entries(entries) {}
    bool next(QStringList& batch, int waitMs) override;
    qint64 done() const override { return m_next; }
    qint64 total() const override { return m_entries.size(); }

private:
    const QStringList& m_entries;
    qsizetype m_next = 0;
};

struct ImportCounts {
    qint64 added = 0;
    // Entries that are empty or only blanks.
    qint64 blank = 0;
    // Entries whose text, ignoring letter case and surrounding blanks, is
    // already a candidate or came earlier in the same load; counted in `added`
    // unless they were dropped.
    qint64 duplicates = 0;
    // The first few of those names, each with how many times it came again.
    QList<QPair<QString, qint64>> duplicateNames;
    bool duplicatesDropped = false;
    bool cancelled = false;
};

// What to do with a load once every entry is in, before it is committed.
enum class ImportChoice { Keep, DropDuplicates, Abandon };
using ImportDecision = std::function<ImportChoice(const ImportCounts&)>;

// What the journal says of a load: a file read (`from` its name) or a range
// generated (`from` its first and last entries).
struct ImportSource {
    bool generated = false;
    QString from;
};

class CandidateStore : public Store {
public:
    using Store::Store;
    static const QString Table;
    // The columns an editor of the table shows or hides.
    static const QString IdColumn;
    static const QString WordColumn;
    static const QString PrizeColumn;
    // Set on the rows a preset added at a draw (the only rows a reset removes).
    static const QString FromPresetColumn;
    // When the winner was marked absent; null while there.
    static const QString AbsentColumn;
    // What the word winners window lists (read a page at a time) and prints.
    static const WinnersListing WinnersList;
    static const QString PrintStatement;

    // Whether a candidate of this text has won.
    bool isWon(const QString& word) const;
    // The free row of this text with the lowest id, passing over the rows in
    // `taken`; 0 when none is free.
    qint64 freeRowOf(const QString& word, const QList<qint64>& taken = {}) const;
    // Marks each row as a winner of the class, all in one transaction; a word
    // without a row (and not blank) is added as a winner, marked as added by a
    // preset so that a reset takes it away again. A row that has won
    // meanwhile or is gone fails the whole draw, naming the person.
    void recordWinners(const QList<WordCandidate>& winners, const QString& prizeClass);
    // The same inside a transaction the caller holds.
    void markWinners(const QList<WordCandidate>& winners, const QString& prizeClass);
    // The winners of the class who are there: an absent winner's seat is drawn again.
    qlonglong countWinnersInClass(const QString& prizeClass) const;
    // Whether any winner is marked absent (the list shows the column only then).
    bool anyAbsent() const;
    // Marks a winner's row absent, now: it stays on record and never rolls
    // again. Throws DatabaseError when the row is no winner who is there.
    void markAbsent(qint64 id);
    // Takes a winner off the record: the person is a candidate again, and a
    // row that a preset added goes. Journaled with the row, for an undo.
    void removeWinner(qint64 id);
    // Puts journaled rows back as they were (winner, class, absent mark, a
    // preset's own row), inside the caller's transaction. Throws UndoConflict,
    // before writing anything, when a row is gone or its person has won again.
    // Returns how many.
    qlonglong restoreWinners(const QJsonArray& rows);
    qlonglong countWinners() const;
    // Candidates a word draw can still pick.
    qlonglong countFree() const;
    // Frees the winners of one class, or of every class without one, in one
    // transaction: the rows a preset added go, every other row stays a
    // candidate (also one whose text is a preset word). Journaled with every
    // row it changed, for an undo. Returns the winners freed.
    qlonglong resetWinners(const std::optional<QString>& prizeClass);
    // Throws DatabaseError naming the cause (in use, disk full, read-only).
    void deleteAll();

    // Inserts every entry of the feed in one transaction, or none: a cancel
    // (from `progress`, which is called at least every few tens of
    // milliseconds, also while the feed has nothing ready) or a `decide` that
    // abandons leaves the table as it was, and so does any failure, which
    // throws. Entries that are empty or only blanks are skipped (a blank line
    // would otherwise become a candidate that can win and shows nothing). The
    // write lock is taken first, so a database another program holds fails at
    // once, not at every row. `decide` may also have the duplicates left out,
    // the first of each name staying. Throws DatabaseError naming the cause (in
    // use, disk full, read-only) and saying that nothing was added.
    // The load is journaled in the same transaction, as `source` says.
    ImportCounts insert(CandidateFeed& feed, const ImportProgress& progress = {},
                        const ImportDecision& decide = {}, const ImportSource& source = {}) const;
    ImportCounts insert(const QStringList& entries, const ImportProgress& progress = {}) const;

private:
    void journalImport(const ImportSource& source, const ImportCounts& counts) const;
};
