/*
 * Fuzz entry points, each taking raw bytes and driving one reader or writer with them, then
 * checking invariants that must hold for any input. A broken invariant calls qFatal, which the
 * fuzzer reports as a crash. Readers that take a path get the bytes in a file inside one temporary
 * folder shared by the whole run, under a fixed name per target, so each input overwrites the one
 * before. Targets() holds a static table of name and function pairs, and Find() looks a name up in
 * it.
 */
#include "FuzzTargets.h"

#include "core/media/PhotoLoader.h"
#include "formats/CandidateFiles.h"
#include "formats/Errors.h"
#include "formats/ExifReader.h"
#include "formats/IniFile.h"
#include "formats/Sylk.h"
#include "report/ReportData.h"
#include "report/Workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <zip.h>

#include <cmath>
#include <cstring>

namespace Fuzz {
namespace {

// The size_t length is narrowed to qsizetype for QByteArray.
QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Files for the readers that take a path; one folder for the whole run.
QString fileWith(const QString& name, const QByteArray& bytes) {
    // Static, so the folder is created on the first call and removed when the process ends.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kalvoro-fuzz-XXXXXX"));
    const QString path = folder.filePath(name);
    QFile f(path);
    // Failing to write the input is fatal, so it cannot pass for a reader accepting the input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fuzz input file %s", qPrintable(path));
    return path;
}

// qFatal aborts the process, so the fuzzer keeps the input that broke the rule.
void check(bool ok, const char* what) {
    if (!ok)
        qFatal("invariant broken: %s", what);
}

// ---- INI: every read is bounded; a value written reads back as written ------
void iniReader(const uint8_t* data, size_t size) {
    // Reads fixed keys and checks each against the length limit, then checks that every key
    // ReadSection lists also exists.
    const QString path = fileWith(QStringLiteral("prize.ini"), bytesOf(data, size));
    IniFile ini(path);
    for (const char* key : {"caption", "Mode", "FontSize", "PhotoPath"}) {
        const QString v = ini.ReadString(QStringLiteral("prize"), QLatin1String(key), {});
        check(v.size() <= IniFile::MaxValueLength, "a value longer than the limit");
    }
    const QStringList keys = ini.ReadSection(QStringLiteral("prize"));
    for (const QString& k : keys)
        check(ini.ValueExists(QStringLiteral("prize"), k), "a listed key does not exist");
    // An update keeps everything else and reads back exactly.
    const QString value = QStringLiteral(" Gala; \"2026\" = ok ");
    // A refused write ends the run without a check; only a write that succeeded has to read back
    // exactly.
    try {
        ini.WriteString(QStringLiteral("prize"), QStringLiteral("caption"), value);
    } catch (const SettingsFileError&) {
        return;
    }
    check(ini.ReadString(QStringLiteral("prize"), QStringLiteral("caption"), {}) == value,
          "a written value reads back different");
    for (const QString& k : keys)
        check(ini.ValueExists(QStringLiteral("prize"), k), "an update lost another key");
}

// ---- candidate lists: no reader crashes; an entry is one line of text -------
void checkEntries(const QStringList& entries) {
    // Each entry must be a single line of text with no NUL.
    for (const QString& e : entries)
        check(!e.contains(QLatin1Char('\n')) && !e.contains(QChar(0)),
              "an entry holds a line break or NUL");
}

void candidateFile(const QString& name, const QByteArray& bytes) {
    // A KalvoroError must carry a message; any other exception escapes and is reported by the
    // fuzzer.
    try {
        checkEntries(ReadCandidateFile(fileWith(name, bytes)));
    } catch (const KalvoroError& e) {
        check(!e.message().isEmpty(), "a failure without a reason");
    }
}

// Parses the bytes as text in memory, where carriage returns must also be gone, then reads the
// same bytes again through the file reader.
void candidateText(const uint8_t* data, size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    const QStringList entries = ParseCandidateText(bytes);
    checkEntries(entries);
    for (const QString& e : entries)
        check(!e.contains(QLatin1Char('\r')), "a text entry holds a carriage return");
    candidateFile(QStringLiteral("list.txt"), bytes);
}

void candidateCsv(const uint8_t* data, size_t size) {
    candidateFile(QStringLiteral("list.csv"), bytesOf(data, size));
}

void candidateXls(const uint8_t* data, size_t size) {
    candidateFile(QStringLiteral("list.xls"), bytesOf(data, size));
}

// An input either is a zip archive as it stands (the zip layer), or holds the
// parts of a workbook, separated by byte 0x01, each its name, a line feed and
// its content; they are packed here so that mutations reach the XML readers
// instead of failing the zip checksums.
void candidateXlsx(const uint8_t* data, size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    // The header comment's "PK" check: such an input goes to the reader unchanged.
    if (bytes.startsWith("PK")) {
        candidateFile(QStringLiteral("list.xlsx"), bytes);
        return;
    }
    QList<QPair<QByteArray, QByteArray>> parts;
    for (const QByteArray& chunk : bytes.split('\x01')) {
        const qsizetype nl = chunk.indexOf('\n');
        // Skips a chunk with no line feed (-1) or with an empty name (0).
        if (nl <= 0)
            continue;
        parts.append({chunk.left(nl), chunk.mid(nl + 1)});
    }
    // Creates the path in the shared folder, then removes it so that zip_open builds a fresh
    // archive.
    const QString path = fileWith(QStringLiteral("parts.xlsx"), {});
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return;
    for (const auto& [name, content] : parts) {
        // With freep 0 libzip does not own the buffer, so every content must stay alive until
        // zip_close; the parts list ensures that.
        zip_source_t* src =
            zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        // ZIP_FL_OVERWRITE lets a later part of the same name replace an earlier one instead of
        // failing.
        if (!src || zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE) < 0)
            zip_source_free(src);
    }
    // If the archive cannot be written, zip_discard releases the handle and the input is dropped.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return;
    }
    try {
        checkEntries(ReadCandidateFile(path));
    } catch (const KalvoroError& e) {
        check(!e.message().isEmpty(), "a failure without a reason");
    }
}

