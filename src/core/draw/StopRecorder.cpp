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
#include <random>

namespace {

// A transaction that takes the write lock at its start: the presets read and
// the winners written see one state of the database, and a lock held by
// another program is met before anything is decided.
class WriteTransaction {
public:
    explicit WriteTransaction(QSqlDatabase db) : m_db(std::move(db)) {
        QSqlQuery begin(m_db);
        if (!begin.exec(QStringLiteral("begin immediate")))
            ThrowSqlError(begin.lastError());
        m_open = true;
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

// The draw's entry, with the winners a preset put there kept apart from the
// description, which the hall may see.
void journalDraw(QSqlDatabase db, const QString& prizeClass, const QStringList& names,
                 const QStringList& presetWinners) {
    QString detail;
    if (!presetWinners.isEmpty())
        detail = QString::fromUtf8(
            QJsonDocument(
                QJsonObject{{QStringLiteral("presets"), QJsonArray::fromStringList(presetWinners)}})
                .toJson(QJsonDocument::Compact));
    Journal(std::move(db)).write(Journal::Draw, prizeClass, Journal::nameList(names, 10), detail);
}

void recordWords(QSqlDatabase db, const StopRequest& request, StopOutcome& outcome) {
    WriteTransaction transaction(db);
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
    outcome.lines = lines;
    if (lines.isEmpty())
        return;
    CandidateStore(db).markWinners(lines, request.prizeClass);
    QStringList names;
    for (const WordCandidate& w : std::as_const(lines))
        names << w.text;
    journalDraw(db, request.prizeClass, names, presetWinners);
    transaction.commit();
    outcome.recorded = true;
}

void recordPhoto(QSqlDatabase db, const StopRequest& request, StopOutcome& outcome) {
    WriteTransaction transaction(db);
    PhotoWinnerStore winners(db);
    outcome.photo = request.photo;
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
    if (!winners.recordIfFree(outcome.photo, name, request.prizeClass))
        throw DatabaseError(
            QCoreApplication::translate("Store", "%1 has won already or is no longer a candidate.")
                .arg(name));
    journalDraw(db, request.prizeClass, {name},
                outcome.presetImage.isNull() ? QStringList() : QStringList{name});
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
            outcome.code = 14;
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
        outcome.code = e.code();
    } catch (const std::exception& e) {
        outcome.recorded = false;
        outcome.error = QString::fromUtf8(e.what());
    }
    return outcome;
}
