// The photo winners window: list, preview, delete, export and print.
#include "WinnersFixture.h"

#include "core/data/WinnersListModel.h"
#include "formats/Sylk.h"
#include "support/JpegFixtures.h"
#include "ui/common/AppLanguage.h"
#include "ui/common/TableNavigator.h"
#include "ui/winners/PhotoView.h"
#include "ui/winners/PhotoWinnersDialog.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// These lookups find the dialog's parts by object name through Control, so each test depends on
// the object names that windowHasItsControls checks.
QTableView* Table(const PhotoWinnersDialog& w) {
    return Control<QTableView>(&w, "winnersTable");
}
WinnersListModel* Model(const PhotoWinnersDialog& w) {
    return Control<WinnersListModel>(&w, "winnersModel");
}
TableNavigator* Navigator(const PhotoWinnersDialog& w) {
    return Control<TableNavigator>(&w, "winnersNavigator");
}
PhotoView* Preview(const PhotoWinnersDialog& w) {
    return Control<PhotoView>(&w, "photoPreview");
}
QAction* ExportAction(const PhotoWinnersDialog& w) {
    return Control<QAction>(&w, "exportAction");
}

// The colour in the middle of the preview's picture.
QColor Shown(const PhotoWinnersDialog& w) {
    // Samples the centre pixel of the preview's picture. A null picture gives an invalid QColor,
    // which Near always rejects, so "nothing shown" never passes as a colour.
    const QImage img = Preview(w)->picture();
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

bool Near(const QColor& a, const QColor& b) {
    // Each channel may differ by at most 39, enough to absorb JPEG rounding. A decoded red of
    // (250, 3, 2) matches Qt::red (255, 0, 0), while green (0, 255, 0) against red fails on two
    // channels.
    return a.isValid() && qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

// The texts of one column as the grid shows them, top to bottom.
QStringList Column(const PhotoWinnersDialog& w, const QString& field) {
    QStringList out;
    WinnersListModel* model = Model(w);
    // Reads the model row by row in model order, looking the column up by field name so hidden or
    // moved columns do not matter.
    const int c = model->fieldIndex(field);
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->data(model->index(r, c)).toString();
    return out;
}

void ClickRow(PhotoWinnersDialog& w, int row) {
    QTableView* grid = Table(w);
    // logicalIndex(1) is the column at the second visual position, whichever field that is.
    // Clicking the centre of its cell sends a real mouse event to the viewport, which the preview
    // reacts to; setCurrentIndex alone does not.
    const int col = grid->horizontalHeader()->logicalIndex(1);
    const QRect r = grid->visualRect(Model(w)->index(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class TestPhotoWinners : public QObject {
    Q_OBJECT
private slots:
    void windowHasItsControls();
    void listIsSortedByClassIgnoringCase();
    void everyRowOfAMillionIsShown();
    void classesComeInTheClassListOrder();
    void previewFollowsTheCurrentRow();
    void keyDownShowsTheRowLeftKeyUpTheRowReached();
    void deleteAsksAndRemovesTheWinner();
    void deletingTheLastRowKeepsThePhoto();
    void refusedDeleteIsReportedAndKeepsTheRow();
    void missingAndUnreadablePhotos();
    void exportNeedsTheTemplate();
    void exportCancelledWritesNothing();
    void exportWritesAndOpensTheWorkbook();
    void exportFailureIsToldAndKeepsTheOldFile();
    void exportHeadingsFollowTheLanguage_data();
    void exportHeadingsFollowTheLanguage();
    void exportRunsInTheBackgroundAndCancels();
    void printShowsThePreview();
    void listThatCannotBeOpened();
};

void TestPhotoWinners::windowHasItsControls() {
    WinnersFixture fx;
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("a.jpg"), Qt::red), QStringLiteral("A"));
    PhotoWinnersDialog w;
    QCOMPARE(w.objectName(), QStringLiteral("PhotoWinnersDialog"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Winners"));
    // QVERIFY2 reports the missing object's name, so a renamed child shows up directly in the
    // failure.
    for (const char* name :
         {"listPanel", "previewPanel", "buttonBar", "tablePanel", "exportButton", "printButton",
          "winnersNavigator", "winnersTable", "winnersScrollBar", "splitter", "photoPreview",
          "winnersModel", "exportAction", "printAction", "skinData"})
        QVERIFY2(w.findChild<QObject*>(QLatin1String(name)), name);
    QCOMPARE(Control<QPushButton>(&w, "exportButton")->text(), QStringLiteral("&Export"));
    QCOMPARE(Control<QPushButton>(&w, "printButton")->text(), QStringLiteral("&Print"));
    // The navigator: first, prior, next, last and delete only.
    const QStringList shown{QStringLiteral("firstButton"), QStringLiteral("priorButton"),
                            QStringLiteral("nextButton"), QStringLiteral("lastButton"),
                            QStringLiteral("deleteButton")};
    // Each tool button must be visible exactly when its name is in the list, so an extra navigator
    // button shown also fails.
    for (QToolButton* b : Navigator(w)->findChildren<QToolButton*>())
        QCOMPARE(!b->isHidden(), shown.contains(b->objectName()));
    // Class, Name, Date; the path hidden.
    QHeaderView* h = Table(w)->horizontalHeader();
    QStringList titles;
    // Walks the header in visual order and skips hidden sections, so the hidden path column is
    // left out and the titles come in on-screen order.
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            titles << Model(w)->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{QStringLiteral("Class"), QStringLiteral("Name"),
                                  QStringLiteral("Date")}));
    QCOMPARE(Table(w)->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(Table(w)->selectionBehavior(), QAbstractItemView::SelectRows);
    QSplitter* splitter = Control<QSplitter>(&w, "splitter");
    QVERIFY(splitter->indexOf(Control<QWidget>(&w, "listPanel")) == 0 &&
            splitter->indexOf(Control<QWidget>(&w, "previewPanel")) == 1);
    // Only when the shots variable is set is the window shown and grabbed into that folder as
    // PhotoWinnersDialog.png. The check runs after every assertion above.
    if (!qEnvironmentVariableIsEmpty("KALVORO_SHOTS")) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grab().save(qEnvironmentVariable("KALVORO_SHOTS") +
                      QStringLiteral("/PhotoWinnersDialog.png"));
    }
}

void TestPhotoWinners::listIsSortedByClassIgnoringCase() {
    WinnersFixture fx;
    const QStringList classes{QStringLiteral("b prize"), QStringLiteral("A Prize"),
                              QStringLiteral("Z"),       QStringLiteral("a prize"),
                              QStringLiteral("B Prize"), QStringLiteral("特等奖")};
    // Each winner gets a distinct path /p/0.jpg … /p/5.jpg, so only the classes differ in their
    // case and order.
    for (int i = 0; i < classes.size(); ++i)
        fx.addPhotoWinner(QStringLiteral("/p/%1.jpg").arg(i), classes.at(i));
    PhotoWinnersDialog w;
    const QStringList shown = Column(w, QStringLiteral("class"));
    QCOMPARE(shown.size(), classes.size());
    QStringList lower;
    // The case of rows whose classes differ only in case is not checked. Lowercasing compares only
    // the class order, with the non-Latin class sorting after "z".
    for (const QString& c : shown)
        lower << c.toLower();
    QCOMPARE(lower, (QStringList{QStringLiteral("a prize"), QStringLiteral("a prize"),
                                 QStringLiteral("b prize"), QStringLiteral("b prize"),
                                 QStringLiteral("z"), QStringLiteral("特等奖")}));
    // The name column holds the file name with its extension.
    QVERIFY(Column(w, QStringLiteral("name")).contains(QStringLiteral("2.jpg")));
}

// One million rows are inserted in one SQL statement rather than through addPhotoWinner, then only
// the first, middle and last rows are visited.
void TestPhotoWinners::everyRowOfAMillionIsShown() {
    WinnersFixture fx;
    constexpr int n = 1'000'000;
    {
        // The batch is scoped so that it ends before the dialog is built and reads the table.
        WinnersFixture::Batch batch;
        // The recursive CTE counts i from 0 while i < n-1, which yields 0 … 999999, so exactly one
        // million rows. Names are zero-padded to seven digits, e.g. 42 becomes 0000042.jpg.
        fx.exec(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n"
                               " where i<?) insert into prize(filename,name,class,rq)"
                               " select '/p/'||i||'.jpg', printf('%07d.jpg',i), 'First Prize',"
                               " '2024-05-01 19:30:00' from n"),
                {n - 1});
    }
    PhotoWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ShowsFirstMiddleAndLast(Table(w), Navigator(w)->button(TableNavigator::Last),
                            Model(w)->fieldIndex(QStringLiteral("name")), n, [](int row) {
                                // Builds the expected name the same way the SQL printf did: row
                                // 999999 gives 999999.jpg and row 5 gives 0000005.jpg.
                                return QStringLiteral("%1.jpg").arg(row, 7, 10, QLatin1Char('0'));
                            });
    // The preview follows the last row; the list was never read whole.
    QCOMPARE(w.currentFileName(), QStringLiteral("/p/999999.jpg"));
    // Fewer than 20 pages read proves the model fetches lazily. Reading the whole million rows to
    // reach the last one would exceed this.
    QVERIFY2(Model(w)->pagesRead() < 20, qPrintable(QString::number(Model(w)->pagesRead())));
}

void TestPhotoWinners::classesComeInTheClassListOrder() {
    WinnersFixture fx;
    const QString grand = QStringLiteral("特等奖 Grand Prize");
    // The class list is emptied and refilled, so its insertion order alone sets the class order
    // the grid must follow.
    WinnersFixture::exec(QStringLiteral("delete from jxmc"));
    for (const QString& c : {grand, QStringLiteral("Third Prize"), QStringLiteral("First Prize")})
        WinnersFixture::exec(QStringLiteral("insert into jxmc(name) values(?)"), {c});
    // Recorded in this order; the times tell the order within a class.
    fx.addPhotoWinner(QStringLiteral("/p/a.jpg"), QStringLiteral("First Prize"),
                      QStringLiteral("2024-05-01 19:00:00"));
    fx.addPhotoWinner(QStringLiteral("/p/b.jpg"), QStringLiteral("Old class"));
    // The lowercase "third prize" is expected to sort with "Third Prize", so matching against the
    // class list ignores case. "Old class" is in no list and is expected last.
    fx.addPhotoWinner(QStringLiteral("/p/c.jpg"), QStringLiteral("third prize"));
    fx.addPhotoWinner(QStringLiteral("/p/d.jpg"), grand);
    fx.addPhotoWinner(QStringLiteral("/p/e.jpg"), QStringLiteral("First Prize"),
                      QStringLiteral("2024-05-01 21:00:00"));
    PhotoWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Expected order: the grand class first (d), third prize (c), then the two First Prize rows by
    // time, 19:00 (a) before 21:00 (e), and the unlisted class last (b).
    QCOMPARE(Column(w, QStringLiteral("name")),
             (QStringList{QStringLiteral("d.jpg"), QStringLiteral("c.jpg"), QStringLiteral("a.jpg"),
                          QStringLiteral("e.jpg"), QStringLiteral("b.jpg")}));
    // The class column shows the longest class whole.
    const int classColumn = Model(w)->fieldIndex(QStringLiteral("class"));
    // The class column must be wider than the pixel width of the longest class name, so it is
    // shown without truncation.
    QVERIFY(Table(w)->columnWidth(classColumn) > Table(w)->fontMetrics().horizontalAdvance(grand));
}

void TestPhotoWinners::previewFollowsTheCurrentRow() {
    WinnersFixture fx;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < colours.size(); ++i)
        fx.addPhotoWinner(fx.makePhoto(QStringLiteral("p%1.jpg").arg(i), colours.at(i)),
                          QStringLiteral("Class %1").arg(i));
    PhotoWinnersDialog w;
    // Before the window is shown, no photo is loaded yet.
    QVERIFY(Preview(w)->picture().isNull());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(Near(Shown(w), Qt::red)); // shown: the first row

    ClickRow(w, 2);
    QCOMPARE(Table(w)->currentIndex().row(), 2);
    QVERIFY(Near(Shown(w), Qt::blue));

    TableNavigator* nav = Navigator(w);
    // Each navigator button moves the row and the preview follows: First to row 0 red, Next to row
    // 1 green, Last to row 3 yellow, Prior back to row 2 blue.
    const QList<std::pair<TableNavigator::Button, QColor>> steps{{TableNavigator::First, Qt::red},
                                                                 {TableNavigator::Next, Qt::green},
                                                                 {TableNavigator::Last, Qt::yellow},
                                                                 {TableNavigator::Prior, Qt::blue}};
    for (const auto& [button, colour] : steps) {
        nav->button(button)->click();
        // The button's object name is printed on failure to show which step went wrong.
        QVERIFY2(Near(Shown(w), colour), qPrintable(nav->button(button)->objectName()));
    }

    // Moving the row by program is none of the events the preview follows...
    Table(w)->setCurrentIndex(Model(w)->index(0, 1));
    // The current row is now 0, but the preview still shows blue from row 2, since a programmatic
    // move is not followed.
    QVERIFY(Near(Shown(w), Qt::blue));
    // ...until a column is dragged to another place.
    Table(w)->horizontalHeader()->moveSection(0, 1);
    // Moving a header section makes the preview reload for the current row 0, so red appears and
    // the shown file matches currentFileName.
    QVERIFY(Near(Shown(w), Qt::red));
    QCOMPARE(Preview(w)->fileName(), w.currentFileName());
}

void TestPhotoWinners::keyDownShowsTheRowLeftKeyUpTheRowReached() {
    WinnersFixture fx;
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("p0.jpg"), Qt::red), QStringLiteral("A"));
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("p1.jpg"), Qt::green), QStringLiteral("B"));
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("p2.jpg"), Qt::blue), QStringLiteral("C"));
    PhotoWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView* grid = Table(w);
    grid->setFocus();
    // Moving programmatically to row 1 leaves the preview on row 0 red. The key press below then
    // starts from row 1.
    grid->setCurrentIndex(Model(w)->index(1, 1)); // no event: still red
    QVERIFY(Near(Shown(w), Qt::red));
    QTest::keyPress(grid, Qt::Key_Down);
    // During the press the current row has already moved to 2, but the preview shows the row being
    // left, row 1 green. The photo of the row reached waits for the key release.
    QVERIFY(Near(Shown(w), Qt::green)); // the row left behind
    QCOMPARE(grid->currentIndex().row(), 2);
    QTest::keyRelease(grid, Qt::Key_Down);
    QVERIFY(Near(Shown(w), Qt::blue)); // the row reached
    // Ctrl+Home jumps to row 0 and the preview follows to red. No message may have been raised
    // along the way.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(Near(Shown(w), Qt::red));
    QCOMPARE(fx.prompts->messages, QStringList());
}

