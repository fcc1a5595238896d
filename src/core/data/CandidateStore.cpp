/*
 * Keeps the word candidates in table wz, where a non-null prize marks a winner, a non-null absent
 * marks a winner recorded as not present, and from_preset marks rows inserted at draw time rather
 * than loaded. markAbsent, removeWinner and resetWinners run inside inTransaction and write a
 * Journal entry with the affected rows, which restoreWinners later writes back after checking for
 * conflicts. Bulk loading takes batches from a CandidateFeed inside one "begin immediate"
 * transaction, inserts each non-blank row, checks it against a hash index of every name already
 * present, and asks the caller whether to keep or drop the duplicates before it journals and
 * commits.
 */
#include "core/data/CandidateStore.h"

#include "core/data/Journal.h"
#include "formats/Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>
#include <string>
#include <vector>

const QString CandidateStore::Table = QStringLiteral("wz");
const QString CandidateStore::IdColumn = QStringLiteral("id");
const QString CandidateStore::WordColumn = QStringLiteral("wz");
const QString CandidateStore::PrizeColumn = QStringLiteral("prize");
const QString CandidateStore::FromPresetColumn = QStringLiteral("from_preset");
const QString CandidateStore::AbsentColumn = QStringLiteral("absent");
const WinnersListing CandidateStore::WinnersList{
    QStringLiteral("wz"),
    {QStringLiteral("id"), QStringLiteral("wz"), QStringLiteral("prize"), QStringLiteral("absent")},
    QStringLiteral("prize"),
    false};
// Only winners, grouped by prize, with the columns renamed to name and class.
const QString CandidateStore::PrintStatement = QStringLiteral(
    "select wz as name,prize as class from wz where prize is not null order by prize");

// True when any row with this text holds a prize; how case is compared is left to the column.
bool CandidateStore::isWon(const QString& word) const {
    return count(QStringLiteral("select count(*) from wz where wz=? and prize is not null"),
                 {word}) > 0;
}

// The lowest free row with this text whose id is not in `taken`, or 0 when none is left. For
// example, with free ids 4 and 9 and taken {4}, it returns 9. The ids come back as text and are
// converted on each comparison.
qint64 CandidateStore::freeRowOf(const QString& word, const QList<qint64>& taken) const {
    // The column compares without case, as the roll's duplicates check does.
    const QStringList ids =
        texts(QStringLiteral("select id from wz where wz=? and prize is null order by id"), {word});
    for (const QString& id : ids)
        if (!taken.contains(id.toLongLong()))
            return id.toLongLong();
    return 0;
}

// Every winner of one call goes through a single inTransaction call.
void CandidateStore::recordWinners(const QList<WordCandidate>& winners, const QString& prizeClass) {
    inTransaction([&] { markWinners(winners, prizeClass); });
}

void CandidateStore::markWinners(const QList<WordCandidate>& winners, const QString& prizeClass) {
    for (const WordCandidate& w : winners) {
        // A positive id names an existing row; anything else is text entered at draw time, stored
        // as a new from_preset row that already holds the prize.
        if (w.id > 0) {
            // By row, so that a namesake stays free; one row exactly, or the
            // screen shows someone the database does not agree on.
            const QSqlQuery query =
                run(QStringLiteral("update wz set prize=? where id=? and prize is null"),
                    {prizeClass, w.id});
            if (query.numRowsAffected() != 1)
                throw DatabaseError(QCoreApplication::translate(
                                        "Store", "%1 has won already or is no longer a candidate.")
                                        .arg(w.text));
            continue;
        }
        // Text made only of spaces and control characters, including empty text, is skipped
        // without an error. For example, "\t\n" adds no row.
        bool blank = true;
        for (QChar c : w.text)
            blank = blank && (c.isSpace() || c.category() == QChar::Other_Control);
        if (!blank)
            run(QStringLiteral("insert into wz(wz,prize,from_preset) values(?,?,1)"),
                {w.text, prizeClass});
    }
}

