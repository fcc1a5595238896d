// Candidate lists from text, CSV, xlsx and xls files, and their bulk insert.
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "formats/CandidateFiles.h"
#include "formats/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <xlsxwriter.h>
#include <zip.h>

namespace {
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}
QByteArray gb18030(const QString& text) {
    return QStringEncoder("GB18030").encode(text);
}

// Writes the bytes over any earlier file of that name, since many rows reuse one path inside
// m_dir. A failed check here ends only this helper, because Qt's check macros return from the
// function they stand in; the calling test goes on and the failure is still recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// An xlsx put together part by part, for what a spreadsheet writer may produce
// that libxlsxwriter does not (inline strings, rich text, odd part names).
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    int error = 0;
    // ZIP_TRUNCATE replaces an archive left at the same path by an earlier row instead of adding
    // parts to it.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, data] : parts) {
        // The last argument 0 tells libzip not to free the buffer, so each QByteArray in parts
        // must stay alive until zip_close writes the archive; it does, because the caller holds
        // parts for the whole call.
        zip_source_t* src = zip_source_buffer(z, data.constData(), data.size(), 0);
        // ZIP_FL_OVERWRITE lets a later part of the same name replace an earlier one instead of
        // failing the add.
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            // On a failed add the source the archive has not taken is freed and the archive is
            // discarded, so the function gives false without writing more.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // The parts are only compressed and written out here, so an error in writing shows in this
    // return value and not in the adds above.
    return zip_close(z) == 0;
}

// Lists Guests first, under rId7, while Other comes second with the lower sheetId. A reader that
// takes the first listed sheet reaches guests.xml; one that went by sheetId, or by the part named
// sheet1, would read the wrong sheet.
const QByteArray kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Guests\" sheetId=\"2\" r:id=\"rId7\"/>"
    "<sheet name=\"Other\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// rId7 has an absolute target inside the package, while rId1 and rId9 are relative to the xl
// folder, so every test using these parts makes the reader resolve both forms.
const QByteArray kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"/xl/worksheets/guests.xml\"/>"
    "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/sharedStrings\" Target=\"strings.xml\"/></Relationships>";
// Three shared strings at indexes 0, 1 and 2: a plain one, a rich-text one whose two runs join to
// "Bob ", and one followed by a phonetic guide run whose text must not become part of the entry.
const QByteArray kStrings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" "
    "uniqueCount=\"3\"><si><t>Ann</t></si>"
    "<si><r><rPr><b/></rPr><t>Bo</t></r><r><t xml:space=\"preserve\">b </t></r></si>"
    "<si><t>\xE5\xBC\xA0\xE4\xB8\x89</t><rPh sb=\"0\" eb=\"2\"><t>zhang san</t></rPh></si></sst>";
// Workbook relationships whose first sheet (rId7) and shared strings lie at
// the given targets.
QByteArray relsTo(const QByteArray& sheet, const QByteArray& strings = "strings.xml") {
    // Only rId7 and rId9 are written, so each row of the target tests changes just the sheet path
    // or the strings path the reader must resolve.
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
           "relationships\"><Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/"
           "officeDocument/2006/relationships/worksheet\" Target=\"" +
           sheet +
           "\"/><Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
           "officeDocument/2006/relationships/sharedStrings\" Target=\"" +
           strings + "\"/></Relationships>";
}

// A sheet whose rows are preceded by blanks that put the end of the first
// 128 KB read `cut` bytes into them (none for a negative `cut`).
QByteArray trickySheet(const QByteArray& rows, qsizetype cut) {
    QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                      "main\" xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                      "main\"><sheetData>";
    // The padding makes the head exactly 128 KB minus cut bytes long, so a first 128 KB read ends
    // cut bytes into rows. With cut 0 the rows start right at byte 131072; with cut 5 their first
    // five bytes close the first read. cut must stay below 128 KB minus the unpadded head, or the
    // padding length would be negative.
    if (cut >= 0)
        head += QByteArray(128 * 1024 - head.size() - cut, ' ');
    return head + rows + "</sheetData></worksheet>";
}

// A workbook with the given shared strings and sheet rows, each part padded
// as trickySheet() does.
bool writeTrickyWorkbook(const QString& path, const QByteArray& strings, const QByteArray& rows,
                         qsizetype cut) {
    // Opens with a UTF-8 byte order mark and a standalone declaration, and binds the main
    // namespace both to the prefix x and as the default, so strings may be written with or without
    // the prefix.
    QByteArray sst = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                     "main\" xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Measured like the sheet head, byte order mark included, but padded with line feeds, so the
    // same cut falls the same number of bytes into strings as into rows.
    if (cut >= 0)
        sst += QByteArray(128 * 1024 - sst.size() - cut, '\n');
    // The strings and rows are only wrapped, never checked here; the reader alone decides whether
    // they are well formed.
    return writeZip(path, {{u("xl/workbook.xml"), kWorkbook},
                           {u("xl/_rels/workbook.xml.rels"), kRels},
                           {u("xl/strings.xml"), sst + strings + "</x:sst>"},
                           {u("xl/worksheets/guests.xml"), trickySheet(rows, cut)}});
}

// Sets the uncompressed size the central directory gives for one entry, as a
// crafted archive may claim.
bool claimSize(QByteArray& zip, const QByteArray& name, quint32 size) {
    // Visits every occurrence of the central directory signature, searching on from four bytes
    // past each match.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0;
         at = zip.indexOf("PK\x01\x02", at + 4)) {
        // The name length and the name are read at fixed offsets from the start of the record, and
        // the name is compared byte for byte.
        const quint16 nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 28);
        if (zip.mid(at + 46, nameLength) == name) {
            // Only the size in the central directory is rewritten; the compressed data and the
            // local header stay as they were, so the part still unpacks while the archive claims
            // another size. If no record carries the name, false is returned.
            qToLittleEndian<quint32>(size, zip.data() + at + 24);
            return true;
        }
    }
    return false;
}