void TestPhotoWinners::deleteAsksAndRemovesTheWinner() {
    WinnersFixture fx;
    const QString p0 = fx.makePhoto(QStringLiteral("p0.jpg"), Qt::red);
    const QString p1 = fx.makePhoto(QStringLiteral("p1.jpg"), Qt::green);
    const QString p2 = fx.makePhoto(QStringLiteral("p2.jpg"), Qt::blue);
    fx.addPhotoWinner(p0, QStringLiteral("A"));
    fx.addPhotoWinner(p1, QStringLiteral("B"));
    fx.addPhotoWinner(p2, QStringLiteral("C"));
    PhotoWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ClickRow(w, 1);
    QToolButton* del = Control<QToolButton>(&w, "deleteButton");
    QCOMPARE(del, Navigator(w)->button(TableNavigator::Delete));

    // confirmAnswers is a queue consumed by the delete confirmation. False here means the first
    // click is refused and nothing changes.
    fx.prompts->confirmAnswers.enqueue(false);
    del->click();
    // The prompt is asked exactly once with this text, even though the answer was no.
    QCOMPARE(fx.prompts->questions, QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(WinnersFixture::count(QStringLiteral("select count(*) from prize")), 3);
    QCOMPARE(Model(w)->rowCount(), 3);
    QCOMPARE(Table(w)->currentIndex().row(), 1);

    fx.prompts->confirmAnswers.enqueue(true);
    del->click();
    // The second click takes the queued true answer and deletes row 1 (p1) from both the table and
    // the model.
    QCOMPARE(fx.prompts->questions.size(), 2);
    // The photo may win again: its row is gone from the table.
    QCOMPARE(
        WinnersFixture::count(QStringLiteral("select count(*) from prize where filename=?"), {p1}),
        0);
    QCOMPARE(WinnersFixture::count(QStringLiteral("select count(*) from prize")), 2);
    QCOMPARE(Column(w, QStringLiteral("filename")), (QStringList{p0, p2}));
    // The neighbouring row is current and its photo shown.
    QCOMPARE(Table(w)->currentIndex().row(), 1);
    QVERIFY(Near(Shown(w), Qt::blue));
    QCOMPARE(fx.prompts->messages, QStringList());
}

void TestPhotoWinners::deletingTheLastRowKeepsThePhoto() {
    WinnersFixture fx;
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("only.jpg"), Qt::magenta), QStringLiteral("A"));
    PhotoWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fx.prompts->confirmAnswers.enqueue(true);
    // Deleting the only row leaves an empty model. The preview keeps the last photo (magenta), and
    // the Delete button becomes disabled since there is nothing left to delete.
    Navigator(w)->button(TableNavigator::Delete)->click();
    QCOMPARE(Model(w)->rowCount(), 0);
    QCOMPARE(WinnersFixture::count(QStringLiteral("select count(*) from prize")), 0);
    QVERIFY(Near(Shown(w), Qt::magenta));
    QVERIFY(!Navigator(w)->button(TableNavigator::Delete)->isEnabled());
}

