/*
 * Turns a template sheet and a table of rows into a filled sheet, then writes that sheet as SYLK
 * or as an .xlsx workbook through libxlsxwriter. FillTemplate comes first: it finds the data row,
 * checks every cell against the worksheet bounds, copies heading and footing cells (moving
 * footings down) and repeats the data row once per table row, recording which cells and rows take
 * photos. SylkWorkbook and XlsxWorkbook only read the FilledSheet it produces. XlsxWorkbook
 * decodes each distinct photo into a PNG thumbnail on a thread pool before opening the workbook,
 * then writes widths, cells and thumbnails and reads the finished file back from a temporary
 * folder.
 */
#include "Workbook.h"

#include "ReportData.h"
#include "core/media/PhotoLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace KalvoroReportImpl {

namespace {

// The last row and column a worksheet has, in .xlsx as in Calc.
constexpr qint64 MaxSheetRows = 1'048'576;
constexpr int MaxSheetColumns = 16'384;

// Matches one {name} field; braces cannot nest, so in "{a{b}}" only "{b}" matches. Kept static so
// the pattern is compiled once.
const QRegularExpression& FieldPattern() {
    static const QRegularExpression re(QStringLiteral("\\{([^{}]+)\\}"));
    return re;
}

// A field filled from a table row: the row number "#", photo in any case, or a name the table
// knows as a column. {count} and {date} are not, unless the table has a column of that name.
bool IsRowField(const QString& name, const Table& table) {
    return name == QLatin1String("#") ||
           name.compare(QLatin1String("photo"), Qt::CaseInsensitive) == 0 ||
           table.column(name) >= 0;
}

// Only numeric variant types count; a number held as text such as "12" is not one here, so
// TypedCell keeps it as text unless it reads as a date-time.
bool IsNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Null gives an empty text; date-times get a fixed year-first form with seconds, whatever the
// locale; everything else uses QVariant's own conversion.
QString DisplayText(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

// A value put into a cell whose template cell has `format`: numbers and, under
// a number format, date-time texts become numbers; everything else is text, so
// that a ticket number such as 007 keeps its zeros.
Sylk::Cell TypedCell(const QVariant& v, int format) {
    // The template's format goes with the value even when the value is null, so an empty cell
    // keeps its number format.
    Sylk::Cell c;
    c.format = format;
    if (v.isNull())
        return c;
    if (IsNumber(v)) {
        c.value = v.toDouble();
        return c;
    }
    // Only a cell with a number format tries the date reading; a text ParseStoredDateTime rejects
    // falls through to plain text.
    if (format >= 0) {
        const QDateTime when =
            v.typeId() == QMetaType::QDateTime ? v.toDateTime() : ParseStoredDateTime(v.toString());
        if (when.isValid()) {
            c.value = SpreadsheetDate(when);
            return c;
        }
    }
    c.value = DisplayText(v);
    return c;
}

// Fills the {count} and {date} fields of a heading or footing cell.
Sylk::Cell FixedCell(const Sylk::Cell& t, qsizetype count, const QDateTime& now) {
    // Non-text cells, numbers or blanks, pass through unchanged.
    if (!t.isText())
        return t;
    const QString text = t.text().trimmed();
    // A cell holding nothing but {count} becomes a number, e.g. 250 rows give the number 250
    // rather than the text "250"; a lone {date} goes through TypedCell, so a number format turns
    // it into a serial date.
    if (text.compare(QLatin1String("{count}"), Qt::CaseInsensitive) == 0)
        return Sylk::Cell{QVariant(double(count)), t.format};
    if (text.compare(QLatin1String("{date}"), Qt::CaseInsensitive) == 0)
        return TypedCell(now, t.format);
    // Fields inside other text are replaced in the untrimmed text, case-insensitively, with the
    // date to the minute; any other field stays as written.
    QString out = t.text();
    out.replace(QStringLiteral("{count}"), QString::number(count), Qt::CaseInsensitive);
    out.replace(QStringLiteral("{date}"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                Qt::CaseInsensitive);
    return Sylk::Cell{QVariant(out), t.format};
}

} // namespace

// Whole days from the epoch plus the clock time as a fraction of a day: 18:00 on the epoch day
// gives 0 + 64,800,000 / 86,400,000 = 0.75.
double SpreadsheetDate(const QDateTime& when) {
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

// The shape test rejects anything not starting year-month-day before any parsing, so texts such as
// ticket numbers never become dates. The formats go from most to least precise and each must match
// the whole text, so a text with seconds but no fraction fails the first and is read by the
// second. A shape the list has no format for, such as a "T" form with a fraction, gives an invalid
// date-time.
QDateTime ParseStoredDateTime(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch())
        return {};
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

bool FillTemplate(const Sylk::Sheet& tmpl, const Table& table, const QDateTime& now,
                  FilledSheet& out, QString& error) {
    // Starts from an empty result so a reused FilledSheet carries nothing over; formats are copied
    // in order so the template's format indices stay valid in the result.
    out = FilledSheet();
    for (const QString& f : tmpl.formats())
        out.sheet.addFormat(f);
    for (auto it = tmpl.columnWidths().cbegin(); it != tmpl.columnWidths().cend(); ++it)
        out.sheet.setColumnWidth(it.key(), it.value());

    // Row 0 stands for "not found", so template rows are numbered from 1. Cells come in
    // row-then-column order, so the first text cell with a row field fixes the lowest such row;
    // the break leaves only the inner loop and the loop condition stops the outer one.
    int dataRow = 0;
    for (auto it = tmpl.cells().cbegin(); it != tmpl.cells().cend() && !dataRow; ++it) {
        if (!it->isText())
            continue;
        auto m = FieldPattern().globalMatch(it->text());
        while (m.hasNext())
            if (IsRowField(m.next().captured(1).trimmed(), table)) {
                dataRow = it.key().first;
                break;
            }
    }
    // A template with only {count}, {date}, unknown fields or no fields at all is refused, naming
    // the columns the table has.
    if (!dataRow) {
        error = QCoreApplication::translate(
                    "KalvoroReport",
                    "The template has no row with a field of the statement's columns (%1).")
                    .arg(table.columns.join(QStringLiteral(", ")));
        return false;
    }
    // Every cell of the workbook within a worksheet's bounds, checked before
    // anything is filled: a cell beyond them would be lost in the .xlsx, and a
    // far-away row would make the export run through millions of empty rows.
    const qint64 grownBy = std::max<qint64>(table.rows.size() - 1, 0);
    // The data row becomes rows.size() rows, so cells below it move down by one less than that;
    // e.g. a cell at row 8 under data row 5 with 1,000 rows lands on row 1,007. An empty table
    // moves nothing in this check.
    for (auto it = tmpl.cells().cbegin(); it != tmpl.cells().cend(); ++it) {
        const qint64 row = it.key().first + (it.key().first >= dataRow ? grownBy : 0);
        if (row > MaxSheetRows || it.key().second > MaxSheetColumns) {
            error = QCoreApplication::translate(
                        "KalvoroReport",
                        "The template's cell at row %1, column %2 would lie beyond the last row "
                        "(%L3) or column (%L4) of a worksheet.")
                        .arg(it.key().first)
                        .arg(it.key().second)
                        .arg(MaxSheetRows)
                        .arg(MaxSheetColumns);
            return false;
        }
    }
    out.firstDataRow = dataRow;
    out.dataRows = static_cast<int>(table.rows.size());
    const qsizetype count = table.rows.size();
    // -1 when the table has no "filename" column, in which case {photo} cells record no file.
    const int filenameColumn = table.column(QStringLiteral("filename"));

    // Heading cells keep their row; footing cells shift by dataRows - 1, so with no table rows
    // they move up by one and the data row disappears. Data-row cells are skipped here and filled
    // below.
    for (auto it = tmpl.cells().cbegin(); it != tmpl.cells().cend(); ++it) {
        const int row = it.key().first;
        const int col = it.key().second;
        if (row < dataRow) {
            out.sheet.setCell(row, col, FixedCell(*it, count, now));
        } else if (row > dataRow) {
            out.sheet.setCell(row + out.dataRows - 1, col, FixedCell(*it, count, now));
        }
    }

    // Table row i becomes sheet row dataRow + i, built from the template cells of the data row
    // only.
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const QVariantList& values = table.rows.at(i);
        const int row = dataRow + static_cast<int>(i);
        // Fills a field for this row: "#" gives 1, 2, 3 and so on; a name the table lacks, or a
        // row with fewer values than columns, gives a null QVariant.
        auto valueOf = [&](const QString& name) -> QVariant {
            if (name == QLatin1String("#"))
                return qlonglong(i + 1);
            const int c = table.column(name);
            return c >= 0 ? values.value(c) : QVariant();
        };
        for (auto it = tmpl.cells().lowerBound({dataRow, 0});
             it != tmpl.cells().cend() && it.key().first == dataRow; ++it) {
            const int col = it.key().second;
            const Sylk::Cell& t = *it;
            // Non-text template cells are repeated unchanged on every row.
            if (!t.isText()) {
                out.sheet.setCell(row, col, t);
                continue;
            }
            const QString text = t.text().trimmed();
            // A field is the whole cell only when the first match spans the trimmed text: "{Name}"
            // does, "Mr {Name}" does not and takes the mixed-text way below.
            const auto whole = FieldPattern().match(text);
            if (whole.hasMatch() && whole.capturedLength(0) == text.size()) {
                const QString name = whole.captured(1).trimmed();
                // A photo cell is left empty: its column, and this row's file name when there is a
                // filename column, are recorded for XlsxWorkbook to place the thumbnail and for
                // SylkWorkbook to drop the column.
                if (name.compare(QLatin1String("photo"), Qt::CaseInsensitive) == 0) {
                    out.photoColumns.insert(col);
                    if (filenameColumn >= 0)
                        out.photoOfRow.insert(row, values.value(filenameColumn).toString());
                    continue;
                }
                // Checked before row fields, so even a table column named count or date never
                // fills a lone {count} or {date} cell.
                if (name.compare(QLatin1String("count"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) {
                    out.sheet.setCell(row, col, FixedCell(t, count, now));
                    continue;
                }
                if (IsRowField(name, table)) {
                    const Sylk::Cell c = TypedCell(valueOf(name), t.format);
                    // A null value with no format leaves no cell at all; with a format the empty
                    // cell is kept so its formatting survives.
                    if (c.value.isValid() || c.format >= 0)
                        out.sheet.setCell(row, col, c);
                    continue;
                }
            }
            // Fields inside other text are filled as text.
            QString filled;
            // last marks the end of the previous field, so the text between fields is copied as it
            // stands.
            qsizetype last = 0;
            auto m = FieldPattern().globalMatch(t.text());
            while (m.hasNext()) {
                const auto f = m.next();
                filled += t.text().mid(last, f.capturedStart(0) - last);
                const QString name = f.captured(1).trimmed();
                // A photo field cannot be filled inside text, so it and unknown names go to
                // FixedCell as a one-field text, which replaces {count} and {date} and leaves
                // anything else untouched.
                if (IsRowField(name, table) &&
                    name.compare(QLatin1String("photo"), Qt::CaseInsensitive) != 0)
                    filled += DisplayText(valueOf(name));
                else
                    filled += FixedCell(Sylk::Cell{QVariant(f.captured(0)), -1}, count, now).text();
                last = f.capturedEnd(0);
            }
            // The tail after the last field, or the whole text when no field matched.
            filled += t.text().mid(last);
            out.sheet.setCell(row, col, Sylk::Cell{QVariant(filled), t.format});
        }
    }
    return true;
}

// Without photo columns the filled sheet is written as it is.
QByteArray SylkWorkbook(const FilledSheet& filled) {
    if (filled.photoColumns.isEmpty())
        return Sylk::Write(filled.sheet);
    // Otherwise a copy without the photo columns' widths and cells; the other columns keep their
    // numbers, so a photo column leaves an empty column behind.
    Sylk::Sheet s;
    for (const QString& f : filled.sheet.formats())
        s.addFormat(f);
    for (auto it = filled.sheet.columnWidths().cbegin(); it != filled.sheet.columnWidths().cend();
         ++it)
        if (!filled.photoColumns.contains(it.key()))
            s.setColumnWidth(it.key(), it.value());
    // The cells there are, not every row up to the last one.
    for (auto it = filled.sheet.cells().cbegin(); it != filled.sheet.cells().cend(); ++it)
        if (!filled.photoColumns.contains(it.key().second))
            s.setCell(it.key().first, it.key().second, it.value());
    return Sylk::Write(s);
}

namespace {

// One photo's thumbnail as PNG bytes together with its pixel size.
struct Thumbnail {
    QByteArray png; // empty when the file is missing or not a picture
    QSize size;
};

// A thumbnail of a photo, at most `box` pixels either way: from the preview
// the photo roll made of it, else the camera's own thumbnail when it has one,
// else the photo decoded at a reduced scale.
Thumbnail MakeThumbnail(const QString& path, int box) {
    // An empty path, as for a row with an empty file name, gives an empty thumbnail at once.
    if (path.isEmpty())
        return {};
    QImage img = LoadStoredPreview(path, box);
    if (img.isNull())
        img = LoadPhotoPreview(path, box);
    if (img.isNull())
        return {};
    // Encoded to PNG in memory through a QBuffer over t.png; a failed encode gives an empty
    // thumbnail, as a missing file does.
    Thumbnail t;
    t.size = img.size();
    QBuffer buffer(&t.png);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG"))
        return {};
    return t;
}

// The thumbnails of the photos, each file decoded once, on every core: the
// calling thread decodes too and tells `progress` between photos. False when
// it cancels.
bool MakeThumbnails(const QStringList& paths, int box, std::vector<Thumbnail>& made,
                    const WorkbookProgress& progress, int total) {
    // made is sized before any thread starts and never resized, so each thread writes only the
    // slot of the index it drew and no lock is needed.
    const int n = int(paths.size());
    made.assign(size_t(n), Thumbnail());
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    auto work = [&] {
        // next hands out each index once across all threads, taking and incrementing it in one
        // atomic step; a thread stops at the end of the list or once stop is set.
        for (int i = next++; i < n && !stop; i = next++) {
            made[size_t(i)] = MakeThumbnail(paths.at(i), box);
            ++done;
        }
    };
    // Only the calling thread calls progress, with the number of finished photos so far; a false
    // answer sets stop, which helpers see before their next photo.
    auto goOn = [&] {
        if (progress && !progress(done, total))
            stop = true;
        return !stop;
    };
    QThreadPool helpers;
    // One helper fewer than the cores, since the calling thread works too, and at least one. With
    // one photo or none no helper starts and the caller does all the work.
    helpers.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    for (int t = 0; t < helpers.maxThreadCount() && n > 1; ++t)
        helpers.start(work);
    // goOn is asked before each photo the caller takes, so a cancel is noticed between photos.
    for (int i = next++; i < n && goOn(); i = next++) {
        made[size_t(i)] = MakeThumbnail(paths.at(i), box);
        ++done;
    }
    // The helpers refer to this function's locals, so all must finish before it returns; meanwhile
    // progress is polled every 50 ms.
    while (!helpers.waitForDone(50))
        goOn();
    // A last report, which can still cancel; e.g. with no photos and total 1, this is the one call
    // and progress hears 0 of 1.
    return goOn();
}

// Removes [ ] : * ? / and backslash, trims, drops every quote when one stands at either end, cuts
// to 31 characters and falls back to "Sheet1" when nothing is left; e.g. "Draw: 3/4" becomes "Draw
// 34".
QString SheetName(const QString& wanted) {
    QString name = wanted;
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.remove(bad);
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        name.remove(QLatin1Char('\''));
    name.truncate(31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

} // namespace

bool XlsxWorkbook(const FilledSheet& filled, const QString& sheetName, bool photos,
                  QByteArray& bytes, QString& error, const WorkbookProgress& progress,
                  bool* cancelled) {
    // Cleared first so every return, successful or not, leaves it meaningful.
    if (cancelled)
        *cancelled = false;
    // Every photo once, before the workbook starts, so a cancel costs nothing more.
    constexpr int box = 64;
    // Each distinct file gets one slot in paths and photoIndex maps file to slot, so rows sharing
    // a file share one thumbnail. Without photos or photo columns the list stays empty.
    QStringList paths;
    QHash<QString, int> photoIndex;
    if (photos && !filled.photoColumns.isEmpty())
        for (const QString& path : filled.photoOfRow)
            if (!photoIndex.contains(path)) {
                photoIndex.insert(path, int(paths.size()));
                paths << path;
            }
    // One step per photo plus one for assembling the workbook; e.g. 40 distinct files give 41
    // steps, and the last is reported only once the file has been read back.
    const int steps = int(paths.size()) + 1;
    std::vector<Thumbnail> thumbnails;
    if (!MakeThumbnails(paths, box, thumbnails, progress, steps)) {
        if (cancelled)
            *cancelled = true;
        error = QCoreApplication::translate("KalvoroReport", "The workbook was cancelled.");
        return false;
    }

    // The .xlsx and the library's own temporary files both go into this folder, which
    // QTemporaryDir removes with its contents when work goes out of scope.
    QTemporaryDir work;
    if (!work.isValid()) {
        error =
            QCoreApplication::translate("KalvoroReport", "No temporary folder for the workbook: %1")
                .arg(work.errorString());
        return false;
    }
    const QByteArray path = QFile::encodeName(work.filePath(QStringLiteral("book.xlsx")));
    const QByteArray tmp = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    // Outside constant-memory mode the library keeps the whole sheet, so rows already written can
    // still be given a height and an image later.
    options.constant_memory = LXW_FALSE;
    // tmpdir points into tmp, which lives until the function returns, past workbook_close.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) {
        error = QCoreApplication::translate("KalvoroReport", "The workbook could not be started.");
        return false;
    }
    const QByteArray name = SheetName(sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
    if (!sheet) {
        // The book is closed on this failure too, so the library frees it.
        workbook_close(book);
        error = QCoreApplication::translate("KalvoroReport", "The sheet %1 could not be added.")
                    .arg(QString::fromUtf8(name));
        return false;
    }

    // One format object per (number format, bold) in use.
    QMap<std::pair<int, bool>, lxw_format*> formats;
    // Every cell centred vertically, so texts sit beside the thumbnails.
    auto formatFor = [&](int numberFormat, bool bold) -> lxw_format* {
        // Heading and data cells with the same number format get separate objects; e.g. format 2
        // bold and format 2 plain make two. An index outside the sheet's format list, -1 included,
        // sets only the alignment.
        const auto key = std::make_pair(numberFormat, bold);
        if (lxw_format* f = formats.value(key))
            return f;
        lxw_format* f = workbook_add_format(book);
        if (numberFormat >= 0 && numberFormat < filled.sheet.formats().size()) {
            QString code = filled.sheet.formats().at(numberFormat);
            const QByteArray c = code.toUtf8();
            format_set_num_format(f, c.constData());
        }
        if (bold)
            format_set_bold(f);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        formats.insert(key, f);
        return f;
    };

    // A cell the library refuses would be missing from the workbook without a
    // word: the export fails instead, naming the cell.
    QString refused;
    // Returns whether this write worked; only the first refusal becomes the message, later ones
    // just give false.
    auto written = [&](lxw_error rc, int row, int col) {
        if (rc == LXW_NO_ERROR || !refused.isEmpty())
            return rc == LXW_NO_ERROR;
        refused = QCoreApplication::translate("KalvoroReport",
                                              "The cell at row %1, column %2 cannot be written "
                                              "to the .xlsx workbook: %3")
                      .arg(row)
                      .arg(col)
                      .arg(QString::fromUtf8(lxw_strerror(rc)));
        return false;
    };

    // A width for a column no worksheet has carries nothing: left out.
    for (auto it = filled.sheet.columnWidths().cbegin();
         it != filled.sheet.columnWidths().cend() && it.key() <= MaxSheetColumns; ++it)
        written(worksheet_set_column(sheet, static_cast<lxw_col_t>(it.key() - 1),
                                     static_cast<lxw_col_t>(it.key() - 1), it.value(), nullptr),
                1, it.key());

    // Sheet rows and columns count from 1, the library's from 0, hence the -1; messages name them
    // 1-based. Rows above the data row are written bold.
    for (auto it = filled.sheet.cells().cbegin(); it != filled.sheet.cells().cend(); ++it) {
        const auto row = static_cast<lxw_row_t>(it.key().first - 1);
        const auto col = static_cast<lxw_col_t>(it.key().second - 1);
        const bool heading = it.key().first < filled.firstDataRow;
        lxw_format* f = formatFor(it->format, heading);
        lxw_error rc = LXW_NO_ERROR;
        // An invalid value writes a blank, which still carries the cell's format.
        if (!it->value.isValid()) {
            rc = worksheet_write_blank(sheet, row, col, f);
        } else if (it->isText()) {
            const QByteArray t = it->text().toUtf8();
            rc = worksheet_write_string(sheet, row, col, t.constData(), f);
        } else {
            rc = worksheet_write_number(sheet, row, col, it->number(), f);
        }
        written(rc, it.key().first, it.key().second);
    }

    // Thumbnails: libxlsxwriter reads the buffers when the book is closed.
    if (photos && !filled.photoColumns.isEmpty()) {
        // With several photo columns the thumbnails go only into the leftmost, whose width is
        // raised to at least 10.
        const int col = *std::min_element(filled.photoColumns.cbegin(), filled.photoColumns.cend());
        written(worksheet_set_column(sheet, static_cast<lxw_col_t>(col - 1),
                                     static_cast<lxw_col_t>(col - 1),
                                     std::max(filled.sheet.columnWidth(col), 10), nullptr),
                1, col);
        for (auto it = filled.photoOfRow.cbegin(); it != filled.photoOfRow.cend(); ++it) {
            // photoIndex was filled under the same condition as this block, so each row's file has
            // a slot; a file without a thumbnail leaves its cell empty.
            const Thumbnail& thumb = thumbnails.at(size_t(photoIndex.value(it.value())));
            if (thumb.png.isEmpty())
                continue;
            // A 3-pixel inset from the cell's top-left corner.
            lxw_image_options io{};
            io.x_offset = 3;
            io.y_offset = 3;
            const auto row = static_cast<lxw_row_t>(it.key() - 1);
            // Pixels to points at the 96 dpi the spreadsheets assume.
            written(worksheet_set_row(sheet, row, (box + 6) * 0.75, nullptr), it.key(), col);
            written(worksheet_insert_image_buffer_opt(
                        sheet, row, static_cast<lxw_col_t>(col - 1),
                        reinterpret_cast<const unsigned char*>(thumb.png.constData()),
                        static_cast<size_t>(thumb.png.size()), &io),
                    it.key(), col);
        }
    }

    // Closing writes the file, images included; a refused cell outranks a close error as the
    // reported reason.
    const lxw_error rc = workbook_close(book);
    if (!refused.isEmpty()) {
        error = refused;
        return false;
    }
    if (rc != LXW_NO_ERROR) {
        error =
            QCoreApplication::translate("KalvoroReport", "The workbook could not be written: %1")
                .arg(QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    // Read into memory before the temporary folder and its file are removed.
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            QCoreApplication::translate("KalvoroReport", "The workbook could not be read back: %1")
                .arg(file.errorString());
        return false;
    }
    bytes = file.readAll();
    // The last word before the file is written.
    if (progress && !progress(steps, steps)) {
        if (cancelled)
            *cancelled = true;
        error = QCoreApplication::translate("KalvoroReport", "The workbook was cancelled.");
        // A cancel at this last step discards the finished bytes, so a cancelled call hands back
        // no workbook.
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace KalvoroReportImpl
