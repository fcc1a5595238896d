// The report library: the printed list (read back from its PDF), the print
// preview, and the workbook filled from the template, as SYLK and as .xlsx.
#include "ui/WinnersFixture.h"

#include "formats/Sylk.h"
#include "support/TestSql.h"
#include "ui/common/AppLanguage.h"
#include "ui/winners/ReportLibrary.h"

#include <KalvoroReport.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

// Runs pdftotext with UTF-8 output written to standard output ("-") and waits up to 30 seconds. On
// a timeout or a nonzero exit it returns a marker holding the tool's error text, so every later
// contains() check fails and prints that text.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An unreadable or missing file reads as an empty array, so comparisons against expected contents
// fail instead of stopping the test.
QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns UTF-8 literals into a QStringList, so the _data rows can list expected cells in one
// expression.
QStringList L(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// True only when the file opens and every byte is written; WriteOnly truncates a file that is
// already there.
bool WriteAll(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One member of a zip file (an .xlsx); empty when it is not there.
QByteArray ZipMember(const QString& zipFile, const QString& name) {
    int error = 0;
    // encodeName gives the file name in the local 8-bit encoding that libzip expects; the archive
    // is opened read-only.
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error);
    // A file that cannot be opened or is not a zip gives an empty result, the same as a missing
    // member.
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    const QByteArray n = name.toUtf8();
    // zip_stat supplies the member's uncompressed size, which sizes the buffer before the read.
    if (zip_stat(z, n.constData(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, n.constData(), 0)) {
            out.resize(qsizetype(st.size));
            // A short read clears the buffer, so a truncated member also reads as empty.
            if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size))
                out.clear();
            zip_fclose(f);
        }
    }
    // Each member is closed before the archive, so every zip_t opened here is closed on every path
    // past the null check.
    zip_close(z);
    return out;
}

// What an .xlsx workbook's sheet shows: the text of each cell by its name
// ("C5"), and the picture anchored at each row (0-based, as the drawing
// counts), read from the workbook's own XML.
struct XlsxContent {
    // Keyed by cell reference such as "C5". Shared-string indexes are already replaced by their
    // text, while numbers stay as written in the sheet.
    QHash<QString, QString> texts;
    // Keyed by the anchor's zero-based row, so sheet row 5 is key 4. A media member that cannot be
    // decoded is stored as a null QImage.
    QHash<int, QImage> pictureAtRow;
};

// Reads four parts of the zip in turn: the shared strings, the first sheet, the drawing's
// relationships and the drawing. A part that is missing reads as empty XML and adds nothing.
XlsxContent ReadXlsx(const QString& file) {
    XlsxContent c;
    QStringList shared;
    // Each <t> is appended in document order, so list position i is meant to match shared-string
    // index i.
    QXmlStreamReader strings(ZipMember(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement &&
            strings.name() == QLatin1String("t"))
            shared << strings.readElementText();
    // The sheet is scanned once; each <c> records its reference and type, and the <v> inside it is
    // stored under that reference.
    QXmlStreamReader sheet(ZipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString cell, type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            cell = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // A type of "s" marks the value as a shared-string index, and an index out of range
            // gives an empty string. Any other value is kept as its text.
            c.texts.insert(cell, type == QLatin1String("s") ? shared.value(v.toInt()) : v);
        }
    }
    // rId -> media file, then each anchor's row and picture.
    QHash<QString, QString> targets;
    // Maps each relationship Id, the rId a picture's blip names, to its Target path, which is
    // relative to the drawings folder.
    QXmlStreamReader rels(ZipMember(file, QStringLiteral("xl/drawings/_rels/drawing1.xml.rels")));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement &&
            rels.name() == QLatin1String("Relationship"))
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           rels.attributes().value(QLatin1String("Target")).toString());
    QXmlStreamReader drawing(ZipMember(file, QStringLiteral("xl/drawings/drawing1.xml")));
    // Starts at -1, so a blip seen before any <from> anchor would be stored under row -1.
    int row = -1;
    // Only the <row> inside <from> counts, because an anchor's <to> also holds a row. name() is
    // the local name, so the xdr: prefix does not matter.
    bool inFrom = false;
    while (!drawing.atEnd()) {
        const auto token = drawing.readNext();
        if (token == QXmlStreamReader::StartElement && drawing.name() == QLatin1String("from"))
            inFrom = true;
        else if (token == QXmlStreamReader::EndElement && drawing.name() == QLatin1String("from"))
            inFrom = false;
        else if (token == QXmlStreamReader::StartElement && inFrom &&
                 drawing.name() == QLatin1String("row"))
            row = drawing.readElementText().toInt();
        else if (token == QXmlStreamReader::StartElement &&
                 drawing.name() == QLatin1String("blip")) {
            QString target;
            // The r:embed attribute's local name is "embed"; its rId is looked up in the
            // relationships read above.
            for (const auto& a : drawing.attributes())
                if (a.name() == QLatin1String("embed"))
                    target = targets.value(a.value().toString());
            // A Target of "../media/image1.png" becomes "media/image1.png" after mid(3), then
            // "xl/media/image1.png". A blip without embed gives the member "xl/", which reads as
            // empty and yields a null image.
            const QString member = QStringLiteral("xl/") + target.mid(3); // "../media/..."
            // A second picture anchored at the same row replaces the first in the hash.
            c.pictureAtRow.insert(row, QImage::fromData(ZipMember(file, member)));
        }
    }
    return c;
}