void TestPhotoWinners::refusedDeleteIsReportedAndKeepsTheRow() {
    WinnersFixture fx;
    const QString p0 = fx.makePhoto(QStringLiteral("p0.jpg"), Qt::red);
    const QString p1 = fx.makePhoto(QStringLiteral("p1.jpg"), Qt::green);
    fx.addPhotoWinner(p0, QStringLiteral("A"));
    fx.addPhotoWinner(p1, QStringLiteral("B"));
    // The trigger makes every delete on prize abort with the text "kept by rule", so the database
    // refuses even after the user confirms.
    WinnersFixture::exec(QStringLiteral("create trigger keep before delete on prize "
                                        "begin select raise(abort, 'kept by rule'); end"));
    PhotoWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ClickRow(w, 1);
    fx.prompts->confirmAnswers.enqueue(true);
    Navigator(w)->button(TableNavigator::Delete)->click();
    // Exactly one message reports the refusal and carries the database's error text. The row, its
    // position and its green preview stay unchanged.
    QCOMPARE(fx.prompts->messages.size(), 1);
    QVERIFY2(fx.prompts->messages.first().contains(QStringLiteral("kept by rule")),
             qPrintable(fx.prompts->messages.first()));
    QCOMPARE(WinnersFixture::count(QStringLiteral("select count(*) from prize")), 2);
    QCOMPARE(Column(w, QStringLiteral("filename")), (QStringList{p0, p1}));
    QCOMPARE(Table(w)->currentIndex().row(), 1);
    QVERIFY(Near(Shown(w), Qt::green));
}

