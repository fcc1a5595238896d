// The word winners window: list, navigator, print, and the SYLK export.
#include "WinnersFixture.h"

#include "core/data/WinnersListModel.h"
#include "formats/Sylk.h"
#include "ui/common/TableNavigator.h"
#include "ui/winners/GridExport.h"
#include "ui/winners/WordWinnersDialog.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

QTableView* Table(const WordWinnersDialog& w) {
    return Control<QTableView>(&w, "winnersTable");
}
QTableView* ExportTable(const WordWinnersDialog& w) {
    return Control<QTableView>(&w, "exportTable");
}
WinnersListModel* Model(const WordWinnersDialog& w) {
    return Control<WinnersListModel>(&w, "winnersModel");
}
QAction* ExportAction(const WordWinnersDialog& w) {
    return Control<QAction>(&w, "exportAction");
}

// Returns a default-constructed sheet when the file cannot be opened, so a missing export shows up
// later as failed row and cell checks instead of failing inside this helper.
Sylk::Sheet ReadSheet(const QString& file) {
    Sylk::Sheet s;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        Sylk::Read(f.readAll(), s);
    return s;
}

// Rows of the grid as "word|class".
QStringList Rows(const WordWinnersDialog& w) {
    // Reads the "wz" and "prize" fields by name in model row order, so tests that compare this
    // list also check the order of rows, not just their content.
    QStringList out;
    WinnersListModel* model = Model(w);
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->value(r, QStringLiteral("wz")).toString() + QLatin1Char('|') +
                   model->value(r, QStringLiteral("prize")).toString();
    return out;
}

} // namespace

// Each private slot is one test case, and each builds its own WinnersFixture, so no case depends
// on rows left by another.
class TestWordWinners : public QObject {
    Q_OBJECT
private slots:
    void windowHasItsControls();
    void listsOnlyWinnersSortedByClass();
    void anotherStationsWinnerAppearsInPlace();
    void navigatorMovesWithoutDelete();
    void everyRowOfAMillionIsShown();
    void classesComeInTheClassListOrder();
    void exportNames_data();
    void exportNames();
    void exportWritesEveryRowCellByCell();
    void exportOverwritesWithoutAsking();
    void exportOfNoWinnersWritesTheHeader();
    void exportCancelledWritesNothing();
    void exportFailureGoesToTheErrorReport();
    void printShowsThePreview();
    void listThatCannotBeOpenedStillOpensTheWindow();
};

