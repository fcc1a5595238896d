// Keeping the results safe, through the real windows: the standby copy's warning
// on the control strip, the event saved and opened again from the options
// dialog, and the draw going on after it without a repeated winner.
#include "core/data/Database.h"
#include "core/data/PresetStore.h"
#include "core/data/StandbyCopy.h"
#include "core/draw/DrawSession.h"
#include "support/Controls.h"
#include "support/MainWindowHarness.h"
#include "support/TestSql.h"
#include "ui/main/ControlStrip.h"
#include "ui/main/DisplayWidgets.h"
#include "ui/options/OptionsDialog.h"
#include "ui/winners/JournalDialog.h"
#include "ui/winners/PhotoWinnersDialog.h"
#include "ui/winners/WordWinnersDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>

class TestEventSafety : public QObject {
    Q_OBJECT
private slots:
    void standbyWarningComesAndGoes();
    void standbyFolderIsChosenInTheOptions();
    void eventSavedAndOpenedThroughTheOptions();
    void absentWinnerIsDrawnAgain_data();
    void absentWinnerIsDrawnAgain();
    void wordWinnerDeletedAfterAConfirmation();
    void deletionUndoneFromTheJournal_data();
    void deletionUndoneFromTheJournal();
    void presetChangesStayOutOfViewUntilAsked();
};

namespace {

void draw(MainWindowHarness& h, int classIndex, int words) {
    h.classBox()->setCurrentIndex(classIndex);
    h.enter();
    h.wordCount()->setValue(words);
    if (!h.rollTimer()->isActive())
        h.space();
    h.ticks(2);
    h.space();
    h.ticks(1);
}

qlonglong WinnersIn(const QString& file) {
    const QString name = QUuid::createUuid().toString();
    qlonglong n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from wz where prize is not null")) &&
                q.next())
                n = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

QLabel* warning(MainWindowHarness& h) {
    return Control<QLabel>(h.form.get(), "standbyWarningLabel");
}
} // namespace

void TestEventSafety::standbyWarningComesAndGoes() {
    QTemporaryDir base;
    const QString stick = base.filePath(QStringLiteral("stick"));
    QStringList ini = WordIni();
    // The standby folder named here does not exist yet, so every copy into it fails until the test
    // creates the folder further down.
    ini << QStringLiteral("StandbyFolder=") + stick;
    MainWindowHarness h(ini);
    // The delay is set to 0 before any check waits on the standby copy. Each wait below allows up
    // to five seconds.
    h.form->standbyCopy()->setDelay(0);
    // The stick is not in: the first copy fails, and the strip says so.
    QTRY_VERIFY_WITH_TIMEOUT(warning(h)->isVisible(), 5000);
    // The tool tip names the standby folder with native separators.
    QVERIFY(warning(h)->toolTip().contains(QDir::toNativeSeparators(stick)));
    // The draw goes on, recorded as ever.
    draw(h, 0, 3);
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize is not null")), 3);
    // This waits until the copy is no longer busy, so the next check sees the warning after the
    // copy started by this draw has finished, not while it runs.
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->standbyCopy()->isBusy(), 5000);
    QVERIFY(warning(h)->isVisible());
    // Plugged in: the next draw brings the copy up to date and the warning goes.
    QVERIFY(QDir().mkpath(stick));
    draw(h, 1, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!warning(h)->isVisible(), 5000);
    // Both draws reach the copy: 3 words from the first draw and 2 from the second make 5 winners
    // in stick/db.sqlite.
    QTRY_COMPARE_WITH_TIMEOUT(WinnersIn(stick + QStringLiteral("/db.sqlite")), 5, 5000);
}