// Absent winners are left out of the count.
qlonglong CandidateStore::countWinnersInClass(const QString& prizeClass) const {
    return count(QStringLiteral("select count(*) from wz where prize=? and absent is null"),
                 {prizeClass});
}

namespace {
// The five columns the Journal keeps for each row; the trailing space lets a where clause be
// appended.
const QString WordRowColumns = QStringLiteral("select id,wz,prize,from_preset,absent from wz ");

// Only the names of journal rows, for the reset entry's message.
QStringList wordsOf(const QJsonArray& rows) {
    QStringList names;
    for (const QJsonValue& row : rows)
        names << row.toObject().value(QStringLiteral("wz")).toString();
    return names;
}
} // namespace

// Only a winner not yet marked absent is changed. The absent column holds the local time as text.
// The update runs before the select, so a failed update throws before anything is journaled.
void CandidateStore::markAbsent(qint64 id) {
    inTransaction([&] {
        const QSqlQuery q =
            run(QStringLiteral(
                    "update wz set absent=? where id=? and prize is not null and absent is null"),
                {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), id});
        if (q.numRowsAffected() != 1)
            throw DatabaseError(QCoreApplication::translate(
                "Store", "This winner is no longer on record as there."));
        // The update has just matched this id, so the row exists and next() finds it.
        QSqlQuery row = run(QStringLiteral("select wz,prize from wz where id=?"), {id});
        row.next();
        Journal(m_db).write(Journal::Absent, row.value(1).toString(), row.value(0).toString());
    });
}

// The row is read before it changes so the journal keeps it as it was. An id that is not a winner
// returns with nothing written. A from_preset row is deleted outright; any other row is freed by
// clearing prize and absent, and the update then matches no row for a deleted id.
void CandidateStore::removeWinner(qint64 id) {
    inTransaction([&] {
        QSqlQuery taken =
            run(WordRowColumns + QStringLiteral("where id=? and prize is not null"), {id});
        const QJsonArray rows = Journal::rowsOf(taken);
        if (rows.isEmpty())
            return;
        run(QStringLiteral("delete from wz where id=? and from_preset is not null"), {id});
        run(QStringLiteral("update wz set prize=null, absent=null where id=?"), {id});
        const QJsonObject row = rows.first().toObject();
        Journal(m_db).write(Journal::Delete, row.value(QStringLiteral("prize")).toString(),
                            row.value(QStringLiteral("wz")).toString(),
                            Journal::rowsDetail(Table, rows));
    });
}

// Runs in two passes over the journal rows. The first collects every conflict: a preset row
// conflicts if its id exists again or any row of that name holds a prize, and any other row
// conflicts if it is gone or holds a prize again. A missing row throws UndoConflict before
// drawn-again names are reported. The second pass inserts preset rows under their old ids and
// frees-to-won the others, and returns the number of rows given.
qlonglong CandidateStore::restoreWinners(const QJsonArray& rows) {
    // Every row is checked before any is written: the message names them all,
    // and a namesake restored first does not count as a win of a preset's row.
    QSqlQuery presetWonAgain = prepare(
        QStringLiteral("select count(*) from wz where id=? or (wz=? and prize is not null)"));
    QSqlQuery rowNow = prepare(QStringLiteral("select prize from wz where id=?"));
    QStringList again, gone;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const QVariant id = Journal::valueOf(row, QStringLiteral("id"));
        const QString name = row.value(QStringLiteral("wz")).toString();
        if (!Journal::valueOf(row, QStringLiteral("from_preset")).isNull()) {
            // The row went with the reset; it comes back unless the person won again.
            runPrepared(presetWonAgain, {id, name});
            if (presetWonAgain.next() && presetWonAgain.value(0).toLongLong() > 0)
                again << name;
            presetWonAgain.finish();
            continue;
        }
        runPrepared(rowNow, {id});
        if (!rowNow.next())
            gone << name;
        else if (!rowNow.value(0).isNull())
            again << name;
        rowNow.finish();
    }
    if (!gone.isEmpty())
        throw UndoConflict(QCoreApplication::translate(
                               "Journal", "It cannot be undone: %1 is no longer on the candidate "
                                          "list. Nothing was changed.")
                               .arg(Journal::nameList(gone, 5)));
    if (!again.isEmpty())
        throw Journal::drawnAgain(again);
    QSqlQuery insert =
        prepare(QStringLiteral("insert into wz(id,wz,prize,from_preset,absent) values(?,?,?,?,?)"));
    QSqlQuery update =
        prepare(QStringLiteral("update wz set prize=?, absent=? where id=? and prize is null"));
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        QVariantList values;
        for (const char* column : {"id", "wz", "prize", "from_preset", "absent"})
            values << Journal::valueOf(row, QLatin1String(column));
        if (!values.at(3).isNull()) {
            runPrepared(insert, values);
            continue;
        }
        // The update matches only a still-free row; when it changes nothing, the name is reported
        // as drawn again.
        runPrepared(update, {values.at(2), values.at(4), values.at(0)});
        if (update.numRowsAffected() != 1)
            throw Journal::drawnAgain({values.at(1).toString()});
    }
    return rows.size();
}