void TestWordWinners::windowHasItsControls() {
    WinnersFixture fx;
    fx.addWordWinner(QStringLiteral("Alice"), QStringLiteral("First Prize"));
    WordWinnersDialog w;
    QCOMPARE(w.objectName(), QStringLiteral("WordWinnersDialog"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Winner"));
    // The control's name is the failure message, so a failing run says which child object is
    // missing.
    for (const char* name : {"buttonBar", "printButton", "exportButton", "listPanel",
                             "winnersNavigator", "winnersTable", "winnersScrollBar", "exportTable",
                             "winnersModel", "printAction", "exportAction", "skinData"})
        QVERIFY2(w.findChild<QObject*>(QLatin1String(name)), name);
    QPushButton* print = Control<QPushButton>(&w, "printButton");
    QPushButton* exportButton = Control<QPushButton>(&w, "exportButton");
    QCOMPARE(print->text(), QStringLiteral("&Print"));
    QCOMPARE(exportButton->text(), QStringLiteral("&Export"));
    QCOMPARE(print->width(), 128);
    QCOMPARE(exportButton->width(), 124);
    QCOMPARE(w.font().pixelSize(), 13);
    QVERIFY(ExportTable(w)->isHidden());
    // The "id" column is located through the model's field index and must be hidden in both the
    // visible table and the hidden export table.
    const int id = Model(w)->fieldIndex(QStringLiteral("id"));
    QVERIFY(Table(w)->isColumnHidden(id));
    QVERIFY(ExportTable(w)->isColumnHidden(id));
    QCOMPARE(Table(w)->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Runs only when KALVORO_SHOTS names a folder: twelve more winners are added and a screenshot
    // of a freshly built dialog is saved there.
    if (!qEnvironmentVariableIsEmpty("KALVORO_SHOTS")) {
        for (int i = 0; i < 12; ++i)
            fx.addWordWinner(QStringLiteral("Winner %1").arg(i), QStringLiteral("Second Prize"));
        // A second dialog is built after the extra inserts so that it loads them.
        WordWinnersDialog shot;
        shot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shot));
        shot.grab().save(qEnvironmentVariable("KALVORO_SHOTS") +
                         QStringLiteral("/WordWinnersDialog.png"));
    }
}

void TestWordWinners::listsOnlyWinnersSortedByClass() {
    // Classes are added in mixed letter case, so only the lower-cased class column is compared:
    // both first-prize rows must come before both second-prize rows, while the order within a
    // class is left open.
    WinnersFixture fx; // the fresh database holds sample words that have not won
    fx.addWordWinner(QStringLiteral("Zed"), QStringLiteral("second prize"));
    fx.addWordWinner(QStringLiteral("李娜"), QStringLiteral("First Prize"));
    fx.addWordWinner(QStringLiteral("Bob"), QStringLiteral("Second Prize"));
    fx.addWordWinner(QStringLiteral("Amy"), QStringLiteral("first prize"));
    WordWinnersDialog w;
    const QStringList rows = Rows(w);
    QCOMPARE(rows.size(), 4);
    QStringList classes;
    for (const QString& r : rows)
        classes << r.section(QLatin1Char('|'), 1).toLower();
    QCOMPARE(classes,
             (QStringList{QStringLiteral("first prize"), QStringLiteral("first prize"),
                          QStringLiteral("second prize"), QStringLiteral("second prize")}));
    // The non-Latin name must come back unchanged together with its class.
    QVERIFY(rows.contains(QStringLiteral("李娜|First Prize")));
}

void TestWordWinners::anotherStationsWinnerAppearsInPlace() {
    WinnersFixture fx;
    fx.addWordWinner(QStringLiteral("Amy"), QStringLiteral("First Prize"));
    fx.addWordWinner(QStringLiteral("Bob"), QStringLiteral("First Prize"));
    WordWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* table = w.findChild<QTableView*>(QStringLiteral("winnersTable"));
    QVERIFY(table);
    // Row 1 (Bob) is made current before the outside insert, so the test can check that the
    // refresh keeps it current.
    table->setCurrentIndex(table->model()->index(1, 0));
    {
        // Another program (a second station on the same file) records a winner.
        const OwnConnection other(Database::instance()->location(), 2000);
        QSqlQuery insert(other.db());
        QVERIFY(insert.exec(QStringLiteral("insert into wz(wz,prize) values('Cy','First Prize')")));
    }
    // Within a second or so, without closing the window, and the operator's row stays current.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(w).size(), 3, 2500);
    QCOMPARE(table->currentIndex().row(), 1);
}

void TestWordWinners::navigatorMovesWithoutDelete() {
    WinnersFixture fx;
    {
        // All 300 inserts run while the Batch is alive and end when the block closes, before the
        // dialog reads the table.
        WinnersFixture::Batch batch;
        for (int i = 0; i < 300; ++i) // more than one fetch of rows
            fx.addWordWinner(QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0')),
                             QStringLiteral("P"));
    }
    WordWinnersDialog w;
    TableNavigator* nav = Control<TableNavigator>(&w, "winnersNavigator");
    // Every navigator tool button must be visible exactly when it is one of the four movement
    // buttons; all others must be hidden.
    for (QToolButton* b : nav->findChildren<QToolButton*>())
        QCOMPARE(!b->isHidden(),
                 (QStringList{QStringLiteral("firstButton"), QStringLiteral("priorButton"),
                              QStringLiteral("nextButton"), QStringLiteral("lastButton")})
                     .contains(b->objectName()));
    QVERIFY(!nav->button(TableNavigator::Delete)->isEnabled());
    QCOMPARE(Table(w)->currentIndex().row(), 0);
    nav->button(TableNavigator::Last)->click();
    // 299 is the last of 300 rows, so Last must reach rows beyond the first fetch.
    QCOMPARE(Table(w)->currentIndex().row(), 299);
    QVERIFY(!nav->button(TableNavigator::Next)->isEnabled());
    nav->button(TableNavigator::Prior)->click();
    QCOMPARE(Table(w)->currentIndex().row(), 298);
    nav->button(TableNavigator::First)->click();
    QCOMPARE(Table(w)->currentIndex().row(), 0);
    QVERIFY(!nav->button(TableNavigator::Prior)->isEnabled());
}

void TestWordWinners::everyRowOfAMillionIsShown() {
    WinnersFixture fx; // with 40 sample words that have not won
    constexpr int n = 1'000'000;
    {
        WinnersFixture::Batch batch;
        // The recursive query counts i from 0 up to the bound n - 1 = 999999, giving one million
        // rows named W0000000 through W0999999.
        fx.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n"
                               " where i<?) insert into wz(wz,prize)"
                               " select printf('W%07d',i), 'First Prize' from n"),
                {n - 1});
    }
    WordWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The expected text for a row is its index padded to seven digits, e.g. row 42 gives W0000042,
    // which matches the names generated above.
    ShowsFirstMiddleAndLast(
        Table(w), Control<TableNavigator>(&w, "winnersNavigator")->button(TableNavigator::Last),
        Model(w)->fieldIndex(QStringLiteral("wz")), n,
        [](int row) { return QStringLiteral("W%1").arg(row, 7, 10, QLatin1Char('0')); });
    // Bounds how many pages the model reads while showing the first, middle and last rows; the
    // count is printed on failure.
    QVERIFY2(Model(w)->pagesRead() < 20, qPrintable(QString::number(Model(w)->pagesRead())));
}