void TestPhotoWinners::missingAndUnreadablePhotos() {
    WinnersFixture fx;
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("p0.jpg"), Qt::red), QStringLiteral("A"));
    // gone.jpg is recorded but never created on disk, while broken.jpg exists and holds non-JPEG
    // bytes.
    fx.addPhotoWinner(QDir(fx.photoDir()).filePath(QStringLiteral("gone.jpg")),
                      QStringLiteral("B"));
    const QString broken = QDir(fx.photoDir()).filePath(QStringLiteral("broken.jpg"));
    {
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no JPEG at all");
    }
    fx.addPhotoWinner(broken, QStringLiteral("C"));
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("p3.jpg"), Qt::blue), QStringLiteral("D"));
    PhotoWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(Near(Shown(w), Qt::red));

    // Missing: the preview stays on the last photo, nothing is said.
    ClickRow(w, 1);
    QVERIFY(Near(Shown(w), Qt::red));
    QCOMPARE(fx.prompts->messages, QStringList());

    // Unreadable: said once, the preview kept, the window goes on.
    ClickRow(w, 2);
    QCOMPARE(fx.prompts->messages.size(), 1);
    QVERIFY2(fx.prompts->messages.first().contains(QStringLiteral("broken.jpg")),
             qPrintable(fx.prompts->messages.first()));
    QVERIFY(Near(Shown(w), Qt::red));
    // Clicking the same unreadable row again and pressing Shift must not repeat the message, so
    // the count stays at 1.
    ClickRow(w, 2);
    QTest::keyClick(Table(w), Qt::Key_Shift);
    QCOMPARE(fx.prompts->messages.size(), 1);
    // A readable row afterwards loads normally without adding messages.
    ClickRow(w, 3);
    QVERIFY(Near(Shown(w), Qt::blue));
    QCOMPARE(fx.prompts->messages.size(), 1);
}

