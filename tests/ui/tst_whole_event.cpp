// Two whole events through the real main window, from the settings to the exported list.
#include "core/data/Database.h"
#include "core/draw/DrawSession.h"
#include "formats/Sylk.h"
#include "support/Controls.h"
#include "support/MainWindowHarness.h"
#include "support/TestServer.h"
#include "support/TestSql.h"
#include "ui/main/DisplayWidgets.h"
#include "ui/options/OptionsDialog.h"
#include "ui/winners/JournalDialog.h"
#include "ui/winners/PhotoWinnersDialog.h"
#include "ui/winners/WordWinnersDialog.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Each slot builds its own MainWindowHarness, and the event slots run once per backend row. The
// server rows and the link slot skip themselves when no test server is configured.
class TestWholeEvent : public QObject {
    Q_OBJECT
private slots:
    // Also needs KALVORO_TEST_PG_DIR, since the slot restarts the server under the open program
    // and watches the strip recover.
    void stripFollowsTheSharedDatabase();
    // Same two rows as the word event: the program's own SQLite file, then a scratch database on
    // the test server.
    void photoEvent_data();
    void photoEvent();
    void wordEvent_data();
    void wordEvent();
    void eventKeptSafeToTheStandbyLaptop();
};

namespace {

// Keeps only the text cells of a SYLK workbook, in the order the sheet lists them, and drops
// numbers. A file that will not open or parse gives an empty list, so the later contains() checks
// fail with the missing name rather than crash.
QStringList sylkTexts(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Sylk::Sheet sheet;
    if (!Sylk::Read(f.readAll(), sheet))
        return {};
    QStringList texts;
    for (const Sylk::Cell& c : sheet.cells())
        if (c.isText())
            texts << c.text();
    return texts;
}

// The column is named server. False leaves the harness on its own database file; true makes the
// slot create a ScratchServerDatabase and point the ini at it.
void addBackends() {
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

// The prize.ini lines of the event, pointed at a shared database on a server row.
QStringList onBackend(QStringList ini, const ScratchServerDatabase* server) {
    // With no server the lines come back unchanged. With one, a single Database= line carrying the
    // server's URL is appended, so the same ini serves both rows.
    if (server)
        ini << QStringLiteral("Database=") + server->url();
    return ini;
}

// One whole draw of one class. It picks the class, arms with Enter and sets the word count. It
// starts the roll, lets it run, then stops it with Space and lets the stop settle before the
// caller reads the record.
void draw(MainWindowHarness& h, int classIndex, int words = 1) {
    h.classBox()->setCurrentIndex(classIndex);
    h.enter();
    // With words at 1 the box is not touched, so it keeps whatever value it held before.
    if (words > 1)
        h.wordCount()->setValue(words);
    // Space only when the roll is not already running, because the next Space after a running roll
    // is the stop.
    if (!h.rollTimer()->isActive())
        h.space();
    // Three ticks of rolling before the stop, then two after it, before control returns to the
    // caller.
    h.ticks(3);
    h.space();
    h.ticks(2);
}
} // namespace

void TestWholeEvent::stripFollowsTheSharedDatabase() {
    if (TestServerUrl().isEmpty())
        QSKIP(NoTestServer);
    if (qEnvironmentVariableIsEmpty("KALVORO_TEST_PG_DIR"))
        QSKIP("The test server cannot be restarted: KALVORO_TEST_PG_DIR is not set");
    ScratchServerDatabase shared;
    MainWindowHarness h(onBackend(WordIni(), &shared));
    // Control looks the label up by object name on the main form.
    const QLabel* link = Control<QLabel>(h.form.get(), "databaseLinkLabel");
    QCOMPARE(link->text(), QStringLiteral("Shared database: connected"));
    // What the strip said at each turn of the link, as the operator saw it.
    QStringList said;
    // The label is the connection's context, so the lambda goes with it. Each turn of the link
    // appends the text the operator would have read at that moment.
    connect(Database::instance(), &Database::linkChanged, link,
            [&said, link] { said << link->text(); });
    // The restart drops the program's connection. checkLink then makes Database notice, and the
    // strip is expected to turn twice: first reconnecting, then connected.
    QVERIFY(RestartTestServer());
    Database::instance()->checkLink();
    // Waits up to 15 s for exactly two turns before the texts are compared.
    QTRY_COMPARE_WITH_TIMEOUT(said.size(), 2, 15000);
    QCOMPARE(said, (QStringList{QStringLiteral("Shared database: reconnecting..."),
                                QStringLiteral("Shared database: connected")}));
    // Back in business: a draw is recorded on the server.
    draw(h, 0);
    // draw is called without a word count here, so the expected record is one winner.
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize is not null")), 1);
}

void TestWholeEvent::photoEvent_data() {
    addBackends();
}

void TestWholeEvent::photoEvent() {
    QFETCH(bool, server);
    // The postgresql row needs a configured server; the sqlite row always runs.
    if (server && TestServerUrl().isEmpty())
        QSKIP(NoTestServer);
    // Stays null on the sqlite row, and onBackend then adds no Database line.
    std::unique_ptr<ScratchServerDatabase> shared;
    if (server)
        shared = std::make_unique<ScratchServerDatabase>();
    TempProgram files;
    // Five candidate photos, with names that carry a non-ASCII letter and an apostrophe through
    // the draw and into the workbook.
    const QStringList people =
        files.makePhotos(QStringLiteral("staff"),
                         {QStringLiteral("Ana Petrović.jpg"), QStringLiteral("Chen Wei.jpg"),
                          QStringLiteral("Dan O'Neil.jpg"), QStringLiteral("Eva Lund.jpg"),
                          QStringLiteral("Farid Haddad.jpg")},
                         QSize(320, 240));
    // The preset's photo lives in a separate folder from the staff photos the draw rolls through.
    const QString boss =
        files.makePhotos(QStringLiteral("cheat"), {QStringLiteral("The Boss.jpg")}).at(0);
    MainWindowHarness h(
        onBackend(PhotoIni(files.path(QStringLiteral("staff")), true), shared.get()));
    // The backend in use follows the row: a server only when the ini named one.
    QCOMPARE(Database::instance()->isServer(), server);
    // The strip says how a station reaches the shared database; a lone one says nothing.
    const QLabel* link = Control<QLabel>(h.form.get(), "databaseLinkLabel");
    // The link label is shown only on a server row.
    QCOMPARE(link->isVisibleTo(h.form.get()), server);
    if (server)
        QCOMPARE(link->text(), QStringLiteral("Shared database: connected"));
    // The workbook asset goes into the program folder before the export below.
    QFile::copy(QStringLiteral(KALVORO_SOURCE_DIR "/assets/md.xls"),
                h.program.path(QStringLiteral("md.xls")));
    // Presets The Boss to win Second Prize, which is class index 1.
    h.program.sql(TestSql::InsertPhotoPreset, {boss, QStringLiteral("Second Prize")});

    draw(h, 0);
    draw(h, 1); // the preset wins this one
    draw(h, 1);
    // Three draws give three records with three distinct files, so no photo won twice. Two records
    // are in Second Prize, and The Boss holds exactly one of them.
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from prize")), 3);
    QCOMPARE(h.program.count(QStringLiteral("select count(distinct filename) from prize")), 3);
    QCOMPARE(
        h.program.count(QStringLiteral("select count(*) from prize where class='Second Prize'")),
        2);
    QCOMPARE(
        h.program.count(
            QStringLiteral("select count(*) from prize where filename=? and class='Second Prize'"),
            {boss}),
        1);
    QVERIFY(h.banner()->text().startsWith(QStringLiteral("Congratulations")));

    // currentDir() is joined without a separator, so it must already end in one.
    const QString out = h.program.currentDir() + QStringLiteral("winners.xls");
    // The first lambda opens the modal window; the second runs while it is up.
    WithModal<PhotoWinnersDialog>(
        [&] { h.form->showWinners(); },
        [&](PhotoWinnersDialog* w) {
            QCOMPARE(Control<QTableView>(w, "winnersTable")->model()->rowCount(), 3);
            // The answer is queued before the trigger, so the export's save dialog returns out at
            // once.
            h.prompts.fileAnswers.enqueue(out);
            Control<QAction>(w, "exportAction")->trigger();
        });
    // The name the save dialog offered as a default.
    QCOMPARE(h.prompts.lastSaveName, QStringLiteral("Winner.xls"));
    // The export opens the workbook it wrote, and the harness records it.
    QCOMPARE(h.prompts.opened, QStringList{out});
    const QStringList texts = sylkTexts(out);
    QVERIFY2(texts.contains(QStringLiteral("The Boss.jpg")),
             qPrintable(texts.join(QLatin1Char('|'))));
    QSqlQuery q(Db());
    // Every name on record in the prize table must appear among the workbook's texts.
    QVERIFY(q.exec(QStringLiteral("select name from prize")));
    while (q.next())
        QVERIFY2(texts.contains(q.value(0).toString()), qPrintable(q.value(0).toString()));
    // Only where the workbook went.
    QCOMPARE(h.prompts.messages,
             QStringList{QStringLiteral("The winners were saved in\n") +
                         QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath())});
}

