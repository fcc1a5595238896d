// The SYLK writer and reader, the export's file-name rules and the safe writer.
#include "formats/SafeWrite.h"
#include "formats/Sylk.h"
#include "ui/winners/GridExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Tests the SYLK text escaping, the writer's exact record layout, the reader on files from other
// programs and on malformed or extreme input, the two export file-name functions and SafeWrite.
// Most tests follow one pattern: build a Sylk::Sheet, write it, read the bytes into a fresh sheet
// and compare cells, formats, widths and counts. A second write of what was read is expected to
// match the first byte for byte. The SafeWrite tests each work in their own QTemporaryDir, so no
// files are shared between tests.
class TestSylk : public QObject {
    Q_OBJECT
private slots:
    void escapesText_data();
    void escapesText();
    void writesTheRecordsCalcAndExcelRead();
    void readsWhatOthersWrite();
    void rejectsWhatIsNotSylk();
    void extremeNumbers_data();
    void oddSheetsReadBackTheSame_data();
    void oddSheetsReadBackTheSame();
    void extremeNumbers();
    void fileNameRules_data();
    void fileNameRules();
    void safeWriteReplacesWholeFiles();
    void safeWriteRefusesAFileOpenInAnOfficeProgram();
};

// Each row gives the input text, the exact bytes EscapeText makes and the text a reader gets back.
// Semicolons are doubled, quotes are left alone, a line break of any kind (LF, CRLF or a lone CR)
// becomes ESC, space, colon and reads back as a single LF, control characters other than tab are
// dropped, and non-ASCII text goes out as UTF-8.
void TestSylk::escapesText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("plain") << QStringLiteral("Alice") << QByteArray("Alice")
                           << QStringLiteral("Alice");
    QTest::newRow("semicolon") << QStringLiteral("a;b") << QByteArray("a;;b")
                               << QStringLiteral("a;b");
    QTest::newRow("two semicolons")
        << QStringLiteral(";;") << QByteArray(";;;;") << QStringLiteral(";;");
    QTest::newRow("quote and semicolon")
        << QStringLiteral("x\";y") << QByteArray("x\";;y") << QStringLiteral("x\";y");
    QTest::newRow("ends in quote")
        << QStringLiteral("say \"hi\"") << QByteArray("say \"hi\"") << QStringLiteral("say \"hi\"");
    QTest::newRow("line feed") << QStringLiteral("one\ntwo") << QByteArray("one\x1b :two")
                               << QStringLiteral("one\ntwo");
    QTest::newRow("crlf") << QStringLiteral("one\r\ntwo") << QByteArray("one\x1b :two")
                          << QStringLiteral("one\ntwo");
    QTest::newRow("lone cr") << QStringLiteral("one\rtwo") << QByteArray("one\x1b :two")
                             << QStringLiteral("one\ntwo");
    QTest::newRow("controls dropped") << QStringLiteral("a\x1b"
                                                        "b\x01"
                                                        "c\x7f")
                                      << QByteArray("abc") << QStringLiteral("abc");
    QTest::newRow("tab kept") << QStringLiteral("a\tb") << QByteArray("a\tb")
                              << QStringLiteral("a\tb");
    QTest::newRow("chinese") << QStringLiteral("李娜") << QStringLiteral("李娜").toUtf8()
                             << QStringLiteral("李娜");
    QTest::newRow("accents and emoji")
        << QStringLiteral("Chloé 🎉") << QStringLiteral("Chloé 🎉").toUtf8()
        << QStringLiteral("Chloé 🎉");
    // Text that looks like a formula is written unchanged; it stays a quoted text cell.
    QTest::newRow("formula-like") << QStringLiteral("=1+1") << QByteArray("=1+1")
                                  << QStringLiteral("=1+1");
}

