#pragma once
// The event's journal, newest first and read-only, opened from either winners
// window: every draw, absent mark, deletion, reset and import with its time and
// names. The last reset or deletion can be undone from here after a
// confirmation that names who comes back.
#include <QDialog>

class QCheckBox;
class QPushButton;
class QStandardItemModel;
class QTableView;
struct JournalEntry;

class JournalDialog : public QDialog {
    Q_OBJECT
public:
    // A journal that cannot be read is reported when the window opens; the
    // list is empty then.
    explicit JournalDialog(QWidget* parent = nullptr);

    // Whether winners came back while it was open (the winners list reads again).
    bool winnersRestored() const { return m_restored; }

    // What the operator sees of a kind of change.
    static QString kindText(const QString& kind);

private:
    void reload();
    void undoLast();
    // The confirmation's text: what the undo of the entry brings back.
    QString undoQuestion(const JournalEntry& entry) const;

    QTableView* journalTable = nullptr;
    QStandardItemModel* journalModel = nullptr;
    // Preset changes stay out of view unless asked for: the hall may see this window.
    QCheckBox* showPresetsBox = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* closeButton = nullptr;
    qint64 m_undoableId = 0;
    bool m_restored = false;
};
