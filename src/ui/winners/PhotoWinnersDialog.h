#pragma once
// The photo winners window: every recorded photo winner by class, the
// selected winner's photo beside the list, removing a winner, the workbook
// export and the printed list.
#include <QDialog>

class PhotoView;
class QAction;
class QFrame;
class QPushButton;
class QSplitter;
class QTableView;
class SkinData;
class TableNavigator;
class WinnersListModel;

class PhotoWinnersDialog : public QDialog {
    Q_OBJECT
public:
    // Opens the list; throws DatabaseError when it cannot be read, and then
    // the window is not made.
    explicit PhotoWinnersDialog(QWidget* parent = nullptr);

    // Creates the window and shows it modally; a failure to create it goes to
    // the default error report. What the main window's winners command calls.
    // A winner marked absent there names the class whose seat is to be drawn
    // again in `redrawClass`.
    static int showModal(QWidget* parent, QString* redrawClass = nullptr);
    // The class of the winner marked absent; empty when none was.
    QString redrawClass() const { return m_redrawClass; }

    // The `filename` of the current row; empty when there are no rows.
    QString currentFileName() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openList();
    void reloadList();
    // Removes the winner of a row from the table, so the photo may win again.
    bool removeWinner(int row);
    // Marks the current row's winner absent, after a confirmation, and closes
    // so that the main window arms a draw of that seat.
    void markAbsent();
    // The journal; a list an undo changed is read again.
    void showJournal();
    // Loads the photo of the current row into the preview; a missing file
    // leaves the preview as it is, an unreadable one raises KalvoroError.
    void showSelectedPhoto();
    // The same, with a failure told to the operator.
    void followCurrentRow();
    void exportWinners();
    // Writes the workbook on a worker thread while a progress dialog with
    // Cancel shows; the window stays responsive meanwhile.
    bool writeWorkbook(const QString& templateFile, const QString& output, QString& error,
                       bool& cancelled);
    void printWinners();

    QSplitter* splitter = nullptr;
    QFrame* listPanel = nullptr;
    QFrame* buttonBar = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* absentButton = nullptr;
    QPushButton* journalButton = nullptr;
    QFrame* tablePanel = nullptr;
    TableNavigator* winnersNavigator = nullptr;
    QTableView* winnersTable = nullptr;
    QFrame* previewPanel = nullptr;
    PhotoView* photoPreview = nullptr;
    WinnersListModel* winnersModel = nullptr;
    QAction* exportAction = nullptr;
    QAction* printAction = nullptr;
    SkinData* skin = nullptr;

    // The prize class list: the order of the list's classes.
    QStringList m_classes;
    int m_filenameColumn = -1;
    int m_classColumn = -1;
    int m_absentColumn = -1;
    QString m_redrawClass;
    // The last photo that could not be read, so that one bad file is reported
    // once rather than at every key press on its row.
    QString m_failedPhoto;
};