void TestWholeEvent::wordEvent_data() {
    addBackends();
}

void TestWholeEvent::wordEvent() {
    QFETCH(bool, server);
    if (server && TestServerUrl().isEmpty())
        QSKIP(NoTestServer);
    std::unique_ptr<ScratchServerDatabase> shared;
    if (server)
        shared = std::make_unique<ScratchServerDatabase>();
    MainWindowHarness h(onBackend(WordIni(), shared.get()));
    QCOMPARE(Database::instance()->isServer(), server);
    // The organiser replaces the sample list by 200 generated tickets in the options dialog.
    h.prompts.confirmAnswers.enqueue(true);
    // The queued confirm answers the question raised by emptying the list. T- with numbers 1 to
    // 200 is then generated and applied.
    WithModal<OptionsDialog>([&] { h.form->showOptions(); },
                             [&](OptionsDialog* d) {
                                 Control<QPushButton>(d, "emptyButton")->click();
                                 Control<QLineEdit>(d, "prefixEdit")->setText(QStringLiteral("T-"));
                                 Control<QSpinBox>(d, "firstNumberBox")->setValue(1);
                                 Control<QSpinBox>(d, "lastNumberBox")->setValue(200);
                                 Control<QPushButton>(d, "generateButton")->click();
                                 Control<QPushButton>(d, "applyButton")->click();
                             });
    QVERIFY(h.prompts.messages.contains(QStringLiteral("SUCCESS!\nCandidates added: 200.")));
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz")), 200);
    QCOMPARE(h.session()->mode(), DrawMode::Word);
    QVERIFY(h.wordCount()->isEnabled());
    h.activate();

    // Class indexes 2, 1 and 0 take 1, 3 and 10 words: 14 winners, of whom 10 are First Prize, so
    // index 0 is First Prize.
    draw(h, 2, 1);
    draw(h, 1, 3);
    draw(h, 0, 10);
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize is not null")),
             14);
    QCOMPARE(h.program.count(TestSql::CountWordWinnersOfClass, {QStringLiteral("First Prize")}),
             10);

    // The reset asks three things, answered in order: which classes, yes to go on, and the typed
    // OK.
    h.prompts.choiceAnswers.enqueue(1); // every class
    h.prompts.yesNoAnswers.enqueue(true);
    h.prompts.inputAnswers.enqueue(QStringLiteral("OK"));
    h.form->resetWinners();
    // The reset clears the prize of every winner but keeps all 200 candidates.
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize is not null")), 0);
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz")), 200);

    draw(h, 0, 3);
    QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize is not null")), 3);
    // The names on show after the stop are the three winners the export must contain.
    const QStringList winners = h.lines();

    // Given without an extension; the export adds .xls, as the opened path shows.
    const QString out = h.program.currentDir() + QStringLiteral("words");
    WithModal<WordWinnersDialog>(
        [&] { h.form->showWinners(); },
        [&](WordWinnersDialog* w) {
            QCOMPARE(Control<QTableView>(w, "winnersTable")->model()->rowCount(), 3);
            h.prompts.fileAnswers.enqueue(out);
            Control<QAction>(w, "exportAction")->trigger();
        });
    QCOMPARE(h.prompts.opened, QStringList{out + QStringLiteral(".xls")});
    const QStringList texts = sylkTexts(out + QStringLiteral(".xls"));
    for (const QString& w : winners)
        QVERIFY2(texts.contains(w), qPrintable(w));
    QVERIFY(texts.contains(QStringLiteral("First Prize")));
}

