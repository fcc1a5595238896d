/*
 * Shows the photo winners class by class beside a preview of the selected winner's photo. From
 * here the operator can delete a record, mark a winner absent, open the journal, export to a
 * workbook or print. The constructor builds the layout and calls openList, which attaches a
 * WinnersListModel to the grid and connects the buttons; clicks, key presses, section moves and
 * navigator moves call followCurrentRow, which loads the current row's photo. markAbsent accepts
 * with m_redrawClass set, and showModal hands that class back. Export runs the report on a worker
 * thread behind a progress window with Cancel.
 */
#include "ui/winners/PhotoWinnersDialog.h"

#include "core/data/Database.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/PrizeClassStore.h"
#include "core/data/WinnersListModel.h"
#include "core/settings/ProgramFolder.h"
#include "formats/Errors.h"
#include "ui/common/AppLanguage.h"
#include "ui/common/ErrorGuard.h"
#include "ui/common/SkinData.h"
#include "ui/common/TableNavigator.h"
#include "ui/common/UserPrompts.h"
#include "ui/winners/AbsentRows.h"
#include "ui/winners/JournalDialog.h"
#include "ui/winners/PhotoView.h"
#include "ui/winners/ReportLibrary.h"
#include "ui/winners/WinnersGrid.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

PhotoWinnersDialog::PhotoWinnersDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PhotoWinnersDialog"));
    setWindowTitle(tr("Winners"));
    resize(688, 453);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Dragging the splitter can never collapse either panel to nothing.
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    listPanel = new QFrame(splitter);
    listPanel->setObjectName(QStringLiteral("listPanel"));
    auto* left = new QVBoxLayout(listPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);

    buttonBar = new QFrame(listPanel);
    buttonBar->setObjectName(QStringLiteral("buttonBar"));
    buttonBar->setFixedHeight(32);
    auto* bar = new QHBoxLayout(buttonBar);
    bar->setContentsMargins(2, 2, 2, 2);
    exportButton = new QPushButton(buttonBar);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    printButton = new QPushButton(buttonBar);
    printButton->setObjectName(QStringLiteral("printButton"));
    absentButton = new QPushButton(tr("&Absent"), buttonBar);
    absentButton->setObjectName(QStringLiteral("absentButton"));
    absentButton->setToolTip(tr("The winner is not in the hall: keep the record, and draw the "
                                "seat again"));
    bar->addWidget(exportButton);
    bar->addWidget(printButton);
    bar->addWidget(absentButton);
    journalButton = new QPushButton(tr("&Journal"), buttonBar);
    journalButton->setObjectName(QStringLiteral("journalButton"));
    journalButton->setToolTip(tr("Every change of the event, newest first; undo the last reset "
                                 "or deletion"));
    bar->addWidget(journalButton);
    bar->addStretch();
    left->addWidget(buttonBar);

    tablePanel = new QFrame(listPanel);
    tablePanel->setObjectName(QStringLiteral("tablePanel"));
    auto* list = new QVBoxLayout(tablePanel);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    winnersNavigator = new TableNavigator(tablePanel);
    winnersNavigator->setObjectName(QStringLiteral("winnersNavigator"));
    winnersNavigator->setVisibleButtons(TableNavigator::MoveButtons | TableNavigator::Delete);
    winnersNavigator->setDeleteConfirmation(tr("Delete record?"));
    winnersNavigator->setFixedHeight(28);
    list->addWidget(winnersNavigator);
    winnersTable = new QTableView(tablePanel);
    winnersTable->setObjectName(QStringLiteral("winnersTable"));
    list->addWidget(winnersTable);
    left->addWidget(tablePanel, 1);

    previewPanel = new QFrame(splitter);
    previewPanel->setObjectName(QStringLiteral("previewPanel"));
    auto* right = new QVBoxLayout(previewPanel);
    right->setContentsMargins(4, 4, 4, 4);
    photoPreview = new PhotoView(previewPanel);
    right->addWidget(photoPreview);
    // Extra width goes to the preview, and the list keeps its size.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({344, 344});

    // Export and print are connected through the actions AddButtonAction returns for the two
    // buttons.
    exportAction =
        AddButtonAction(this, exportButton, QStringLiteral("exportAction"), tr("&Export"));
    printAction = AddButtonAction(this, printButton, QStringLiteral("printAction"), tr("&Print"));
    connect(exportAction, &QAction::triggered, this, &PhotoWinnersDialog::exportWinners);
    connect(printAction, &QAction::triggered, this, &PhotoWinnersDialog::printWinners);

    // Created before openList, which loads the active skin file into it as its last step.
    skin = new SkinData(this);
    // openList may throw DatabaseError; showModal's guarded construction then reports it and no
    // window is shown.
    openList();
}