void TestPhotoWinners::exportNeedsTheTemplate() {
    // The fixture is built with false. The test expects export to fail with "failure!" before any
    // save dialog appears.
    WinnersFixture fx(false);
    fx.addPhotoWinner(QStringLiteral("/p/a.jpg"), QStringLiteral("A"));
    PhotoWinnersDialog w;
    fx.prompts->fileAnswers.enqueue(fx.path(QStringLiteral("out/Winner.xls")));
    ExportAction(w)->trigger();
    QCOMPARE(fx.prompts->messages, QStringList{QStringLiteral("failure!")});
    // The queued file answer is still unused, which proves the save prompt was never shown.
    QCOMPARE(fx.prompts->fileAnswers.size(), 1); // no dialog was shown
    QVERIFY(fx.prompts->opened.isEmpty());
    QVERIFY(QDir(fx.outDir()).isEmpty());
}

void TestPhotoWinners::exportCancelledWritesNothing() {
    WinnersFixture fx;
    PhotoWinnersDialog w;
    // No file answer is queued, so the export is expected to end as cancelled. The test still
    // checks that the prompt offered the desktop folder and the name Winner.xls.
    Control<QPushButton>(&w, "exportButton")->click();
    QCOMPARE(fx.prompts->lastSaveFolder, ProgramFolder::desktop());
    QCOMPARE(fx.prompts->lastSaveName, QStringLiteral("Winner.xls"));
    QCOMPARE(fx.prompts->messages, QStringList());
    QVERIFY(fx.prompts->opened.isEmpty());
    QVERIFY(QDir(fx.outDir()).isEmpty());
}

