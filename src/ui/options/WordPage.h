#pragma once
// The "Word Options" page: the candidates of word mode. Numbered entries can
// be generated, the list emptied or loaded from a file, and rows edited one by
// one; every change goes to the database at once, not on Apply.
#include "core/data/CandidateStore.h"
#include "formats/CandidateFiles.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TableEditor;

class WordPage : public QWidget {
    Q_OBJECT
public:
    explicit WordPage(QWidget* parent = nullptr);

    // The candidate table is listed only while its page is in view; leaving
    // the page drops a row still being edited.
    void pageShown();
    void pageLeft();
    bool tableOpen() const;
    // Writes a row being edited, when the table is listed; throws DatabaseError.
    void postEdits();
    // How long an insert runs before its progress window with Cancel appears (ms).
    void setProgressDelay(int ms) { m_progressDelay = ms; }

private:
    void generateCandidates();
    void emptyCandidates();
    void loadCandidates();
    void chooseCandidateFile();
    // Adds the feed's entries, all or none, behind a progress window whose
    // Cancel works while the file is read and while the rows go in; asks
    // whether to keep duplicates; lists the candidates. `accept`, when given,
    // may still refuse the whole load before it is committed.
    ImportCounts addCandidates(CandidateFeed& feed, const ImportSource& source,
                               const std::function<bool()>& accept = {});
    // Whether to add a file with lines that are not UTF-8 (the operator says).
    bool acceptBadUtf8(const QString& path, const CandidateReadReport& report);
    // What the operator is told after a load or a generation.
    QString importReport(const QString& success, const ImportCounts& counts) const;

    QLineEdit* m_prefixEdit;
    QSpinBox* m_firstNumberBox;
    QSpinBox* m_lastNumberBox;
    QPushButton* m_generateButton;
    QPushButton* m_emptyButton;
    QLineEdit* m_candidateFileEdit;
    QToolButton* m_chooseCandidateFileButton;
    QPushButton* m_loadButton;
    TableEditor* m_candidateEditor;
    int m_progressDelay = 400;
};