qlonglong CandidateStore::countWinners() const {
    return count(QStringLiteral("select count(*) from wz where prize is not null"));
}

qlonglong CandidateStore::countFree() const {
    // The same rows the word roll picks from; the prize index keeps it quick.
    return count(QStringLiteral("select count(*) from wzd where prize is null"));
}

// With no class, every winner is reset. The rows are read first, in id order, for the journal.
// Preset rows are deleted before the update, because once their prize is cleared the where clause
// would no longer match them and they would stay as free candidates.
qlonglong CandidateStore::resetWinners(const std::optional<QString>& prizeClass) {
    qlonglong freed = 0;
    inTransaction([&] {
        const QString where =
            prizeClass ? QStringLiteral("prize=?") : QStringLiteral("prize is not null");
        const QVariantList values = prizeClass ? QVariantList{*prizeClass} : QVariantList{};
        QSqlQuery taken =
            run(WordRowColumns + QStringLiteral("where ") + where + QStringLiteral(" order by id"),
                values);
        const QJsonArray rows = Journal::rowsOf(taken);
        run(QStringLiteral("delete from wz where from_preset is not null and ") + where, values);
        run(QStringLiteral("update wz set prize=null, absent=null where ") + where, values);
        freed = rows.size();
        // Nothing freed writes no journal entry, and 0 is returned.
        if (freed == 0)
            return;
        Journal(m_db).write(
            Journal::Reset, prizeClass.value_or(QString()),
            QCoreApplication::translate("Journal", "%n winner(s) freed: %1", "", int(freed))
                .arg(Journal::nameList(wordsOf(rows))),
            Journal::rowsDetail(Table, rows));
    });
    return freed;
}

namespace {
// What went wrong, in the operator's words where SQLite tells the cause.
QString failureReason(const QSqlError& error) {
    bool ok = false;
    // The native code may be an extended code; the low byte is the primary one, e.g. 517 & 0xFF
    // gives 5, busy. A non-numeric code leaves ok false and falls back to the driver's text.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    QString reason;
    if (ok && (code == 5 || code == 6)) // SQLITE_BUSY, SQLITE_LOCKED
        reason = QCoreApplication::translate(
            "Store", "another program is using the database; close it and try again");
    else if (ok && code == 13) // SQLITE_FULL
        reason = QCoreApplication::translate("Store", "the disk is full");
    else if (ok && code == 8) // SQLITE_READONLY
        reason = QCoreApplication::translate("Store", "the database cannot be written");
    else
        reason = error.text().trimmed();
    if (reason.isEmpty())
        reason = QCoreApplication::translate("Store", "The statement failed");
    return reason;
}

QString importFailure(const QSqlError& error) {
    return QCoreApplication::translate("Store", "No candidates were added: %1.")
        .arg(failureReason(error));
}
} // namespace

