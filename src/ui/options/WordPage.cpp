/*
 * Fills and edits the candidate list. Names come either from a prefix with a number range or from
 * a text, CSV or spreadsheet file, and both feed CandidateStore::insert through addCandidates.
 * addCandidates shows a cancellable progress dialog, asks once about duplicates and then reloads
 * the grid. The grid is a TableEditor that pageShown opens when it is not already open and
 * pageLeft closes. Each button handler runs its work inside guarded, and the wait cursor is
 * restored before any question so prompts come with the normal pointer.
 */
#include "ui/options/WordPage.h"

#include "core/data/CandidateFileFeed.h"
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/settings/ProgramFolder.h"
#include "formats/CandidateFiles.h"
#include "formats/Errors.h"
#include "ui/common/ErrorGuard.h"
#include "ui/common/UserPrompts.h"
#include "ui/options/SmallButton.h"
#include "ui/options/TableEditor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 MaxGenerateSpan = 10000;

// Restores the normal cursor on every way out of a long operation.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // restore can be called early, before a prompt; the flag makes later calls and the destructor
    // do nothing, so the override cursor is popped exactly once.
    void restore() {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    // True while this object's override cursor is still set.
    bool m_on = true;
};

} // namespace

WordPage::WordPage(QWidget* parent)
    : QWidget(parent), m_prefixEdit(new QLineEdit), m_firstNumberBox(new QSpinBox),
      m_lastNumberBox(new QSpinBox), m_generateButton(new QPushButton(tr("&Generate"))),
      m_emptyButton(new QPushButton(tr("&Empty"))), m_candidateFileEdit(new QLineEdit),
      m_chooseCandidateFileButton(
          smallButton(QStringLiteral("chooseCandidateFileButton"), tr("Open file"), nullptr)),
      m_loadButton(new QPushButton(tr("&Load"))),
      m_candidateEditor(new TableEditor(QStringLiteral("candidate"), this)) {
    setObjectName(QStringLiteral("wordPage"));
    m_prefixEdit->setObjectName(QStringLiteral("prefixEdit"));
    m_firstNumberBox->setObjectName(QStringLiteral("firstNumberBox"));
    m_lastNumberBox->setObjectName(QStringLiteral("lastNumberBox"));
    for (QSpinBox* s : {m_firstNumberBox, m_lastNumberBox}) {
        // Any int can be typed here; the only limit is the span check done when Generate is
        // pressed.
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        s->setValue(0);
    }
    m_generateButton->setObjectName(QStringLiteral("generateButton"));
    m_emptyButton->setObjectName(QStringLiteral("emptyButton"));
    m_candidateFileEdit->setObjectName(QStringLiteral("candidateFileEdit"));
    m_loadButton->setObjectName(QStringLiteral("loadButton"));

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* generate = new QGroupBox(tr("automatic generation list"), this);
    generate->setObjectName(QStringLiteral("generateGroup"));
    auto* g = new QGridLayout(generate);
    g->addWidget(new QLabel(tr("prefix"), generate), 0, 0);
    g->addWidget(m_prefixEdit, 0, 1, 1, 3);
    g->addWidget(new QLabel(tr("from"), generate), 1, 0);
    g->addWidget(m_firstNumberBox, 1, 1);
    g->addWidget(new QLabel(tr("to "), generate), 1, 2);
    g->addWidget(m_lastNumberBox, 1, 3);
    g->addWidget(m_generateButton, 2, 1);
    g->addWidget(m_emptyButton, 2, 3);
    top->addWidget(generate, 1);

    auto* load = new QGroupBox(tr("Load from Text File(every one every line)"), this);
    load->setObjectName(QStringLiteral("loadGroup"));
    auto* l = new QGridLayout(load);
    l->addWidget(new QLabel(tr("Text File Folder"), load), 0, 0);
    l->addWidget(m_candidateFileEdit, 0, 1);
    l->addWidget(m_chooseCandidateFileButton, 0, 2);
    l->addWidget(m_loadButton, 1, 1);
    auto* formats = new QLabel(tr("Also .csv, .xlsx and .xls: the first column, or the column "
                                  "headed \"name\" or \"\u59D3\u540D\"."),
                               load);
    formats->setWordWrap(true);
    l->addWidget(formats, 2, 0, 1, 3);
    top->addWidget(load, 1);
    v->addLayout(top);
    v->addWidget(m_candidateEditor, 1);

    connect(m_generateButton, &QPushButton::clicked, this, &WordPage::generateCandidates);
    connect(m_emptyButton, &QPushButton::clicked, this, &WordPage::emptyCandidates);
    connect(m_loadButton, &QPushButton::clicked, this, &WordPage::loadCandidates);
    connect(m_chooseCandidateFileButton, &QToolButton::clicked, this,
            &WordPage::chooseCandidateFile);
}