// The colour in the middle of a picture.
QColor Middle(const QImage& img) {
    // For a 64×48 thumbnail this samples pixel (32, 24). A null image gives an invalid colour,
    // which Near rejects.
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

// Each channel must differ by less than 40, so slightly shifted colours still match. For example,
// (230, 20, 10) is near red (255, 0, 0) because 25, 20 and 10 are all under 40. An invalid first
// colour never matches.
bool Near(const QColor& a, const QColor& b) {
    return a.isValid() && qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

// Qt Test runs each private slot as one test. A slot ending in _data supplies the rows for the
// slot of the same name, which reads them with QFETCH.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void pdfHoldsEveryWinner();
    void pdfRunsOverPages();
    void pdfOfNoWinners();
    void pdfOfWordWinners();
    void pdfChineseCopiesAsWritten();
    void reportFailuresAreTold_data();
    void reportFailuresAreTold();
    void previewOpensAndCloses_data();
    void previewOpensAndCloses();
    void sylkWorkbookFromShippedTemplate();
    void xlsxWorkbookCarriesThumbnails();
    void xlsxRowsAndPicturesAreRight();
    void cancelledWorkbookWritesNothing_data();
    void cancelledWorkbookWritesNothing();
    void templateFilling_data();
    void templateFilling();
    void templateProblems_data();
    void templateProblems();
    void workbookNeverOverwritesItsTemplate();
    void workbookWriteFailureKeepsOldFile();

private:
    // Marks the test skipped through QSKIP when no pdftotext is found on the PATH, because every
    // PDF test reads its text back through PdfText.
    static void needPdfToText() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed; scripts/setup.sh test installs it");
    }
};

// The names cover ideographs, accents, an apostrophe and a semicolon, and two class names differ
// only in letter case.
void TestReport::pdfHoldsEveryWinner() {
    needPdfToText();
    WinnersFixture fx;
    fx.addPhotoWinner(QStringLiteral("/p/李娜.jpg"), QStringLiteral("Second Prize"));
    fx.addPhotoWinner(QStringLiteral("/p/Chloé Dubois.jpg"), QStringLiteral("first prize"));
    fx.addPhotoWinner(QStringLiteral("/p/Ana Petrović.jpg"), QStringLiteral("First Prize"));
    fx.addPhotoWinner(QStringLiteral("/p/Erik O'Neil; Jr.jpg"), QStringLiteral("特等奖"));
    const QString pdf = fx.path(QStringLiteral("out/winners.pdf"));
    // The PDF is written straight to a file from the fixture's database, the listing statement and
    // the title; the outcome carries ok and an error text.
    const auto done = ReportLibrary::AnyReportToPdf(fx.data->filePath(), TestSql::PrintPhotoWinners,
                                                    QStringLiteral("Winner"), pdf);
    QVERIFY2(done.ok, qPrintable(done.error));
    // Checks the PDF header before the text is extracted, so a file that is not a PDF fails here
    // rather than inside pdftotext.
    QVERIFY(ReadAll(pdf).startsWith("%PDF"));
    const QString text = PdfText(pdf);
    for (const char* s :
         {"Winner", "Class", "Name", "李娜.jpg", "Chloé Dubois.jpg", "Ana Petrović.jpg",
          "Erik O'Neil; Jr.jpg", "特等奖", "Second Prize", "Page 1 of 1"})
        QVERIFY2(text.contains(QString::fromUtf8(s)),
                 qPrintable(QString::fromUtf8(s) + QStringLiteral(" missing from:\n") + text));
    // The report prints the day it was made, so the expected date is taken from the clock when the
    // test runs.
    QVERIFY(text.contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    // Sorted by class ignoring letter case: both first prizes before the second.
    QVERIFY(text.indexOf(QStringLiteral("Chloé")) < text.indexOf(QStringLiteral("李娜")));
    QVERIFY(text.indexOf(QStringLiteral("Petrović")) < text.indexOf(QStringLiteral("李娜")));
}

// There are 150 winners, and i / 50 gives three classes of 50 each ("Class 0" to "Class 2").
// Zero-padding gives each name a fixed width, from Person000 to Person149.
void TestReport::pdfRunsOverPages() {
    needPdfToText();
    WinnersFixture fx;
    {
        // The braces end the Batch's life before the report reads the database.
        WinnersFixture::Batch batch;
        for (int i = 0; i < 150; ++i)
            fx.addPhotoWinner(QStringLiteral("/p/Person%1.jpg").arg(i, 3, 10, QLatin1Char('0')),
                              QStringLiteral("Class %1").arg(i / 50));
    }
    const QString pdf = fx.path(QStringLiteral("out/long.pdf"));
    const auto done = ReportLibrary::AnyReportToPdf(fx.data->filePath(), TestSql::PrintPhotoWinners,
                                                    QStringLiteral("Winner"), pdf);
    QVERIFY2(done.ok, qPrintable(done.error));
    const QString text = PdfText(pdf);
    static const QRegularExpression pageOf(QStringLiteral("Page (\\d+) of (\\d+)"));
    QList<int> pages;
    int total = 0;
    // Collects the page number of each "Page n of m" footer, while total keeps the m of the last
    // one found.
    for (auto m = pageOf.globalMatch(text); m.hasNext();) {
        const auto hit = m.next();
        pages << hit.captured(1).toInt();
        total = hit.captured(2).toInt();
    }
    // On failure it prints the first 400 characters, enough to show what the first page held.
    QVERIFY2(total >= 3, qPrintable(text.left(400)));
    // One footer per page, and the last footer names the last page, so with 3 pages: pages = {1,
    // 2, 3} and total = 3.
    QCOMPARE(pages.size(), total);
    QCOMPARE(pages.last(), total);
    // The title heads every page and signs its foot.
    QCOMPARE(text.count(QStringLiteral("Winner")), 2 * total);
    for (int i = 0; i < 150; ++i)
        QVERIFY2(text.contains(QStringLiteral("Person%1.jpg").arg(i, 3, 10, QLatin1Char('0'))),
                 qPrintable(QString::number(i)));
}

// An empty prize table still yields a one-page PDF with a "No winners" line instead of a failure.
void TestReport::pdfOfNoWinners() {
    needPdfToText();
    WinnersFixture fx;
    const QString pdf = fx.path(QStringLiteral("out/none.pdf"));
    QVERIFY(ReportLibrary::AnyReportToPdf(fx.data->filePath(), TestSql::PrintPhotoWinners,
                                          QStringLiteral("Winner"), pdf)
                .ok);
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("No winners")));
    QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
}