// Checks the escaping twice: once on its own, and once inside a whole file with a text and a
// number cell around it, so a bad escape that runs into the next record also shows up.
void TestSylk::escapesText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, escaped);
    QFETCH(QString, readBack);
    QCOMPARE(Sylk::EscapeText(text), escaped);

    // Through a whole file and back, in the middle of other cells.
    Sylk::Sheet sheet;
    sheet.setText(1, 1, QStringLiteral("before"));
    sheet.setText(1, 2, text);
    sheet.setNumber(1, 3, 7);
    const QByteArray file = Sylk::Write(sheet);
    // The file ends in CR LF, so the last piece of the split is empty; that is why empty pieces
    // pass.
    for (const QByteArray& line : file.split('\n'))
        QVERIFY2(line.isEmpty() || line.endsWith('\r'), "every record ends in CR LF");
    // Equal counts mean no lone CR or LF from the text got into the file.
    QCOMPARE(file.count('\r'), file.count('\n'));
    Sylk::Sheet back;
    QVERIFY(Sylk::Read(file, back));
    QCOMPARE(back.cell(1, 2).text(), readBack);
    QVERIFY(back.cell(1, 2).isText());
    QCOMPARE(back.cell(1, 1).text(), QStringLiteral("before"));
    QCOMPARE(back.cell(1, 3).number(), 7.0);
}

// Pins the exact bytes the writer produces. General is always written first as P0, so the sheet's
// format 0 is P1 in the file. The format's own semicolon is doubled. Each F;W record gives first
// column, last column and width. The B record gives the row and column counts. A cell with a
// format is preceded by its own F;P record, and texts are quoted while numbers are not.
void TestSylk::writesTheRecordsCalcAndExcelRead() {
    Sylk::Sheet sheet;
    const int date = sheet.addFormat(QStringLiteral("yyyy\\-mm\\-dd;@"));
    sheet.setColumnWidth(1, 10);
    sheet.setColumnWidth(2, 77);
    sheet.setText(1, 1, QStringLiteral("#"));
    sheet.setText(1, 2, QStringLiteral("Name"));
    sheet.setNumber(2, 1, 1);
    // The text "007" stays a quoted text, so its leading zeros survive.
    sheet.setText(2, 2, QStringLiteral("007"));
    sheet.setNumber(2, 3, 45000.25, date);
    const QByteArray expected = "ID;PKalvoro\r\n"
                                "P;PGeneral\r\n"
                                "P;Pyyyy\\-mm\\-dd;;@\r\n"
                                "F;W1 1 10\r\n"
                                "F;W2 2 77\r\n"
                                "B;Y2;X3\r\n"
                                "C;Y1;X1;K\"#\"\r\n"
                                "C;Y1;X2;K\"Name\"\r\n"
                                "C;Y2;X1;K1\r\n"
                                "C;Y2;X2;K\"007\"\r\n"
                                "F;P1;Y2;X3\r\n"
                                "C;Y2;X3;K45000.25\r\n"
                                "E\r\n";
    QCOMPARE(Sylk::Write(sheet), expected);

    Sylk::Sheet back;
    QVERIFY(Sylk::Read(expected, back));
    // On reading, the General record is not kept as a format, so the list holds only the date
    // format and the file's P1 maps back to index 0.
    QCOMPARE(back.formats(), QStringList{QStringLiteral("yyyy\\-mm\\-dd;@")});
    QCOMPARE(back.cell(2, 3).format, 0);
    QCOMPARE(back.cell(2, 2).text(), QStringLiteral("007"));
    QVERIFY(back.cell(2, 2).isText());
    QCOMPARE(back.columnWidth(2), 77);
    QCOMPARE(back.rowCount(), 2);
    QCOMPARE(back.columnCount(), 3);
}