void TestWordWinners::classesComeInTheClassListOrder() {
    WinnersFixture fx;
    const QString grand = QStringLiteral("特等奖 Grand Prize");
    // The class list is replaced by three entries in the order grand, second, first, so the
    // expected row order below follows this list rather than alphabetical order.
    WinnersFixture::exec(QStringLiteral("delete from jxmc"));
    for (const QString& c : {grand, QStringLiteral("Second Prize"), QStringLiteral("First Prize")})
        WinnersFixture::exec(QStringLiteral("insert into jxmc(name) values(?)"), {c});
    fx.addWordWinner(QStringLiteral("Amy"), QStringLiteral("First Prize"));
    // "second prize" differs in case from the list's "Second Prize", yet it is still expected in
    // the second slot.
    fx.addWordWinner(QStringLiteral("Bob"), QStringLiteral("second prize"));
    fx.addWordWinner(QStringLiteral("Cai"), grand);
    fx.addWordWinner(QStringLiteral("Dan"), QStringLiteral("First Prize"));
    WordWinnersDialog w;
    QCOMPARE(Rows(w),
             (QStringList{QStringLiteral("Cai|") + grand, QStringLiteral("Bob|second prize"),
                          QStringLiteral("Amy|First Prize"), QStringLiteral("Dan|First Prize")}));
    const int classColumn = Model(w)->fieldIndex(QStringLiteral("prize"));
    // The class column must be wide enough for the longest class name in this table's own font.
    QVERIFY(Table(w)->columnWidth(classColumn) > Table(w)->fontMetrics().horizontalAdvance(grand));
}

void TestWordWinners::exportNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Names without an .xlsx ending get ".xls" appended even when they already end in upper-case
    // .XLS, e.g. "LIST.XLS" becomes "LIST.XLS.xls", while "plain.xls" is kept as typed.
    QTest::newRow("winners") << "winners"
                             << "winners.xls";
    QTest::newRow("LIST.XLS") << "LIST.XLS"
                              << "LIST.XLS.xls";
    // An .xlsx name is a real workbook, whatever the letter case.
    QTest::newRow("a.xlsx") << "a.xlsx"
                            << "a.xlsx";
    QTest::newRow("B.XLSX") << "B.XLSX"
                            << "B.XLSX";
    QTest::newRow("plain.xls") << "plain.xls"
                               << "plain.xls";
}