// A worksheet with the main namespace as default and no padding, for parts read without cut
// points.
QByteArray sheetXml(const QByteArray& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

// ---- a minimal Excel 97-2003 file: BIFF8 records in a compound file ----------
QByteArray le16(quint16 v) {
    // le16 and le32 give the value's bytes lowest first, the order every number in the records and
    // in the compound file uses here.
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}
// A record is a 16-bit type, a 16-bit body length and the body, so it adds four bytes. The length
// is cut to 16 bits, so a body must stay under 65,536 bytes; the largest here is the 4000-byte
// filler.
QByteArray record(quint16 type, const QByteArray& body) {
    return le16(type) + le16(quint16(body.size())) + body;
}
// The same layout is used for the globals and for the sheet; only kind differs between the two
// calls.
QByteArray bof(quint16 kind) {
    return record(0x0809,
                  le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(0x06));
}
// The length counts UTF-16 units. One flag byte set to 1 follows, then each unit as two bytes, so
// a character outside the basic plane takes two units.
QByteArray xlString16(const QString& s) { // XLUnicodeString, stored as UTF-16
    QByteArray b = le16(quint16(s.size())) + QByteArray(1, 1);
    for (QChar c : s)
        b += le16(c.unicode());
    return b;
}

// Column A holds the strings (shared string table), column B numbers.
QByteArray makeXls(const QStringList& columnA, const QList<double>& columnB) {
    // Two counts, both equal to the number of strings, are followed by the strings in order, so
    // string r of the table is columnA[r].
    QByteArray sst = le32(quint32(columnA.size())) + le32(quint32(columnA.size()));
    for (const QString& s : columnA)
        sst += xlString16(s);
    // The sheet name is preceded by its length, 6 for "Sheet1", and a zero byte: eight bytes in
    // all.
    const QByteArray sheetName = QByteArray(1, 6) + QByteArray(1, 0) + "Sheet1";
    QByteArray globalsHead = bof(0x0005) + record(0x0042, le16(0x04B0));
    const QByteArray filler = record(0x00EB, QByteArray(4000, 0)); // keeps the stream >= 4096
    QByteArray globalsTail = record(0x00FC, sst) + filler + record(0x000A, {});
    // The sheet entry is a four-byte record header, a four-byte offset, two bytes and the
    // eight-byte name: 4 + 4 + 2 + 8 = 18. Its offset can only be known once the sizes of
    // everything before the sheet are known, which is why head and tail are built first.
    const int boundSheetSize = 4 + 4 + 2 + sheetName.size();
    // The sheet's own records start right after the globals (head, the 18-byte sheet entry, then
    // tail), so the sum of their sizes is the offset written into the entry.
    const quint32 sheetOffset = quint32(globalsHead.size() + boundSheetSize + globalsTail.size());
    QByteArray stream =
        globalsHead + record(0x0085, le32(sheetOffset) + le16(0) + sheetName) + globalsTail;
    const int rows = int(qMax(columnA.size(), columnB.size()));
    stream += bof(0x0010);
    stream += record(0x0200, le32(0) + le32(quint32(rows)) + le16(0) + le16(2) + le16(0));
    for (int r = 0; r < rows; ++r) {
        // Cell r of column A refers to string r of the table. Column B, written below, gets an
        // eight-byte little-endian double in column 1. A row gets a cell only in the columns whose
        // list reaches it.
        if (r < columnA.size())
            stream += record(0x00FD, le16(quint16(r)) + le16(0) + le16(0) + le32(quint32(r)));
        if (r < columnB.size()) {
            QByteArray d(8, 0);
            qToLittleEndian(columnB[r], d.data());
            stream += record(0x0203, le16(quint16(r)) + le16(1) + le16(0) + d);
        }
    }
    stream += record(0x000A, {});

    const quint32 endOfChain = 0xFFFFFFFE, freeSect = 0xFFFFFFFF, noStream = 0xFFFFFFFF;
    // Sectors are 512 bytes and the stream is rounded up to whole sectors; for example, 4500 bytes
    // take (4500 + 511) / 512 = 9 sectors.
    const int streamSectors = int((stream.size() + 511) / 512);
    // The fixed header fields are padded below to one 512-byte sector. The file is then laid out
    // as the header, one allocation sector (sector 0), one directory sector (sector 1) and the
    // stream from sector 2 on.
    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, 0) +
                        le16(0x3E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, 0) +
                        le32(0) + le32(1) + le32(1) + le32(0) + le32(4096) + le32(endOfChain) +
                        le32(0) + le32(endOfChain) + le32(0) + le32(0);
    while (header.size() < 512)
        header += le32(freeSect);
    // Entries 0 and 1 cover the allocation and directory sectors. Entry 2 + i then holds 3 + i, so
    // the stream's sectors chain one after another and the last one ends the chain; with 9
    // sectors, entries 2 to 9 hold 3 to 10 and entry 10 ends the chain.
    QByteArray fat = le32(0xFFFFFFFD) + le32(endOfChain);
    for (int i = 0; i < streamSectors; ++i)
        fat += le32(i + 1 < streamSectors ? quint32(3 + i) : endOfChain);
    while (fat.size() < 512)
        fat += le32(freeSect);
    // Builds one 128-byte directory entry: the name as UTF-16 with a terminator, padded to 64
    // bytes, then its byte length ((8 + 1) * 2 = 18 for "Workbook"), the type, the sibling and
    // child links, and the start sector and size.
    auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            e += le16(c.unicode());
        e += le16(0);
        e.resize(64, 0);
        e += le16(quint16((name.size() + 1) * 2)) + QByteArray(1, char(type)) + QByteArray(1, 1) +
             le32(noStream) + le32(noStream) + le32(child) + QByteArray(16 + 4 + 16, 0) +
             le32(start) + le32(size) + le32(0);
        return e;
    };
    // The root entry has the Workbook entry (index 1) as its child and no data of its own.
    // Workbook starts at sector 2 with the unpadded stream size, so the padding added later is not
    // read as records.
    QByteArray dir = entry(u("Root Entry"), 5, 1, endOfChain, 0) +
                     entry(u("Workbook"), 2, noStream, 2, quint32(stream.size()));
    // The two real entries fill half the sector; the rest is filled with empty 128-byte entries
    // whose links all point nowhere.
    while (dir.size() < 512) {
        QByteArray empty(64 + 2 + 2, 0);
        empty += le32(noStream) + le32(noStream) + le32(noStream) + QByteArray(16 + 4 + 16 + 12, 0);
        dir += empty;
    }
    // The stream is padded to whole sectors only after its real size has gone into the directory
    // entry.
    stream.resize(streamSectors * 512, 0);
    return header + fat + dir + stream;
}
} // namespace

// All tests share the one temporary folder m_dir, so files written under the same name replace one
// another from row to row.
class TestCandidateImport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Reads the candidate table in id order, which is the order of insertion, so tests can compare
    // it with the list they inserted.
    QStringList wordsInTable() {
        QSqlQuery q(Db());
        q.exec(QStringLiteral("select wz from wz order by id"));
        QStringList words;
        while (q.next())
            words << q.value(0).toString();
        return words;
    }

