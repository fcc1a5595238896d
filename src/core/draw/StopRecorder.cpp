#include "core/draw/StopRecorder.h"

#include "core/data/Database.h"
#include "core/data/Journal.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/PresetStore.h"
#include "core/data/WordPicker.h"
#include "core/media/PhotoLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <random>

namespace {

// Every station's recording step takes this lock on a shared server.
constexpr int RecordingLockKey = 0x4b616c77;

// A transaction that takes the write lock at its start: the presets read and
// the winners written see one state of the database, and a lock held by
// another program is met before anything is decided. On a server the stations
// queue for one lock that lasts until the commit, as SQLite's writers do.
class WriteTransaction {
public:
    explicit WriteTransaction(QSqlDatabase db) : m_db(std::move(db)) {
        const bool server = IsServer(m_db);
        QSqlQuery begin(m_db);
        if (!begin.exec(server ? QStringLiteral("begin") : QStringLiteral("begin immediate")))
            ThrowSqlError(begin.lastError());
        m_open = true;
        if (server) {
            QSqlQuery lock(m_db);
            if (!lock.exec(
                    QStringLiteral("select pg_advisory_xact_lock(%1)").arg(RecordingLockKey)))
                ThrowSqlError(lock.lastError());
        }
    }
    ~WriteTransaction() {
        if (m_open) {
            QSqlQuery rollback(m_db);
            rollback.exec(QStringLiteral("rollback"));
        }
    }
    void commit() {
        QSqlQuery commit(m_db);
        if (!commit.exec(QStringLiteral("commit")))
            ThrowSqlError(commit.lastError());
        m_open = false;
    }

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

// A preset may also have been rolled onto another line; one person would then
// fill two places. That rolled copy gives way to another free candidate.
void replaceRolledCopiesOfPresets(QSqlDatabase db, QList<WordCandidate>& lines,
                                  const QList<bool>& preset, std::mt19937_64& rng) {
    auto shown = [&lines](const WordCandidate& w) {
        return std::any_of(lines.cbegin(), lines.cend(), [&w](const WordCandidate& line) {
            return line.id == w.id || line.text.compare(w.text, Qt::CaseInsensitive) == 0;
        });
    };
    QList<qsizetype> copies;
    for (qsizetype j = 0; j < lines.size(); ++j) {
        if (preset.at(j))
            continue;
        for (qsizetype k = 0; k < lines.size(); ++k)
            if (preset.at(k) &&
                lines.at(j).text.compare(lines.at(k).text, Qt::CaseInsensitive) == 0) {
                copies << j;
                break;
            }
    }
    if (copies.isEmpty())
        return;
    WordPicker picker(db);
    const QList<WordCandidate> fresh =
        picker.pickCandidates(static_cast<int>(lines.size() + copies.size()), rng);
    qsizetype next = 0;
    QList<qsizetype> unfilled;
    for (qsizetype j : std::as_const(copies)) {
        while (next < fresh.size() && shown(fresh.at(next)))
            ++next;
        if (next < fresh.size())
            lines[j] = fresh.at(next++);
        else
            unfilled << j;
    }
    // Nobody free is left for a place: it is not shown rather than shown twice.
    for (auto it = unfilled.crbegin(); it != unfilled.crend(); ++it)
        lines.removeAt(*it);
}

// Presets take the lines from the top, one each; a preset that has won keeps its
// line as rolled. A preset takes a free row of its text, or gets one when it wins.
void applyWordPresets(QSqlDatabase db, const StopRequest& request, QList<WordCandidate>& lines,
                      QStringList& presetWinners) {
    const qsizetype n = lines.size();
    const QStringList presets = PresetStore(db).wordPresetsOfClass(request.prizeClass);
    const CandidateStore candidates(db);
    QList<bool> preset(n, false);
    QList<qint64> taken;
    bool changed = false;
    for (qsizetype i = 0; i < n && i < presets.size(); ++i) {
        if (!candidates.isWon(presets.at(i))) {
            const qint64 id = candidates.freeRowOf(presets.at(i), taken);
            if (id > 0)
                taken << id;
            lines[i] = {id, presets.at(i)};
            preset[i] = true;
            presetWinners << presets.at(i);
            changed = true;
        }
    }
    if (!changed)
        return;
    std::mt19937_64 rng(request.seed);
    try {
        replaceRolledCopiesOfPresets(db, lines, preset, rng);
    } catch (const DatabaseBusyError&) {
        throw;
    } catch (const std::exception&) {
        // The presets still stand even when no replacement could be drawn.
    }
}

// Claims each line's row. A row another station recorded after this roll showed
// it gives its line to a free candidate drawn now (and claimed in the same
// transaction), so the screen never shows someone the database does not have.
void claimWords(QSqlDatabase db, const StopRequest& request, QList<WordCandidate>& lines,
                StopOutcome& outcome) {
    CandidateStore candidates(db);
    QList<qsizetype> lost;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!candidates.claim(lines.at(i), request.prizeClass))
            lost << i;
    if (lost.isEmpty())
        return;
    outcome.replaced = int(lost.size());
    std::mt19937_64 rng(request.seed ^ 0x9e3779b97f4a7c15ull);
    WordPicker picker(db);
    auto shown = [&lines](const WordCandidate& w) {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&w](const WordCandidate& line) { return line.id == w.id; });
    };
    QList<qsizetype> unfilled;
    // The rows claimed above are no longer free, so a fresh pick never meets them;
    // a round only repeats when yet another writer got in between.
    for (int round = 0; round < 3 && !lost.isEmpty(); ++round) {
        const QList<WordCandidate> fresh = picker.pickCandidates(int(lost.size()), rng);
        qsizetype next = 0;
        QList<qsizetype> again;
        for (const qsizetype i : std::as_const(lost)) {
            while (next < fresh.size() && shown(fresh.at(next)))
                ++next;
            if (next >= fresh.size()) {
                if (fresh.isEmpty())
                    unfilled << i;
                else
                    again << i;
                continue;
            }
            lines[i] = fresh.at(next++);
            if (!candidates.claim(lines.at(i), request.prizeClass))
                again << i;
        }
        lost = again;
    }
    unfilled << lost;
    std::sort(unfilled.begin(), unfilled.end());
    // Nobody free is left for a place: it is not shown rather than shown twice.
    for (auto it = unfilled.crbegin(); it != unfilled.crend(); ++it)
        lines.removeAt(*it);
}