bool WordPage::tableOpen() const {
    return m_candidateEditor->isOpen();
}

// A failed open leaves the editor closed, so the next showing of the page tries again.
void WordPage::pageShown() {
    if (tableOpen())
        return;
    guarded(this, [&] {
        m_candidateEditor->open(CandidateStore::Table);
        m_candidateEditor->setColumnTitle(CandidateStore::WordColumn, tr("NAME"));
        m_candidateEditor->setColumnTitle(CandidateStore::PrizeColumn, tr("PRIZE"));
        // Of the columns named here, only the word column stays in view.
        m_candidateEditor->hideColumn(CandidateStore::IdColumn);
        m_candidateEditor->hideColumn(CandidateStore::PrizeColumn);
        m_candidateEditor->hideColumn(CandidateStore::FromPresetColumn);
    });
}

// Closing drops any edits not posted and empties the grid; the next pageShown reads the table
// again.
void WordPage::pageLeft() {
    m_candidateEditor->close();
}

// Writes the row still being edited, including text in an open cell editor, and throws
// DatabaseError if the write fails.
void WordPage::postEdits() {
    m_candidateEditor->post();
}

namespace {
// "张伟 (×3), James Smith", and "…" when there are more than are listed.
QString duplicateList(const ImportCounts& counts) {
    QStringList names;
    qint64 listed = 0;
    // duplicateNames may name fewer duplicates than counts.duplicates. For example, 5 duplicates
    // with A three times and B once give "A (×3), B", and since 4 < 5 an ellipsis is added.
    for (const auto& [name, times] : counts.duplicateNames) {
        names << (times > 1 ? QStringLiteral("%1 (\u00D7%2)").arg(name).arg(times) : name);
        listed += times;
    }
    if (listed < counts.duplicates)
        names << QStringLiteral("\u2026");
    return names.join(QStringLiteral(", "));
}
} // namespace

ImportCounts WordPage::addCandidates(CandidateFeed& feed, const ImportSource& source,
                                     const std::function<bool()>& accept) {
    constexpr int Steps = 1000;
    QProgressDialog progress(tr("Adding candidates..."), tr("Cancel"), 0, Steps, this);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(m_progressDelay);
    // With autoClose and autoReset off, reaching the maximum neither hides nor resets the dialog,
    // so the bar stays full until insert returns.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const ImportCounts counts = CandidateStore(Db()).insert(
        feed,
        [&](qint64 done, qint64 total) {
            // The bar runs on a 0–1000 scale whatever the total. For example, 250 of 4000 done
            // gives 250*1000/4000 = 62. done is clamped to total so the bar never passes 1000, and
            // a total of 0 shows 0.
            progress.setValue(total > 0 ? int(std::min(done, total) * Steps / total) : 0);
            // Also while the file is still being read and nothing changes.
            QCoreApplication::processEvents();
            // A false return reports that Cancel was pressed.
            return !progress.wasCanceled();
        },
        [&](const ImportCounts& sofar) {
            // The decision callback hides the progress dialog first, then lets the caller's accept
            // veto the whole import (Abandon). With no duplicates it keeps everything without
            // asking; otherwise the operator chooses between keeping duplicates and dropping them.
            progress.hide();
            if (accept && !accept())
                return ImportChoice::Abandon;
            if (sofar.duplicates == 0)
                return ImportChoice::Keep;
            const bool keep = UserPrompts::instance().askYesNo(
                this,
                tr("Names already in the list or given more than once (letter case and "
                   "surrounding blanks ignored): %L1 (%2).\n\n"
                   "Keep the duplicates? Yes adds them all; No adds each name only once.")
                    .arg(sofar.duplicates)
                    .arg(duplicateList(sofar)),
                tr("Duplicate names"));
            return keep ? ImportChoice::Keep : ImportChoice::DropDuplicates;
        },
        source);
    // Runs once insert returns, dropping unposted grid edits, so the grid shows what the import
    // left in the table.
    m_candidateEditor->reload();
    return counts;
}

QString WordPage::importReport(const QString& success, const ImportCounts& counts) const {
    // The blank and duplicate lines are added only when their counts are above zero. For example,
    // 120 added, 2 blank and 3 duplicates dropped give four lines.
    QStringList lines{success, tr("Candidates added: %L1.").arg(counts.added)};
    if (counts.blank > 0)
        lines << tr("Blank lines skipped: %L1.").arg(counts.blank);
    if (counts.duplicates > 0)
        lines << (counts.duplicatesDropped ? tr("Duplicates left out: %L1 (%2).")
                                           : tr("Duplicates kept: %L1 (%2)."))
                     .arg(counts.duplicates)
                     .arg(duplicateList(counts));
    return lines.join(QLatin1Char('\n'));
}

