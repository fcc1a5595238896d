/*
 * Builds the word winners window: a button bar over a list panel holding a navigator, the visible
 * winners grid and a hidden export grid. Both grids are fed by one WinnersListModel. The
 * constructor makes every widget first and calls openList last; openList reads the class order,
 * reloads the model and sets headers, widths and the absent column. Absent, Delete and Journal act
 * on the current row through currentWinner and the candidate store, then reload or close. Export
 * opens and shows the export grid only around the spreadsheet write, and showModal hands the
 * redraw class back to the caller.
 */
#include "ui/winners/WordWinnersDialog.h"

#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/PrizeClassStore.h"
#include "core/data/WinnersListModel.h"
#include "core/settings/ProgramFolder.h"
#include "formats/Errors.h"
#include "ui/common/ErrorGuard.h"
#include "ui/common/SkinData.h"
#include "ui/common/TableNavigator.h"
#include "ui/common/UserPrompts.h"
#include "ui/winners/AbsentRows.h"
#include "ui/winners/GridExport.h"
#include "ui/winners/JournalDialog.h"
#include "ui/winners/WinnersGrid.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

WordWinnersDialog::WordWinnersDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WordWinnersDialog"));
    setWindowTitle(tr("Winner"));
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    resize(847, 558);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    buttonBar = new QFrame(this);
    buttonBar->setObjectName(QStringLiteral("buttonBar"));
    buttonBar->setFrameShape(QFrame::StyledPanel);
    buttonBar->setFixedHeight(41);
    auto* bar = new QHBoxLayout(buttonBar);
    bar->setContentsMargins(4, 4, 4, 4);
    printButton = new QPushButton(buttonBar);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->setFixedWidth(128);
    exportButton = new QPushButton(buttonBar);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setFixedWidth(124);
    absentButton = new QPushButton(tr("&Absent"), buttonBar);
    absentButton->setObjectName(QStringLiteral("absentButton"));
    absentButton->setToolTip(tr("The winner is not in the hall: keep the record, and draw the "
                                "seat again"));
    deleteButton = new QPushButton(tr("&Delete"), buttonBar);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setToolTip(tr("Take the winner off the record: a candidate again"));
    bar->addWidget(printButton);
    bar->addWidget(exportButton);
    bar->addWidget(absentButton);
    bar->addWidget(deleteButton);
    journalButton = new QPushButton(tr("&Journal"), buttonBar);
    journalButton->setObjectName(QStringLiteral("journalButton"));
    journalButton->setToolTip(tr("Every change of the event, newest first; undo the last reset "
                                 "or deletion"));
    bar->addWidget(journalButton);
    bar->addStretch();
    outer->addWidget(buttonBar);

    listPanel = new QFrame(this);
    listPanel->setObjectName(QStringLiteral("listPanel"));
    listPanel->setFrameShape(QFrame::StyledPanel);
    auto* body = new QVBoxLayout(listPanel);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    winnersNavigator = new TableNavigator(listPanel);
    winnersNavigator->setObjectName(QStringLiteral("winnersNavigator"));
    winnersNavigator->setVisibleButtons(TableNavigator::MoveButtons);
    winnersNavigator->setFixedHeight(31);
    body->addWidget(winnersNavigator);
    winnersTable = new QTableView(listPanel);
    winnersTable->setObjectName(QStringLiteral("winnersTable"));
    body->addWidget(winnersTable, 1);
    // The export grid has the same stretch as the visible one but stays hidden except while
    // exportWinners runs.
    exportTable = new QTableView(listPanel);
    exportTable->setObjectName(QStringLiteral("exportTable"));
    exportTable->setVisible(false);
    body->addWidget(exportTable, 1);
    outer->addWidget(listPanel, 1);

    // Print and Export go through named actions, and the buttons forward their clicks to them, so
    // the slots below are connected to the actions rather than to the buttons.
    printAction = AddButtonAction(this, printButton, QStringLiteral("printAction"), tr("&Print"));
    exportAction =
        AddButtonAction(this, exportButton, QStringLiteral("exportAction"), tr("&Export"));
    connect(printAction, &QAction::triggered, this, &WordWinnersDialog::printWinners);
    connect(exportAction, &QAction::triggered, this, &WordWinnersDialog::exportWinners);
    connect(absentButton, &QPushButton::clicked, this, &WordWinnersDialog::markAbsent);
    connect(deleteButton, &QPushButton::clicked, this, &WordWinnersDialog::deleteWinner);
    connect(journalButton, &QPushButton::clicked, this, &WordWinnersDialog::showJournal);

    // The skin and the model must exist before openList, which loads the skin and reloads the
    // model.
    skin = new SkinData(this);
    winnersModel = new WinnersListModel(Db(), CandidateStore::WinnersList, this);
    winnersModel->setObjectName(QStringLiteral("winnersModel"));
    openList();
}