void PhotoWinnersDialog::openList() {
    winnersModel = new WinnersListModel(Db(), PhotoWinnerStore::Listing, this);
    winnersModel->setObjectName(QStringLiteral("winnersModel"));
    // Columns are found by field name; a negative absent index turns off the header, the
    // delegate's marking and the column's visibility handling.
    m_filenameColumn = winnersModel->fieldIndex(QStringLiteral("filename"));
    m_classColumn = winnersModel->fieldIndex(QStringLiteral("class"));
    m_absentColumn = winnersModel->fieldIndex(QStringLiteral("absent"));
    if (m_absentColumn >= 0)
        winnersModel->setHeaderData(m_absentColumn, Qt::Horizontal, tr("Absent"));
    const int nameColumn = winnersModel->fieldIndex(QStringLiteral("name"));
    const int dateColumn = winnersModel->fieldIndex(QStringLiteral("rq"));
    winnersModel->setHeaderData(m_filenameColumn, Qt::Horizontal, tr("FileName"));
    winnersModel->setHeaderData(m_classColumn, Qt::Horizontal, tr("Class"));
    winnersModel->setHeaderData(nameColumn, Qt::Horizontal, tr("Name"));
    winnersModel->setHeaderData(dateColumn, Qt::Horizontal, tr("Date"));
    // Rethrown with the winners list named in the text, so the operator knows which window failed.
    try {
        reloadList();
    } catch (const DatabaseError& e) {
        throw DatabaseError(tr("The winners list cannot be opened: %1").arg(e.message()));
    }

    SetUpWinnersGrid(winnersTable, 17);
    winnersTable->setModel(winnersModel);
    // One delegate greys absent rows in every column; the date column gets its own delegate, which
    // replaces that one for its cells.
    winnersTable->setItemDelegate(new AbsentRowDelegate(m_absentColumn, winnersTable));
    winnersTable->setItemDelegateForColumn(dateColumn, new DateTimeDelegate(winnersTable));
    winnersTable->setColumnHidden(m_filenameColumn, true);
    // Shown as Class, Name, Date.
    QHeaderView* header = winnersTable->horizontalHeader();
    // Each move uses the section's current visual index, so the three columns land at positions 0,
    // 1 and 2 whatever the model's field order.
    header->moveSection(header->visualIndex(m_classColumn), 0);
    header->moveSection(header->visualIndex(nameColumn), 1);
    header->moveSection(header->visualIndex(dateColumn), 2);
    SetColumnWidthInChars(winnersTable, m_classColumn, 9);
    // m_classes was filled by reloadList above, so the column fits the longest class name.
    WidenColumnFor(winnersTable, m_classColumn, m_classes);
    SetColumnWidthInChars(winnersTable, nameColumn, 39);
    SetColumnWidthInChars(winnersTable, dateColumn, 22);
    if (m_absentColumn >= 0) {
        SetColumnWidthInChars(winnersTable, m_absentColumn, 20);
        // The absent column is shown only when PhotoWinnerStore::anyAbsent returns true.
        winnersTable->setColumnHidden(m_absentColumn, !PhotoWinnerStore(Db()).anyAbsent());
    }
    connect(absentButton, &QPushButton::clicked, this, &PhotoWinnersDialog::markAbsent);
    connect(journalButton, &QPushButton::clicked, this, &PhotoWinnersDialog::showJournal);
    QScrollBar* scrollBar = winnersTable->verticalScrollBar();
    scrollBar->setObjectName(QStringLiteral("winnersScrollBar"));
    scrollBar->setFocusPolicy(Qt::NoFocus);
    // The first row is made current on the class column, so the preview has a photo when the
    // window appears.
    if (winnersModel->rowCount() > 0)
        winnersTable->setCurrentIndex(winnersModel->index(0, m_classColumn));

    winnersNavigator->setDeleteHandler([this](int row) { return removeWinner(row); });
    winnersNavigator->setView(winnersTable);
    connect(winnersTable, &QTableView::clicked, this, &PhotoWinnersDialog::followCurrentRow);
    connect(header, &QHeaderView::sectionMoved, this, &PhotoWinnersDialog::followCurrentRow);
    connect(winnersNavigator, &TableNavigator::clicked, this,
            &PhotoWinnersDialog::followCurrentRow);
    // Key presses and releases on the grid reach eventFilter, which then follows the current row.
    winnersTable->installEventFilter(this);

    skin->loadFromFile(SkinData::activeFile());
}