// Both counts are read in the same transaction as the delete, so the journal line matches what was
// removed; an already empty list writes no entry. The exec lambda turns any failed statement into
// a DatabaseError carrying failureReason.
void CandidateStore::deleteAll() {
    if (!m_db.isOpen())
        throw DatabaseError(QCoreApplication::translate("Store", "The database is not open"));
    auto exec = [this](QSqlQuery& query, const QString& sql) {
        if (!query.exec(sql))
            throw DatabaseError(failureReason(query.lastError()));
    };
    inTransaction([&] {
        QSqlQuery query(m_db);
        exec(query, QStringLiteral("select count(*), count(prize) from wz"));
        query.next();
        const qlonglong all = query.value(0).toLongLong();
        const qlonglong won = query.value(1).toLongLong();
        query.finish();
        exec(query, QStringLiteral("delete from wz"));
        if (all > 0)
            Journal(m_db).write(Journal::EmptyList, QString(),
                                QCoreApplication::translate(
                                    "Journal", "%L1 candidates deleted, %L2 of them winners")
                                    .arg(all)
                                    .arg(won));
    });
}

// Hands out the list in slices of at most 4096 and ignores the wait. For example, 10 000 entries
// give 4096, 4096 and 1808 with true, then an empty batch with false.
bool CandidateListFeed::next(QStringList& batch, int) {
    constexpr qsizetype BatchSize = 4096;
    const qsizetype n = std::min(BatchSize, m_entries.size() - m_next);
    batch = m_entries.sliced(m_next, n);
    m_next += n;
    return n > 0;
}

namespace {

// Ends the import's transaction unless it was committed.
class ImportTransaction {
public:
    // "begin immediate" takes the write lock at once, so a busy database fails here, before any
    // row is read or inserted.
    ImportTransaction(QSqlDatabase db, CandidateFeed& feed) : m_db(std::move(db)), m_feed(feed) {
        QSqlQuery begin(m_db);
        if (!begin.exec(QStringLiteral("begin immediate")))
            throw DatabaseError(importFailure(begin.lastError()));
    }
    ~ImportTransaction() {
        if (!m_committed)
            rollback();
    }
    ImportTransaction(const ImportTransaction&) = delete;
    ImportTransaction& operator=(const ImportTransaction&) = delete;

