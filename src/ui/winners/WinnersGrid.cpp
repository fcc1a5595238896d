/*
 * Holds the helpers the winners windows share. They set up a read-only grid that selects whole
 * rows, size columns from the grid's font metrics and show stored date-times in the locale's form.
 * They also provide a proxy that hides rows until opened, actions triggered by buttons, and the
 * messages for printing and saved files.
 */
#include "ui/winners/WinnersGrid.h"

#include "core/data/Database.h"
#include "formats/Errors.h"
#include "ui/common/UserPrompts.h"
#include "ui/winners/ReportLibrary.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

void FetchAllRows(QAbstractItemModel* model) {
    // The loop stops when there is no model, when the model has nothing more, or when a fetch adds
    // no rows, so a model that keeps claiming more cannot loop forever. `before` starts at -1 so
    // the first pass always fetches.
    for (int before = -1;
         model && model->canFetchMore(QModelIndex()) && model->rowCount() != before;) {
        before = model->rowCount();
        model->fetchMore(QModelIndex());
    }
}

void RowsWhenOpen::setOpen(bool open) {
    if (open == m_open)
        return;
    // The reset makes attached views ask rowCount again. Returning early when nothing changes
    // avoids a reset that would clear the views' current index and selection.
    beginResetModel();
    m_open = open;
    endResetModel();
}

int RowsWhenOpen::rowCount(const QModelIndex& parent) const {
    return m_open ? QIdentityProxyModel::rowCount(parent) : 0;
}

bool RowsWhenOpen::hasChildren(const QModelIndex& parent) const {
    return m_open && QIdentityProxyModel::hasChildren(parent);
}

QAction* AddButtonAction(QObject* window, QPushButton* button, const QString& name,
                         const QString& text) {
    auto* action = new QAction(text, window);
    action->setObjectName(name);
    // The button takes the action's text once, so a later change to the action's text does not
    // reach the button.
    button->setText(action->text());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return action;
}

void OpenAndTellSaved(QWidget* window, const QString& file) {
    UserPrompts& prompts = UserPrompts::instance();
    // The message shows the absolute path with the platform's separators, while the shell is given
    // the name as it was passed.
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (prompts.shellOpen(file))
        prompts.message(
            window,
            QCoreApplication::translate("WinnersGrid", "The winners were saved in\n%1").arg(path));
    else
        prompts.message(window, QCoreApplication::translate(
                                    "WinnersGrid", "The winners were saved in\n%1\n\n"
                                                   "No program is set up to open this file.")
                                    .arg(path));
}

void PrintWinners(QWidget* window, const QString& statement) {
    Database* data = Database::instance();
    if (!data)
        throw DatabaseError(QCoreApplication::translate("WinnersGrid", "The database is not open"));
    const ReportLibrary::Outcome done = ReportLibrary::AnyReport(
        data->location(), statement, QCoreApplication::translate("WinnersGrid", "Winner"));
    // A failed report is told to the operator and not thrown, so callers see no exception for it.
    if (!done.ok)
        UserPrompts::instance().message(
            window,
            QCoreApplication::translate("WinnersGrid", "The winners could not be printed.\n%1")
                .arg(done.error));
}

void SetUpWinnersGrid(QTableView* grid, int rowHeight) {
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The floor is four pixels above the font height: with rowHeight 20 and a font 17 pixels high,
    // rows are 21 pixels.
    grid->verticalHeader()->setDefaultSectionSize(
        std::max(rowHeight, grid->fontMetrics().height() + 4));
}

void SetColumnWidthInChars(QTableView* grid, int column, int chars) {
    const QFontMetrics fm = grid->fontMetrics();
    // One space of padding is added on each side. For example, 15 chars at an average width of 7,
    // with a 4-pixel space, give 105 + 8 = 113 pixels.
    grid->setColumnWidth(column, chars * fm.averageCharWidth() +
                                     2 * fm.horizontalAdvance(QLatin1Char(' ')));
}

void WidenColumnFor(QTableView* grid, int column, const QStringList& texts) {
    const QFontMetrics fm = grid->fontMetrics();
    int wanted = grid->columnWidth(column);
    // The width starts from the column's current width, so the column only grows, and an empty
    // list leaves it as it is.
    for (const QString& t : texts)
        wanted =
            std::max(wanted, fm.horizontalAdvance(t) + 2 * fm.horizontalAdvance(QLatin1Char(' ')));
    grid->setColumnWidth(column, wanted);
}

QString DateTimeDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    if (value.isNull())
        return {};
    // A value Qt already converts to a valid date-time is used as it is. Only otherwise is the
    // trimmed text tried against the stored formats: seconds first, then milliseconds, then
    // minutes, then ISO 8601.
    QDateTime when = value.toDateTime();
    if (!when.isValid()) {
        const QString text = value.toString().trimmed();
        for (const char* f :
             {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm"}) {
            when = QDateTime::fromString(text, QLatin1String(f));
            if (when.isValid())
                break;
        }
        if (!when.isValid())
            when = QDateTime::fromString(text, Qt::ISODate);
    }
    if (!when.isValid())
        return QStyledItemDelegate::displayText(value, locale);
    return locale.toString(when, QLocale::ShortFormat);
}

void KeepCurrentRow(QTableView* grid, const QModelIndex& before) {
    QAbstractItemModel* model = grid->model();
    if (!before.isValid() || !model || model->rowCount() == 0)
        return;
    // The row is clamped to the last row and the column is kept: a current row 9 in a list that is
    // now 5 rows long becomes row 4.
    const int row = std::min(before.row(), model->rowCount() - 1);
    grid->setCurrentIndex(model->index(row, before.column()));
}
