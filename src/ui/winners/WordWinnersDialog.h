#pragma once
// The word winners window: the candidates that have won, sorted by class,
// printed through the report library and exported as a SYLK spreadsheet.
#include <QDialog>

class QAction;
class QFrame;
class QPushButton;
class QTableView;
class RowsWhenOpen;
class SkinData;
class TableNavigator;
class WinnersListModel;

class WordWinnersDialog : public QDialog {
    Q_OBJECT
public:
    // A list that cannot be read goes to the default error report and the
    // window opens with an empty list.
    explicit WordWinnersDialog(QWidget* parent = nullptr);

    // Creates the window and shows it modally.
    // A winner marked absent there names the class whose seat is to be drawn
    // again in `redrawClass`.
    static int showModal(QWidget* parent, QString* redrawClass = nullptr);
    QString redrawClass() const { return m_redrawClass; }

private:
    void openList();
    void printWinners();
    void exportWinners();
    // Marks the current row's winner absent, after a confirmation, and closes
    // so that the main window arms a draw of that seat.
    void markAbsent();
    // Takes the current row's winner off the record, after a confirmation.
    void deleteWinner();
    // The journal; a list an undo changed is read again.
    void showJournal();
    // The current row's record; false when there is none.
    bool currentWinner(qint64& id, QString& name, QString& prizeClass, bool& absent) const;

    QFrame* buttonBar = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* absentButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* journalButton = nullptr;
    QFrame* listPanel = nullptr;
    TableNavigator* winnersNavigator = nullptr;
    QTableView* winnersTable = nullptr;
    // The export's source: the same rows with the export's columns, shown only
    // while an export runs; it sees the rows only then.
    QTableView* exportTable = nullptr;
    RowsWhenOpen* exportRows = nullptr;
    WinnersListModel* winnersModel = nullptr;
    QAction* printAction = nullptr;
    QAction* exportAction = nullptr;
    SkinData* skin = nullptr;
    QString m_redrawClass;
};