// Both inputs use positions left out of a C or F record and taken from the record before. The Calc
// record "C;X2;K2.5" has no Y, so the cell lands in row 1. The Excel record "C;K3.5" takes row 1
// and column 2 from the preceding "F;P1;X2".
void TestSylk::readsWhatOthersWrite() {
    // Calc's own SYLK: no widths, positions carried over from the record before,
    // LF line ends; Excel's: fonts, ranges of widths, booleans.
    const QByteArray calc =
        "ID;PCALCOOO32\nC;X1;Y1;K\"a;;b\"\nC;X2;K2.5\nC;Y2;X1;K\"x\x1b :y\"\nE\n";
    Sylk::Sheet s;
    QVERIFY(Sylk::Read(calc, s));
    QCOMPARE(s.cell(1, 1).text(), QStringLiteral("a;b"));
    QCOMPARE(s.cell(1, 2).number(), 2.5);
    QCOMPARE(s.cell(2, 1).text(), QStringLiteral("x\ny"));

    const QByteArray excel = "ID;PWXL;N;E\r\nP;PGeneral\r\nP;P0.00\r\nP;FCalibri;M220\r\n"
                             "F;P0;DG0G8;M300\r\nF;W1 3 12\r\nB;Y1;X2;D0 0 0 1\r\n"
                             "C;Y1;X1;K\"Top\"\r\nF;P1;X2\r\nC;K3.5\r\nE\r\n";
    // Reads into the same sheet used for the Calc input; only the cells, widths and formats from
    // the Excel text are checked.
    QVERIFY(Sylk::Read(excel, s));
    QCOMPARE(s.columnWidth(1), 12);
    // "F;W1 3 12" sets columns 1 through 3, so column 3 gets width 12 as well.
    QCOMPARE(s.columnWidth(3), 12);
    QCOMPARE(s.cell(1, 1).text(), QStringLiteral("Top"));
    QCOMPARE(s.cell(1, 2).number(), 3.5);
    // The font record P;FCalibri adds no number format, and General is dropped, so only "0.00" is
    // listed.
    QCOMPARE(s.formats(), QStringList{QStringLiteral("0.00")});
    QCOMPARE(s.cell(1, 2).format, 0);
}

// Input that does not start as SYLK is refused with a reason naming the format. Empty input is
// also refused.
void TestSylk::rejectsWhatIsNotSylk() {
    Sylk::Sheet s;
    QString why;
    QVERIFY(!Sylk::Read(QByteArray("PK\x03\x04 not sylk"), s, &why));
    QVERIFY(why.contains(QStringLiteral("SYLK")));
    QVERIFY(!Sylk::Read(QByteArray(), s, &why));
}

// Each row holds a single record, the first and last width column expected, or none, and the
// expected number of cells.
void TestSylk::extremeNumbers_data() {
    // Records with numbers at the edges of an int, as a crafted file has them:
    // read without overflow, the widths they give, and the cells.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QList<int>>("widthColumns");
    QTest::addColumn<int>("cells");
    QTest::newRow("widths up to the largest column")
        << QByteArray("F;W2147483647 2147483647 7") << QList<int>{2147483647} << 0;
    // A range whose first column comes after its last sets no widths.
    QTest::newRow("widths from the largest column down")
        << QByteArray("F;W2147483647 -2147483648 7") << QList<int>{} << 0;
    QTest::newRow("widths from the smallest number")
        << QByteArray("F;W-2147483648 -2147483647 7") << QList<int>{} << 0;
    // 2147483647 - 2147482624 + 1 = 1024 columns, so the range sits at the limit without
    // overflowing the column arithmetic.
    QTest::newRow("widths over every column, cut at 1024")
        << QByteArray("F;W2147482624 2147483647 7") << QList<int>{2147482624, 2147483647} << 0;
    QTest::newRow("a cell at the last row and column")
        << QByteArray("C;Y2147483647;X2147483647;K1") << QList<int>{} << 1;
    // Positions that do not fit in an int are ignored, and the cell is still read; its position is
    // not checked here.
    QTest::newRow("positions past an int are ignored")
        << QByteArray("C;Y2147483648;X99999999999;K1") << QList<int>{} << 1;
}

