/*
 * Writes a Sheet as SYLK text and reads SYLK text back into a Sheet. A Sheet keeps its cells in a
 * map keyed by (row, column), plus a list of number-format codes and a map of column widths. Write
 * emits the formats as P records with General first, then the widths, the bounds, and one F and/or
 * C record per cell in key order. Read walks the records line by line, keeping a current row and
 * column that X and Y fields set and later records inherit. It maps each P;P index to a sheet
 * format through addFormat. EscapeText and UnescapeText convert text between its in-record form
 * and plain text.
 */
#include "formats/Sylk.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Sylk {

namespace {
// Calc and Excel both read ESC " :" inside a string as a line break.
const QByteArray kLineBreak = QByteArrayLiteral("\x1b :");
const QByteArray kEol = QByteArrayLiteral("\r\n");

// Whole values below 1e15 in size print without a point or exponent, e.g. 42.0 gives "42". Any
// other value takes the shortest 'g' form that reads back as the same double, e.g. 0.1 gives
// "0.1".
QByteArray numberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QByteArray::number(static_cast<qlonglong>(v));
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

// Splits a record at single semicolons; a doubled one stays in its field
// (still doubled) as a literal ";".
QList<QByteArray> splitFields(const QByteArray& line) {
    QList<QByteArray> fields;
    QByteArray current;
    // Example: C;Y1;X2;K"a;;b" gives the fields C, Y1, X2 and K"a;;b". A trailing single semicolon
    // yields a final empty field.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == ';') {
            if (i + 1 < line.size() && line.at(i + 1) == ';') {
                current += ";;";
                ++i;
                continue;
            }
            fields << current;
            current.clear();
            continue;
        }
        current += c;
    }
    fields << current;
    return fields;
}

// Blanks around the number are ignored. Any other non-integer text gives false, with value left at
// 0.
bool toInt(const QByteArray& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}
} // namespace

void Sheet::setText(int row, int col, const QString& text, int format) {
    m_cells.insert({row, col}, Cell{QVariant(text), format});
}

void Sheet::setNumber(int row, int col, double value, int format) {
    m_cells.insert({row, col}, Cell{QVariant(value), format});
}

void Sheet::setCell(int row, int col, const Cell& cell) {
    // A cell with neither value nor format is no cell: it must not count as a row.
    if (!cell.value.isValid() && cell.format < 0)
        m_cells.remove({row, col});
    else
        m_cells.insert({row, col}, cell);
}

void Sheet::clearCell(int row, int col) {
    m_cells.remove({row, col});
}

void Sheet::setColumnWidth(int col, int chars) {
    if (chars > 0)
        m_widths.insert(col, chars);
    else
        m_widths.remove(col);
}

int Sheet::addFormat(const QString& given) {
    // Kept as the file can carry it: a line break would end the record, and
    // control characters mean nothing in a number format.
    QString code;
    for (const QChar c : given)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            code += c;
    // General and an empty code both mean no format: -1, the same value a cell without a format
    // carries.
    if (code.isEmpty() || code.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        return -1;
    // A code already present returns its index, so each code is stored once and indices stay
    // stable.
    const qsizetype found = m_formats.indexOf(code);
    if (found >= 0)
        return static_cast<int>(found);
    m_formats << code;
    return static_cast<int>(m_formats.size() - 1);
}

// Rows count from 1, so the largest row number is the count. The map orders keys by row first, so
// its last key holds that number.
int Sheet::rowCount() const {
    return m_cells.isEmpty() ? 0 : m_cells.lastKey().first;
}

// The map is not ordered by column, so finding the largest column needs a full scan.
int Sheet::columnCount() const {
    int n = 0;
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it)
        n = std::max(n, it->second);
    return n;
}

QByteArray EscapeText(const QString& text) {
    QString t = text;
    // "\r\n" is folded before lone "\r", so a CRLF pair becomes one line break rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString clean;
    clean.reserve(t.size());
    for (const QChar c : t) {
        // A raw line break would end the record, and ESC starts Excel's escapes.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
            (c.unicode() >= 0x20 && c.unicode() != 0x7f))
            clean += c;
    }
    // Example: "a;b" then CRLF then "c" gives the bytes a;;b ESC " :" c.
    QByteArray out = clean.toUtf8();
    out.replace(";", ";;");
    out.replace("\n", kLineBreak);
    return out;
}

QString UnescapeText(const QByteArray& field) {
    QByteArray b = field;
    // Doubled semicolons are undone first. Then the line-break escape is turned back, and any ESC
    // left over is dropped.
    b.replace(";;", ";");
    b.replace(kLineBreak, "\n");
    b.replace("\x1b", "");
    return QString::fromUtf8(b);
}