    // The feed is stopped first so its worker ends its read; m_open keeps a second rollback from
    // being issued.
    void rollback() {
        m_feed.stop();
        if (m_open)
            QSqlQuery(m_db).exec(QStringLiteral("rollback")); // may already be rolled back
        m_open = false;
    }
    // A failed commit throws with m_committed still false, so the destructor rolls back.
    void commit() {
        QSqlQuery commit(m_db);
        if (!commit.exec(QStringLiteral("commit")))
            throw DatabaseError(importFailure(commit.lastError()));
        m_committed = true;
        m_open = false;
    }

private:
    QSqlDatabase m_db;
    CandidateFeed& m_feed;
    bool m_open = true;
    bool m_committed = false;
};

// Calls `out` with each code point of the text without its surrounding
// blanks, case-folded: the key two names are compared by. No allocation, as it
// runs for every row of a load.
template <class Out> void forEachKeyPoint(QStringView text, Out&& out) {
    // Letters A to Z take a fast path lowered by 32; a valid surrogate pair is joined into one
    // code point, and a lone surrogate is folded as it is. For example, "  Anna " and "ANNA" yield
    // the same points.
    text = text.trimmed();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            out(c >= 'A' && c <= 'Z' ? c + 32 : c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        out(QChar::toCaseFolded(c));
    }
}

quint64 keyHash(QStringView text) {
    // 64-bit FNV-1a, fed whole code points rather than bytes. Equal keys always hash alike;
    // different keys can collide, which is why sameKey confirms a match.
    quint64 h = 14695981039346656037ull; // FNV-1a
    forEachKeyPoint(text, [&](char32_t c) {
        h ^= c;
        h *= 1099511628211ull;
    });
    return h;
}

// Only the first key is stored; the second is streamed and compared point by point. For example,
// "Ab" against "abc" fails at the third point because i reaches left.size(), and a shorter second
// key fails the final length check.
bool sameKey(QStringView a, QStringView b) {
    std::u32string left;
    forEachKeyPoint(a, [&](char32_t c) { left.push_back(c); });
    std::size_t i = 0;
    bool same = true;
    forEachKeyPoint(b, [&](char32_t c) { same = same && i < left.size() && left[i++] == c; });
    return same && i == left.size();
}

// Only spaces count here, and empty text is blank; control characters make a row non-blank.
bool isBlank(QStringView text) {
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// The names already in the list and those added, by the hash of their key in
// an open-addressing table: a million names cost 16 bytes each, and a hash
// that matches is confirmed against the earlier row's text.
class DuplicateIndex {
public:
    // Existing rows go in in id order, so the slot for each hash keeps the lowest id. Duplicates
    // already in the list are not reported, since the returned ids are discarded.
    explicit DuplicateIndex(const QSqlDatabase& db) : m_textOf(db) {
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        if (!rows.exec(QStringLiteral("select id,wz from wz order by id")))
            throw DatabaseError(importFailure(rows.lastError()));
        while (rows.next())
            (void)firstOf(keyHash(rows.value(1).toString()), rows.value(0).toLongLong());
        if (!m_textOf.prepare(QStringLiteral("select wz from wz where id=?")))
            throw DatabaseError(importFailure(m_textOf.lastError()));
    }

    // Whether an earlier row has the key of the row `id` just added.
    bool isDuplicate(QStringView text, qint64 id) {
        // firstOf records `id` when its hash is new. When another row owns the hash, that row's
        // text is fetched so a hash collision between different names does not count as a
        // duplicate.
        const qint64 first = firstOf(keyHash(text), id);
        if (first == id)
            return false;
        m_textOf.bindValue(0, first);
        if (!m_textOf.exec() || !m_textOf.next())
            throw DatabaseError(importFailure(m_textOf.lastError()));
        const bool same = sameKey(m_textOf.value(0).toString(), text);
        m_textOf.finish();
        return same;
    }

private:
    // The first row with this hash; `id` becomes it when there is none.
    qint64 firstOf(quint64 hash, qint64 id) {
        // The table is kept at most half full, so probing always reaches a free slot. The empty
        // table grows to 1024 on the first entry, and a table of 1024 grows to 2048 before its
        // 513th entry. Sizes stay powers of two, which the mask needs.
        if ((m_count + 1) * 2 > m_ids.size())
            grow();
        const std::size_t mask = m_ids.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            if (m_ids[i] == 0) {
                m_hashes[i] = hash;
                m_ids[i] = id;
                ++m_count;
                return id;
            }
            if (m_hashes[i] == hash)
                return m_ids[i];
        }
    }
    // Rehashes into a table twice the size. Each old entry has a distinct hash and lands in a free
    // slot, and the new size is large enough that firstOf does not grow again while refilling.
    void grow() {
        std::vector<quint64> hashes(std::max<std::size_t>(1024, m_ids.size() * 2));
        std::vector<qint64> ids(hashes.size(), 0);
        std::swap(hashes, m_hashes);
        std::swap(ids, m_ids);
        m_count = 0;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] != 0)
                (void)firstOf(hashes[i], ids[i]);
    }

    std::vector<quint64> m_hashes;
    std::vector<qint64> m_ids; // row ids start at 1; 0 marks a free slot
    std::size_t m_count = 0;
    QSqlQuery m_textOf;
};