void PhotoWinnersDialog::reloadList() {
    // Winners come class by class as the class list orders them.
    m_classes = PrizeClassStore(Db()).names();
    winnersModel->setClassOrder(m_classes);
    winnersModel->reload();
}

bool PhotoWinnersDialog::removeWinner(int row) {
    // A record is keyed by its photo file name and class together, both read from the model before
    // it reloads.
    PhotoWinnerStore(Db()).remove(winnersModel->value(row, QStringLiteral("filename")).toString(),
                                  winnersModel->value(row, QStringLiteral("class")).toString());
    // Returns true once the store has removed the record; a store error propagates instead.
    reloadList();
    return true;
}

int PhotoWinnersDialog::showModal(QWidget* parent, QString* redrawClass) {
    std::unique_ptr<PhotoWinnersDialog> window;
    // Construction runs under guarded, so a list that cannot be opened is reported and Rejected is
    // returned without a window.
    if (!guarded(parent, [&] { window = std::make_unique<PhotoWinnersDialog>(parent); }))
        return QDialog::Rejected;
    const int result = window->exec();
    // The class set by markAbsent is handed out whatever the dialog's result.
    if (redrawClass)
        *redrawClass = window->redrawClass();
    return result;
}

void PhotoWinnersDialog::markAbsent() {
    guarded(this, [&] {
        const QModelIndex current = winnersTable->currentIndex();
        // Nothing happens when the list is empty or no row is current.
        if (winnersModel->rowCount() == 0 || !current.isValid())
            return;
        const int row = current.row();
        const QString name = winnersModel->value(row, QStringLiteral("name")).toString();
        const QString prizeClass = winnersModel->value(row, QStringLiteral("class")).toString();
        // A winner who is already marked is not marked twice; the operator is told instead.
        if (IsAbsentRow(current, m_absentColumn)) {
            UserPrompts::instance().message(this, tr("%1 is marked absent already.").arg(name));
            return;
        }
        if (!UserPrompts::instance().confirm(
                this, tr("Mark %1 absent? The record stays, the photo never rolls again, and "
                         "the main window arms a draw of one more \"%2\".")
                          .arg(name, prizeClass)))
            return;
        PhotoWinnerStore(Db()).markAbsent(
            winnersModel->value(row, QStringLiteral("filename")).toString(), prizeClass);
        // Accepting closes the window, so the caller of showModal can arm the redraw of this
        // class.
        m_redrawClass = prizeClass;
        accept();
    });
}

void PhotoWinnersDialog::showJournal() {
    guarded(this, [&] {
        // Modal. The list is read again only when the journal reports winners restored; an undo
        // can bring back absent marks, so the absent column's visibility is checked again too.
        JournalDialog journal(this);
        journal.exec();
        if (!journal.winnersRestored())
            return;
        reloadList();
        if (m_absentColumn >= 0)
            winnersTable->setColumnHidden(m_absentColumn, !PhotoWinnerStore(Db()).anyAbsent());
        followCurrentRow();
    });
}

QString PhotoWinnersDialog::currentFileName() const {
    if (winnersModel->rowCount() == 0)
        return {};
    const QModelIndex current = winnersTable->currentIndex();
    // Without a current index, the first row's photo is used.
    const int row = current.isValid() ? current.row() : 0;
    return winnersModel->value(row, QStringLiteral("filename")).toString();
}

void PhotoWinnersDialog::showSelectedPhoto() {
    if (winnersModel->rowCount() == 0)
        return;
    const QString path = currentFileName();
    // A missing file is passed over silently, and the preview keeps what it showed.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    try {
        photoPreview->loadFromFile(path);
        // m_failedPhoto remembers the last path that failed, so a bad photo is reported once
        // rather than on every key or click while it stays current; a success clears it.
        m_failedPhoto.clear();
    } catch (const KalvoroError&) {
        if (path == m_failedPhoto)
            return;
        m_failedPhoto = path;
        // Rethrown to followCurrentRow's guarded call, which reports it.
        throw;
    }
}

void PhotoWinnersDialog::followCurrentRow() {
    guarded(this, [&] { showSelectedPhoto(); });
}