void TestReport::pdfOfWordWinners() {
    needPdfToText();
    WinnersFixture fx;
    fx.addWordWinner(QStringLiteral("王芳"), QStringLiteral("Third Prize"));
    fx.addWordWinner(QStringLiteral("13800138000"), QStringLiteral("First Prize"));
    // This word sits only in the wz table, with no winner row added for it, so the word listing
    // must leave it out.
    fx.exec(QStringLiteral("insert into wz(wz) values('Not drawn')"));
    const QString pdf = fx.path(QStringLiteral("out/words.pdf"));
    QVERIFY(ReportLibrary::AnyReportToPdf(fx.data->filePath(), TestSql::PrintWordWinners,
                                          QStringLiteral("Winner"), pdf)
                .ok);
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("王芳")));
    QVERIFY(text.contains(QStringLiteral("13800138000")));
    QVERIFY(text.contains(QStringLiteral("Third Prize")));
    QVERIFY(!text.contains(QStringLiteral("Not drawn")));
    // "First Prize" sorts before "Third Prize", so the phone-number winner comes before 王芳.
    QVERIFY(text.indexOf(QStringLiteral("13800138000")) < text.indexOf(QStringLiteral("王芳")));
}

void TestReport::pdfChineseCopiesAsWritten() {
    needPdfToText();
    // Each of these ideographs has a Kangxi radical twin (U+2F00 for 一, ...) that
    // fonts draw with the same glyph.
    AppLanguage::apply(QStringLiteral("zh_CN"));
    WinnersFixture fx;
    fx.addPhotoWinner(QStringLiteral("/p/大山.jpg"), QStringLiteral("一等奖"));
    fx.addPhotoWinner(QStringLiteral("/p/王力.jpg"), QStringLiteral("二等奖"));
    fx.addPhotoWinner(QStringLiteral("/p/日月人.jpg"), QStringLiteral("特等奖"));
    const QString pdf = fx.path(QStringLiteral("out/chinese.pdf"));
    const auto done = ReportLibrary::AnyReportToPdf(fx.data->filePath(), TestSql::PrintPhotoWinners,
                                                    QStringLiteral("中奖名单"), pdf);
    // English is restored before any check, because a failing QVERIFY returns at once and would
    // otherwise leave Chinese for the tests that follow.
    AppLanguage::apply(QStringLiteral("en"));
    QVERIFY2(done.ok, qPrintable(done.error));
    const QString text = PdfText(pdf);
    // The headings in Chinese, and every text as the same characters.
    for (const char* s : {"中奖名单", "奖项", "姓名", "第 1 页，共 1 页", "一等奖", "二等奖",
                          "特等奖", "大山.jpg", "王力.jpg", "日月人.jpg"})
        QVERIFY2(text.contains(QString::fromUtf8(s)),
                 qPrintable(QString::fromUtf8(s) + QStringLiteral(" missing from:\n") + text));
    // U+2E80 to U+2FDF covers the CJK radical blocks. Any character in that range means the
    // extracted text holds a radical where the ideograph was written.
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
                 qPrintable(QStringLiteral("a radical U+%1 in:\n").arg(c.unicode(), 4, 16) + text));
}

// Each row gives a connection, a statement, the expected return code and a piece of the error
// text. An empty connection is replaced by the fixture's database in the test.
void TestReport::reportFailuresAreTold_data() {
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing database") << "/no/such/db.sqlite" << TestSql::PrintPhotoWinners
                                      << int(KalvoroReportDatabaseError) << "does not exist";
    QTest::newRow("bad statement")
        << ""
        << "select nothing from nowhere" << int(KalvoroReportDatabaseError) << "statement failed";
    // A name of only spaces must be refused as no database, not looked up as a file.
    QTest::newRow("no database named")
        << "  " << TestSql::PrintPhotoWinners << int(KalvoroReportDatabaseError) << "No database";
    // A statement that writes must fail on the report's connection; the test then counts the
    // winner to prove nothing was deleted.
    QTest::newRow("writing refused")
        << ""
        << "delete from prize" << int(KalvoroReportDatabaseError) << "statement failed";
}

// Calls the library's C entry points directly, which return an int code and keep the reason for
// ReportLastError.
void TestReport::reportFailuresAreTold() {
    QFETCH(QString, connection);
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(QString, says);
    WinnersFixture fx;
    fx.addPhotoWinner(QStringLiteral("/p/a.jpg"), QStringLiteral("A"));
    if (connection.isEmpty())
        connection = fx.data->filePath();
    const QString pdf = fx.path(QStringLiteral("out/x.pdf"));
    QCOMPARE(AnyReportToPdf(connection.toUtf8().constData(), sql.toUtf8().constData(), "Winner",
                            pdf.toUtf8().constData()),
             code);
    QVERIFY2(QString::fromUtf8(ReportLastError()).contains(says), ReportLastError());
    // A failed report leaves no PDF behind, not even an empty one.
    QVERIFY(!QFileInfo::exists(pdf));
    // The report's connection only reads: the winner is still there.
    QCOMPARE(WinnersFixture::count(QStringLiteral("select count(*) from prize")), 1);

    // A null connection is refused as a bad argument before any database is touched.
    QCOMPARE(AnyReportToPdf(nullptr, "select 1", "T", "x.pdf"), int(KalvoroReportBadArgument));
    QCOMPARE(ExcelReport(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0),
             int(KalvoroReportBadArgument));
    // A success clears the reason.
    QCOMPARE(AnyReportToPdf(fx.data->filePath().toUtf8().constData(),
                            TestSql::PrintPhotoWinners.toUtf8().constData(), "Winner",
                            pdf.toUtf8().constData()),
             0);
    // After a success, ReportLastError must be an empty string, not the reason from the previous
    // failed call.
    QCOMPARE(QByteArray(ReportLastError()), QByteArray());
}