namespace {
// Every word winner as "name|class|absent", in a fixed order.
QStringList wordWinners(const TempProgram& program) {
    // Reads the current connection through Db(); the program argument is not used. Ordering by id
    // makes two snapshots comparable row by row, and a null absent prints as an empty field.
    QStringList rows;
    QSqlQuery q(Db());
    q.exec(QStringLiteral("select wz,prize,absent from wz where prize is not null order by id"));
    while (q.next())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    Q_UNUSED(program);
    return rows;
}

// The name and class of every row of the winners window's list.
QStringList listedWinners(QTableView* grid) {
    // Column 1 is read as the name and column 2 as the class, joined as "name|class" to match the
    // check in the standby window.
    QStringList rows;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        rows << m->index(r, 1).data().toString() + QLatin1Char('|') +
                    m->index(r, 2).data().toString();
    return rows;
}
} // namespace

void TestWholeEvent::eventKeptSafeToTheStandbyLaptop() {
    // Stands in for the stick carried between laptops. Declared first, so it outlives the standby
    // harness and is removed only when the slot returns.
    QTemporaryDir stick;
    const QString eventFile = stick.filePath(QStringLiteral("gala.kalvoro"));
    QStringList everyWinner;
    QString absentName;
    {
        MainWindowHarness h(WordIni());
        // The staff list, as HR sends it: a name three times, one in two spellings, blank lines.
        QStringList staff;
        // Staff 01 to Staff 18, zero-padded to two digits.
        for (int i = 1; i <= 18; ++i)
            staff << QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0'));
        // The list has 25 lines: 18 staff plus 7 more. Two lines are blank. Of the other 23, three
        // are repeats: 张伟 twice more, and "james smith " differing only in case and a trailing
        // space. That leaves 20 candidates.
        staff << QStringLiteral("张伟") << QStringLiteral("James Smith") << QStringLiteral("张伟")
              << QString() << QStringLiteral("james smith ") << QStringLiteral("   ")
              << QStringLiteral("张伟");
        const QString list = h.program.currentDir() + QStringLiteral("staff.txt");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(staff.join(QLatin1Char('\n')).toUtf8());
        file.close();
        h.prompts.confirmAnswers.enqueue(true); // empty the sample list
        h.prompts.yesNoAnswers.enqueue(false);  // each name only once
        WithModal<OptionsDialog>([&] { h.form->showOptions(); },
                                 [&](OptionsDialog* d) {
                                     Control<QPushButton>(d, "emptyButton")->click();
                                     Control<QLineEdit>(d, "candidateFileEdit")->setText(list);
                                     Control<QPushButton>(d, "loadButton")->click();
                                     Control<QPushButton>(d, "applyButton")->click();
                                 });
        // The duplicate question counts three and names each repeat once, with its repeat count.
        QVERIFY2(h.prompts.questions.last().contains(QStringLiteral("3 (张伟 (\u00D72), james "
                                                                    "smith)")),
                 qPrintable(h.prompts.questions.last()));
        QCOMPARE(h.prompts.messages.last(),
                 QStringLiteral("Success!\nCandidates added: 20.\nBlank lines skipped: 2.\n"
                                "Duplicates left out: 3 (张伟 (\u00D72), james smith)."));
        QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz")), 20);
        h.activate();

        // 3 + 4 + 2 gives 9 winners over classes 0, 1 and 2.
        draw(h, 0, 3);
        draw(h, 1, 4);
        draw(h, 2, 2);
        QCOMPARE(wordWinners(h.program).size(), 9);

        // The first of Second Prize is not in the hall: marked absent, the seat drawn again.
        h.prompts.confirmAnswers.enqueue(true);
        // Rows 0 to 2 are the three First Prize winners, so row 3 is the first of Second Prize, as
        // the class check confirms.
        WithModal<WordWinnersDialog>([&] { h.form->showWinners(); },
                                     [&](WordWinnersDialog* w) {
                                         auto* grid = Control<QTableView>(w, "winnersTable");
                                         grid->setCurrentIndex(grid->model()->index(3, 1));
                                         absentName = grid->currentIndex().data().toString();
                                         QCOMPARE(grid->model()->index(3, 2).data().toString(),
                                                  QStringLiteral("Second Prize"));
                                         Control<QPushButton>(w, "absentButton")->click();
                                     });
        QVERIFY(!absentName.isEmpty());
        // Marking the winner absent leaves the session armed for one seat, so Space starts the
        // redraw at once.
        QCOMPARE(h.session()->state(), DrawSession::State::Armed);
        QCOMPARE(h.wordCount()->value(), 1);
        h.space();
        h.ticks(2);
        h.space();
        h.ticks(1);
        QVERIFY(!h.lines().contains(absentName));
        // Second Prize still has four winners present: the three left plus the one drawn again.
        QCOMPARE(h.program.count(QStringLiteral("select count(*) from wz where prize=? and "
                                                "absent is null"),
                                 {QStringLiteral("Second Prize")}),
                 4);
        // The absent candidate keeps a single row, still counted among winners by wordWinners.
        QCOMPARE(
            h.program.count(QStringLiteral("select count(*) from wz where wz=?"), {absentName}), 1);

        // First Prize reset by mistake, and undone from the journal.
        const QStringList beforeReset = wordWinners(h.program);
        // 9 drawn plus the redraw gives 10.
        QCOMPARE(beforeReset.size(), 10);
        h.classBox()->setCurrentIndex(0);
        h.prompts.choiceAnswers.enqueue(0); // only First Prize
        h.prompts.yesNoAnswers.enqueue(true);
        h.prompts.inputAnswers.enqueue(QStringLiteral("OK"));
        h.form->resetWinners();
        // Removing First Prize's 3 leaves 7: Second and Third Prize, with the absent row among
        // them.
        QCOMPARE(h.program.count(TestSql::CountWordWinnersOfClass, {QStringLiteral("First Prize")}),
                 0);
        QCOMPARE(wordWinners(h.program).size(), 7);
        h.prompts.confirmAnswers.enqueue(true);
        WithModal<WordWinnersDialog>(
            [&] { h.form->showWinners(); },
            [&](WordWinnersDialog* w) {
                auto* grid = Control<QTableView>(w, "winnersTable");
                QCOMPARE(grid->model()->rowCount(), 7);
                WithModal<JournalDialog>(
                    [&] { Control<QPushButton>(w, "journalButton")->click(); },
                    [&](JournalDialog* j) {
                        // Newest first: the reset, above the draws.
                        const QAbstractItemModel* m =
                            Control<QTableView>(j, "journalTable")->model();
                        // The Reset row sits at the top, with the class in column 1 and the kind
                        // in column 2.
                        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("Reset"));
                        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("First Prize"));
                        QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("Draw"));
                        Control<QPushButton>(j, "undoButton")->click();
                        // Undo is allowed once; after it the button is disabled and an Undo row
                        // heads the journal.
                        QVERIFY(!Control<QPushButton>(j, "undoButton")->isEnabled());
                        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("Undo"));
                    });
                // Read again once the journal closes.
                QCOMPARE(grid->model()->rowCount(), 10);
            });
        QVERIFY2(h.prompts.questions.last().contains(QStringLiteral("\"First Prize\"")),
                 qPrintable(h.prompts.questions.last()));
        QCOMPARE(h.prompts.messages.last(), QStringLiteral("3 winner(s) are back on record."));
        // The undo restores the same rows in the same id order as before the reset.
        QCOMPARE(wordWinners(h.program), beforeReset);

        // The event goes to the standby laptop in one file.
        h.prompts.fileAnswers.enqueue(eventFile);
        WithModal<OptionsDialog>(
            [&] { h.form->showOptions(); },
            [&](OptionsDialog* d) { Control<QPushButton>(d, "saveEventButton")->click(); });
        QVERIFY(QFileInfo(eventFile).isFile());
        // The record to compare against after the file is opened elsewhere.
        everyWinner = wordWinners(h.program);
    }

    // A second program folder, fresh, where the event is opened and goes on.
    MainWindowHarness standby(WordIni());
    standby.prompts.fileAnswers.enqueue(eventFile);
    // Answers the yes/no question raised by opening the event file.
    standby.prompts.yesNoAnswers.enqueue(true);
    WithModal<OptionsDialog>(
        [&] { standby.form->showOptions(); },
        [&](OptionsDialog* d) { Control<QPushButton>(d, "openEventButton")->click(); });
    // The standby record matches the first laptop's winners, 20 candidates, and a journal carried
    // across in the file.
    QCOMPARE(wordWinners(standby.program), everyWinner);
    QCOMPARE(standby.program.count(QStringLiteral("select count(*) from wz")), 20);
    QVERIFY(standby.program.count(QStringLiteral("select count(*) from journal")) >= 8);
    standby.activate();
    QSet<QString> drawn;
    // Every name drawn so far, the absent one included, so no name is accepted twice.
    for (const QString& row : everyWinner)
        drawn.insert(row.section(QLatin1Char('|'), 0, 0));
    // Two more draws of 4 in class 2 take 8 of the 10 names still free: 10 + 8 = 18.
    for (int i = 0; i < 2; ++i) {
        draw(standby, 2, 4);
        QCOMPARE(standby.lines().size(), 4);
        for (const QString& name : standby.lines()) {
            QVERIFY2(!drawn.contains(name), qPrintable(name));
            drawn.insert(name);
        }
    }
    QCOMPARE(standby.program.count(QStringLiteral("select count(*) from wz where prize is not "
                                                  "null")),
             18);
    // 18 distinct names among 18 winners, so nobody won twice across both laptops.
    QCOMPARE(standby.program.count(QStringLiteral("select count(distinct wz) from wz where prize "
                                                  "is not null")),
             18);
    WithModal<WordWinnersDialog>(
        [&] { standby.form->showWinners(); },
        [&](WordWinnersDialog* w) {
            const QStringList listed = listedWinners(Control<QTableView>(w, "winnersTable"));
            QCOMPARE(listed.size(), 18);
            // The absent candidate still appears in the list under Second Prize.
            QVERIFY(listed.contains(absentName + QStringLiteral("|Second Prize")));
        });
}

// Builds the application object and runs the slots in declaration order.
QTEST_MAIN(TestWholeEvent)
#include "tst_whole_event.moc"