// Wraps the record in the smallest file the reader accepts, then checks the widths by their first
// and last key only and caps their count at 1024.
void TestSylk::extremeNumbers() {
    QFETCH(QByteArray, record);
    QFETCH(QList<int>, widthColumns);
    Sylk::Sheet s;
    QVERIFY(Sylk::Read("ID;P\r\n" + record + "\r\nE\r\n", s));
    if (widthColumns.isEmpty()) {
        QVERIFY(s.columnWidths().isEmpty());
    } else {
        QCOMPARE(s.columnWidths().firstKey(), widthColumns.first());
        QCOMPARE(s.columnWidths().lastKey(), widthColumns.last());
        QVERIFY(s.columnWidths().size() <= 1024);
    }
    QTEST(int(s.cells().size()), "cells");
    // What was read writes and reads back the same.
    Sylk::Sheet back;
    QVERIFY(Sylk::Read(Sylk::Write(s), back));
    QCOMPARE(back.columnWidths(), s.columnWidths());
    QCOMPARE(back.cells().keys(), s.cells().keys());
}

// Each row gives a format with characters that cannot survive a file. The sheet is expected to
// store the cleaned format, or none, so that what it holds is what a read gets back.
void TestSylk::oddSheetsReadBackTheSame_data() {
    // Found by the SYLK fuzzer (tests/fuzz/regressions/sylk): sheets whose
    // written file read back as another sheet.
    QTest::addColumn<QString>("format"); // given to addFormat
    QTest::addColumn<QString>("kept");   // the format the sheet holds, "" for none
    QTest::addColumn<int>("rows");
    QTest::newRow("a line break in a format would end its record")
        << QStringLiteral("yyyy\nmm\r") << QStringLiteral("yyyymm") << 1;
    QTest::newRow("General is no format") << QStringLiteral("general") << QString() << 1;
    // A format made only of control characters cleans down to nothing, so it is not kept.
    QTest::newRow("control characters only") << QStringLiteral("\x1b\t") << QString() << 1;
}

// Builds a sheet with one formatted number and one cell that has neither a value nor a valid
// format. The test expects that cell to add no row, and expects the sheet to read back and write
// again unchanged.
void TestSylk::oddSheetsReadBackTheSame() {
    QFETCH(QString, format);
    QFETCH(QString, kept);
    Sylk::Sheet sheet;
    sheet.setNumber(1, 1, 2.5, sheet.addFormat(format));
    // A format with no value on an unknown index is no cell, and no row either.
    sheet.setCell(7, 2, Sylk::Cell{QVariant(), -1});
    // The comparison shows the cleaning happens in addFormat, before anything is written.
    QCOMPARE(sheet.formats(), kept.isEmpty() ? QStringList() : QStringList{kept});
    QTEST(sheet.rowCount(), "rows");
    const QByteArray written = Sylk::Write(sheet);
    Sylk::Sheet back;
    QVERIFY(Sylk::Read(written, back));
    QCOMPARE(back.formats(), sheet.formats());
    QCOMPARE(back.cell(1, 1).format, sheet.cell(1, 1).format);
    QCOMPARE(back.rowCount(), sheet.rowCount());
    QCOMPARE(Sylk::Write(back), written);
    // The same from a file: a format record naming no format makes no cell.
    QVERIFY(Sylk::Read("ID;P\r\nC;Y1;X1;K1\r\nF;P5;Y9;X1\r\nE\r\n", back));
    QCOMPARE(back.rowCount(), 1);
}

