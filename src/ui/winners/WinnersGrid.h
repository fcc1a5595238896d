#pragma once
// What the two winners lists share: a read-only, whole-row grid, the way
// dates and column widths are shown, the buttons' actions and printing.
#include <QIdentityProxyModel>
#include <QStyledItemDelegate>

class QAbstractItemModel;
class QAction;
class QPushButton;
class QTableView;

// Reads every row of a lazily fetching model (a QSqlQueryModel), so that its
// statement is finished and holds no lock on the database. The winners lists
// read their pages themselves and need not this.
void FetchAllRows(QAbstractItemModel* model);

// A list's columns always, its rows only while opened: a grid that is shown
// only for a moment (the word export's) then keeps no row header of a
// million rows the rest of the time.
class RowsWhenOpen : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;

private:
    bool m_open = false;
};

// Read-only, one whole row selected, movable and resizable columns, the row
// indicator, Tab leaving the grid; rows at least `rowHeight` pixels high. Set
// up before the grid gets its model: a row header then lays out a long list
// once, not row by row.
void SetUpWinnersGrid(QTableView* grid, int rowHeight);

// After the grid's model was read again, makes the row and column of `before`
// (an index of the model as it was) current again, or the last row when the
// list got shorter.
void KeepCurrentRow(QTableView* grid, const QModelIndex& before);

// A column as wide as `chars` average characters of the grid's font.
void SetColumnWidthInChars(QTableView* grid, int column, int chars);

// Widens a column, if need be, so that each of `texts` fits whole (prize
// class names such as "特等奖 Grand Prize").
void WidenColumnFor(QTableView* grid, int column, const QStringList& texts);

// An action of `window`, named `name`, that `button` shows as `text` and triggers.
QAction* AddButtonAction(QObject* window, QPushButton* button, const QString& name,
                         const QString& text);

// Opens an exported file with the desktop's handler, then tells the operator
// its full path, also when no program could open it.
void OpenAndTellSaved(QWidget* window, const QString& file);

// Prints the winners `statement` lists through the report library; a report
// that fails is told to the operator. Throws DatabaseError when the database
// is not open.
void PrintWinners(QWidget* window, const QString& statement);

// Shows a stored date-time text ("2024-05-01 19:30:00") in the locale's short
// date-and-time form; an empty value stays empty.
class DateTimeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