// The caption joins the report title to Qt's own preview title. The next-page command is one of
// the actions of Qt's preview dialog, so its expected text follows the language applied.
void TestReport::previewOpensAndCloses_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("nextPage"); // a command of Qt's own preview
    QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("Winner - Print preview")
                             << QStringLiteral("Next page");
    QTest::newRow("Chinese") << QStringLiteral("zh_CN") << QStringLiteral("Winner - 打印预览")
                             << QStringLiteral("下一页");
}

// With 70 winners the preview needs at least two pages, which the check on pageCount relies on.
void TestReport::previewOpensAndCloses() {
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, nextPage);
    AppLanguage::apply(language);
    WinnersFixture fx;
    {
        WinnersFixture::Batch batch;
        for (int i = 0; i < 70; ++i)
            fx.addPhotoWinner(QStringLiteral("/p/N%1.jpg").arg(i), QStringLiteral("Prize"));
    }
    QString title;
    QStringList commands;
    int pages = -1;
    bool seen = false;
    // The preview is modal: look at it from a timer and close it.
    QTimer poll;
    // AnyReport blocks in the modal preview's own event loop, and the 10 ms timer still fires
    // inside that loop.
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        // Before the dialog is shown, activeModalWidget is not a preview dialog and the poll
        // simply waits for the next tick.
        auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = true;
        title = dlg->windowTitle();
        for (const QAction* a : dlg->findChildren<QAction*>())
            commands << a->text();
        if (auto* w = dlg->findChild<QPrintPreviewWidget*>())
            pages = w->pageCount();
        // When KALVORO_SHOTS names a folder, a picture of the open dialog is saved there as
        // preview.png.
        if (!qEnvironmentVariableIsEmpty("KALVORO_SHOTS"))
            dlg->grab().save(qEnvironmentVariable("KALVORO_SHOTS") +
                             QStringLiteral("/preview.png"));
        // Rejecting closes the dialog, which ends AnyReport's modal loop and lets the call return.
        dlg->reject();
    });
    poll.start();
    const auto done = ReportLibrary::AnyReport(fx.data->filePath(), TestSql::PrintPhotoWinners,
                                               QStringLiteral("Winner"));
    poll.stop();
    // English is restored before the checks, for the same reason as in pdfChineseCopiesAsWritten.
    AppLanguage::apply(QStringLiteral("en"));
    QVERIFY2(done.ok, qPrintable(done.error));
    QVERIFY(seen);
    QCOMPARE(title, caption);
    QVERIFY2(commands.contains(nextPage), qPrintable(commands.join(QLatin1Char('|'))));
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
}

// A .xls output is written as SYLK, filled from the shipped md.xls template. The tenth argument is
// the photo switch that xlsxWorkbookCarriesThumbnails varies.
void TestReport::sylkWorkbookFromShippedTemplate() {
    WinnersFixture fx;
    const QString red = fx.makePhoto(QStringLiteral("李娜.jpg"), Qt::red);
    fx.addPhotoWinner(red, QStringLiteral("Second Prize"), QStringLiteral("2024-05-01 19:30:00"));
    fx.addPhotoWinner(QStringLiteral("/gone/Zoë; \"Z\".jpg"), QStringLiteral("first prize"),
                      QStringLiteral("2024-05-01 20:00:15"));
    fx.addPhotoWinner(QStringLiteral("/gone/🎉 Party.jpg"), QStringLiteral("First Prize"),
                      QStringLiteral("2024-05-02 08:05:00"));
    const QString out = fx.path(QStringLiteral("out/Winner.xls"));
    const auto done = ReportLibrary::ExcelReport(fx.data->filePath(), TestSql::ExportPhotoWinners,
                                                 ProgramFolder::path() + QStringLiteral("md.xls"),
                                                 QStringLiteral("Sheet1"), out,
                                                 QStringLiteral("Sheet1"), 0, 0, 0, 1, 0, 0);
    QVERIFY2(done.ok, qPrintable(done.error));
    Sylk::Sheet s;
    QString why;
    // Reads the written workbook back; why receives the reason when the SYLK cannot be parsed.
    QVERIFY2(Sylk::Read(ReadAll(out), s, &why), qPrintable(why));

    // Sylk cells are addressed 1-based as (row, column).
    QCOMPARE(s.cell(1, 1).text(), QStringLiteral("Winners"));
    QVERIFY2(s.cell(2, 1).text().endsWith(QStringLiteral(", 3 winners")),
             qPrintable(s.cell(2, 1).text()));
    const QStringList headings{QStringLiteral("#"), QStringLiteral("Class"), QStringLiteral("Name"),
                               QStringLiteral("Date"), QStringLiteral("Photo file")};
    for (int c = 0; c < headings.size(); ++c)
        QCOMPARE(s.cell(4, c + 1).text(), headings.at(c));
    // SYLK cannot hold pictures: the photo column is left out.
    QCOMPARE(s.columnCount(), 5);
    // Seven rows: four template rows (title, summary, blank, headings) and three data rows.
    QCOMPARE(s.rowCount(), 7);

    struct Row {
        QString cls, name, file;
        QDateTime when;
    };
    // The two first prizes (one in lower case) come first; within a class the store's order.
    const QList<Row> expected{
        {QStringLiteral("first prize"), QStringLiteral("Zoë; \"Z\".jpg"),
         QStringLiteral("/gone/Zoë; \"Z\".jpg"), QDateTime(QDate(2024, 5, 1), QTime(20, 0, 15))},
        {QStringLiteral("First Prize"), QStringLiteral("🎉 Party.jpg"),
         QStringLiteral("/gone/🎉 Party.jpg"), QDateTime(QDate(2024, 5, 2), QTime(8, 5))},
        {QStringLiteral("Second Prize"), QStringLiteral("李娜.jpg"), red,
         QDateTime(QDate(2024, 5, 1), QTime(19, 30))},
    };
    // The spreadsheet serial-date base. For 2024-05-01 19:30 the day count is 45413, and 70200 s /
    // 86400 s gives 0.8125, so the expected serial is 45413.8125.
    const QDate epoch(1899, 12, 30);
    for (int i = 0; i < expected.size(); ++i) {
        const int row = 5 + i;
        // Column 1 is the running number 1, 2, 3, stored as a number and not as text.
        QCOMPARE(s.cell(row, 1).number(), double(i + 1));
        QVERIFY(!s.cell(row, 1).isText());
        QCOMPARE(s.cell(row, 2).text(), expected.at(i).cls);
        QCOMPARE(s.cell(row, 3).text(), expected.at(i).name);
        const Sylk::Cell date = s.cell(row, 4);
        QVERIFY(!date.isText());
        const double serial = epoch.daysTo(expected.at(i).when.date()) +
                              expected.at(i).when.time().msecsSinceStartOfDay() / 86400000.0;
        // A tolerance of 1e-6 of a day is about 0.09 seconds, well under the one-second steps of
        // the times.
        QVERIFY2(qAbs(date.number() - serial) < 1e-6,
                 qPrintable(QString::number(date.number(), 'f', 8)));
        QVERIFY(date.format >= 0);
        // The date cell's format index must point to this format in the sheet's format table; the
        // backslashes escape the literal separators.
        QCOMPARE(s.formats().at(date.format), QStringLiteral("yyyy\\-mm\\-dd\\ hh:mm:ss"));
        // Column 5 holds the stored path as written, while column 3 holds only the file name.
        QCOMPARE(s.cell(row, 5).text(), expected.at(i).file);
    }
    QCOMPARE(s.columnWidth(3), 36);
}