private slots:
    void text_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("last line without line feed")
            << QByteArray("a\nb") << QStringList{u("a"), u("b")};
        QTest::newRow("final line feed adds no entry")
            << QByteArray("a\nb\n") << QStringList{u("a"), u("b")};
        // A lone line feed is one empty line and gives one empty entry, unlike the empty file,
        // which gives none; N line feeds thus make N entries.
        QTest::newRow("one empty line") << QByteArray("\n") << QStringList{QString()};
        QTest::newRow("crlf") << QByteArray("Ann\r\nBob\r\n") << QStringList{u("Ann"), u("Bob")};
        QTest::newRow("empty line and trailing blanks kept")
            << QByteArray("Ann\n\nBob  \n") << QStringList{u("Ann"), QString(), u("Bob  ")};
        QTest::newRow("leading blanks and tabs kept")
            << QByteArray("  Ann\t\n") << QStringList{u("  Ann\t")};
        // Carriage returns are dropped wherever they stand, not only before a line feed, so
        // "An\rn" joins to "Ann" and "\r\r\n" is a single line end.
        QTest::newRow("lone carriage return dropped")
            << QByteArray("An\rn\r\r\n") << QStringList{u("Ann")};
        // Everything from the first Ctrl-Z on is ignored, the later lines included.
        QTest::newRow("ctrl-z ends the file") << QByteArray("Ann\nBob\x1A"
                                                            "Carl\nDan\n")
                                              << QStringList{u("Ann"), u("Bob")};
        QTest::newRow("ctrl-z at the start") << QByteArray("\x1A"
                                                           "Ann\n")
                                             << QStringList();
        // The bytes after Ctrl-Z are not valid UTF-8, but they take no part in choosing the
        // encoding.
        QTest::newRow("junk after ctrl-z does not change the encoding")
            << u("张三\n").toUtf8() + QByteArray("\x1A\xFF\xC0\x80") << QStringList{u("张三")};
        QTest::newRow("utf8") << u("张三\n李四\n").toUtf8() << QStringList{u("张三"), u("李四")};
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + u("张三\r\n").toUtf8()
                                  << QStringList{u("张三")};
        QTest::newRow("gb18030") << gb18030(u("张三\r\n王芳\r\n李娜"))
                                 << QStringList{u("张三"), u("王芳"), u("李娜")};
        // The 14 bytes are the seven UTF-16 units of "Ann\r\n" and the two Chinese characters; the
        // literal's terminating zero is left out.
        QTest::newRow("utf16 with bom")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(u"Ann\r\n张三"), 14)
            << QStringList{u("Ann"), u("张三")};
        // The explicit length of 9 keeps the embedded zero bytes, where a plain C string would
        // end.
        QTest::newRow("nul bytes dropped")
            << QByteArray("A\0nn\nB\0\n", 9) << QStringList{u("Ann"), u("B")};
    }
    void text() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        // Each case is checked twice, parsed from the bytes and read from a .txt file, so both
        // paths must give the same list.
        QCOMPARE(ParseCandidateText(bytes), expected);
        const QString file = path(u("list.txt"));
        writeFile(file, bytes);
        QCOMPARE(ReadCandidateFile(file), expected);
    }

    // One rule for the whole file: a UTF-8 list with a few bad bytes stays
    // UTF-8 and its bad lines are reported; a real GB18030 list reads as GB18030.
    void encodingOfAWholeFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<qint64>>("badLines");
        // Four good UTF-8 lines come first, so the whole file is judged UTF-8 before any bad byte
        // is met.
        const QByteArray utf8 = u("José\nChloé\n张伟\nBjörn\n").toUtf8();
        QTest::newRow("utf8 with two bad bytes")
            << utf8 + QByteArray("Ren\xE9\nAnn\nZo\xEB Smith\n")
            << QStringList{u("José"),      u("Chloé"), u("张伟"),          u("Björn"),
                           u("Ren\uFFFD"), u("Ann"),   u("Zo\uFFFD Smith")}
            << QList<qint64>{5, 7};
        // 0xE9 0x65 ("ée" in Latin-1) is a valid GB18030 pair: only the rest of
        // the file tells that it is UTF-8.
        QTest::newRow("bad byte that GB18030 would take")
            << utf8 +
                   QByteArray("Ren\xE9"
                              "e\n") +
                   utf8
            << QStringList{u("José"), u("Chloé"), u("张伟"), u("Björn"), u("Ren\uFFFDe"),
                           u("José"), u("Chloé"), u("张伟"), u("Björn")}
            << QList<qint64>{5};
        // CRLF line ends with an ASCII name among the Chinese ones; a file read as GB18030 reports
        // no bad lines.
        QTest::newRow("gb18030 list")
            << gb18030(u("张伟\r\n王芳\r\n李娜\r\nJames Smith\r\n陈静\r\n"))
            << QStringList{u("张伟"), u("王芳"), u("李娜"), u("James Smith"), u("陈静")}
            << QList<qint64>{};
        QTest::newRow("bom and a bad byte stay utf8")
            << QByteArray("\xEF\xBB\xBF\xD5\xC5\n") << QStringList{u("\uFFFD\uFFFD")}
            << QList<qint64>{1};
    }
    void encodingOfAWholeFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(QList<qint64>, badLines);
        QCOMPARE(ParseCandidateText(bytes), expected);
        // The rule is checked under a .txt and a .csv name alike; the sink only collects, and
        // returning true lets the read go on.
        for (const QString& name : {u("list.txt"), u("list.csv")}) {
            const QString file = path(name);
            writeFile(file, bytes);
            QStringList got;
            const CandidateReadReport report =
                ReadCandidateFile(file, [&](QStringList& batch, qint64, qint64) {
                    got += batch;
                    return true;
                });
            QCOMPARE(got, expected);
            // badUtf8Lines holds the line numbers and badUtf8LineCount how many there are; both
            // are checked.
            QCOMPARE(report.badUtf8Lines, badLines);
            QCOMPARE(report.badUtf8LineCount, qint64(badLines.size()));
        }
    }

    // Streaming: small batches of every format add up to the whole list, the
    // progress only moves forward and ends at its total, and the read stops
    // when the sink says so.
    void streamsInBatches_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << u("big.txt");
        QTest::newRow("csv") << u("big.csv");
        QTest::newRow("xlsx") << u("big.xlsx");
        QTest::newRow("utf16 text") << u("big16.txt");
    }
    void streamsInBatches() {
        QFETCH(QString, name);
        // 30,000 names, each with a comma and quotes, so the CSV written below must quote them and
        // the reader must undo it.
        constexpr int count = 30000;
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << u("员工 %1, \"Smith\"").arg(i);
        const QString file = path(name);
        if (name.endsWith(u(".xlsx"))) {
            lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
            lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
            worksheet_write_string(ws, 0, 0, "Name", nullptr);
            for (int i = 0; i < count; ++i)
                worksheet_write_string(ws, i + 1, 0, names[i].toUtf8().constData(), nullptr);
            QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        } else if (name.endsWith(u(".csv"))) {
            // The CSV has a header row with an id column before the name, and quotes are doubled
            // inside quoted fields.
            QByteArray text = "id,name\r\n";
            for (int i = 0; i < count; ++i)
                text += QByteArray::number(i) + ",\"" + names[i].toUtf8().replace("\"", "\"\"") +
                        "\"\r\n";
            writeFile(file, text);
        } else {
            const QString text = names.join(u("\r\n"));
            // A name containing "16" selects a UTF-16 file with a little-endian byte order mark;
            // text.size() * 2 is its length in bytes.
            if (name.contains(u("16")))
                writeFile(file, QByteArray("\xFF\xFE") +
                                    QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                               text.size() * 2));
            else
                writeFile(file, text.toUtf8());
        }
        QStringList got;
        int batches = 0;
        qint64 lastDone = -1;
        qint64 lastTotal = 0;
        qsizetype largest = 0;
        // The last two arguments are the cancel flag (none here) and the largest batch, 500
        // entries.
        const CandidateReadReport report = ReadCandidateFile(
            file,
            [&](QStringList& batch, qint64 done, qint64 total) {
                // Returning false stops the read and sets report.cancelled, so progress that moves
                // backward shows up as the cancelled check below failing.
                if (done < lastDone)
                    return false;
                largest = std::max(largest, batch.size());
                got += batch;
                // Empty batches may be handed on carrying only progress; they are not counted.
                batches += !batch.isEmpty();
                lastDone = done;
                lastTotal = total;
                return true;
            },
            nullptr, 500);
        QVERIFY(!report.cancelled);
        QCOMPARE(got.size(), count);
        QCOMPARE(got, names);
        QCOMPARE(report.entries, qint64(count));
        // 30,000 entries in batches of at most 500 need at least 60 non-empty batches.
        QVERIFY2(batches >= count / 500, qPrintable(QString::number(batches)));
        QCOMPARE(lastDone, lastTotal);
        QVERIFY(largest <= 500);

        // Stopped by the sink after two batches: no further batch is read.
        int calls = 0;
        // Empty batches always go on. The first non-empty batch makes calls 1 and goes on; the
        // second makes it 2 and returns false, so exactly two batches are taken.
        const CandidateReadReport stopped = ReadCandidateFile(
            file,
            [&](QStringList& batch, qint64, qint64) { return batch.isEmpty() || ++calls < 2; },
            nullptr, 500);
        QVERIFY(stopped.cancelled);
        QCOMPARE(calls, 2);
        QVERIFY(stopped.entries < count);
        // And by the cancel flag, before anything is handed on.
        std::atomic<bool> cancel{true};
        // The flag is already set when the read starts; entries <= 500 allows at most one batch
        // before the flag is seen.
        const CandidateReadReport cancelled = ReadCandidateFile(
            file, [&](QStringList&, qint64, qint64) { return true; }, &cancel, 500);
        QVERIFY(cancelled.cancelled);
        QVERIFY(cancelled.entries <= 500);
    }

    void binaryJunkDoesNotCrash() {
        // A fixed seed gives the same 20 blocks of 8192 random bytes on every run, so a failure
        // can be repeated.
        QRandomGenerator gen(42);
        for (int round = 0; round < 20; ++round) {
            QByteArray junk(8192, 0);
            for (char& c : junk)
                c = char(gen.bounded(256));
            const QStringList lines = ParseCandidateText(junk);
            // Whatever encoding random bytes are taken for, no entry may keep a zero character or
            // a carriage return, as the text rows require.
            for (const QString& line : lines) {
                QVERIFY(!line.contains(QChar(0)));
                QVERIFY(!line.contains(QLatin1Char('\r')));
            }
            // The same junk as a table does not crash either.
            writeFile(path(u("junk.csv")), junk);
            (void)ReadCandidateFile(path(u("junk.csv")));
        }
    }

    void csv_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        // With no header word, the first column is taken and every row is a candidate.
        QTest::newRow("first column")
            << QByteArray("Ann,1\nBob,2\n") << QStringList{u("Ann"), u("Bob")};
        QTest::newRow("single column, last line open")
            << QByteArray("Ann\nBob") << QStringList{u("Ann"), u("Bob")};
        QTest::newRow("crlf") << QByteArray("Ann,1\r\nBob,2\r\n")
                              << QStringList{u("Ann"), u("Bob")};
        QTest::newRow("quoted separator and quotes")
            << QByteArray("\"Smith, Ann\",1\n\"Bob \"\"the\"\" Builder\",2\n")
            << QStringList{u("Smith, Ann"), u("Bob \"the\" Builder")};
        // The CRLF inside the quotes becomes a single blank, not two.
        QTest::newRow("line break inside quotes becomes a blank")
            << QByteArray("\"Ann\r\nLee\",1\nBob,2\n") << QStringList{u("Ann Lee"), u("Bob")};
        // The header found by 姓名 picks the second column and is not an entry itself; the empty
        // field in the last row gives an empty entry.
        QTest::newRow("姓名 header picks its column")
            << u("工号,姓名,部门\n1,张三,IT\n2,\"Li, Si\",HR\n3,,HR\n").toUtf8()
            << QStringList{u("张三"), u("Li, Si"), QString()};
        // The header cell is matched after trimming and regardless of case, and the separator is
        // found to be a semicolon.
        QTest::newRow("name header, any case, semicolons")
            << QByteArray("ID;  NAME \n7;Ann\n8;Bob\n") << QStringList{u("Ann"), u("Bob")};
        QTest::newRow("tabs") << QByteArray("No\tName\n1\tAnn\n") << QStringList{u("Ann")};
        // The empty row and the row holding only a comma come before the header and give no
        // entries.
        QTest::newRow("empty rows before the header skipped")
            << QByteArray("\n,\nName\nAnn\n") << QStringList{u("Ann")};
        // "Names of guests" is not the header word itself, so it is a candidate and the first
        // column is used.
        QTest::newRow("no header: first row is a candidate")
            << QByteArray("Names of guests,x\nAnn,y\n")
            << QStringList{u("Names of guests"), u("Ann")};
        // The header picks column 2. Row "x" has no second field and gives an empty entry rather
        // than being skipped.
        QTest::newRow("short rows give empty entries")
            << QByteArray("a,Name\nx\ny,Bob\n") << QStringList{QString(), u("Bob")};
        QTest::newRow("gb18030 with header")
            << gb18030(u("序号,姓名\r\n1,王芳\r\n2,李娜\r\n")) << QStringList{u("王芳"), u("李娜")};
        // An unterminated quote runs to the end of the file, and the line break inside it becomes
        // a blank as above.
        QTest::newRow("unterminated quote takes the rest")
            << QByteArray("\"Ann\nBob") << QStringList{u("Ann Bob")};
    }
    void csv() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        // The upper-case suffix checks that the format is chosen whatever the suffix's case.
        const QString file = path(u("list.CSV"));
        writeFile(file, bytes);
        QCOMPARE(ReadCandidateFile(file), expected);
    }

    void xlsxFromLibxlsxwriter() {
        const QString file = path(u("guests.xlsx"));
        lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
        QVERIFY(wb);
        // Two sheets are made; only the first, Guests, is expected to be read.
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Guests");
        workbook_add_worksheet(wb, "Second");
        worksheet_write_string(ws, 0, 0, "No", nullptr);
        worksheet_write_string(ws, 0, 1, "姓名", nullptr);
        worksheet_write_number(ws, 1, 0, 1, nullptr);
        worksheet_write_string(ws, 1, 1, "Ann O'Neil", nullptr);
        worksheet_write_number(ws, 2, 0, 2, nullptr);
        worksheet_write_string(ws, 2, 1, "张三", nullptr);
        // A large whole number must come out without an exponent, and 2.5 as written. Row index 5
        // is never written, so it gives no entry, and the repeated shared string is still found by
        // its index.
        worksheet_write_number(ws, 3, 1, 13800138000.0, nullptr);
        worksheet_write_number(ws, 4, 1, 2.5, nullptr);
        worksheet_write_string(ws, 6, 1, "Ann O'Neil", nullptr); // repeated shared string
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        QCOMPARE(ReadCandidateFile(file), (QStringList{u("Ann O'Neil"), u("张三"), u("13800138000"),
                                                       u("2.5"), u("Ann O'Neil")}));
    }

    void xlsxByHand_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("expected");
        // String 1 joins its two runs, and the phonetic guide of string 2 is left out.
        QTest::newRow("shared strings, rich text, phonetic guide left out")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>"
                          "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c></row>")
            << QStringList{u("Ann"), u("Bob "), u("张三")};
        // Without a header, column A is used and B2's 7 is dropped. The exponent form is written
        // out whole, boolean 1 reads TRUE, and a formula cell gives its cached value, not the
        // formula.
        QTest::newRow("inline strings, numbers, booleans, formulas")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Dan</t></is></c></row>"
                          "<row r=\"2\"><c r=\"A2\"><v>42</v></c><c r=\"B2\"><v>7</v></c></row>"
                          "<row r=\"3\"><c r=\"A3\" t=\"n\"><v>1.3800138E10</v></c></row>"
                          "<row r=\"4\"><c r=\"A4\" t=\"b\"><v>1</v></c></row>"
                          "<row r=\"5\"><c r=\"A5\" t=\"str\"><f>B1</f><v>Eve</v></c></row>")
            << QStringList{u("Dan"), u("42"), u("13800138000"), u("TRUE"), u("Eve")};
        // Cells without a reference are placed by their position in the row, so the empty <c/>
        // still counts and Name is found in column C; row 3 places its string in C by reference.
        QTest::newRow("header in column C, cells without references")
            << QByteArray("<row><c t=\"inlineStr\"><is><t>id</t></is></c><c/>"
                          "<c t=\"inlineStr\"><is><t>Name</t></is></c></row>"
                          "<row><c><v>1</v></c><c/><c t=\"s\"><v>0</v></c></row>"
                          "<row><c r=\"C3\" t=\"s\"><v>2</v></c></row>")
            << QStringList{u("Ann"), u("张三")};
        // A row whose only cell lies outside the name column gives an empty entry.
        QTest::newRow("empty first column cell")
            << QByteArray("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>")
            << QStringList{QString()};
        QTest::newRow("no rows") << QByteArray() << QStringList();
    }
    void xlsxByHand() {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, expected);
        const QString file = path(u("hand.xlsx"));
        // sheet1.xml holds a decoy, so a reader that opened it instead of following rId7 to
        // guests.xml would give WRONG SHEET.
        QVERIFY(writeZip(
            file, {{u("xl/workbook.xml"), kWorkbook},
                   {u("xl/_rels/workbook.xml.rels"), kRels},
                   {u("xl/strings.xml"), kStrings},
                   {u("xl/worksheets/sheet1.xml"),
                    sheetXml("<row><c t=\"inlineStr\"><is><t>WRONG SHEET</t></is></c></row>")},
                   {u("xl/worksheets/guests.xml"), sheetXml(rows)}}));
        QCOMPARE(ReadCandidateFile(file), expected);
    }

    void damagedXlsxRaises_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("not a zip") << 0;
        QTest::newRow("cut in half") << 1;
        QTest::newRow("no workbook part") << 2;
        QTest::newRow("broken sheet xml") << 3;
        QTest::newRow("missing shared string") << 4;
        QTest::newRow("sheet part missing") << 5;
    }
    void damagedXlsxRaises() {
        QFETCH(int, kind);
        const QString file = path(u("bad.xlsx"));
        // A sheet that is valid on its own, for the cases where the damage lies in another part.
        const QByteArray good = sheetXml("<row><c t=\"s\"><v>0</v></c></row>");
        switch (kind) {
        case 0:
            // Begins with a zip entry signature but is no archive.
            writeFile(file, QByteArray("PK\x03\x04 this is not really a zip archive"));
            break;
        case 1: {
            QVERIFY(writeZip(file, {{u("xl/workbook.xml"), kWorkbook},
                                    {u("xl/_rels/workbook.xml.rels"), kRels},
                                    {u("xl/strings.xml"), kStrings},
                                    {u("xl/worksheets/guests.xml"), good}}));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Halving the file cuts off its end, where the archive's central directory lies.
            QVERIFY(f.resize(f.size() / 2));
            break;
        }
        case 2:
            // A sheet part alone, with no workbook or relationships that lead to it.
            QVERIFY(writeZip(file, {{u("xl/worksheets/sheet1.xml"), good}}));
            break;
        case 3:
            // The sheet stops inside open row, sheetData and worksheet elements.
            QVERIFY(
                writeZip(file, {{u("xl/workbook.xml"), kWorkbook},
                                {u("xl/_rels/workbook.xml.rels"), kRels},
                                {u("xl/worksheets/guests.xml"), "<worksheet><sheetData><row>"}}));
            break;
        case 4:
            // The cell refers to shared string 9, while the archive has no strings part at all.
            QVERIFY(writeZip(file, {{u("xl/workbook.xml"), kWorkbook},
                                    {u("xl/_rels/workbook.xml.rels"), kRels},
                                    {u("xl/worksheets/guests.xml"),
                                     sheetXml("<row><c t=\"s\"><v>9</v></c></row>")}}));
            break;
        case 5:
            // The relationships name guests.xml, but no such part is in the archive.
            QVERIFY(writeZip(file, {{u("xl/workbook.xml"), kWorkbook},
                                    {u("xl/_rels/workbook.xml.rels"), kRels}}));
            break;
        }
        try {
            (void)ReadCandidateFile(file);
            QFAIL("no error for a damaged workbook");
        } catch (const KalvoroError& e) {
            // Whatever the damage, the message must name the file.
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
        }
    }

    // A relationship target is a path inside the package; one that climbs out
    // of it, or names no part, is a damaged workbook and never a crash.
    void xlsxTargetsStayInsideThePackage_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<QString>("reason");
        const QByteArray inside = "worksheets/guests.xml";
        const QString outside = u("a relationship points outside the workbook");
        // Targets are resolved against the xl folder that holds the workbook part, so
        // "../../../x.xml" climbs past the package root and is refused for that reason.
        QTest::newRow("sheet three levels up")
            << QByteArray("../../../x.xml") << QByteArray("strings.xml") << outside;
        QTest::newRow("absolute sheet climbing out")
            << QByteArray("/../x.xml") << QByteArray("strings.xml") << outside;
        QTest::newRow("up and down past the root")
            << QByteArray("worksheets/../../../etc/passwd") << QByteArray("strings.xml") << outside;
        // ".." from xl names the package root itself, which is no part.
        QTest::newRow("the package root itself")
            << QByteArray("..") << QByteArray("strings.xml") << outside;
        QTest::newRow("empty target") << QByteArray() << QByteArray("strings.xml") << outside;
        QTest::newRow("Windows path")
            << QByteArray("C:\\x.xml") << QByteArray("strings.xml") << outside;
        QTest::newRow("shared strings climbing out")
            << inside << QByteArray("../../s.xml") << outside;
        // An absolute target that stays inside the package but names no part gives the
        // missing-part reason, not the outside one.
        QTest::newRow("absolute part not in the package")
            << QByteArray("/x.xml") << QByteArray("strings.xml") << u("x.xml is missing");
    }
    void xlsxTargetsStayInsideThePackage() {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, strings);
        QFETCH(QString, reason);
        const QString file = path(u("escape.xlsx"));
        QVERIFY(writeZip(file, {{u("xl/workbook.xml"), kWorkbook},
                                {u("xl/_rels/workbook.xml.rels"), relsTo(sheet, strings)},
                                {u("xl/strings.xml"), kStrings},
                                {u("xl/worksheets/guests.xml"),
                                 sheetXml("<row><c t=\"s\"><v>0</v></c></row>")}}));
        try {
            (void)ReadCandidateFile(file);
            QFAIL("no error for a target outside the package");
        } catch (const KalvoroError& e) {
            // Both the general damaged-workbook wording and the particular reason are checked, so
            // it is known which check raised the error.
            QVERIFY2(e.message().contains(file + u(" is not a readable .xlsx workbook")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }
    void xlsxTargetsMayClimbWithinThePackage() {
        const QString file = path(u("climb.xlsx"));
        // "../xl/./worksheets/guests.xml" from xl goes up to the root and back down to
        // xl/worksheets/guests.xml, and "/xl/strings.xml" is absolute; both name existing parts,
        // so Ann is read.
        QVERIFY(writeZip(file, {{u("xl/workbook.xml"), kWorkbook},
                                {u("xl/_rels/workbook.xml.rels"),
                                 relsTo("../xl/./worksheets/guests.xml", "/xl/strings.xml")},
                                {u("xl/strings.xml"), kStrings},
                                {u("xl/worksheets/guests.xml"),
                                 sheetXml("<row><c t=\"s\"><v>0</v></c></row>")}}));
        QCOMPARE(ReadCandidateFile(file), QStringList{u("Ann")});
    }

    // Crafted files are turned away with the limit they break, before the
    // memory is spent.
    void readerLimits_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("xlsx part claiming 300 MB")
            << 0 << u("xl/worksheets/guests.xml would unpack to more than 256 MB");
        QTest::newRow("xlsx part compressed 1000 to 1")
            << 1 << u("xl/worksheets/guests.xml is compressed more than 200 to 1");
        QTest::newRow("xlsx cell past column XFD") << 2 << u("a cell lies beyond the last column");
        QTest::newRow("text file over 512 MB") << 3 << u("it is larger than 512 MB");
        QTest::newRow("csv file over 512 MB") << 4 << u("it is larger than 512 MB");
        QTest::newRow("text file with 5,000,001 lines")
            << 5 << u("it has more than 5,000,000 entries");
    }
    void readerLimits() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        // Indexed by kind, so the order must follow the data rows above.
        const QString suffixes[] = {u("xlsx"), u("xlsx"), u("xlsx"), u("txt"), u("csv"), u("txt")};
        const QString file = path(u("limit.") + suffixes[kind]);
        const QByteArray oneName = sheetXml("<row><c t=\"s\"><v>0</v></c></row>");
        QList<QPair<QString, QByteArray>> parts{{u("xl/workbook.xml"), kWorkbook},
                                                {u("xl/_rels/workbook.xml.rels"), kRels},
                                                {u("xl/strings.xml"), kStrings}};
        switch (kind) {
        case 0: {
            // A small, valid sheet whose central directory entry is then made to claim 300 MB.
            QVERIFY(
                writeZip(file, parts + decltype(parts){{u("xl/worksheets/guests.xml"), oneName}}));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            // 300 MB is over the 256 MB named in the reason. Only the declared size is over it, so
            // the reader has to refuse on that figure before unpacking.
            QVERIFY(claimSize(bytes, "xl/worksheets/guests.xml", 300u * 1024 * 1024));
            writeFile(file, bytes);
            break;
        }
        case 1:
            // 8 MB of blanks; the check that the archive stays under 100 KB makes sure the part
            // really is highly compressed.
            QVERIFY(writeZip(
                file, parts + decltype(parts){{u("xl/worksheets/guests.xml"),
                                               sheetXml(QByteArray(8 * 1024 * 1024, ' '))}}));
            QVERIFY(QFileInfo(file).size() < 100 * 1024);
            break;
        case 2:
            // XFE lies one column past XFD, the last column a sheet can have.
            QVERIFY(writeZip(
                file,
                parts + decltype(parts){{u("xl/worksheets/guests.xml"),
                                         sheetXml("<row><c r=\"XFE1\"><v>1</v></c></row>")}}));
            break;
        case 3:
        case 4: {
            // Sparse: the size is what is checked, so nothing need be written.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // One byte over 512 MB.
            QVERIFY(f.resize(512ll * 1024 * 1024 + 1));
            break;
        }
        case 5:
            // Each line feed is one entry, as in the text rows, so 5,000,001 of them are one entry
            // over the limit.
            writeFile(file, QByteArray(5'000'001, '\n'));
            break;
        }
        try {
            (void)ReadCandidateFile(file);
            QFAIL("no error for a file over the limit");
        } catch (const KalvoroError& e) {
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // Removes the file so the 512 MB file or large archive does not stay in m_dir for later
        // tests.
        QFile::remove(file);
    }

    // Only the name column is kept: a cell in column XFD on every row must not
    // make each row 16384 strings wide, and the name may itself be in XFD.
    void xlsxLastColumnCellsAreReadSparsely_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("first");
        QTest::newRow("names in column A") << QByteArray() << u("row1");
        QTest::newRow("header and names in column XFD")
            << QByteArray("<row><c r=\"XFD1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>")
            << u("far1");
    }
    void xlsxLastColumnCellsAreReadSparsely() {
        QFETCH(QByteArray, header);
        QFETCH(QString, first);
        constexpr int rowCount = 20000;
        // Without the header row, column A is read. With it put in front, its Name cell in XFD
        // picks that column instead.
        QByteArray rows = header;
        for (int r = 1; r <= rowCount; ++r) {
            const QByteArray n = QByteArray::number(r);
            rows += "<row><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>row" + n +
                    "</t></is></c><c r=\"XFD" + n + "\" t=\"inlineStr\"><is><t>far" + n +
                    "</t></is></c></row>";
        }
        const QString file = path(u("wide.xlsx"));
        QVERIFY(writeZip(file, {{u("xl/workbook.xml"), kWorkbook},
                                {u("xl/_rels/workbook.xml.rels"), kRels},
                                {u("xl/worksheets/guests.xml"), sheetXml(rows)}}));
        const QStringList entries = ReadCandidateFile(file);
        QCOMPARE(entries.size(), rowCount);
        QCOMPARE(entries.first(), first);
        // replace turns "row1" into "row20000" and "far1" into "far20000"; the only "1" in first
        // is its number.
        QCOMPARE(entries.last(), QString(first).replace(u("1"), QString::number(rowCount)));
    }

    // What spreadsheet programs write besides libxlsxwriter's plain form: the
    // scanner must give what a general XML reader gives. Each case is read
    // once as it is, then with the end of a 128 KB read (and of any smaller
    // power-of-two read) moved through every byte of its strings and rows, so
    // that tags, attribute values, entities and CDATA are cut everywhere.
    void xlsxMarkupAcrossReads_data() {
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("entities and character references")
            << QByteArray("<si><t>A&amp;B &lt;x&gt; &quot;q&quot; &apos;s&apos;</t></si>")
            << QByteArray("<row><c t=\"s\"><v>0</v></c></row>"
                          "<row><c t=\"inlineStr\"><is><t>&#24352;&#x4e09; &#x41;&#x1F600;&#65;</t>"
                          "</is></c></row>")
            << QStringList{u("A&B <x> \"q\" 's'"), u("张三 A😀A")};
        QTest::newRow("rich text, phonetic guide, kept blanks")
            << QByteArray("<si><r><rPr><b/><sz val=\"11\"/></rPr><t>Li</t></r>"
                          "<r><t xml:space=\"preserve\"> Lei </t></r>"
                          "<rPh sb=\"0\" eb=\"1\"><t>li</t></rPh><phoneticPr fontId=\"1\"/></si>"
                          "<si><t xml:space='preserve'>  </t></si>")
            << QByteArray("<row><c t=\"s\"><v> 0 </v></c></row><row><c t=\"s\"><v>1</v></c></row>")
            << QStringList{u("Li Lei "), u("  ")};
        QTest::newRow("inline rich text, prefixes, quote styles")
            << QByteArray("<x:si><x:t>Ann</x:t></x:si>")
            << QByteArray("<x:row r='1'><x:c r = 'A1' t = 'inlineStr'><x:is><x:r><x:t>Mei</x:t>"
                          "</x:r><x:r><x:rPr/><x:t xml:space=\"preserve\"> Ling</x:t></x:r></x:is>"
                          "</x:c></x:row><x:row><x:c t='s' r=\"A2\"><x:v>0</x:v></x:c></x:row>")
            << QStringList{u("Mei Ling"), u("Ann")};
        // Blank rows before the first filled one (rows 1 and 2) are skipped, and row 3 gives 5.
        // After that every row gives an entry, even when empty: row 4, row 5 (a shared cell with
        // no value; B5 is outside the column), strings 0 and 1 (both empty), the empty value and
        // the empty inline cell, which makes six empty entries.
        QTest::newRow("empty and self-closing cells and rows")
            << QByteArray("<si/><si><t/></si>")
            << QByteArray("<row r=\"1\"/><row r=\"2\"><c r=\"A2\"/></row>"
                          "<row r=\"3\"><c r=\"A3\"><v>5</v></c></row><row r=\"4\"/>"
                          "<row r=\"5\"><c r=\"A5\" t=\"s\"/><c r=\"B5\"><v>1</v></c></row>"
                          "<row><c t=\"s\"><v>0</v></c></row><row><c><v/></c></row>"
                          "<row><c t=\"inlineStr\"/></row><row><c t=\"s\"><v>1</v></c></row>")
            << QStringList{u("5"),    QString(), QString(), QString(),
                           QString(), QString(), QString()};
        // The header is shared string 0. The lower-case reference "b4" still counts as column B,
        // so row 4 gives the formula's cached x, while row 3 has no B cell and gives an empty
        // entry.
        QTest::newRow("header 姓名 in column B among other cells")
            << QByteArray("<si><t>\xE5\xA7\x93\xE5\x90\x8D</t></si><si><t>Wang Fang</t></si>")
            << QByteArray("<row><c r=\"A1\" t=\"inlineStr\"><is><t>No</t></is></c>"
                          "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\"><v>3</v></c></row>"
                          "<row><c r=\"A2\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>1</v></c>"
                          "<c r=\"C2\" t=\"s\"><v>0</v></c></row>"
                          "<row><c r=\"A3\"><v>2</v></c><c r=\"C3\" t=\"s\"><v>1</v></c></row>"
                          "<row><c r=\"A4\"><v>3</v></c><c r=\"b4\" t=\"str\"><f>A4</f><v>x</v>"
                          "</c></row>")
            << QStringList{u("Wang Fang"), QString(), u("x")};
        // The blank row before the header is skipped, and " NAME " is found after trimming in the
        // second cell by position, so Zoe is the only entry.
        QTest::newRow("header name after a blank row, cells without references")
            << QByteArray("<si><t> NAME </t></si>")
            << QByteArray("<row><c t=\"inlineStr\"><is><t> </t></is></c></row>"
                          "<row><c><v>7</v></c><c t=\"s\"><v>0</v></c></row>"
                          "<row><c><v>8</v></c><c t=\"inlineStr\"><is><t>Zoe</t></is></c></row>")
            << QStringList{u("Zoe")};
        // Line breaks, whether raw or written as references 10 and 13, each become one blank, and
        // the raw CR LF pair only one. Numbers lose trailing zeros, booleans read FALSE and TRUE,
        // and error, date and non-numeric text values are kept as written.
        QTest::newRow("values of every type, line breaks made blanks")
            << QByteArray("<si><t>two\r\nlines&#10;three&#13;four</t></si>")
            << QByteArray("<row><c t=\"s\"><v>0</v></c></row>"
                          "<row><c t=\"n\"><v>1.3800138E10</v></c></row>"
                          "<row><c><v>2.50</v></c></row><row><c t=\"b\"><v>0</v></c></row>"
                          "<row><c t=\"b\"><v>1</v></c></row><row><c t=\"e\"><v>#N/A</v></c></row>"
                          "<row><c t=\"d\"><v>2024-01-31</v></c></row>"
                          "<row><c><v>not a number</v></c></row>")
            << QStringList{u("two lines three four"),
                           u("13800138000"),
                           u("2.5"),
                           u("FALSE"),
                           u("TRUE"),
                           u("#N/A"),
                           u("2024-01-31"),
                           u("not a number")};
        // Comments and processing instructions are skipped wherever they stand. CDATA gives its
        // text as it is, so in the second row "a", an empty section, "b" and "]>" join to "ab]>".
        QTest::newRow("CDATA, comments and processing instructions")
            << QByteArray("<!-- made by hand --><si><t><![CDATA[Tom & <Jerry>]]></t></si>"
                          "<?keep this?>")
            << QByteArray("<row><!-- a - b --><c t=\"s\"><?pi x?><v>0</v></c></row>"
                          "<row><c t=\"str\"><v>a<![CDATA[]]>b<![CDATA[]>]]></v></c></row>")
            << QStringList{u("Tom & <Jerry>"), u("ab]>")};
        // When a cell holds two values or two inline texts, the later replaces the earlier; text
        // of an element nested inside a value is still taken, giving "xz".
        QTest::newRow("only the last value or inline text of a cell counts")
            << QByteArray("<si><t>one</t></si><si><t>two</t></si>")
            << QByteArray("<row><c t=\"s\"><v>0</v><v>1</v></c></row>"
                          "<row><c t=\"inlineStr\"><is><t>a</t></is><is><t>b</t></is></c></row>"
                          "<row><c t=\"str\"><v>x<y>z</y></v></c></row>")
            << QStringList{u("two"), u("b"), u("xz")};
    }
    void xlsxMarkupAcrossReads() {
        QFETCH(QByteArray, strings);
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, expected);
        const QString file = path(u("reads.xlsx"));
        // Read once with no padding, then once for each cut offset from 0 to the length of the
        // longer of strings and rows, each time as a newly written workbook.
        QVERIFY(writeTrickyWorkbook(file, strings, rows, -1));
        QCOMPARE(ReadCandidateFile(file), expected);
        for (qsizetype at = 0; at <= std::max(strings.size(), rows.size()); ++at) {
            QVERIFY(writeTrickyWorkbook(file, strings, rows, at));
            const QStringList entries = ReadCandidateFile(file);
            QVERIFY2(entries == expected, qPrintable(u("read cut at byte %1").arg(at)));
        }
    }

    // Damaged sheet or strings XML gives the damaged-workbook error with what
    // is wrong, never a crash, a hang or a read past the data.
    void xlsxBrokenMarkupRaises_data() {
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("reason");
        const QByteArray name = "<row><c t=\"s\"><v>0</v></c></row>";
        const QByteArray ann = "<si><t>Ann</t></si>";
        // Each case is well formed apart from what its row name says, and is written through
        // writeTrickyWorkbook with no padding.
        QTest::newRow("end tag not matching")
            << ann << QByteArray("<row><c></row></c>") << u("an end tag that does not match");
        QTest::newRow("unknown entity") << QByteArray("<si><t>&nbsp;</t></si>") << name
                                        << u("an entity that XML does not define");
        QTest::newRow("entity without its end")
            << ann << QByteArray("<row><c t=\"str\"><v>a &amp b</v></c></row>")
            << u("an '&' that starts no entity");
        QTest::newRow("reference to NUL")
            << QByteArray("<si><t>&#0;</t></si>") << name << u("character reference");
        QTest::newRow("reference past Unicode")
            << QByteArray("<si><t>&#x110000;</t></si>") << name << u("character reference");
        QTest::newRow("reference with a capital X")
            << QByteArray("<si><t>&#X41;</t></si>") << name << u("character reference");
        QTest::newRow("reference without digits")
            << QByteArray("<si><t>&#x;</t></si>") << name << u("character reference");
        QTest::newRow("unquoted attribute")
            << ann << QByteArray("<row><c t=s><v>0</v></c></row>") << u("without quotes");
        QTest::newRow("attribute without value")
            << ann << QByteArray("<row><c t><v>0</v></c></row>") << u("without a value");
        QTest::newRow("'<' in an attribute value")
            << ann << QByteArray("<row><c t=\"<\"><v>0</v></c></row>") << u("inside an attribute");
        // The document type declaration is itself refused, so the entity a it declares is never
        // expanded.
        QTest::newRow("document type declaration")
            << QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]><si><t>&a;</t></si>") << name
            << u("document type");
        QTest::newRow("control character") << QByteArray("<si><t>a\x01</t></si>") << name
                                           << u("a character that XML does not allow");
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("<si><t>a\xFF\xFE</t></si>") << name << u("not UTF-8");
        // 300 nested elements inside row go past the reader's nesting limit before the data ends.
        QTest::newRow("nesting 300 deep")
            << ann << QByteArray("<row>") + QByteArray("<a>").repeated(300) << u("nested");
        // After the last row, "<row" runs straight into the closing sheetData tag that trickySheet
        // appends.
        QTest::newRow("tag cut by the next one")
            << ann << QByteArray("<row><c t=\"s\"><v>0</v></c></row><row") << u("a malformed tag");
        // The comment never closes, so the closing tags appended after it count as part of it
        // until the data runs out.
        QTest::newRow("comment left open")
            << ann << QByteArray("<row><!-- </row>") << u("inside a tag");
    }
    void xlsxBrokenMarkupRaises() {
        QFETCH(QByteArray, strings);
        QFETCH(QByteArray, rows);
        QFETCH(QString, reason);
        const QString file = path(u("broken.xlsx"));
        QVERIFY(writeTrickyWorkbook(file, strings, rows, -1));
        try {
            (void)ReadCandidateFile(file);
            QFAIL("no error for broken XML");
        } catch (const KalvoroError& e) {
            QVERIFY2(e.message().contains(file + u(" is not a readable .xlsx workbook")),
                     qPrintable(e.message()));
            // Three parts of the message are checked: the file, the general XML wording and the
            // reason for the row.
            QVERIFY2(e.message().contains(u("not well-formed XML")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    // A sheet cut short at any byte is an error, not a list of what came before.
    void xlsxSheetCutAnywhereRaises() {
        const QByteArray rows = "<row><c r=\"A1\" t='inlineStr'><is><r><t>A&amp;B</t></r></is>"
                                "</c></row><row><c><v>&#x35;</v></c></row>";
        // Built without padding, so every cut point below falls within the sheet's own markup.
        const QByteArray whole = trickySheet(rows, -1);
        const QString file = path(u("cut.xlsx"));
        // The whole sheet is read first, with an empty strings part, to show the rows are valid:
        // A&B comes from rich inline text and 5 from a character reference.
        QVERIFY(writeTrickyWorkbook(file, QByteArray(), rows, -1));
        QCOMPARE(ReadCandidateFile(file), (QStringList{u("A&B"), u("5")}));
        // Every prefix from 0 bytes to one byte short of the whole is tried. The archive has no
        // strings part, which these rows do not need, so the cut is the only thing wrong.
        for (qsizetype size = 0; size < whole.size(); ++size) {
            QVERIFY(writeZip(file, {{u("xl/workbook.xml"), kWorkbook},
                                    {u("xl/_rels/workbook.xml.rels"), kRels},
                                    {u("xl/worksheets/guests.xml"), whole.first(size)}}));
            try {
                (void)ReadCandidateFile(file);
                QFAIL(qPrintable(u("no error for the sheet cut at byte %1").arg(size)));
            } catch (const KalvoroError& e) {
                QVERIFY2(e.message().contains(file + u(" is not a readable .xlsx workbook")),
                         qPrintable(e.message()));
            }
        }
    }

    void xls() {
        const QString file = path(u("old.xls"));
        // Column A starts with the Name header, so it is the name column, and the numbers in B, a
        // large whole number among them, are not entries.
        writeFile(file,
                  makeXls({u("Name"), u("Ann"), u("张三"), u("Bob")}, {0, 1, 13800138000.0, 2.5}));
        QCOMPARE(ReadCandidateFile(file), (QStringList{u("Ann"), u("张三"), u("Bob")}));
        // With no header and no column B, both strings are entries.
        writeFile(file, makeXls({u("Ann"), u("Bob")}, {}));
        QCOMPARE(ReadCandidateFile(file), (QStringList{u("Ann"), u("Bob")}));
    }

    void damagedXlsRaises() {
        const QString file = path(u("bad.xls"));
        QByteArray bytes = makeXls({u("Ann")}, {});
        // 700 bytes keep the 512-byte header and part of the allocation sector, but none of the
        // stream.
        bytes.truncate(700);
        writeFile(file, bytes);
        QVERIFY_THROWS_EXCEPTION(KalvoroError, ReadCandidateFile(file));
        // A text file in another spreadsheet format under the .xls suffix must be refused, not
        // read as text.
        writeFile(file, "ID;P\nC;Y1;X1;K\"Ann\"\nE\n"); // a SYLK file named .xls
        QVERIFY_THROWS_EXCEPTION(KalvoroError, ReadCandidateFile(file));
    }

    void unreadableFilesRaise_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing text") << u("missing.txt");
        QTest::newRow("missing xlsx") << u("missing.xlsx");
        QTest::newRow("missing xls") << u("missing.xls");
        QTest::newRow("a folder") << u("folder.txt");
    }
    void unreadableFilesRaise() {
        QFETCH(QString, name);
        // The folder is made on every row; once it exists the call simply returns false, which
        // changes nothing.
        QDir(m_dir.path()).mkdir(u("folder.txt"));
        try {
            (void)ReadCandidateFile(path(name));
            QFAIL("no error");
        } catch (const KalvoroError& e) {
            // The message must name the path that could not be read.
            QVERIFY2(e.message().contains(path(name)), qPrintable(e.message()));
        }
    }

    void insert() {
        QTemporaryDir dir;
        // A Database on a fresh file; Db() is expected to reach it while data lives.
        Database data(nullptr, dir.filePath(u("db.sqlite")));
        QVERIFY(data.isUsable());
        // Empties the candidate table first, so the words checked below are only the ones
        // inserted.
        QSqlQuery(Db()).exec(QStringLiteral("delete from wz"));
        // Of the seven entries, the empty one and the one of blanks only count as blank.
        // Duplicates, trailing blanks and SQL text are stored as given.
        const QStringList entries{u("Ann"),   QString(), u("   "), u("O'Neil; drop table wz;--"),
                                  u("Bob  "), u("张三"), u("Ann")};
        QList<QPair<qint64, qint64>> calls;
        const ImportCounts counts =
            CandidateStore(Db()).insert(entries, [&](qint64 done, qint64 total) {
                calls.append({done, total});
                return true;
            });
        QCOMPARE(counts.added, 5);
        QCOMPARE(counts.blank, 2);
        QVERIFY(!counts.cancelled);
        QCOMPARE(wordsInTable(), (QStringList{u("Ann"), u("O'Neil; drop table wz;--"), u("Bob  "),
                                              u("张三"), u("Ann")}));
        // The last progress report is 7 of 7: blank entries count toward done and total although
        // they add no row.
        QCOMPARE(calls.back(), qMakePair(qint64(7), qint64(7)));
        // Won state stays empty for a new candidate.
        QSqlQuery q(Db());
        QVERIFY(q.exec(QStringLiteral("select count(*) from wz where prize is not null")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // A cancel, even at the last report, leaves the table as it was: the rows
    // already there stay, none of the new ones do, and no transaction is left open.
    void cancelLeavesNothing() {
        QTemporaryDir dir;
        const QString dbFile = dir.filePath(u("db.sqlite"));
        Database data(nullptr, dbFile);
        QSqlQuery(Db()).exec(QStringLiteral("delete from wz"));
        // One row present before the import, which must outlive the cancel.
        QSqlQuery(Db()).exec(QStringLiteral("insert into wz(wz) values('Already here')"));
        QStringList entries;
        for (int i = 0; i < 1000; ++i)
            entries << QStringLiteral("W%1").arg(i);
        int calls = 0;
        const ImportCounts counts =
            CandidateStore(Db()).insert(entries, [&](qint64, qint64) { return ++calls > 1000; });
        QVERIFY(counts.cancelled);
        QCOMPARE(counts.added, 0);
        QCOMPARE(wordsInTable(), QStringList{u("Already here")});
        {
            // A connection of its own reads the file, so it sees only committed rows, not anything
            // held inside the shared connection.
            QSqlDatabase other = QSqlDatabase::addDatabase(u("QSQLITE"), u("other"));
            other.setDatabaseName(dbFile);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("select count(*) from wz")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        QSqlDatabase::removeDatabase(u("other"));
        // Starting a transaction succeeds only if none is already open on the connection; it is
        // rolled back at once.
        QVERIFY(Db().transaction()); // no transaction left open
        Db().rollback();
    }

    void insertWithoutDatabaseRaises() {
        // No Database object lives here, since the earlier tests keep theirs local, so the insert
        // must raise a DatabaseError instead of writing anywhere.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, CandidateStore(Db()).insert({u("Ann")}));
    }
};

// Runs without a GUI application object; these tests use no widgets.
QTEST_GUILESS_MAIN(TestCandidateImport)
#include "tst_candidatefiles.moc"