void TestEventSafety::standbyFolderIsChosenInTheOptions() {
    QTemporaryDir stick;
    MainWindowHarness h(WordIni());
    h.form->standbyCopy()->setDelay(0);
    // The queued folder is what the harness hands back to the folder prompt that the choose button
    // below opens.
    h.prompts.folderAnswers.enqueue(stick.path());
    // The second lambda gets the open OptionsDialog and works it through its named controls.
    WithModal<OptionsDialog>([&] { h.form->showOptions(); },
                             [&](OptionsDialog* d) {
                                 Control<QToolButton>(d, "chooseStandbyFolderButton")->click();
                                 QCOMPARE(Control<QLineEdit>(d, "standbyFolderEdit")->text(),
                                          QDir::toNativeSeparators(stick.path()));
                                 Control<QPushButton>(d, "applyButton")->click();
                             });
    // After Apply the standby copy targets the chosen folder, compared with native separators like
    // the edit.
    QCOMPARE(h.form->standbyCopy()->targetFolder(), QDir::toNativeSeparators(stick.path()));
    // A folder newly chosen gets the event at once, before any draw.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(stick.filePath(QStringLiteral("db.sqlite"))), 5000);
    // No draw has been made, so the new copy holds 0 winners. A result of -1 would mean the file
    // could not be opened or queried.
    QCOMPARE(WinnersIn(stick.filePath(QStringLiteral("db.sqlite"))), 0);
}

void TestEventSafety::eventSavedAndOpenedThroughTheOptions() {
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("gala.kalvoro"));
    MainWindowHarness h(WordIni());
    draw(h, 0, 3);
    // The three names of this first draw are kept to check later that none of them is drawn again.
    const QStringList first = h.lines();
    QCOMPARE(first.size(), 3);

    // The queued path answers the save prompt, so no file dialog waits for input.
    h.prompts.fileAnswers.enqueue(file);
    WithModal<OptionsDialog>(
        [&] { h.form->showOptions(); },
        [&](OptionsDialog* d) { Control<QPushButton>(d, "saveEventButton")->click(); });
    QVERIFY(QFileInfo(file).isFile());
    // The last message must name the saved file. If it does not, the message itself is printed.
    QVERIFY2(h.prompts.messages.last().contains(QDir::toNativeSeparators(file)),
             qPrintable(h.prompts.messages.last()));

    // More draws after the save; then the saved event is opened again.
    draw(h, 1, 4);
    // 3 + 4 = 7 winners are on record before the saved event is opened again.
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize is not null")), 7);
    // Two answers are queued for the open, in the order the prompts come: the file to open, then a
    // yes to the question that follows.
    h.prompts.fileAnswers.enqueue(file);
    h.prompts.yesNoAnswers.enqueue(true);
    bool closedByOpen = false;
    WithModal<OptionsDialog>([&] { h.form->showOptions(); },
                             [&](OptionsDialog* d) {
                                 Control<QPushButton>(d, "openEventButton")->click();
                                 // This is checked inside the callback, right after the click:
                                 // opening an event must leave the options dialog hidden.
                                 closedByOpen = !d->isVisible();
                             });
    QVERIFY(closedByOpen);
    QVERIFY2(h.prompts.messages.last().contains(QStringLiteral("3 winner(s) on record")),
             qPrintable(h.prompts.messages.last()));
    // Opening brings back the saved state. The four winners drawn after the save are dropped,
    // which leaves 3.
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize is not null")), 3);
    // Exactly one file matching 'event backup *.kalvoro' must be in the program's current folder
    // after the open.
    const QStringList backups =
        QDir(h.program.currentDir()).entryList({QStringLiteral("event backup *.kalvoro")});
    QCOMPARE(backups.size(), 1);
    QCOMPARE(h.classBox()->count(), 3);

    // The draw goes on from there: the three of the event never again, nobody twice.
    QSet<QString> drawn(first.begin(), first.end());
    for (int i = 0; i < 3; ++i) {
        draw(h, 2, 5);
        for (const QString& name : h.lines()) {
            QVERIFY2(!drawn.contains(name), qPrintable(name));
            drawn.insert(name);
        }
    }
    // 3 restored winners plus three draws of 5 make 18.
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize is not null")),
             18);
}

// Supplies the photoMode column, so the test below runs once against the photo winners dialog and
// once against the word winners dialog.
void TestEventSafety::absentWinnerIsDrawnAgain_data() {
    QTest::addColumn<bool>("photoMode");
    QTest::newRow("photo winners window") << true;
    QTest::newRow("word winners window") << false;
}