// ---- SYLK: what is written reads back the same ------------------------------
// The text a cell can carry through SYLK: what EscapeText keeps.
QString writable(const QString& text) {
    // A text put through an escape and an unescape, as a cell's text comes back after a round
    // trip.
    return Sylk::UnescapeText(Sylk::EscapeText(text));
}

// Writes the sheet, reads the bytes into a fresh sheet and compares the two. It also checks that a
// second write of the result gives the same bytes as the first.
void checkReadBack(const Sylk::Sheet& sheet) {
    const QByteArray written = Sylk::Write(sheet);
    Sylk::Sheet back;
    QString error;
    check(Sylk::Read(written, back, &error), "written SYLK does not read back");
    check(back.formats() == sheet.formats(), "number formats differ after a read-back");
    check(back.columnWidths() == sheet.columnWidths(), "column widths differ after a read-back");
    for (auto it = sheet.cells().cbegin(); it != sheet.cells().cend(); ++it) {
        const Sylk::Cell& c = it.value();
        // A cell is written only when it has a value or a format index inside the list; any other
        // cell must not come back.
        const bool written_ =
            c.value.isValid() || (c.format >= 0 && c.format < sheet.formats().size());
        if (!written_) {
            check(!back.hasCell(it.key().first, it.key().second), "an empty cell came back");
            continue;
        }
        check(back.hasCell(it.key().first, it.key().second), "a cell was lost");
        const Sylk::Cell b = back.cell(it.key().first, it.key().second);
        // A format index past the list reads back as -1, and std::max folds any index below -1 to
        // -1, so -5 is expected back as -1.
        const int format = c.format < sheet.formats().size() ? c.format : -1;
        check(b.format == std::max(format, -1), "a cell's format differs");
        if (!c.value.isValid()) {
            check(!b.value.isValid(), "a format-only cell got a value");
        } else if (c.isText() || !std::isfinite(c.number())) {
            check(b.isText() && b.text() == writable(c.text()), "a text differs after a read-back");
        } else {
            check(!b.isText() && b.number() == c.number(), "a number differs after a read-back");
        }
    }
    // A read-back may drop cells but never add any.
    check(back.cells().size() <= sheet.cells().size(), "cells appeared in a read-back");
    const QByteArray again = Sylk::Write(back);
    if (again != written)
        qWarning("first write:\n%s\nsecond write:\n%s",
                 written.toPercentEncoding(" ;\"").constData(),
                 again.toPercentEncoding(" ;\"").constData());
    check(again == written, "a second write differs from the first");
}

// Uses the same bytes two ways: as a SYLK file for the reader, and as records that build a sheet
// directly for the writer.
void sylk(const uint8_t* data, size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    // As a file: whatever reads must write and read back the same.
    Sylk::Sheet read;
    if (Sylk::Read(bytes, read))
        checkReadBack(read);
    // As cells: records of row, column and text or number, to test the writer
    // with texts no reader would give it.
    Sylk::Sheet made;
    for (const QByteArray& rec : bytes.split('\x01')) {
        // A record needs its three header bytes; the rest of it is the payload.
        if (rec.size() < 3)
            continue;
        // For example, header bytes 65, 5 and 2 give row 1 + 65 % 64 = 2, column 1 + 5 % 16 = 6,
        // and kind 2: a text cell whose payload is also used as its format.
        const int row = 1 + (uchar(rec[0]) % 64);
        const int col = 1 + (uchar(rec[1]) % 16);
        const QByteArray rest = rec.mid(3);
        switch (uchar(rec[2]) % 4) {
        case 0:
            made.setText(row, col, QString::fromUtf8(rest));
            break;
        case 1:
            made.setNumber(row, col, rest.toDouble());
            break;
        case 2:
            made.setText(row, col, QString::fromUtf8(rest),
                         made.addFormat(QString::fromUtf8(rest)));
            break;
        default:
            // The width is the payload's length, so any width from 0 up can be tried.
            made.setColumnWidth(col, rest.size());
            break;
        }
    }
    checkReadBack(made);
}