// Adds one row to wz and gives its id. On SQLite it runs the statement
// through the connection's own handle: a million rows cost about half as much
// as through QSqlQuery, which converts every value and result. Any other
// driver gets the prepared QSqlQuery.
class RowInserter {
public:
    explicit RowInserter(const QSqlDatabase& db) : m_query(db) {
        const QVariant handle = db.driver()->handle();
        // The Qt SQLite driver exposes its connection as a "sqlite3*" handle; any other driver
        // leaves m_sqlite null.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_sqlite = *static_cast<sqlite3* const*>(handle.constData());
        if (m_sqlite) {
            if (sqlite3_prepare_v2(m_sqlite, "insert into wz(wz) values(?)", -1, &m_statement,
                                   nullptr) != SQLITE_OK)
                throw DatabaseError(importFailure(sqliteError()));
        } else if (!m_query.prepare(QStringLiteral("insert into wz(wz) values(?)"))) {
            throw DatabaseError(importFailure(m_query.lastError()));
        }
    }
    // sqlite3_finalize accepts null, which the QSqlQuery path leaves in m_statement.
    ~RowInserter() { sqlite3_finalize(m_statement); }
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    qint64 insert(const QString& text) {
        if (!m_statement) {
            m_query.bindValue(0, text);
            if (!m_query.exec())
                throw DatabaseError(importFailure(m_query.lastError()));
            return m_query.lastInsertId().toLongLong();
        }
        // The text outlives the step, so SQLite need not copy it.
        sqlite3_bind_text16(m_statement, 1, text.utf16(), int(text.size() * sizeof(QChar)),
                            SQLITE_STATIC);
        const int rc = sqlite3_step(m_statement);
        // The error is read before sqlite3_reset so the message describes this step. Reset and
        // clear_bindings run on every call, so the statement can be stepped again and keeps no
        // pointer to the text after it returns.
        const QSqlError error = rc == SQLITE_DONE ? QSqlError() : sqliteError();
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        if (rc != SQLITE_DONE)
            throw DatabaseError(importFailure(error));
        // The id of the row just stepped, which DuplicateIndex uses as the row's identity.
        return sqlite3_last_insert_rowid(m_sqlite);
    }

private:
    // The extended code becomes the native code, which failureReason masks down to the primary
    // code.
    QSqlError sqliteError() const {
        return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_sqlite)),
                         QSqlError::StatementError,
                         QString::number(sqlite3_extended_errcode(m_sqlite)));
    }

    QSqlQuery m_query;
    sqlite3* m_sqlite = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace

// Joins the counts into one "; "-separated line. A Journal failure is reworded as a failed import:
// insert calls this before committing, so the exception leaves ImportTransaction to roll back the
// rows.
void CandidateStore::journalImport(const ImportSource& source, const ImportCounts& counts) const {
    QStringList parts{source.generated
                          ? QCoreApplication::translate("Journal", "%L1 candidates generated: %2")
                                .arg(counts.added)
                                .arg(source.from)
                          : QCoreApplication::translate("Journal", "%L1 candidates added from %2")
                                .arg(counts.added)
                                .arg(source.from)};
    if (counts.blank > 0)
        parts
            << QCoreApplication::translate("Journal", "%L1 blank lines skipped").arg(counts.blank);
    if (counts.duplicates > 0)
        parts << (counts.duplicatesDropped
                      ? QCoreApplication::translate("Journal", "%L1 duplicates left out")
                      : QCoreApplication::translate("Journal", "%L1 duplicates kept"))
                     .arg(counts.duplicates);
    try {
        Journal(m_db).write(source.generated ? Journal::Generate : Journal::Load, QString(),
                            parts.join(QStringLiteral("; ")));
    } catch (const DatabaseError& e) {
        throw DatabaseError(
            QCoreApplication::translate("Store", "No candidates were added: %1.").arg(e.message()));
    }
}