QByteArray Write(const Sheet& sheet) {
    QByteArray out;
    out += "ID;PKalvoro" + kEol;
    // Format 0 is General, so the sheet's format i is P index i + 1.
    out += "P;PGeneral" + kEol;
    for (const QString& code : sheet.formats()) {
        QByteArray c = code.toUtf8();
        c.replace(";", ";;");
        out += "P;P" + c + kEol;
    }
    for (auto it = sheet.columnWidths().cbegin(); it != sheet.columnWidths().cend(); ++it)
        out += "F;W" + QByteArray::number(it.key()) + ' ' + QByteArray::number(it.key()) + ' ' +
               QByteArray::number(it.value()) + kEol;
    // The bounds record claims at least one row and one column, even for an empty sheet.
    const int rows = std::max(sheet.rowCount(), 1);
    const int cols = std::max(sheet.columnCount(), 1);
    out += "B;Y" + QByteArray::number(rows) + ";X" + QByteArray::number(cols) + kEol;
    for (auto it = sheet.cells().cbegin(); it != sheet.cells().cend(); ++it) {
        const QByteArray pos =
            ";Y" + QByteArray::number(it.key().first) + ";X" + QByteArray::number(it.key().second);
        const Cell& cell = it.value();
        // A format index outside the list is left out, but the cell's value is still written.
        if (cell.format >= 0 && cell.format < sheet.formats().size())
            out += "F;P" + QByteArray::number(cell.format + 1) + pos + kEol;
        if (!cell.value.isValid())
            continue;
        QByteArray value;
        // Text, and numbers that are infinite or NaN, are written as quoted strings; other numbers
        // are written unquoted.
        if (cell.isText() || !std::isfinite(cell.number()))
            value = '"' + EscapeText(cell.text()) + '"';
        else
            value = numberText(cell.number());
        out += "C" + pos + ";K" + value + kEol;
    }
    out += "E" + kEol;
    return out;
}

bool Read(const QByteArray& data, Sheet& sheet, QString* error) {
    // The sheet is reset first, so a failed read leaves it empty.
    sheet = Sheet();
    if (!data.startsWith("ID;")) {
        if (error)
            *error =
                QCoreApplication::translate("Sylk", "not a SYLK file (it does not begin with ID;)");
        return false;
    }
    QMap<int, int> formatOfP; // P index -> sheet format, General and fonts left out
    int pIndex = 0;
    int row = 1, col = 1;
    // A trailing "\r" is chopped, so CRLF and LF files read alike.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = splitFields(line);
        const QByteArray& tag = fields.first();
        // Records after E are ignored.
        if (tag == "E")
            break;
        if (tag == "P") {
            // Only P;P records count as formats; P;F and P;E are fonts.
            if (fields.size() > 1 && fields.at(1).startsWith('P')) {
                QByteArray raw = fields.at(1).mid(1);
                raw.replace(";;", ";");
                const QString code = QString::fromUtf8(raw).remove(QChar(27));
                if (code.compare(QStringLiteral("General"), Qt::CaseInsensitive) != 0)
                    formatOfP.insert(pIndex, sheet.addFormat(code));
                // Every P;P counts toward pIndex, General included, which matches Write's
                // numbering. A P index that maps to General is therefore missing from formatOfP
                // and reads as -1.
                ++pIndex;
            }
            continue;
        }
        // Records other than C, F and P are skipped without error.
        if (tag != "C" && tag != "F")
            continue;
        std::optional<QByteArray> value;
        int format = -1;
        bool hasFormat = false;
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const QByteArray& f = fields.at(i);
            if (f.isEmpty())
                continue;
            const QByteArray rest = f.mid(1);
            int n = 0;
            switch (f.at(0)) {
            // X and Y values that are not positive integers are ignored. Coordinates persist
            // across records, so an F and then a C without coordinates address the same cell.
            case 'X':
                if (toInt(rest, n) && n > 0)
                    col = n;
                break;
            case 'Y':
                if (toInt(rest, n) && n > 0)
                    row = n;
                break;
            case 'K':
                if (tag == "C")
                    value = rest;
                break;
            case 'P':
                // An F;P index absent from the map gives -1, which clears the cell's format.
                if (tag == "F" && toInt(rest, n)) {
                    hasFormat = true;
                    format = formatOfP.value(n, -1);
                }
                break;
            case 'W':
                if (tag == "F") {
                    const QList<QByteArray> w = rest.simplified().split(' ');
                    int first = 0, last = 0, width = 0;
                    // Columns count from 1; a range is cut at 1024 columns, and
                    // one ending at the largest number must not step past it.
                    if (w.size() == 3 && toInt(w[0], first) && toInt(w[1], last) &&
                        toInt(w[2], width) && first > 0 && last >= first)
                        for (qint64 c = first; c <= std::min<qint64>(last, first + 1023LL); ++c)
                            sheet.setColumnWidth(static_cast<int>(c), width);
                }
                break;
            default:
                break;
            }
        }
        // setCell removes the cell when it ends up with neither value nor format.
        if (tag == "F" && hasFormat) {
            Cell c = sheet.cell(row, col);
            c.format = format;
            sheet.setCell(row, col, c);
        }
        if (value) {
            Cell c = sheet.cell(row, col);
            const QByteArray& v = *value;
            // A value with a missing closing quote is still taken as text.
            if (v.startsWith('"')) {
                QByteArray inner = v.mid(1);
                if (inner.endsWith('"'))
                    inner.chop(1);
                c.value = UnescapeText(inner);
            } else {
                // An unquoted value that does not parse as a number is kept as its raw text, e.g.
                // K TRUE gives "TRUE".
                bool ok = false;
                const double d = v.trimmed().toDouble(&ok);
                c.value = ok ? QVariant(d) : QVariant(QString::fromUtf8(v));
            }
            sheet.setCell(row, col, c);
        }
    }
    return true;
}

} // namespace Sylk