// ---- the template filler: any template gives a workbook or a reason ---------
void templateFiller(const uint8_t* data, size_t size) {
    // Only input that reads as SYLK is used as a template.
    Sylk::Sheet tmpl;
    if (!Sylk::Read(bytesOf(data, size), tmpl))
        return;
    KalvoroReportImpl::Table table;
    // A fixed table and a fixed time keep each run repeatable, so any failure depends on the
    // template bytes alone.
    table.columns = {QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("filename"),
                     QStringLiteral("rq")};
    for (int i = 0; i < 3; ++i)
        table.rows.append({QStringLiteral("First Prize"), QStringLiteral("Ann %1").arg(i),
                           QString(), QStringLiteral("2026-12-13 19:30:00")});
    KalvoroReportImpl::FilledSheet filled;
    QString error;
    const QDateTime now(QDate(2026, 12, 13), QTime(20, 0));
    // FillTemplate must either fill the sheet or give a reason for refusing.
    if (!KalvoroReportImpl::FillTemplate(tmpl, table, now, filled, error)) {
        check(!error.isEmpty(), "a template refused without a reason");
        return;
    }
    Sylk::Sheet back;
    // The SYLK output of any filled sheet must read back.
    check(Sylk::Read(KalvoroReportImpl::SylkWorkbook(filled), back),
          "a filled workbook does not read as SYLK");
    QByteArray xlsx;
    // The .xlsx output must start as a zip archive, or be refused with a reason.
    if (KalvoroReportImpl::XlsxWorkbook(filled, QStringLiteral("Winners"), false, xlsx, error))
        check(xlsx.startsWith("PK"), "an .xlsx workbook that is not a zip");
    else
        check(!error.isEmpty(), "an .xlsx refused without a reason");
}

// ---- EXIF: never outside the input, only what EXIF allows -------------------
void exifReader(const uint8_t* data, size_t size) {
    const QByteArray head = bytesOf(data, size);
    const JpegExif exif = ReadJpegExif(head);
    // The orientation must stay within 1 to 8 even when the input has no EXIF at all.
    check(exif.orientation >= 1 && exif.orientation <= 8, "an orientation outside 1 to 8");
    const QSize frame = JpegFrameSize(head);
    // A frame size, when found, must fit the 16-bit sides a JPEG header can state.
    check(!frame.isValid() || (frame.width() > 0 && frame.height() > 0 && frame.width() <= 65535 &&
                               frame.height() <= 65535),
          "a frame size no header can state");
    if (exif.thumbnail.isEmpty()) {
        check(!exif.thumbnailSize.isValid(), "a thumbnail size without a thumbnail");
        return;
    }
    // The thumbnail must start with the JPEG start-of-image marker and be a slice of the input
    // bytes.
    check(exif.thumbnail.startsWith("\xFF\xD8") && head.contains(exif.thumbnail),
          "a thumbnail that is not a JPEG from the input");
    check(exif.thumbnailSize.isValid() && exif.thumbnailSize.width() <= MaxExifThumbnailSide &&
              exif.thumbnailSize.height() <= MaxExifThumbnailSide,
          "a thumbnail beyond the size allowed");
    check(JpegFrameSize(exif.thumbnail) == exif.thumbnailSize,
          "a thumbnail size other than its header's");
    // Decoded as the roll decodes it, for a photo of the thumbnail's proportions.
    const QImage shown = CameraThumbnailFromHead(head, exif.thumbnailSize * 10, 1);
    check(shown.isNull() || shown.size() == exif.thumbnailSize ||
              shown.size() == exif.thumbnailSize.transposed(),
          "a decoded thumbnail of another size than its header's");
}

} // namespace

const std::vector<Target>& Targets() {
    // Built once, on the first call; each name is what Find matches against.
    static const std::vector<Target> targets{
        {"ini", iniReader},
        {"candidate_txt", candidateText},
        {"candidate_csv", candidateCsv},
        {"candidate_xlsx", candidateXlsx},
        {"candidate_xls", candidateXls},
        {"sylk", sylk},
        {"template", templateFiller},
        {"exif", exifReader},
    };
    return targets;
}

// Compares names one by one and returns nullptr for an unknown name, so the caller must check for
// it.
Entry Find(const char* name) {
    for (const Target& t : Targets())
        if (std::strcmp(t.name, name) == 0)
            return t.run;
    return nullptr;
}

} // namespace Fuzz