void TestPhotoWinners::exportWritesAndOpensTheWorkbook() {
    WinnersFixture fx;
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("李娜.jpg"), Qt::red),
                      QStringLiteral("Second Prize"));
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("Chloé.jpg"), Qt::blue),
                      QStringLiteral("First Prize"));
    PhotoWinnersDialog w;
    // A name typed without an extension is written as it is. The operator is
    // told where the file is, also when no program opens it.
    for (const QString& name : {QStringLiteral("list"), QStringLiteral("Winner.xls")}) {
        const QString out = QDir(fx.outDir()).filePath(name);
        const bool opens = name == QLatin1String("list");
        // shellOpenResult sets whether opening the written file succeeds. SavedMessage builds the
        // expected text for that outcome.
        fx.prompts->shellOpenResult = opens;
        fx.prompts->messages.clear();
        fx.prompts->fileAnswers.enqueue(out);
        ExportAction(w)->trigger();
        QCOMPARE(fx.prompts->messages, QStringList{WinnersFixture::SavedMessage(out, opens)});
        QCOMPARE(fx.prompts->opened.last(), out);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        Sylk::Sheet s;
        QVERIFY(Sylk::Read(f.readAll(), s));
        // Data rows start at row 5 below the headings in row 4, and column 3 holds the name.
        // "First Prize" sorts before "Second Prize", so Chloé.jpg is in row 5 and 李娜.jpg in row 6.
        QCOMPARE(s.cell(5, 3).text(), QStringLiteral("Chloé.jpg"));
        QCOMPARE(s.cell(6, 3).text(), QStringLiteral("李娜.jpg"));
    }
    QStringList files = QDir(fx.outDir()).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{QStringLiteral("Winner.xls"), QStringLiteral("list")}));
}

