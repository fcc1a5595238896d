// The word roll: N free candidates drawn at random by the store every step,
// read without waiting for another program's lock. Presets and the record of
// the lines on show are the stop's (StopRecorder).
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/WordPicker.h"
#include "core/draw/DrawRandom.h"
#include "core/draw/DrawSession.h"

WordPicker& DrawSession::wordPicker() {
    if (!m_wordPicker)
        m_wordPicker = std::make_unique<WordPicker>(NoWaitDb());
    return *m_wordPicker;
}

void DrawSession::rollWordStep() {
    if (!m_armed) {
        m_rollTimer->stop();
        return;
    }
    try {
        setLines(wordPicker().pickCandidates(m_wordCount, DrawRng()));
        m_linesAreError = false;
        if (!m_lines.isEmpty())
            m_nothingLeftSaid = false;
        emit linesShown(m_lines);
        if (m_lines.isEmpty())
            sayNothingLeft();
    } catch (const DatabaseBusyError&) {
        // Another program holds the database: the lines on show stay, and the
        // roll picks again at the next tick.
    } catch (const std::exception& e) {
        m_wordPicker.reset();
        clearLines();
        m_linesAreError = true;
        emit rollFailed(QString::fromUtf8(e.what()));
    }
}

void DrawSession::setLines(const QList<WordCandidate>& lines) {
    m_lines.clear();
    m_lineIds.clear();
    for (const WordCandidate& line : lines) {
        m_lines << line.text;
        m_lineIds << line.id;
    }
}

void DrawSession::clearLines() {
    m_lines.clear();
    m_lineIds.clear();
}