void TestEventSafety::absentWinnerIsDrawnAgain() {
    QFETCH(bool, photoMode);
    TempProgram files;
    files.makePhotos(QStringLiteral("staff"), PersonPhotoNames(4));
    MainWindowHarness h(photoMode ? PhotoIni(files.path(QStringLiteral("staff"))) : WordIni());
    // Photo winners are counted in the prize table and word winners in wz, so the absent counts
    // below are built on the mode's table.
    const QString table = photoMode ? QStringLiteral("prize") : QStringLiteral("wz");
    // Only winners without an absent mark count as present. In word mode, wz rows without a prize
    // are left out as well.
    const QString countPresent =
        photoMode ? QStringLiteral("select count(*) from prize where absent is null")
                  : QStringLiteral("select count(*) from wz where prize is not null and absent "
                                   "is null");
    // Photo mode draws one winner of class 1 and word mode draws two.
    draw(h, 1, photoMode ? 1 : 2);
    QCOMPARE(h.program.count(countPresent), photoMode ? 1 : 2);

    // The first row's winner is not in the hall.
    h.prompts.confirmAnswers.enqueue(true);
    auto markFirstAbsent = [](QDialog* w) {
        auto* grid = Control<QTableView>(w, "winnersTable");
        // Row 0, column 1 is made current before the button is clicked.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        Control<QPushButton>(w, "absentButton")->click();
    };
    if (photoMode)
        WithModal<PhotoWinnersDialog>([&] { h.form->showWinners(); }, markFirstAbsent);
    else
        WithModal<WordWinnersDialog>([&] { h.form->showWinners(); }, markFirstAbsent);
    QVERIFY2(h.prompts.questions.last().contains(QStringLiteral("absent")),
             qPrintable(h.prompts.questions.last()));
    const qlonglong absent = h.program.count(
        QStringLiteral("select count(*) from %1 where absent is not null").arg(table));
    QCOMPARE(absent, 1);
    // Marking one winner absent drops the present count by one: from 1 to 0 in photo mode, from 2
    // to 1 in word mode.
    QCOMPARE(h.program.count(countPresent), photoMode ? 0 : 1);
    // The main window has armed one seat of that class.
    QCOMPARE(h.session()->state(), DrawSession::State::Armed);
    QCOMPARE(h.classBox()->currentIndex(), 1);
    QCOMPARE(h.wordCount()->value(), 1);
    // The armed seat is drawn with space(), two ticks and space(), without draw(), because the
    // class and the count are already set.
    h.space();
    h.ticks(2);
    h.space();
    // The new winner brings the present count back, and the earlier absent mark is still the only
    // one.
    QCOMPARE(h.program.count(countPresent), photoMode ? 1 : 2);
    QCOMPARE(h.program.count(
                 QStringLiteral("select count(*) from %1 where absent is not null").arg(table)),
             1);
    // The absent one is still on the list, with the time of the mark.
    auto showsTheMark = [](QDialog* w, int rows) {
        auto* grid = Control<QTableView>(w, "winnersTable");
        QCOMPARE(grid->model()->rowCount(), rows);
        int marks = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->model()->headerData(c, Qt::Horizontal).toString() != QStringLiteral("Absent"))
                continue;
            QVERIFY(!grid->isColumnHidden(c));
            for (int r = 0; r < rows; ++r)
                marks += grid->model()->index(r, c).data().toString().isEmpty() ? 0 : 1;
        }
        QCOMPARE(marks, 1);
    };
    // The list keeps the absent winner beside the new one: 1 + 1 = 2 rows in photo mode, 2 + 1 = 3
    // in word mode.
    if (photoMode)
        WithModal<PhotoWinnersDialog>([&] { h.form->showWinners(); },
                                      [&](QDialog* w) { showsTheMark(w, 2); });
    else
        WithModal<WordWinnersDialog>([&] { h.form->showWinners(); },
                                     [&](QDialog* w) { showsTheMark(w, 3); });
}

void TestEventSafety::wordWinnerDeletedAfterAConfirmation() {
    MainWindowHarness h(WordIni());
    draw(h, 0, 2);
    const QString countWon = QStringLiteral("select count(*) from wz where prize is not null");
    QCOMPARE(h.program.count(countWon), 2);
    // The total row count of wz is taken before any deletion, so the check at the end can show
    // that the deleted winner's row stays.
    const qlonglong rows = h.program.count(QStringLiteral("select count(*) from wz"));
    auto deleteFirst = [&](WordWinnersDialog* w) {
        auto* grid = Control<QTableView>(w, "winnersTable");
        grid->setCurrentIndex(grid->model()->index(0, 1));
        Control<QPushButton>(w, "deleteButton")->click();
    };
    // Cancel keeps the record.
    WithModal<WordWinnersDialog>([&] { h.form->showWinners(); }, deleteFirst);
    QCOMPARE(h.prompts.questions.last(), QStringLiteral("Delete record?"));
    QCOMPARE(h.program.count(countWon), 2);
    h.prompts.confirmAnswers.enqueue(true);
    WithModal<WordWinnersDialog>(
        [&] { h.form->showWinners(); },
        [&](WordWinnersDialog* w) {
            deleteFirst(w);
            // Inside the dialog the list drops to 1 row as soon as the deletion is confirmed.
            QCOMPARE(Control<QTableView>(w, "winnersTable")->model()->rowCount(), 1);
        });
    // A candidate again, not gone.
    QCOMPARE(h.program.count(countWon), 1);
    // The prize count fell by one while the total of wz rows is unchanged, so the row stays and
    // only its prize is cleared.
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz")), rows);
}

