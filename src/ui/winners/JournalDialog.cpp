/*
 * Lists the journal's entries in a read-only four-column model and lets the operator undo the
 * newest undoable entry. reload rebuilds the model from Journal::entries: it filters preset
 * changes by the check box, greys undone entries and records the id of the last undoable entry,
 * which enables the undo button. undoLast reads that entry again, confirms with undoQuestion's
 * text, calls Journal::undo and sets m_restored so the opener can refresh. Column widths are set
 * once, from sample texts measured in the dialog's font.
 */
#include "ui/winners/JournalDialog.h"

#include "core/data/Database.h"
#include "core/data/Journal.h"
#include "core/data/PrizeClassStore.h"
#include "formats/Errors.h"
#include "ui/common/ErrorGuard.h"
#include "ui/common/UserPrompts.h"
#include "ui/winners/WinnersGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
enum Column { TimeColumn, ClassColumn, KindColumn, DescriptionColumn, ColumnCount };

// Preset entries are the only kind the check box hides.
bool isPresetChange(const QString& kind) {
    return kind == Journal::PresetAdded || kind == Journal::PresetRemoved;
}
} // namespace

JournalDialog::JournalDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("JournalDialog"));
    setWindowTitle(tr("Journal"));
    resize(900, 520);

    auto* outer = new QVBoxLayout(this);
    journalTable = new QTableView(this);
    journalTable->setObjectName(QStringLiteral("journalTable"));
    SetUpWinnersGrid(journalTable, 20);
    journalModel = new QStandardItemModel(0, ColumnCount, this);
    journalModel->setObjectName(QStringLiteral("journalModel"));
    journalModel->setHorizontalHeaderLabels(
        {tr("Time"), tr("Class"), tr("Change"), tr("Names and details")});
    journalTable->setModel(journalModel);
    journalTable->horizontalHeader()->setStretchLastSection(true);
    // Measured in the skin's font: wide enough for a whole date and time, for
    // "特等奖 Grand Prize" and the like.
    ensurePolished();
    journalTable->ensurePolished();
    SetColumnWidthInChars(journalTable, TimeColumn, 16);
    WidenColumnFor(journalTable, TimeColumn, {QStringLiteral("2026-12-31 23:59:59")});
    SetColumnWidthInChars(journalTable, ClassColumn, 18);
    QStringList classes{tr("every class")};
    // If the class names cannot be read, the column is fitted to "every class" alone.
    try {
        classes << PrizeClassStore(Db()).names();
    } catch (const DatabaseError&) {
        // The journal's own reading reports a database that cannot be read.
    }
    WidenColumnFor(journalTable, ClassColumn, classes);
    QStringList kinds;
    // Each known kind is measured through kindText, so the column fits the longest translated
    // label.
    for (const QString& kind : {Journal::Draw, Journal::Absent, Journal::Delete, Journal::Reset,
                                Journal::Load, Journal::Generate, Journal::EmptyList,
                                Journal::PresetAdded, Journal::PresetRemoved, Journal::Undo})
        kinds << kindText(kind);
    SetColumnWidthInChars(journalTable, KindColumn, 8);
    WidenColumnFor(journalTable, KindColumn, kinds);
    outer->addWidget(journalTable, 1);

    auto* bar = new QHBoxLayout;
    showPresetsBox = new QCheckBox(tr("Show preset changes"), this);
    showPresetsBox->setObjectName(QStringLiteral("showPresetsBox"));
    undoButton = new QPushButton(tr("&Undo last reset or deletion..."), this);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    closeButton = new QPushButton(tr("&Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    bar->addWidget(showPresetsBox);
    bar->addStretch();
    bar->addWidget(undoButton);
    bar->addWidget(closeButton);
    outer->addLayout(bar);

    connect(showPresetsBox, &QCheckBox::toggled, this, &JournalDialog::reload);
    connect(undoButton, &QPushButton::clicked, this, &JournalDialog::undoLast);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    reload();
}

// A kind not listed here is shown as stored.
QString JournalDialog::kindText(const QString& kind) {
    if (kind == Journal::Draw)
        return tr("Draw");
    if (kind == Journal::Absent)
        return tr("Absent");
    if (kind == Journal::Delete)
        return tr("Deleted");
    if (kind == Journal::Reset)
        return tr("Reset");
    if (kind == Journal::Load)
        return tr("Candidates loaded");
    if (kind == Journal::Generate)
        return tr("Candidates generated");
    if (kind == Journal::EmptyList)
        return tr("Candidates emptied");
    if (kind == Journal::PresetAdded)
        return tr("Preset added");
    if (kind == Journal::PresetRemoved)
        return tr("Preset removed");
    if (kind == Journal::Undo)
        return tr("Undo");
    return kind;
}

void JournalDialog::reload() {
    // The rows and m_undoableId are cleared before reading, so a failed read leaves an empty list
    // and a disabled undo button.
    journalModel->removeRows(0, journalModel->rowCount());
    m_undoableId = 0;
    guarded(this, [&] {
        const Journal journal(Db());
        // Taken before the loop, independent of which rows the check box hides.
        if (const auto last = journal.lastUndoable())
            m_undoableId = last->id;
        const QColor undoneColour = palette().color(QPalette::Disabled, QPalette::Text);
        for (const JournalEntry& e : journal.entries()) {
            if (isPresetChange(e.kind) && !showPresetsBox->isChecked())
                continue;
            QString description = e.description;
            if (!e.undone.isEmpty())
                description += QLatin1Char(' ') + tr("(undone at %1)").arg(e.undone);
            QList<QStandardItem*> row;
            for (const QString& text :
                 {e.at,
                  e.prizeClass.isEmpty() && (e.kind == Journal::Reset) ? tr("every class")
                                                                       : e.prizeClass,
                  kindText(e.kind), description}) {
                auto* item = new QStandardItem(text);
                item->setEditable(false);
                // The tooltip repeats the full text, which narrow columns may cut.
                item->setToolTip(text);
                if (!e.undone.isEmpty())
                    item->setForeground(undoneColour);
                row << item;
            }
            row.first()->setData(e.id, Qt::UserRole);
            journalModel->appendRow(row);
        }
    });
    // Enabled only when the journal reported an undoable entry with a positive id.
    undoButton->setEnabled(m_undoableId > 0);
}

QString JournalDialog::undoQuestion(const JournalEntry& entry) const {
    const QStringList names = Journal::namesIn(entry);
    QString text;
    if (entry.kind == Journal::Reset)
        text = entry.prizeClass.isEmpty()
                   ? tr("Undo the reset of every class made at %1?").arg(entry.at)
                   : tr("Undo the reset of \"%1\" made at %2?").arg(entry.prizeClass, entry.at);
    else
        text = tr("Undo the deletion made at %1?").arg(entry.at);
    text += QStringLiteral("\n\n") +
            tr("These %n winner(s) come back as they were, absent marks included: %1", "",
               int(names.size()))
                .arg(Journal::nameList(names, 30));
    // Later draws are mentioned only when there are any, so the operator knows the undo leaves
    // them in place.
    const qlonglong since = Journal(Db()).drawsSince(entry);
    if (since > 0)
        text += QStringLiteral("\n\n") +
                tr("The %n draw(s) made since then stay on record as well.", "", int(since));
    return text;
}

void JournalDialog::undoLast() {
    guarded(this, [&] {
        Journal journal(Db());
        // Read again rather than taken from m_undoableId, so a journal that changed since the list
        // was shown undoes what is truly last; with nothing left, the list is refreshed and the
        // button disabled.
        const auto last = journal.lastUndoable();
        if (!last) {
            reload();
            return;
        }
        UserPrompts& prompts = UserPrompts::instance();
        if (!prompts.confirm(this, undoQuestion(*last)))
            return;
        qlonglong back = 0;
        try {
            back = journal.undo(last->id);
        } catch (const UndoConflict& e) {
            prompts.message(this, e.message());
            reload();
            return;
        }
        // Set whenever Journal::undo returns, even when the count it returns is zero.
        m_restored = true;
        reload();
        prompts.message(this, tr("%n winner(s) are back on record.", "", int(back)));
    });
}