// The draw's entry, with the winners a preset put there kept apart from the
// description, which the hall may see, and what the stop recorded, so that a
// second try of the same stop can find it.
void journalDraw(QSqlDatabase db, const StopRequest& request, const QStringList& names,
                 const QStringList& presetWinners, const QJsonObject& recorded) {
    QJsonObject detail = recorded;
    if (!presetWinners.isEmpty())
        detail.insert(QStringLiteral("presets"), QJsonArray::fromStringList(presetWinners));
    if (!request.stopId.isEmpty())
        detail.insert(QStringLiteral("stop"), request.stopId);
    Journal(std::move(db))
        .write(Journal::Draw, request.prizeClass, Journal::nameList(names, 10),
               detail.isEmpty()
                   ? QString()
                   : QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact)));
}

// The entry of this stop when an earlier try of it was committed: its answer
// was lost (a server gone at the commit), so the operator was told it was not
// recorded and said try again.
std::optional<QJsonObject> earlierTry(QSqlDatabase db, const StopRequest& request) {
    if (request.stopId.isEmpty())
        return std::nullopt;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select detail from journal where kind=? and detail like ?"));
    q.addBindValue(Journal::Draw);
    q.addBindValue(
        QString(QStringLiteral("%\"stop\":\"") + request.stopId + QStringLiteral("\"%")));
    if (!q.exec())
        ThrowSqlError(q.lastError());
    while (q.next()) {
        const QJsonObject detail = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
        if (detail.value(QStringLiteral("stop")).toString() == request.stopId)
            return detail;
    }
    return std::nullopt;
}

void recordWords(QSqlDatabase db, const StopRequest& request, StopOutcome& outcome) {
    WriteTransaction transaction(db);
    if (const auto done = earlierTry(db, request)) {
        outcome.lines.clear();
        for (const QJsonValue& line : done->value(QStringLiteral("lines")).toArray())
            outcome.lines.append({qint64(line[0].toDouble()), line[1].toString()});
        outcome.recorded = true;
        return;
    }
    QList<WordCandidate> lines = request.lines;
    QStringList presetWinners;
    try {
        applyWordPresets(db, request, lines, presetWinners);
    } catch (const DatabaseBusyError&) {
        throw;
    } catch (const std::exception&) {
        // Without its presets the draw keeps what the roll showed.
        lines = request.lines;
        presetWinners.clear();
    }
    claimWords(db, request, lines, outcome);
    outcome.lines = lines;
    if (lines.isEmpty())
        return;
    QStringList names;
    QJsonArray recorded;
    for (const WordCandidate& w : std::as_const(lines)) {
        names << w.text;
        recorded << QJsonArray{double(w.id), w.text};
    }
    journalDraw(db, request, names, presetWinners, {{QStringLiteral("lines"), recorded}});
    transaction.commit();
    outcome.recorded = true;
}