// Four rows: both modes, each with and without a second win of the deleted entry before the undo.
void TestEventSafety::deletionUndoneFromTheJournal_data() {
    QTest::addColumn<bool>("photoMode");
    QTest::addColumn<bool>("drawnAgain");
    QTest::newRow("photo winners window") << true << false;
    QTest::newRow("word winners window") << false << false;
    QTest::newRow("photo, the photo has won again") << true << true;
    QTest::newRow("word, the name has won again") << false << true;
}

void TestEventSafety::deletionUndoneFromTheJournal() {
    QFETCH(bool, photoMode);
    QFETCH(bool, drawnAgain);
    TempProgram files;
    files.makePhotos(QStringLiteral("staff"), PersonPhotoNames(4));
    MainWindowHarness h(photoMode ? PhotoIni(files.path(QStringLiteral("staff"))) : WordIni());
    // Photo mode counts every prize row. Word mode counts the wz rows that have a prize.
    const QString winners = photoMode
                                ? QStringLiteral("select count(*) from prize")
                                : QStringLiteral("select count(*) from wz where prize is not null");
    // Both modes reach two winners of class 1: word mode in one draw of 2, photo mode in two draws
    // of 1. The second photo draw also gives the photo journal one more entry.
    draw(h, 1, photoMode ? 1 : 2);
    if (photoMode)
        draw(h, 1, 1);
    QCOMPARE(h.program.count(winners), 2);

    // The first row is deleted by mistake.
    QString deleted, deletedFile;
    h.prompts.confirmAnswers.enqueue(true);
    auto deleteFirst = [&](QDialog* w) {
        auto* grid = Control<QTableView>(w, "winnersTable");
        grid->setCurrentIndex(grid->model()->index(0, 1));
        // The name (column 1) and the file (column 0) of the row are read before the deletion. The
        // journal checks and the second win below use them.
        deleted = grid->model()->index(0, 1).data().toString();
        deletedFile = grid->model()->index(0, 0).data().toString();
        // The photo window's Delete is on its navigator.
        auto* navigator = Control<QWidget>(w, "winnersNavigator");
        Control<QAbstractButton>(photoMode ? navigator : w, "deleteButton")->click();
    };
    if (photoMode)
        WithModal<PhotoWinnersDialog>([&] { h.form->showWinners(); }, deleteFirst);
    else
        WithModal<WordWinnersDialog>([&] { h.form->showWinners(); }, deleteFirst);
    QCOMPARE(h.program.count(winners), 1);
    if (drawnAgain) {
        // Drawn again meanwhile, in another class: an undo would make a second win.
        if (photoMode)
            h.program.sql(TestSql::InsertPhotoWinner,
                          {deletedFile, deleted, QStringLiteral("Third Prize")});
        else
            h.program.sql(QStringLiteral("update wz set prize='Third Prize' where id=(select "
                                         "min(id) from wz where wz=? and prize is null)"),
                          {deleted});
    }
    // The winner count taken here is what a cancelled or refused undo must leave: 1, or 2 after
    // the second win.
    const qlonglong before = h.program.count(winners);

    // Opens the journal from the winners window and checks that its first row is the deletion of
    // the Second Prize entry. It then clicks Undo with the given answer queued for the
    // confirmation. The journal holds one entry per draw plus the deletion: 3 rows in photo mode,
    // 2 in word mode.
    auto undoInJournal = [&](QDialog* w, bool answer) {
        WithModal<JournalDialog>(
            [&] { Control<QPushButton>(w, "journalButton")->click(); },
            [&](JournalDialog* j) {
                const QAbstractItemModel* m = Control<QTableView>(j, "journalTable")->model();
                QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("Deleted"));
                QVERIFY(m->index(0, 3).data().toString().contains(deleted));
                QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("Second Prize"));
                QCOMPARE(m->rowCount(), photoMode ? 3 : 2);
                h.prompts.confirmAnswers.enqueue(answer);
                Control<QPushButton>(j, "undoButton")->click();
            });
    };
    // Cancel at the confirmation: nothing comes back.
    auto cancelled = [&](QDialog* w) { undoInJournal(w, false); };
    auto confirmed = [&](QDialog* w) {
        // The table pointer is taken before the journal opens and is read again after the journal
        // closes.
        auto* grid = Control<QTableView>(w, "winnersTable");
        undoInJournal(w, true);
        // Back on the list; or, refused, the list as it was with the second win.
        QCOMPARE(grid->model()->rowCount(), 2);
    };
    if (photoMode) {
        WithModal<PhotoWinnersDialog>([&] { h.form->showWinners(); }, cancelled);
        QCOMPARE(h.program.count(winners), before);
        WithModal<PhotoWinnersDialog>([&] { h.form->showWinners(); }, confirmed);
    } else {
        WithModal<WordWinnersDialog>([&] { h.form->showWinners(); }, cancelled);
        QCOMPARE(h.program.count(winners), before);
        WithModal<WordWinnersDialog>([&] { h.form->showWinners(); }, confirmed);
    }
    // The question asked before the undo names the deleted entry.
    QVERIFY2(h.prompts.questions.last().contains(deleted), qPrintable(h.prompts.questions.last()));
    QVERIFY(h.prompts.questions.last().startsWith(QStringLiteral("Undo the deletion")));
    // With the second win in place the undo is refused. The message names the entry, the count
    // stays the same, and no undo entry is journaled.
    if (drawnAgain) {
        QVERIFY2(h.prompts.messages.last().contains(QStringLiteral("cannot be undone")),
                 qPrintable(h.prompts.messages.last()));
        QVERIFY(h.prompts.messages.last().contains(deleted));
        QCOMPARE(h.program.count(winners), before);
        QCOMPARE(h.program.count(QStringLiteral("select count(*) from journal where kind='undo'")),
                 0);
    } else {
        // Without a second win the entry comes back: 1 + 1 = 2 winners, and exactly one undo entry
        // is journaled.
        QCOMPARE(h.prompts.messages.last(), QStringLiteral("1 winner(s) are back on record."));
        QCOMPARE(h.program.count(winners), 2);
        QCOMPARE(h.program.count(QStringLiteral("select count(*) from journal where kind='undo'")),
                 1);
    }
}