void WordWinnersDialog::openList() {
    skin->loadFromFile(SkinData::activeFile());
    // A list that cannot be read leaves the model empty.
    QStringList classes;
    // The class names also size the class column further down, so they are declared outside the
    // guarded block; if reading them fails, they stay empty.
    guarded(this, [&] {
        // Winners come class by class as the class list orders them.
        classes = PrizeClassStore(Db()).names();
        winnersModel->setClassOrder(classes);
        winnersModel->reload();
    });
    // A field the model lacks is skipped: each use of these indices below first checks that the
    // index is zero or more.
    const int idColumn = winnersModel->fieldIndex(QStringLiteral("id"));
    const int wordColumn = winnersModel->fieldIndex(QStringLiteral("wz"));
    const int classColumn = winnersModel->fieldIndex(QStringLiteral("prize"));
    const int absentColumn = winnersModel->fieldIndex(CandidateStore::AbsentColumn);
    if (absentColumn >= 0)
        winnersModel->setHeaderData(absentColumn, Qt::Horizontal, tr("Absent"));
    // The column only shows once someone is absent; a list that cannot be read
    // has been reported already.
    bool anyAbsent = false;
    // A failure here keeps anyAbsent false, so the absent column stays hidden.
    try {
        anyAbsent = CandidateStore(Db()).anyAbsent();
    } catch (const DatabaseError&) {
    }
    if (wordColumn >= 0) {
        winnersModel->setHeaderData(wordColumn, Qt::Horizontal, tr("Name"));
        // The DisplayWidthRole values match the character widths the grids get below: 77 for the
        // name and 15 for the class.
        winnersModel->setHeaderData(wordColumn, Qt::Horizontal, 77, DisplayWidthRole);
    }
    if (classColumn >= 0) {
        winnersModel->setHeaderData(classColumn, Qt::Horizontal, tr("Class"));
        winnersModel->setHeaderData(classColumn, Qt::Horizontal, 15, DisplayWidthRole);
    }

    // The proxy starts closed, so the hidden export grid has columns but no rows until
    // exportWinners opens it.
    exportRows = new RowsWhenOpen(this);
    exportRows->setObjectName(QStringLiteral("exportRows"));
    exportRows->setSourceModel(winnersModel);
    for (QTableView* grid : {winnersTable, exportTable}) {
        // Each grid is set up before it gets its model, which is the order SetUpWinnersGrid asks
        // for.
        SetUpWinnersGrid(grid, 20);
        // The two branches have different types, so the proxy is cast to the common base for the
        // conditional.
        grid->setModel(grid == exportTable ? static_cast<QAbstractItemModel*>(exportRows)
                                           : winnersModel);
        if (idColumn >= 0)
            grid->setColumnHidden(idColumn, true);
        if (wordColumn >= 0)
            SetColumnWidthInChars(grid, wordColumn, 77);
        if (classColumn >= 0)
            SetColumnWidthInChars(grid, classColumn, 15);
        // This runs after the 15-character width is set, so the class column only grows to fit the
        // longest class name.
        if (classColumn >= 0)
            WidenColumnFor(grid, classColumn, classes);
        if (absentColumn >= 0) {
            SetColumnWidthInChars(grid, absentColumn, 20);
            grid->setColumnHidden(absentColumn, !anyAbsent);
        }
    }
    // Only the visible grid gets the absent-row delegate; the export grid keeps the default one.
    winnersTable->setItemDelegate(new AbsentRowDelegate(absentColumn, winnersTable));
    QScrollBar* scrollBar = winnersTable->verticalScrollBar();
    scrollBar->setObjectName(QStringLiteral("winnersScrollBar"));
    scrollBar->setFocusPolicy(Qt::NoFocus);
    if (winnersModel->rowCount() > 0)
        winnersTable->setCurrentIndex(winnersModel->index(0, wordColumn >= 0 ? wordColumn : 0));
    winnersNavigator->setView(winnersTable);
}