void TestWordWinners::exportNames() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    WinnersFixture fx;
    fx.addWordWinner(QStringLiteral("Alice"), QStringLiteral("First Prize"));
    WordWinnersDialog w;
    // Queues the path the save prompt will answer with; the typed name still goes through the
    // dialog's naming rule.
    fx.prompts->fileAnswers.enqueue(QDir(fx.outDir()).filePath(typed));
    Control<QPushButton>(&w, "exportButton")->click();
    QCOMPARE(fx.prompts->lastSaveFolder, ProgramFolder::desktop());
    QVERIFY(fx.prompts->lastFilter.contains(QStringLiteral("*.xls")));
    // Exactly one file may be written, under the expected name.
    QCOMPARE(QDir(fx.outDir()).entryList(QDir::Files), QStringList{written});
    const QString out = QDir(fx.outDir()).filePath(written);
    // The written file must be opened once, and the only message must be the saved notice for that
    // path.
    QCOMPARE(fx.prompts->opened, QStringList{out});
    QCOMPARE(fx.prompts->messages, QStringList{WinnersFixture::SavedMessage(out)});
    QVERIFY(ExportTable(w)->isHidden());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(2);
    // A file starts with "PK", the ZIP signature that xlsx packages carry, exactly when the
    // written name ends in .xlsx in any letter case.
    QCOMPARE(head == "PK", written.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive));
}

void TestWordWinners::exportWritesEveryRowCellByCell() {
    WinnersFixture fx;
    // The names contain separators, quotes, an emoji, leading zeros, formula-like text and a line
    // break, each of which must survive the export as text.
    const QStringList words{QStringLiteral("李娜"),     QStringLiteral("Chloé; \"the\" best"),
                            QStringLiteral("🎉 Party"),  QStringLiteral("007"),
                            QStringLiteral("=SUM(A1)"), QStringLiteral("two\nlines")};
    {
        WinnersFixture::Batch batch;
        for (int i = 0; i < 300; ++i)
            fx.addWordWinner(i < words.size() ? words.at(i) : QStringLiteral("Guest %1").arg(i),
                             i % 2 ? QStringLiteral("B") : QStringLiteral("a"));
    }
    WordWinnersDialog w;
    // Moves the current row to 3 before exporting so the test can check that the export leaves it
    // there.
    Table(w)->setCurrentIndex(Model(w)->index(3, 1));
    const QString out = QDir(fx.outDir()).filePath(QStringLiteral("all.xls"));
    fx.prompts->fileAnswers.enqueue(out);
    ExportAction(w)->trigger();
    const Sylk::Sheet s = ReadSheet(out);
    // 301 rows are one header row plus 300 winners, and the three columns are the number, the name
    // and the class.
    QCOMPARE(s.rowCount(), 301);
    QCOMPARE(s.columnCount(), 3);
    QCOMPARE(s.cell(1, 1).text(), QStringLiteral("#"));
    QCOMPARE(s.cell(1, 2).text(), QStringLiteral("Name"));
    QCOMPARE(s.cell(1, 3).text(), QStringLiteral("Class"));
    QCOMPARE(s.columnWidth(1), 10);
    QCOMPARE(s.columnWidth(2), 77);
    QCOMPARE(s.columnWidth(3), 15);
    const QStringList rows = Rows(w);
    QCOMPARE(rows.size(), 300);
    for (int r = 0; r < rows.size(); ++r) {
        // Sheet rows are 1-based with the header in row 1, so model row r sits in sheet row r + 2;
        // e.g. model row 0 sits in sheet row 2 with the number 1, stored as a number and not as
        // text.
        QCOMPARE(s.cell(r + 2, 1).number(), double(r + 1));
        QVERIFY(!s.cell(r + 2, 1).isText());
        QVERIFY(s.cell(r + 2, 2).isText());
        QCOMPARE(s.cell(r + 2, 2).text() + QLatin1Char('|') + s.cell(r + 2, 3).text(), rows.at(r));
    }
    // Each tricky name must appear verbatim somewhere in the name column, so "007" keeps its zeros
    // and "=SUM(A1)" stays text.
    for (const QString& word : words) {
        bool found = false;
        for (int r = 2; r <= s.rowCount() && !found; ++r)
            found = s.cell(r, 2).text() == word;
        QVERIFY2(found, qPrintable(word));
    }
    // The current row is where it was.
    QCOMPARE(Table(w)->currentIndex().row(), 3);
}

void TestWordWinners::exportOverwritesWithoutAsking() {
    WinnersFixture fx;
    fx.addWordWinner(QStringLiteral("Alice"), QStringLiteral("First Prize"));
    const QString out = QDir(fx.outDir()).filePath(QStringLiteral("w.xls"));
    {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A 5000-byte file already exists under the target name; the export must replace it
        // without asking.
        f.write(QByteArray(5000, 'x'));
    }
    WordWinnersDialog w;
    fx.prompts->fileAnswers.enqueue(out);
    ExportAction(w)->trigger();
    QCOMPARE(fx.prompts->questions, QStringList());
    QCOMPARE(ReadSheet(out).cell(2, 2).text(), QStringLiteral("Alice"));
    // Hidden files are listed too, so no temporary file may remain beside the export.
    QCOMPARE(QDir(fx.outDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("w.xls")});
}