// XlsDialogFileName accepts an .xls or .xlsx ending in any case. SpreadsheetExportFileName keeps
// only a lower-case ".xls" or an .xlsx ending in any case, and adds ".xls" otherwise, for example
// "LIST.XLS" becomes "LIST.XLS.xls". Only the ending of the last path part counts, never a folder
// name.
void TestSylk::fileNameRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fromDialog");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "winners"
                                  << "winners.xls"
                                  << "winners.xls";
    QTest::newRow("xls") << "a.xls"
                         << "a.xls"
                         << "a.xls";
    QTest::newRow("upper-case XLS") << "LIST.XLS"
                                    << "LIST.XLS"
                                    << "LIST.XLS.xls";
    QTest::newRow("mixed-case Xls") << "b.Xls"
                                    << "b.Xls"
                                    << "b.Xls.xls";
    // An .xlsx name asks for a real workbook and is kept as it is.
    QTest::newRow("xlsx") << "a.xlsx"
                          << "a.xlsx"
                          << "a.xlsx";
    QTest::newRow("upper-case XLSX") << "b.XLSX"
                                     << "b.XLSX"
                                     << "b.XLSX";
    QTest::newRow("xlsx inside the name") << "a.xlsx.txt"
                                          << "a.xlsx.txt.xls"
                                          << "a.xlsx.txt.xls";
    QTest::newRow("other extension") << "list.txt"
                                     << "list.txt.xls"
                                     << "list.txt.xls";
    QTest::newRow(".xls inside the name") << "my.xls.txt"
                                          << "my.xls.txt.xls"
                                          << "my.xls.txt.xls";
    QTest::newRow("folder with .xls") << "/d.xls/name"
                                      << "/d.xls/name.xls"
                                      << "/d.xls/name.xls";
    QTest::newRow("folder with .XLS") << "/D.XLS/name.XLS"
                                      << "/D.XLS/name.XLS"
                                      << "/D.XLS/name.XLS.xls";
    QTest::newRow("chinese") << "中奖名单"
                             << "中奖名单.xls"
                             << "中奖名单.xls";
}

void TestSylk::fileNameRules() {
    QFETCH(QString, typed);
    QFETCH(QString, fromDialog);
    QFETCH(QString, written);
    QCOMPARE(XlsDialogFileName(typed), fromDialog);
    QCOMPARE(SpreadsheetExportFileName(fromDialog), written);
}

// Writing twice leaves only the second content. Listing hidden files as well checks that no
// temporary file is left behind.
void TestSylk::safeWriteReplacesWholeFiles() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("w.xls"));
    QString why;
    QVERIFY(SafeWrite::WriteFile(file, "first", &why));
    QVERIFY(SafeWrite::WriteFile(file, "second", &why));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("second"));
    // No temporary file stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("w.xls")});

    // A path in a missing folder and a path that names a folder are both refused, each with its
    // own reason.
    QVERIFY(!SafeWrite::WriteFile(dir.filePath(QStringLiteral("missing/w.xls")), "x", &why));
    QVERIFY2(why.contains(QStringLiteral("does not exist")), qPrintable(why));
    QVERIFY(!SafeWrite::WriteFile(dir.path(), "x", &why));
    QVERIFY2(why.contains(QStringLiteral("is a folder")), qPrintable(why));
}

// Creates each of two lock-file name patterns next to the file in turn. While one exists,
// HeldOpenBy reports it and WriteFile refuses and leaves the old content in place. Each lock is
// removed before the next pass, so the final check sees no lock at all.
void TestSylk::safeWriteRefusesAFileOpenInAnOfficeProgram() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("w.xls"));
    QString why;
    QVERIFY(SafeWrite::WriteFile(file, "kept", &why));
    for (const QString& lock : {QStringLiteral(".~lock.w.xls#"), QStringLiteral("~$w.xls")}) {
        QFile l(dir.filePath(lock));
        QVERIFY(l.open(QIODevice::WriteOnly));
        l.close();
        QVERIFY(!SafeWrite::HeldOpenBy(file).isEmpty());
        QVERIFY(!SafeWrite::WriteFile(file, "lost", &why));
        QVERIFY2(why.contains(QStringLiteral("is open in")), qPrintable(why));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
        QVERIFY(QFile::remove(dir.filePath(lock)));
    }
    QVERIFY(SafeWrite::HeldOpenBy(file).isEmpty());
}

QTEST_GUILESS_MAIN(TestSylk)
#include "tst_sylk.moc"