// Four winners are used: two real photos, a path that does not exist, and a file of plain text
// named .jpg. Only the two real photos can become pictures.
void TestReport::xlsxWorkbookCarriesThumbnails() {
    WinnersFixture fx;
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("one.jpg"), Qt::red, {800, 600}),
                      QStringLiteral("A"));
    fx.addPhotoWinner(fx.makePhoto(QStringLiteral("two.jpg"), Qt::blue, {300, 900}),
                      QStringLiteral("B"));
    fx.addPhotoWinner(QStringLiteral("/gone/three.jpg"), QStringLiteral("C"));
    const QString broken = QDir(fx.photoDir()).filePath(QStringLiteral("broken.jpg"));
    QVERIFY(WriteAll(broken, "not a picture"));
    fx.addPhotoWinner(broken, QStringLiteral("D"));

    for (const int photos : {1, 0}) {
        // The upper-case extension must still pick the .xlsx format, which the zip signature check
        // below confirms. The file names Winner1 and Winner0 keep the two runs apart.
        const QString out = fx.path(QStringLiteral("out/Winner%1.XLSX").arg(photos));
        const auto done = ReportLibrary::ExcelReport(
            fx.data->filePath(), TestSql::ExportPhotoWinners,
            ProgramFolder::path() + QStringLiteral("md.xls"), QStringLiteral("Sheet1"), out,
            QStringLiteral("Winners: May"), 0, 0, 0, photos, 0, 0);
        QVERIFY2(done.ok, qPrintable(done.error));
        const QByteArray zip = ReadAll(out);
        QVERIFY(zip.startsWith("PK\x03\x04"));
        // Names of the zip's members are stored as they are.
        QCOMPARE(zip.contains("xl/media/image1.png"), photos == 1);
        QCOMPARE(zip.contains("xl/media/image2.png"), photos == 1);
        // Neither the missing file nor the text file may produce a third media entry.
        QVERIFY(!zip.contains("xl/media/image3.png"));
        QVERIFY(zip.contains("xl/worksheets/sheet1.xml"));
    }
}