void TestWordWinners::exportOfNoWinnersWritesTheHeader() {
    WinnersFixture fx;
    WordWinnersDialog w;
    QCOMPARE(Model(w)->rowCount(), 0);
    const QString out = QDir(fx.outDir()).filePath(QStringLiteral("none.xls"));
    fx.prompts->fileAnswers.enqueue(out);
    ExportAction(w)->trigger();
    const Sylk::Sheet s = ReadSheet(out);
    // With no winners, only the header row is written, and the file is still opened afterwards.
    QCOMPARE(s.rowCount(), 1);
    QCOMPARE(s.cell(1, 1).text(), QStringLiteral("#"));
    QCOMPARE(fx.prompts->opened, QStringList{out});
}

void TestWordWinners::exportCancelledWritesNothing() {
    WinnersFixture fx;
    fx.addWordWinner(QStringLiteral("Alice"), QStringLiteral("First Prize"));
    WordWinnersDialog w;
    // No file answer is queued here, which the test treats as the save prompt being cancelled: no
    // file, message or opening may follow.
    ExportAction(w)->trigger();
    QVERIFY(QDir(fx.outDir()).isEmpty());
    QVERIFY(fx.prompts->messages.isEmpty());
    QVERIFY(fx.prompts->opened.isEmpty());
    QVERIFY(ExportTable(w)->isHidden());
}

void TestWordWinners::exportFailureGoesToTheErrorReport() {
    WinnersFixture fx;
    fx.addWordWinner(QStringLiteral("Alice"), QStringLiteral("First Prize"));
    const QString out = QDir(fx.outDir()).filePath(QStringLiteral("w.xls"));
    {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    WordWinnersDialog w;
    fx.prompts->fileAnswers.enqueue(out);
    // The export runs while the output folder cannot be written, so the old "kept" file must
    // survive untouched.
    WithoutWriteAccess(fx.outDir(), [&] { ExportAction(w)->trigger(); });
    QCOMPARE(fx.prompts->messages.size(), 1);
    QVERIFY2(
        fx.prompts->messages.first().startsWith(QStringLiteral("The list could not be exported.")),
        qPrintable(fx.prompts->messages.first()));
    // A failed export must not open anything, must leave no stray files, and must hide the export
    // table again.
    QVERIFY(fx.prompts->opened.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("kept"));
    QCOMPARE(QDir(fx.outDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("w.xls")});
    QVERIFY(ExportTable(w)->isHidden());
}

void TestWordWinners::printShowsThePreview() {
    WinnersFixture fx;
    fx.addWordWinner(QStringLiteral("Alice"), QStringLiteral("First Prize"));
    WordWinnersDialog w;
    w.show();
    // The fixture helper presses the button and returns the preview window's title, which is built
    // from the window title "Winner".
    QCOMPARE(WinnersFixture::PrintPreviewTitle(Control<QPushButton>(&w, "printButton")),
             QStringLiteral("Winner - Print preview"));
    QCOMPARE(fx.prompts->messages, QStringList());
}

void TestWordWinners::listThatCannotBeOpenedStillOpensTheWindow() {
    WinnersFixture fx;
    // Dropping the view and the table makes the list impossible to load; the dialog must still
    // open, report one message and show zero rows.
    WinnersFixture::exec(QStringLiteral("drop view wzd"));
    WinnersFixture::exec(QStringLiteral("drop table wz"));
    WordWinnersDialog w;
    QCOMPARE(fx.prompts->messages.size(), 1);
    QCOMPARE(Model(w)->rowCount(), 0);
    // Exporting the empty list still works.
    const QString out = QDir(fx.outDir()).filePath(QStringLiteral("e.xls"));
    fx.prompts->fileAnswers.enqueue(out);
    ExportAction(w)->trigger();
    // The header row is still written for the empty list.
    QCOMPARE(ReadSheet(out).cell(1, 1).text(), QStringLiteral("#"));
}

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestWordWinners)
#include "tst_word_winners.moc"