void recordPhoto(QSqlDatabase db, const StopRequest& request, StopOutcome& outcome) {
    WriteTransaction transaction(db);
    PhotoWinnerStore winners(db);
    outcome.photo = request.photo;
    if (const auto done = earlierTry(db, request)) {
        outcome.photo = done->value(QStringLiteral("photo")).toString();
        // The earlier try may have put a preset or a replacement in the rolled one's place.
        if (outcome.photo.compare(request.photo, Qt::CaseInsensitive) != 0)
            outcome.presetImage =
                LoadPhotoForDisplay(outcome.photo, request.displaySize, request.stretch);
        outcome.recorded = true;
        return;
    }
    try {
        for (const QString& f : PresetStore(db).photoPresetsOfClass(request.prizeClass)) {
            if (!QFileInfo(f).isFile() || winners.isWon(f))
                continue;
            // A preset the display cannot load cannot be shown, so it cannot win.
            QImage image = LoadPhotoForDisplay(f, request.displaySize, request.stretch);
            if (image.isNull())
                continue;
            outcome.photo = f;
            outcome.presetImage = std::move(image);
            break;
        }
    } catch (const DatabaseBusyError&) {
        throw;
    } catch (const std::exception&) {
        // Without its presets the draw keeps what the roll showed.
    }
    if (outcome.photo.isEmpty() || !QFileInfo(outcome.photo).isFile())
        return;
    const QString name = QFileInfo(outcome.photo).fileName();
    if (!winners.recordIfFree(outcome.photo, name, request.prizeClass)) {
        // Another station recorded this photo after the roll showed it: a
        // free photo of the folder takes its place, shown once it is recorded.
        const QString lost = outcome.photo;
        outcome.photo.clear();
        outcome.presetImage = QImage();
        QStringList pool = request.photoPool;
        std::mt19937_64 rng(request.seed ^ 0x9e3779b97f4a7c15ull);
        std::shuffle(pool.begin(), pool.end(), rng);
        for (const QString& f : std::as_const(pool)) {
            if (f.compare(lost, Qt::CaseInsensitive) == 0 || !QFileInfo(f).isFile() ||
                winners.isWon(f))
                continue;
            QImage image = LoadPhotoForDisplay(f, request.displaySize, request.stretch);
            if (image.isNull() ||
                !winners.recordIfFree(f, QFileInfo(f).fileName(), request.prizeClass))
                continue;
            outcome.photo = f;
            outcome.presetImage = std::move(image);
            outcome.replaced = 1;
            break;
        }
        if (outcome.photo.isEmpty())
            throw DatabaseError(QCoreApplication::translate(
                                    "Store", "%1 has won already at another station, and no "
                                             "photo is left to take its place.")
                                    .arg(name));
    }
    // A replacement for a photo another station took is no preset.
    const QString winner = QFileInfo(outcome.photo).fileName();
    journalDraw(db, request, {winner},
                outcome.presetImage.isNull() || outcome.replaced > 0 ? QStringList()
                                                                     : QStringList{winner},
                {{QStringLiteral("photo"), outcome.photo}});
    transaction.commit();
    outcome.recorded = true;
}

} // namespace

StopOutcome RecordStop(const StopRequest& request) {
    StopOutcome outcome;
    outcome.lines = request.lines;
    outcome.photo = request.photo;
    if (request.databaseFile.isEmpty()) {
        outcome.error = QCoreApplication::translate("Store", "The database is not open");
        return outcome;
    }
    const OwnConnection own(request.databaseFile, request.timeoutMs);
    if (!own.isOpen()) {
        const QSqlError error = own.openError();
        outcome.error = error.text().trimmed().isEmpty()
                            ? QCoreApplication::translate("Store", "The database is not open")
                            : error.text();
        outcome.code = SqliteCode(error);
        // Qt reports a file it cannot open without SQLite's code.
        if (outcome.code == 0)
            outcome.code =
                DatabaseLocation::isServerText(request.databaseFile) ? ServerLostCode : 14;
        return outcome;
    }
    try {
        if (request.mode == DrawMode::Word)
            recordWords(own.db(), request, outcome);
        else
            recordPhoto(own.db(), request, outcome);
    } catch (const SqlError& e) {
        outcome.recorded = false;
        outcome.error = e.message();
        outcome.code = ServerConnectionLost(own.db()) ? ServerLostCode : e.code();
    } catch (const std::exception& e) {
        outcome.recorded = false;
        outcome.error = QString::fromUtf8(e.what());
        if (ServerConnectionLost(own.db()))
            outcome.code = ServerLostCode;
    }
    if (!outcome.recorded) {
        // Nothing of this draw was recorded, so no line was replaced either.
        outcome.replaced = 0;
    }
    return outcome;
}