void TestReport::xlsxRowsAndPicturesAreRight() {
    WinnersFixture fx;
    // A landscape and a portrait photo, one shared by two rows, a missing one, a 12-MP one.
    struct Winner {
        QString name;
        QString photo;
        QColor colour; // invalid: no picture
    };
    // The sizes are 1600×1200 landscape, 300×900 portrait and 4000×3000 (12 MP), to test scaling
    // and proportions.
    const QString red = fx.makePhoto(QStringLiteral("red.jpg"), Qt::red, {1600, 1200});
    const QString blue = fx.makePhoto(QStringLiteral("blue.jpg"), Qt::blue, {300, 900});
    const QString green = fx.makePhoto(QStringLiteral("green.jpg"), Qt::green, {4000, 3000});
    const QList<Winner> winners{
        {QStringLiteral("red.jpg"), red, Qt::red},
        {QStringLiteral("blue.jpg"), blue, Qt::blue},
        {QStringLiteral("gone.jpg"), QStringLiteral("/gone/gone.jpg"), QColor()},
        {QStringLiteral("green.jpg"), green, Qt::green},
        {QStringLiteral("red again.jpg"), red, Qt::red},
    };
    // One class each, so the statement's order is the list's.
    for (int i = 0; i < winners.size(); ++i)
        fx.exec(QStringLiteral("insert into prize(filename,name,class,rq) values(?,?,?,?)"),
                {winners.at(i).photo, winners.at(i).name, QStringLiteral("C%1").arg(i),
                 QStringLiteral("2024-05-01 19:30:00")});

    const QString out = fx.path(QStringLiteral("out/book.xlsx"));
    QList<std::pair<int, int>> heard;
    // The progress callback gets (done, total) and returns true to go on. Each call is recorded
    // here.
    const auto done = ReportLibrary::ExcelReportWithProgress(
        fx.data->filePath(), TestSql::ExportPhotoWinners,
        ProgramFolder::path() + QStringLiteral("md.xls"), QStringLiteral("Sheet1"), out,
        QStringLiteral("Sheet1"), 0, 0, 0, 1, 0, 0, [&](int d, int t) {
            heard << std::make_pair(d, t);
            return true;
        });
    QVERIFY2(done.ok, qPrintable(done.error));
    // Four photo files (one shared, one missing among them), then the workbook.
    QVERIFY(!heard.isEmpty());
    // The last call reports 5 of 5.
    QCOMPARE(heard.last(), std::make_pair(5, 5));
    // done must never go backwards between calls.
    for (int i = 1; i < heard.size(); ++i)
        QVERIFY(heard.at(i).first >= heard.at(i - 1).first);

    const XlsxContent book = ReadXlsx(out);
    // The shipped template: data from sheet row 5, name in column C, photo in F.
    for (int i = 0; i < winners.size(); ++i) {
        const int row = 5 + i;
        // Column C holds the file name and column B the class C0 to C4, one row per winner from
        // sheet row 5.
        QCOMPARE(book.texts.value(QStringLiteral("C%1").arg(row)), winners.at(i).name);
        QCOMPARE(book.texts.value(QStringLiteral("B%1").arg(row)), QStringLiteral("C%1").arg(i));
        // The drawing counts rows from 0, so sheet row 5 is anchor row 4.
        const QImage picture = book.pictureAtRow.value(row - 1);
        if (!winners.at(i).colour.isValid()) {
            QVERIFY2(picture.isNull(), qPrintable(winners.at(i).name));
            continue;
        }
        QVERIFY2(Near(Middle(picture), winners.at(i).colour), qPrintable(winners.at(i).name));
        // Each thumbnail fits a 64×64 box.
        QVERIFY(picture.width() <= 64 && picture.height() <= 64);
        // The photo's proportions are kept.
        const QImage photo(winners.at(i).photo);
        // For the 300×900 photo the ratio is 0.333, and a 21×64 thumbnail gives 0.328, within 0.1.
        // For 4000×3000 a 64×48 thumbnail matches 1.333 exactly.
        QVERIFY(qAbs(double(picture.width()) / picture.height() -
                     double(photo.width()) / photo.height()) < 0.1);
    }
    // Four pictures: red, blue, green and red again, with none for the missing photo.
    QCOMPARE(book.pictureAtRow.size(), 4);
}

void TestReport::cancelledWorkbookWritesNothing_data() {
    QTest::addColumn<QString>("name");
    // -1 stands for the final call, where done equals total.
    QTest::addColumn<int>("cancelAt"); // the call of the progress that cancels, from 1
    QTest::newRow("xlsx, at the first photo") << "book.xlsx" << 1;
    QTest::newRow("xlsx, among the photos") << "book.xlsx" << 3;
    QTest::newRow("xlsx, before the file is written") << "book.xlsx" << -1;
    QTest::newRow("SYLK, before the file is written") << "book.xls" << -1;
}