// Rows go into the database as they arrive and duplicates are only flagged, so the caller's
// decision can still keep them, drop them or abandon everything. Every early return and every
// exception rolls the whole load back through ImportTransaction.
ImportCounts CandidateStore::insert(CandidateFeed& feed, const ImportProgress& progress,
                                    const ImportDecision& decide,
                                    const ImportSource& source) const {
    if (!m_db.isOpen())
        throw DatabaseError(QCoreApplication::translate("Store", "The database is not open"));
    // One transaction: all or nothing, and with synchronous writes a commit per
    // row would take minutes for a long list.
    ImportTransaction transaction(m_db, feed);
    RowInserter inserter(m_db);
    // Often enough for the progress window to move and its Cancel to answer.
    constexpr int ReportEveryMs = 40;
    QElapsedTimer sinceReport;
    sinceReport.start();
    // Built after the write lock is taken, so no other writer can add names between this read and
    // the inserts.
    DuplicateIndex index(m_db);
    std::vector<qint64> duplicateRows;
    QHash<QString, qsizetype> listedDuplicates;
    constexpr qsizetype DuplicatesListed = 20;
    ImportCounts counts;
    // Said at once, before a row goes in: a Cancel pressed while a long file is
    // still being read (a workbook's shared strings come first) leaves nothing.
    if (progress && !progress(feed.done(), feed.total())) {
        transaction.rollback();
        return {0, 0, 0, {}, false, true};
    }
    QStringList batch;
    for (;;) {
        // While more is true the batch can be empty after a timeout; the loop still reaches the
        // progress check.
        const bool more = feed.next(batch, ReportEveryMs);
        for (const QString& entry : std::as_const(batch)) {
            if (isBlank(entry)) {
                ++counts.blank;
                continue;
            }
            // Each non-blank entry is counted as added, duplicates included; their ids are kept
            // for a later drop.
            const qint64 id = inserter.insert(entry);
            ++counts.added;
            if (index.isDuplicate(entry, id)) {
                duplicateRows.push_back(id);
                QString key;
                // The case-folded, trimmed key groups spellings of one name. Only the first 20
                // distinct names are listed, each with the number of its flagged rows; later names
                // still count towards duplicates. For example, "Anna" loaded three times onto a
                // list without one lists {"Anna", 2}.
                forEachKeyPoint(entry, [&](char32_t c) { key += QString::fromUcs4(&c, 1); });
                if (const auto listed = listedDuplicates.constFind(key);
                    listed != listedDuplicates.cend())
                    ++counts.duplicateNames[*listed].second;
                else if (counts.duplicateNames.size() < DuplicatesListed) {
                    listedDuplicates.insert(key, counts.duplicateNames.size());
                    counts.duplicateNames.append({entry.trimmed(), 1});
                }
            }
        }
        // Reported at most every 40 ms, and once more at the end with total as done so the bar
        // reaches its end.
        if (progress && (!more || sinceReport.elapsed() >= ReportEveryMs)) {
            sinceReport.restart();
            // A false answer means Cancel: everything is rolled back and the result is empty with
            // its last flag set.
            if (!progress(more ? feed.done() : feed.total(), feed.total())) {
                transaction.rollback();
                return {0, 0, 0, {}, false, true};
            }
        }
        if (!more)
            break;
    }
    counts.duplicates = qint64(duplicateRows.size());
    // Without a decide callback, duplicates are kept.
    const ImportChoice choice = decide ? decide(counts) : ImportChoice::Keep;
    if (choice == ImportChoice::Abandon) {
        transaction.rollback();
        return {0, 0, 0, {}, false, true};
    }
    // For example, 10 added with 3 flagged leaves 7 added and marks the duplicates as dropped.
    if (choice == ImportChoice::DropDuplicates && !duplicateRows.empty()) {
        QSqlQuery drop(m_db);
        if (!drop.prepare(QStringLiteral("delete from wz where id=?")))
            throw DatabaseError(importFailure(drop.lastError()));
        for (const qint64 id : duplicateRows) {
            drop.bindValue(0, id);
            if (!drop.exec())
                throw DatabaseError(importFailure(drop.lastError()));
        }
        counts.added -= counts.duplicates;
        counts.duplicatesDropped = true;
    }
    // Journaled before the commit, so the entry and the rows are committed together.
    journalImport(source, counts);
    transaction.commit();
    return counts;
}

// No decide callback is passed, so duplicates stay in the list.
ImportCounts CandidateStore::insert(const QStringList& entries,
                                    const ImportProgress& progress) const {
    CandidateListFeed feed(entries);
    return insert(feed, progress);
}

// The limit stops the scan at the first absent winner, so the count is only ever 0 or 1.
bool CandidateStore::anyAbsent() const {
    return count(QStringLiteral("select count(*) from (select 1 from wz where prize is not null "
                                "and absent is not null limit 1)")) > 0;
}