void TestPhotoWinners::exportHeadingsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("chineseTemplate"); // md.zh_CN.xls is in the program folder
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("classHeading");
    QTest::newRow("Chinese") << QStringLiteral("zh_CN") << true << QStringLiteral("中奖名单")
                             << QStringLiteral("奖项");
    QTest::newRow("Chinese without its template")
        << QStringLiteral("zh_CN") << false << QStringLiteral("Winners") << QStringLiteral("Class");
    QTest::newRow("English") << QStringLiteral("en") << true << QStringLiteral("Winners")
                             << QStringLiteral("Class");
}

void TestPhotoWinners::exportHeadingsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, chineseTemplate);
    QFETCH(QString, title);
    QFETCH(QString, classHeading);
    WinnersFixture fx;
    // With the Chinese template copied into the program folder, a Chinese-language export uses its
    // headings. Without it, the export falls back to the English headings.
    if (chineseTemplate)
        QVERIFY(QFile::copy(QStringLiteral(KALVORO_SOURCE_DIR "/assets/md.zh_CN.xls"),
                            ProgramFolder::path() + QStringLiteral("md.zh_CN.xls")));
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("王芳.jpg"), Qt::red), QStringLiteral("一等奖"));
    AppLanguage::apply(language);
    PhotoWinnersDialog w;
    const QString out = QDir(fx.outDir()).filePath(QStringLiteral("Winner.xls"));
    fx.prompts->fileAnswers.enqueue(out);
    ExportAction(w)->trigger();
    // The language is reset to English right after the export, so later tests and messages are not
    // affected. The message was already produced in the export's language.
    AppLanguage::apply(QStringLiteral("en"));
    // One message, in the language of the export, naming the file written.
    QCOMPARE(fx.prompts->messages.size(), 1);
    // The message must end with the written path in native separators, e.g. with backslashes on
    // Windows.
    QVERIFY2(fx.prompts->messages.at(0).endsWith(QDir::toNativeSeparators(out)),
             qPrintable(fx.prompts->messages.at(0)));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    Sylk::Sheet s;
    QVERIFY(Sylk::Read(f.readAll(), s));
    // Cell (1,1) holds the title and cell (4,2) the class heading. Row 5 holds the single winner's
    // class and name.
    QCOMPARE(s.cell(1, 1).text(), title);
    QCOMPARE(s.cell(4, 2).text(), classHeading);
    QCOMPARE(s.cell(5, 2).text(), QStringLiteral("一等奖"));
    QCOMPARE(s.cell(5, 3).text(), QStringLiteral("王芳.jpg"));
}