void TestEventSafety::presetChangesStayOutOfViewUntilAsked() {
    MainWindowHarness h(WordIni());
    draw(h, 0, 1);
    h.program.sql(QStringLiteral("delete from zb1"));
    // The preset is added through a PresetStore on Db(), outside the window, and it shows up in
    // the journal only once presets are asked for.
    PresetStore(Db()).addWordPreset(QStringLiteral("The Boss"), QStringLiteral("First Prize"));
    WithModal<WordWinnersDialog>(
        [&] { h.form->showWinners(); },
        [&](WordWinnersDialog* w) {
            WithModal<JournalDialog>(
                [&] { Control<QPushButton>(w, "journalButton")->click(); },
                [&](JournalDialog* j) {
                    const QAbstractItemModel* m = Control<QTableView>(j, "journalTable")->model();
                    // The hall may see this window: only the draw shows.
                    QCOMPARE(m->rowCount(), 1);
                    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("Draw"));
                    // Nothing to undo yet.
                    QVERIFY(!Control<QPushButton>(j, "undoButton")->isEnabled());
                    // Checking showPresetsBox also lists the preset change. The addition comes
                    // first, at row 0, ahead of the draw.
                    Control<QCheckBox>(j, "showPresetsBox")->setChecked(true);
                    QCOMPARE(m->rowCount(), 2);
                    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("Preset added"));
                    QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("The Boss"));
                });
        });
}

// QTEST_MAIN creates the QApplication that the real windows need and runs the private slots as
// tests.
QTEST_MAIN(TestEventSafety)
#include "tst_event_safety.moc"