int WordWinnersDialog::showModal(QWidget* parent, QString* redrawClass) {
    // The window lives on the stack. Its redrawClass is copied after exec returns and before the
    // window is destroyed, whatever the result.
    WordWinnersDialog window(parent);
    const int result = window.exec();
    if (redrawClass)
        *redrawClass = window.redrawClass();
    return result;
}

bool WordWinnersDialog::currentWinner(qint64& id, QString& name, QString& prizeClass,
                                      bool& absent) const {
    const QModelIndex current = winnersTable->currentIndex();
    // With no rows or no current index, the method returns false without touching the out values.
    if (winnersModel->rowCount() == 0 || !current.isValid())
        return false;
    const int row = current.row();
    // The values are read through the store's column constants, not the indices found in openList.
    // The method returns true only for a positive id.
    id = winnersModel->value(row, CandidateStore::IdColumn).toLongLong();
    name = winnersModel->value(row, CandidateStore::WordColumn).toString();
    prizeClass = winnersModel->value(row, CandidateStore::PrizeColumn).toString();
    absent = IsAbsentRow(current, winnersModel->fieldIndex(CandidateStore::AbsentColumn));
    return id > 0;
}

void WordWinnersDialog::markAbsent() {
    guarded(this, [&] {
        qint64 id = 0;
        QString name, prizeClass;
        bool absent = false;
        if (!currentWinner(id, name, prizeClass, absent))
            return;
        // A winner already marked absent only gets a message, so this path never arms a second
        // draw for the same winner.
        if (absent) {
            UserPrompts::instance().message(this, tr("%1 is marked absent already.").arg(name));
            return;
        }
        if (!UserPrompts::instance().confirm(
                this, tr("Mark %1 absent? The record stays, %1 never rolls again, and the main "
                         "window arms a draw of one more \"%2\".")
                          .arg(name, prizeClass)))
            return;
        // The class is recorded only after the store call returns. accept then closes the window,
        // so showModal can pass the class to the caller.
        CandidateStore(Db()).markAbsent(id);
        m_redrawClass = prizeClass;
        accept();
    });
}

void WordWinnersDialog::deleteWinner() {
    guarded(this, [&] {
        qint64 id = 0;
        QString name, prizeClass;
        bool absent = false;
        // Unlike markAbsent, this does not check for absence, so an absent winner can be deleted
        // too.
        if (!currentWinner(id, name, prizeClass, absent))
            return;
        if (!UserPrompts::instance().confirm(this, tr("Delete record?")))
            return;
        CandidateStore(Db()).removeWinner(id);
        winnersModel->reload();
    });
}

void WordWinnersDialog::showJournal() {
    guarded(this, [&] {
        JournalDialog journal(this);
        journal.exec();
        // Nothing is reloaded unless the journal reports that winners were restored.
        if (!journal.winnersRestored())
            return;
        winnersModel->reload();
        const int absentColumn = winnersModel->fieldIndex(CandidateStore::AbsentColumn);
        // The absent column's visibility is worked out again for the reloaded list; only the
        // visible grid is updated here.
        if (absentColumn >= 0)
            winnersTable->setColumnHidden(absentColumn, !CandidateStore(Db()).anyAbsent());
    });
}

void WordWinnersDialog::printWinners() {
    guarded(this, [&] { PrintWinners(this, CandidateStore::PrintStatement); });
}

void WordWinnersDialog::exportWinners() {
    // Opening and showing happen before the guarded block, and hiding and closing after it. So the
    // export grid ends hidden and empty whether the operator declines to choose a file or the
    // write runs.
    exportRows->setOpen(true);
    exportTable->setVisible(true);
    guarded(this, [&] {
        const QString chosen =
            UserPrompts::instance().saveFile(this, tr("Save file"), ProgramFolder::desktop(),
                                             QString(), tr("Excel files (*.xls *.xlsx)"));
        if (chosen.isEmpty())
            return;
        ExportGridToSpreadsheet(exportTable, tr("Winner"), XlsDialogFileName(chosen));
    });
    exportTable->setVisible(false);
    // Closing resets the proxy, so the hidden export grid holds no rows again.
    exportRows->setOpen(false);
}