void TestPhotoWinners::exportRunsInTheBackgroundAndCancels() {
    WinnersFixture fx;
    {
        WinnersFixture::Batch batch;
        // Twenty-four large 2400×1800 photos, each seeded by its index, make the export take long
        // enough to be cancelled while it runs.
        for (int i = 0; i < 24; ++i) {
            const QString file =
                QDir(fx.photoDir()).filePath(QStringLiteral("Guest %1.jpg").arg(i));
            QVERIFY(Fixtures::WriteFile(
                file, Fixtures::EncodeJpeg(Fixtures::PhotoLike({2400, 1800}, quint32(i)))));
            fx.addPhotoWinner(file, QStringLiteral("First Prize"));
        }
    }
    PhotoWinnersDialog w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString out = QDir(fx.outDir()).filePath(QStringLiteral("Winner.xlsx"));
    // The window keeps handling events while the workbook is written: the
    // operator sees the progress and presses its Cancel.
    bool sawProgress = false;
    // The timer fires only if trigger keeps the event loop running during the export. It stands in
    // for the operator, pressing Cancel once on the progress dialog.
    QTimer operatorHand;
    operatorHand.setInterval(5);
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("exportProgress"));
        // sawProgress makes the hand press only once. Later ticks, including during the second
        // export, do nothing.
        if (!progress || sawProgress)
            return;
        sawProgress = true;
        // The first push button found under the progress dialog is taken as its Cancel button.
        QPushButton* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        cancel->click();
    });
    operatorHand.start();
    fx.prompts->fileAnswers.enqueue(out);
    ExportAction(w)->trigger();
    operatorHand.stop();
    QVERIFY(sawProgress);
    // The progress dialog must be gone once the export returns.
    QVERIFY(w.findChild<QProgressDialog*>(QStringLiteral("exportProgress")) == nullptr);
    // Nothing written, nothing opened, nothing to read: the operator cancelled.
    QCOMPARE(QDir(fx.outDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(fx.prompts->opened, QStringList());
    QCOMPARE(fx.prompts->messages, QStringList());

    // Not cancelled, the same workbook is written and opened.
    fx.prompts->fileAnswers.enqueue(out);
    ExportAction(w)->trigger();
    QCOMPARE(fx.prompts->messages, QStringList{WinnersFixture::SavedMessage(out)});
    QCOMPARE(fx.prompts->opened, QStringList{out});
    QFile book(out);
    QVERIFY(book.open(QIODevice::ReadOnly));
    // An .xlsx workbook is a ZIP container, and ZIP files start with the bytes "PK".
    QVERIFY(book.read(2) == "PK");
}

void TestPhotoWinners::exportFailureIsToldAndKeepsTheOldFile() {
    WinnersFixture fx;
    fx.addPhotoWinner(QStringLiteral("/p/a.jpg"), QStringLiteral("A"));
    PhotoWinnersDialog w;
    const QString out = QDir(fx.outDir()).filePath(QStringLiteral("Winner.xls"));
    {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("last year's winners");
    }
    // Open in LibreOffice (its lock file beside it), then a folder without write access.
    QFile lock(QDir(fx.outDir()).filePath(QStringLiteral(".~lock.Winner.xls#")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();
    fx.prompts->fileAnswers.enqueue(out);
    ExportAction(w)->trigger();
    QCOMPARE(fx.prompts->messages.size(), 1);
    QVERIFY2(fx.prompts->messages.last().contains(QStringLiteral("open in LibreOffice")),
             qPrintable(fx.prompts->messages.last()));
    // Removing the lock leaves only Winner.xls, which the final file listing checks.
    QVERIFY(lock.remove());

    fx.prompts->fileAnswers.enqueue(out);
    // Inside WithoutWriteAccess the output folder cannot be written to, so this second attempt
    // fails for a different reason and gets the general message.
    WithoutWriteAccess(fx.outDir(), [&] { ExportAction(w)->trigger(); });
    QCOMPARE(fx.prompts->messages.size(), 2);
    QVERIFY2(fx.prompts->messages.last().startsWith(
                 QStringLiteral("The winners could not be exported.")),
             qPrintable(fx.prompts->messages.last()));
    // Neither failure may open a file, and the old content must be byte-for-byte intact with no
    // other file left beside it.
    QVERIFY(fx.prompts->opened.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("last year's winners"));
    QCOMPARE(QDir(fx.outDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Winner.xls")});
}

void TestPhotoWinners::printShowsThePreview() {
    WinnersFixture fx;
    fx.addPhotoWinner(QStringLiteral("/p/a.jpg"), QStringLiteral("A"));
    PhotoWinnersDialog w;
    w.show();
    // PrintPreviewTitle works through the print button and yields the title of the preview window
    // that opens. It must be "Winner - Print preview", with no message raised.
    QCOMPARE(WinnersFixture::PrintPreviewTitle(Control<QPushButton>(&w, "printButton")),
             QStringLiteral("Winner - Print preview"));
    QCOMPARE(fx.prompts->messages, QStringList());
}

void TestPhotoWinners::listThatCannotBeOpened() {
    WinnersFixture fx;
    // With the prize table dropped, the dialog cannot load its list. showModal must return
    // Rejected and raise exactly one message saying so.
    WinnersFixture::exec(QStringLiteral("drop table prize"));
    QCOMPARE(PhotoWinnersDialog::showModal(nullptr), int(QDialog::Rejected));
    QCOMPARE(fx.prompts->messages.size(), 1);
    QVERIFY2(fx.prompts->messages.first().contains(QStringLiteral("winners list cannot be opened")),
             qPrintable(fx.prompts->messages.first()));
}

QTEST_MAIN(TestPhotoWinners)
#include "tst_photo_winners.moc"