bool WordPage::acceptBadUtf8(const QString& path, const CandidateReadReport& report) {
    // A file without bad lines is accepted without asking.
    if (report.badUtf8LineCount == 0)
        return true;
    QStringList lines;
    for (qint64 line : report.badUtf8Lines)
        lines << QString::number(line);
    // badUtf8Lines may hold only some of the line numbers; "..." shows that badUtf8LineCount is
    // larger than the list.
    if (report.badUtf8LineCount > report.badUtf8Lines.size())
        lines << QStringLiteral("...");
    return UserPrompts::instance().askYesNo(
        this,
        tr("%1 is a UTF-8 text, but some of its lines hold bytes that are not UTF-8 (%L2 "
           "in all): line %3.\nThose characters would be shown as \uFFFD. To fix them, save "
           "the file as UTF-8 and load it again.\n\nAdd the candidates as they are?")
            .arg(QDir::toNativeSeparators(path))
            .arg(report.badUtf8LineCount)
            .arg(lines.join(QStringLiteral(", "))),
        tr("Load candidates"));
}

void WordPage::generateCandidates() {
    guarded(this, [&] {
        const QString prefix = m_prefixEdit->text();
        // Both ends are read as 64-bit values so that last - first cannot overflow.
        const qint64 first = m_firstNumberBox->value();
        const qint64 last = m_lastNumberBox->value();
        // A negative span, with last below first, passes this check and generates an empty list.
        if (last - first > MaxGenerateSpan) {
            UserPrompts::instance().message(this, tr("CAN NOT > 10000!"));
            return;
        }
        WaitCursor wait;
        QStringList entries;
        // For example, prefix "A" from 1 to 3 gives A1, A2 and A3.
        for (qint64 n = first; n <= last; ++n)
            entries << prefix + QString::number(n);
        CandidateListFeed feed(entries);
        // The flag is true here and false for a file; the label names the range, for example "A1 –
        // A3", and is empty when nothing was generated.
        const ImportSource source{
            true, entries.isEmpty() ? QString()
                                    : entries.first() + QStringLiteral(" – ") + entries.last()};
        // The duplicates question comes with the normal cursor.
        const ImportCounts counts = addCandidates(feed, source, [&] {
            wait.restore();
            return true;
        });
        // This covers the path where accept never ran; a second restore does nothing.
        wait.restore();
        UserPrompts::instance().message(this, counts.cancelled
                                                  ? tr("Cancelled: no candidates were added.")
                                                  : importReport(tr("SUCCESS!"), counts));
    });
}

void WordPage::emptyCandidates() {
    guarded(this, [&] {
        // One click would otherwise wipe every candidate and every word winner.
        if (!UserPrompts::instance().confirm(
                this, tr("Delete all candidates, including those who have won?")))
            return;
        // A delete failure is caught here so the grid is still reloaded before the error is shown.
        QString error;
        try {
            CandidateStore(Db()).deleteAll();
        } catch (const DatabaseError& e) {
            error = e.message();
        }
        // The grid is reloaded whether or not the delete succeeded, so it matches what the table
        // now holds.
        m_candidateEditor->reload();
        // "finished!" only when the list is really empty.
        if (!error.isEmpty())
            ShowDefaultErrorReport(this, tr("The candidates were not deleted: %1").arg(error));
        else
            UserPrompts::instance().message(this, tr("finished!"));
    });
}

void WordPage::loadCandidates() {
    guarded(this, [&] {
        const QString path = m_candidateFileEdit->text();
        // isFile rejects an empty path, a folder and a missing file alike.
        if (!QFileInfo(path).isFile()) {
            UserPrompts::instance().message(this, tr("File not found!"));
            return;
        }
        WaitCursor wait;
        CandidateFileFeed feed(path);
        // refused tells a No to the bad UTF-8 question apart from a Cancel on the progress dialog,
        // so each gets its own message.
        bool refused = false;
        // The source names the file without its folder.
        const ImportCounts counts = addCandidates(feed, {false, QFileInfo(path).fileName()}, [&] {
            wait.restore();
            refused = !acceptBadUtf8(path, feed.report());
            return !refused;
        });
        wait.restore();
        if (refused)
            UserPrompts::instance().message(this, tr("No candidates were added."));
        else
            UserPrompts::instance().message(this, counts.cancelled
                                                      ? tr("Cancelled: no candidates were added.")
                                                      : importReport(tr("Success!"), counts));
    });
}

void WordPage::chooseCandidateFile() {
    const QString file = UserPrompts::instance().openFile(
        this, tr("Open file"), ProgramFolder::desktop(),
        tr("Candidate lists (*.txt *.csv *.xlsx *.xls);;Text files (*.txt);;All files (*)"));
    // Cancelling the file dialog leaves the field as it was; a chosen path is shown with native
    // separators.
    if (!file.isEmpty())
        m_candidateFileEdit->setText(QDir::toNativeSeparators(file));
}