void TestReport::cancelledWorkbookWritesNothing() {
    QFETCH(QString, name);
    QFETCH(int, cancelAt);
    WinnersFixture fx;
    {
        WinnersFixture::Batch batch;
        // There are 12 photos in distinct shades of red, all of class "A", so the workbook's
        // picture stage has many steps to cancel among.
        for (int i = 0; i < 12; ++i)
            fx.addPhotoWinner(
                fx.makePhoto(QStringLiteral("p%1.jpg").arg(i), QColor(i * 20, 0, 0), {800, 600}),
                QStringLiteral("A"));
    }
    const QString out = QDir(fx.outDir()).filePath(name);
    // An existing workbook at the output path, which a cancelled export must leave byte for byte.
    QVERIFY(WriteAll(out, "the old workbook"));
    int calls = 0;
    bool last = false;
    const auto done = ReportLibrary::ExcelReportWithProgress(
        fx.data->filePath(), TestSql::ExportPhotoWinners,
        ProgramFolder::path() + QStringLiteral("md.xls"), QStringLiteral("Sheet1"), out,
        QStringLiteral("Sheet1"), 0, 0, 0, 1, 0, 0, [&](int d, int t) {
            ++calls;
            last = d == t;
            // With cancelAt < 0 the callback goes on while d < t and returns false only on the
            // final call. Otherwise it returns false on call number cancelAt; for cancelAt 3,
            // calls 1 and 2 return true and call 3 returns false.
            return cancelAt < 0 ? d < t : calls < cancelAt;
        });
    QVERIFY(!done.ok);
    QVERIFY(done.cancelled);
    // last is true only when cancelling happened on the final call.
    QCOMPARE(last, cancelAt < 0);
    QCOMPARE(ReadAll(out), QByteArray("the old workbook"));
    // The output folder must hold only the old file, with no partial or temporary file left by the
    // cancelled run.
    QCOMPARE(QDir(fx.outDir()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    // Through the C entry point, a callback that returns 1 on its first call must give
    // KalvoroReportCancelled, which is the opposite sense of the wrapper's bool.
    QCOMPARE(ExcelReportWithProgress(
                 fx.data->filePath().toUtf8().constData(),
                 TestSql::ExportPhotoWinners.toUtf8().constData(),
                 (ProgramFolder::path() + QStringLiteral("md.xls")).toUtf8().constData(), "Sheet1",
                 out.toUtf8().constData(), "Sheet1", 0, 0, 0, 1, 0, 0,
                 [](void*, int, int) { return 1; }, nullptr),
             int(KalvoroReportCancelled));
    QCOMPARE(ReadAll(out), QByteArray("the old workbook"));
}

// Each template is SYLK: "ID;P" opens it, each "C" record sets a cell (Y row, X column, K value),
// and a record without Y stays on the current row. The row holding a field is repeated once per
// winner.
void TestReport::templateFilling_data() {
    QTest::addColumn<QByteArray>("templ");
    QTest::addColumn<int>("winners");
    QTest::addColumn<QStringList>("cells"); // "row,col=text" or "row,col#number"
    QTest::addColumn<int>("rows");

    // Row 2 is the data row. With 3 winners it becomes rows 2 to 4, and the "Total" row moves from
    // 3 to 5, so the sheet ends at row 5.
    const QByteArray footer = "ID;P\r\nC;Y1;X1;K\"Top\"\r\nC;Y2;X1;K\"{name}\"\r\nC;X2;K\"{#}\"\r\n"
                              "C;Y3;X1;K\"Total\"\r\nC;X2;K\"{count}\"\r\nE\r\n";
    QTest::newRow("footer moves down")
        << footer << 3
        << L({"1,1=Top", "2,1=w0.jpg", "2,2#1", "4,1=w2.jpg", "4,2#3", "5,1=Total", "5,2#3"}) << 5;
    // With no winners the data row is removed, so "Total" rises to row 2 and {count} gives 0.
    QTest::newRow("no winners: footer takes the data row's place")
        << footer << 0 << L({"1,1=Top", "2,1=Total", "2,2#0"}) << 2;
    // Known fields are replaced inside longer text, while an unknown field stays as written.
    QTest::newRow("fields inside text")
        << QByteArray("ID;P\r\nC;Y1;X1;K\"{#}. {name} ({class}) {unknown}\"\r\nE\r\n") << 2
        << L({"1,1=1. w0.jpg (C0) {unknown}", "2,1=2. w1.jpg (C1) {unknown}"}) << 2;
    // "007" must stay text, not become the number 7.
    QTest::newRow("column names ignore case, numbers as text stay text")
        << QByteArray("ID;P\r\nC;Y1;X1;K\"{NAME}\"\r\nC;X2;K\"{Class}\"\r\nC;X3;K\"007\"\r\nE\r\n")
        << 1 << L({"1,1=w0.jpg", "1,2=C0", "1,3=007"}) << 1;
}

// Each winner i is named w<i>.jpg in class C<i>, which the expected cells rely on.
void TestReport::templateFilling() {
    QFETCH(QByteArray, templ);
    QFETCH(int, winners);
    QFETCH(QStringList, cells);
    QFETCH(int, rows);
    WinnersFixture fx;
    for (int i = 0; i < winners; ++i)
        fx.addPhotoWinner(QStringLiteral("/p/w%1.jpg").arg(i), QStringLiteral("C%1").arg(i));
    // The template lives in a program folder apart from the output folder.
    const QString t = fx.path(QStringLiteral("program/t.xls"));
    QVERIFY(WriteAll(t, templ));
    const QString out = fx.path(QStringLiteral("out/o.xls"));
    const auto done = ReportLibrary::ExcelReport(fx.data->filePath(), TestSql::ExportPhotoWinners,
                                                 t, QStringLiteral("Sheet1"), out,
                                                 QStringLiteral("Sheet1"), 0, 0, 0, 1, 0, 0);
    QVERIFY2(done.ok, qPrintable(done.error));
    Sylk::Sheet s;
    QVERIFY(Sylk::Read(ReadAll(out), s));
    QCOMPARE(s.rowCount(), rows);
    for (const QString& c : cells) {
        // "2,2#1" parses as row 2, column 2, number 1; "1,1=Top" as row 1, column 1, text "Top".
        static const QRegularExpression form(QStringLiteral("^(\\d+),(\\d+)([=#])(.*)$"));
        const auto m = form.match(c);
        QVERIFY(m.hasMatch());
        const Sylk::Cell cell = s.cell(m.captured(1).toInt(), m.captured(2).toInt());
        if (m.captured(3) == QLatin1String("=")) {
            QVERIFY2(cell.isText(), qPrintable(c));
            QCOMPARE(cell.text(), m.captured(4));
        } else {
            QVERIFY2(!cell.isText(), qPrintable(c));
            QCOMPARE(cell.number(), m.captured(4).toDouble());
        }
    }
}

void TestReport::templateProblems_data() {
    // "says" is a piece of the error text that must appear in ReportLastError.
    QTest::addColumn<QByteArray>("templ"); // empty: no template file at all
    QTest::addColumn<int>("winners");
    QTest::addColumn<QStringList>("outputs"); // the workbooks refused
    QTest::addColumn<QString>("says");
    const QStringList both{QStringLiteral("o.xls"), QStringLiteral("o.xlsx")};
    const QString beyond = QStringLiteral("beyond the last row");
    // No file is written for this row, so the template path does not exist.
    QTest::newRow("no template") << QByteArray() << 0 << both << "cannot be read";
    QTest::newRow("not SYLK") << QByteArray("PK\x03\x04...") << 0 << both << "not a SYLK file";
    // {count} alone is not a per-row field, so no row can be repeated.
    QTest::newRow("no data row") << QByteArray("ID;P\r\nC;Y1;X1;K\"{count} only\"\r\nE\r\n") << 0
                                 << both << "no row with a field";
    // Cells no worksheet has room for: refused at once, naming the cell, instead
    // of a workbook missing them or an export running for minutes.
    QTest::newRow("a footing at row 200,000,000")
        << QByteArray("ID;P\r\nC;Y1;X1;K\"{name}\"\r\nC;X2;K\"{photo}\"\r\n"
                      "C;Y200000000;X1;K\"end\"\r\nE\r\n")
        << 2 << both << QStringLiteral("row 200000000, column 1 would lie %1").arg(beyond);
    // Column 16,385 is one past the 16,384 columns a worksheet holds.
    QTest::newRow("a data row in column 16,385")
        << QByteArray("ID;P\r\nC;Y1;X16385;K\"{name}\"\r\nE\r\n") << 1 << both
        << QStringLiteral("column 16385 would lie %1").arg(beyond);
    // With 2 winners the single data row becomes two, pushing this row from 1048576 to 1048577.
    // The message names the row as the template gives it.
    QTest::newRow("a footing pushed past the last row")
        << QByteArray("ID;P\r\nC;Y1;X1;K\"{name}\"\r\nC;Y1048576;X1;K\"end\"\r\nE\r\n") << 2 << both
        << QStringLiteral("row 1048576, column 1 would lie %1").arg(beyond);
    // 2147483647 is the largest int, so moving it down two rows for 3 winners cannot be
    // represented. The same refusal is still expected.
    QTest::newRow("a footing at the largest row number")
        << QByteArray("ID;P\r\nC;Y1;X1;K\"{name}\"\r\nC;Y2147483647;X1;K\"end\"\r\nE\r\n") << 3
        << both << QStringLiteral("row 2147483647, column 1 would lie %1").arg(beyond);
    // SYLK has no limit on a text's length; a cell of an .xlsx holds 32,767 characters.
    QTest::newRow("a text longer than an .xlsx cell holds")
        << QByteArray("ID;P\r\nC;Y1;X1;K\"{name}\"\r\nC;Y2;X3;K\"" + QByteArray(40000, 'x') +
                      "\"\r\nE\r\n")
        << 1 << QStringList{QStringLiteral("o.xlsx")}
        << "The cell at row 2, column 3 cannot be written to the .xlsx workbook";
}

void TestReport::templateProblems() {
    QFETCH(QByteArray, templ);
    QFETCH(int, winners);
    QFETCH(QStringList, outputs);
    QFETCH(QString, says);
    WinnersFixture fx;
    for (int i = 0; i < winners; ++i)
        fx.addPhotoWinner(QStringLiteral("/p/w%1.jpg").arg(i), QStringLiteral("C%1").arg(i));
    const QString t = fx.path(QStringLiteral("program/t.xls"));
    // An empty template leaves no file at t, giving the "cannot be read" case.
    if (!templ.isEmpty())
        QVERIFY(WriteAll(t, templ));
    for (const QString& name : outputs) {
        const QString out = fx.path(QStringLiteral("out/") + name);
        // A refusal that names the .xlsx format is a write error, and every other one is a
        // template error. In this data that splits the 40,000-character row from the rest.
        QCOMPARE(ExcelReport(fx.data->filePath().toUtf8().constData(),
                             TestSql::ExportPhotoWinners.toUtf8().constData(),
                             t.toUtf8().constData(), "Sheet1", out.toUtf8().constData(), "Sheet1",
                             0, 0, 0, 1, 0, 0),
                 name.endsWith(QLatin1String(".xlsx")) && says.contains(QLatin1String("xlsx"))
                     ? int(KalvoroReportWriteError)
                     : int(KalvoroReportTemplateError));
        QVERIFY2(QString::fromUtf8(ReportLastError()).contains(says), ReportLastError());
        // A refused workbook leaves no output file at all.
        QVERIFY(!QFileInfo::exists(out));
    }
}

void TestReport::workbookNeverOverwritesItsTemplate() {
    WinnersFixture fx;
    const QString t = ProgramFolder::path() + QStringLiteral("md.xls");
    const QByteArray before = ReadAll(t);
    // The output path is the template itself; the export must refuse it rather than write over it.
    const auto done = ReportLibrary::ExcelReport(fx.data->filePath(), TestSql::ExportPhotoWinners,
                                                 t, QStringLiteral("Sheet1"), t,
                                                 QStringLiteral("Sheet1"), 0, 0, 0, 1, 0, 0);
    QVERIFY(!done.ok);
    QVERIFY2(done.error.contains(QStringLiteral("its own template")), qPrintable(done.error));
    // The template's bytes must be unchanged after the refusal.
    QCOMPARE(ReadAll(t), before);
}

void TestReport::workbookWriteFailureKeepsOldFile() {
    WinnersFixture fx;
    fx.addPhotoWinner(QStringLiteral("/p/a.jpg"), QStringLiteral("A"));
    for (const QString& name : {QStringLiteral("old.xls"), QStringLiteral("old.xlsx")}) {
        const QString out = QDir(fx.outDir()).filePath(name);
        QVERIFY(WriteAll(out, "the old workbook"));
        ReportLibrary::Outcome done;
        // The export runs while the output folder cannot be written.
        WithoutWriteAccess(fx.outDir(), [&] {
            done = ReportLibrary::ExcelReport(fx.data->filePath(), TestSql::ExportPhotoWinners,
                                              ProgramFolder::path() + QStringLiteral("md.xls"),
                                              QStringLiteral("Sheet1"), out,
                                              QStringLiteral("Sheet1"), 0, 0, 0, 1, 0, 0);
        });
        QVERIFY(!done.ok);
        // Either message counts, since the failure may surface on opening the file or on checking
        // the folder.
        QVERIFY2(done.error.contains(QStringLiteral("cannot be written")) ||
                     done.error.contains(QStringLiteral("read-only")),
                 qPrintable(done.error));
        QCOMPARE(ReadAll(out), QByteArray("the old workbook"));
        // One file after old.xls. After old.xlsx there are two, because old.xls from the first
        // pass is still there.
        QCOMPARE(QDir(fx.outDir()).entryList(QDir::Files | QDir::Hidden).size(),
                 name == QLatin1String("old.xls") ? 1 : 2);
    }
}

// Creates the application and runs every test slot of TestReport in declaration order.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