void PhotoWinnersDialog::showEvent(QShowEvent* event) {
    // The current row's photo is loaded once the window is on screen.
    QDialog::showEvent(event);
    followCurrentRow();
}

bool PhotoWinnersDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == winnersTable &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // Key down shows the row being left, key up the row reached.
        followCurrentRow();
    }
    // The event is passed on, so the table still handles the key itself.
    return QDialog::eventFilter(watched, event);
}

void PhotoWinnersDialog::exportWinners() {
    guarded(this, [&] {
        UserPrompts& prompts = UserPrompts::instance();
        // The template of the language in force: its headings are in that language.
        const QString templateFile =
            AppLanguage::localizedFile(ProgramFolder::path(), QStringLiteral("md.xls"));
        // Without the template, nothing is asked or written.
        if (!QFileInfo(templateFile).isFile()) {
            prompts.message(this, tr("failure!"));
            return;
        }
        const QString output = prompts.saveFile(this, tr("Save file"), ProgramFolder::desktop(),
                                                QStringLiteral("Winner.xls"), tr("All files (*)"));
        if (output.isEmpty())
            return;
        QString error;
        bool cancelled = false;
        // writeWorkbook reports through its out parameters; a DatabaseError it throws is reported
        // by guarded.
        if (!writeWorkbook(templateFile, output, error, cancelled)) {
            // A cancelled workbook has written nothing; the operator knows why.
            if (!cancelled)
                prompts.message(this, tr("The winners could not be exported.\n%1").arg(error));
            return;
        }
        OpenAndTellSaved(this, output);
    });
}

bool PhotoWinnersDialog::writeWorkbook(const QString& templateFile, const QString& output,
                                       QString& error, bool& cancelled) {
    Database* data = Database::instance();
    // The worker needs the database's file path, so without an open database the export stops
    // before any window appears.
    if (!data)
        throw DatabaseError(tr("The database is not open"));
    // A range of 0 to 0 shows a busy indicator until the first progress report sets a maximum.
    QProgressDialog progress(tr("Writing the winners workbook with their photos..."), tr("Cancel"),
                             0, 0, this);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(tr("Export"));
    progress.setWindowModality(Qt::WindowModal);
    // Auto close and reset are off so that reaching the maximum does not hide the window before
    // the worker returns; it is closed explicitly below.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(300);
    progress.setValue(0);
    // Cancel writes stop on the GUI thread and the worker reads it through tell's return value,
    // hence atomic.
    std::atomic<bool> stop{false};
    connect(&progress, &QProgressDialog::canceled, this, [&] {
        stop = true;
        progress.setLabelText(tr("Cancelling..."));
    });
    // The worker only posts its progress; the dialog drops what comes after it is gone.
    std::atomic<int> shown{-1};
    const ReportLibrary::Progress tell = [&](int done, int total) {
        // A report with the same done count as the last one posts nothing, so repeated calls for
        // one step do not flood the event queue.
        if (shown.exchange(done) != done)
            QMetaObject::invokeMethod(
                &progress,
                [&progress, done, total] {
                    progress.setMaximum(total);
                    progress.setValue(done);
                },
                Qt::QueuedConnection);
        // Returning false asks the report to stop once Cancel was pressed.
        return !stop;
    };
    const QString connection = data->filePath();
    QFutureWatcher<ReportLibrary::Outcome> watcher;
    QEventLoop wait;
    // The local event loop keeps the GUI and the progress window responsive while the worker runs,
    // and it quits when the worker finishes.
    connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    // The by-reference captures refer to this function's locals, and this function waits below
    // until the worker is done.
    watcher.setFuture(QtConcurrent::run([&, connection] {
        return ReportLibrary::ExcelReportWithProgress(
            connection, PhotoWinnerStore::ExportStatement, templateFile, QStringLiteral("Sheet1"),
            output, QStringLiteral("Sheet1"), 0, 0, 0, 1, 0, 0, tell);
    }));
    // If the worker has already finished, the loop is not entered at all.
    if (!watcher.isFinished())
        wait.exec();
    const ReportLibrary::Outcome done = watcher.result();
    progress.close();
    cancelled = done.cancelled;
    error = done.error;
    return done.ok;
}

void PhotoWinnersDialog::printWinners() {
    // Printing is handed to PrintWinners with the store's print statement; errors are reported by
    // guarded.
    guarded(this, [&] { PrintWinners(this, PhotoWinnerStore::PrintStatement); });
}
