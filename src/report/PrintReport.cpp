/*
 * Draws the printed winners list. PrintRowsOf picks the class and name columns out of a query
 * result, SetUpPage sets the paper and margins, and PaintReport paints a numbered two-column table
 * over as many pages as it needs. PaintReport first wraps every row's text with LayOut to learn
 * each row's height, then splits the rows into pages. Only after that does it paint each page:
 * title and date, column headings, rows with alternate shading, and a footer carrying "Page n of
 * m". The preview dialog and the PDF writer are both QPagedPaintDevices, so they share the same
 * painting code.
 */
#include "PrintReport.h"

#include "ReportData.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace KalvoroReportImpl {

namespace {

struct Fonts {
    QFont title, header, body, footer;
};

Fonts MakeFonts() {
    Fonts f;
    // Chinese comes from WenQuanYi Micro Hei: it has no Kangxi radicals, so a PDF's
    // text maps each glyph back to the ideograph written ("一", not "⼀"); the
    // Noto CJK fonts share those glyphs with the radicals, and Qt's PDF writer
    // names a shared glyph by its lowest code point, the radical.
    f.body = QFont();
    // Families are tried in this order. DejaVu Sans covers Latin and most other scripts, and
    // glyphs it lacks fall back to the second family.
    f.body.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    f.body.setPointSizeF(10.5);
    f.title = f.body;
    f.title.setPointSizeF(18);
    f.title.setBold(true);
    f.header = f.body;
    f.header.setBold(true);
    f.footer = f.body;
    f.footer.setPointSizeF(8.5);
    return f;
}

// Lays a text out in a column, wrapping at word boundaries and, for a long
// name without spaces, anywhere.
struct Wrapped {
    QTextLayout layout;
    qreal height = 0;
};

// QFont(font, device) and the metrics taken on the device make the wrap follow the device's
// resolution rather than the screen's. The inter-line leading is added after every line, including
// the last.
void LayOut(Wrapped& w, const QString& text, const QFont& font, QPaintDevice* device, qreal width) {
    w.layout.setText(text);
    w.layout.setFont(QFont(font, device));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    w.layout.setTextOption(option);
    w.layout.beginLayout();
    qreal y = 0;
    const qreal leading = QFontMetricsF(font, device).leading();
    for (;;) {
        QTextLine line = w.layout.createLine();
        if (!line.isValid())
            break;
        // The width is at least 1, so a column squeezed to zero or below still places at least one
        // character per line rather than looping without progress.
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    w.layout.endLayout();
    // An empty text creates no lines and leaves y at 0. The font height is the floor, so an empty
    // cell still takes one line's height.
    w.height = std::max(y, QFontMetricsF(font, device).height());
}

struct Geometry {
    qreal width = 0, height = 0; // the printable area
    qreal pad = 0;               // inside a cell
    qreal numberWidth = 0, classWidth = 0, nameWidth = 0;
    qreal headTop = 0, tableTop = 0, bodyTop = 0, bodyBottom = 0, footerTop = 0;
};

} // namespace

// The columns "class" and "name" are found without regard to case. If either is missing, the first
// two columns are used instead. With a single column, only the name is filled; with no columns,
// both fields are empty.
QList<PrintRow> PrintRowsOf(const Table& table) {
    int cls = table.column(QStringLiteral("class"));
    int name = table.column(QStringLiteral("name"));
    if (cls < 0 || name < 0) {
        // For example, columns ("id", "title") give class from column 0 and name from column 1. A
        // lone column ("title") gives an empty class and the name from column 0.
        cls = table.columns.size() > 1 ? 0 : -1;
        name = table.columns.size() > 1 ? 1 : (table.columns.isEmpty() ? -1 : 0);
    }
    QList<PrintRow> rows;
    rows.reserve(table.rows.size());
    for (const QVariantList& r : table.rows)
        rows << PrintRow{cls >= 0 ? r.value(cls).toString() : QString(),
                         name >= 0 ? r.value(name).toString() : QString()};
    return rows;
}

void SetUpPage(QPagedPaintDevice& device) {
    // The paper follows the locale: Letter where the locale uses US imperial measurement, A4
    // everywhere else. All four margins are 15 mm.
    const bool inches = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    device.setPageSize(QPageSize(inches ? QPageSize::Letter : QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int PaintReport(QPagedPaintDevice& device, const QString& title, const QList<PrintRow>& rows,
                const QDateTime& printedAt) {
    QPainter p;
    if (!p.begin(&device))
        return 0;
    const Fonts fonts = MakeFonts();
    // Only the width and height of the printable area are used. All drawing below is placed from
    // 0,0, measured in device pixels.
    const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    Geometry g;
    g.width = area.width();
    g.height = area.height();
    const QFontMetricsF body(fonts.body, &device);
    const QFontMetricsF head(fonts.header, &device);
    const QFontMetricsF titleMetrics(fonts.title, &device);
    const QFontMetricsF foot(fonts.footer, &device);
    g.pad = body.height() * 0.3;
    // The number column fits the widest row number plus one spare digit, and never fewer than
    // three digits. With 5 rows it measures "990"; with 1500 rows it measures "15000".
    g.numberWidth = head.horizontalAdvance(QString::number(std::max<qsizetype>(rows.size(), 99)) +
                                           QLatin1Char('0')) +
                    2 * g.pad;
    // After the number column, 36% of the remaining width goes to the class and the rest to the
    // name.
    g.classWidth = (g.width - g.numberWidth) * 0.36;
    g.nameWidth = g.width - g.numberWidth - g.classWidth;
    g.headTop = 0;
    g.tableTop = titleMetrics.height() + body.height() * 0.8;
    const qreal headerRowHeight = head.height() + 2 * g.pad;
    g.bodyTop = g.tableTop + headerRowHeight;
    g.footerTop = g.height - foot.height();
    // One footer line-height is left empty between the last row and the footer.
    g.bodyBottom = g.footerTop - foot.height();

    // Lay out every row first: the page count goes into every footer.
    struct RowLayout {
        Wrapped cls, name;
        qreal height = 0;
    };
    std::vector<RowLayout> laid(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        RowLayout& r = laid[static_cast<size_t>(i)];
        LayOut(r.cls, rows.at(i).cls, fonts.body, &device, g.classWidth - 2 * g.pad);
        LayOut(r.name, rows.at(i).name, fonts.body, &device, g.nameWidth - 2 * g.pad);
        // A row taller than a page is cut at the page's foot rather than lost.
        r.height =
            std::min(std::max(r.cls.height, r.name.height) + 2 * g.pad, g.bodyBottom - g.bodyTop);
    }
    QList<qsizetype> pageStarts{0};
    {
        qreal y = g.bodyTop;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const qreal h = laid[static_cast<size_t>(i)].height;
            // A new page starts only when the row overflows and is not already the first row on
            // its page. So every page holds at least one row, and a row capped to full height sits
            // alone on its page.
            if (y + h > g.bodyBottom && i > pageStarts.last()) {
                pageStarts << i;
                y = g.bodyTop;
            }
            y += h;
        }
    }
    // An empty list leaves pageStarts at {0}, so one page is still painted, carrying the "No
    // winners" line.
    const int pages = static_cast<int>(pageStarts.size());
    // A fixed pattern gives the same date layout in every language. QLocale is used only for the
    // names the pattern might contain.
    const QString dateText = QLocale().toString(printedAt, QStringLiteral("yyyy-MM-dd HH:mm"));
    const QColor ink(0x20, 0x20, 0x20), rule(0x70, 0x70, 0x70), shade(0xf0, 0xf0, 0xf0);

    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        p.setPen(ink);
        p.setFont(fonts.title);
        const QRectF titleRect(0, g.headTop, g.width * 0.7, titleMetrics.height());
        // The title takes the left 70% of the width and is cut with an ellipsis if too long; the
        // date is right-aligned in the remaining 30%.
        p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(title, Qt::ElideRight, titleRect.width()));
        p.setFont(fonts.body);
        p.drawText(QRectF(g.width * 0.7, g.headTop, g.width * 0.3, titleMetrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, dateText);

        // Column titles with a rule under them.
        p.setFont(fonts.header);
        const qreal hy = g.tableTop;
        p.drawText(QRectF(0, hy, g.numberWidth - g.pad, headerRowHeight),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#"));
        p.drawText(QRectF(g.numberWidth + g.pad, hy, g.classWidth - 2 * g.pad, headerRowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QCoreApplication::translate("KalvoroReport", "Class"));
        p.drawText(QRectF(g.numberWidth + g.classWidth + g.pad, hy, g.nameWidth - 2 * g.pad,
                          headerRowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QCoreApplication::translate("KalvoroReport", "Name"));
        // The rule's thickness scales with the body font, so it looks the same at screen and at
        // 600 dpi. It is never thinner than 1 pixel.
        p.setPen(QPen(rule, std::max<qreal>(1, body.height() / 14)));
        p.drawLine(QPointF(0, g.bodyTop), QPointF(g.width, g.bodyTop));

        const qsizetype first = pageStarts.at(page);
        // Rows from first up to, but not including, last belong to this page. The last page runs
        // to the end of the list.
        const qsizetype last = page + 1 < pages ? pageStarts.at(page + 1) : rows.size();
        qreal y = g.bodyTop;
        if (rows.isEmpty()) {
            p.setPen(ink);
            p.setFont(fonts.body);
            p.drawText(QRectF(g.pad, y + g.pad, g.width, body.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QCoreApplication::translate("KalvoroReport", "No winners"));
        }
        for (qsizetype i = first; i < last; ++i) {
            RowLayout& r = laid[static_cast<size_t>(i)];
            // Shading depends on the row's index across the whole list, not on its position on the
            // page, so rows numbered 2, 4, 6… are shaded.
            if (i % 2 == 1)
                p.fillRect(QRectF(0, y, g.width, r.height), shade);
            p.save();
            // The clip keeps a row that was capped to page height from painting past its own cell
            // into the footer.
            p.setClipRect(QRectF(0, y, g.width, r.height));
            p.setPen(ink);
            p.setFont(fonts.body);
            p.drawText(QRectF(0, y + g.pad, g.numberWidth - g.pad, body.height()),
                       Qt::AlignRight | Qt::AlignTop, QString::number(i + 1));
            r.cls.layout.draw(&p, QPointF(g.numberWidth + g.pad, y + g.pad));
            r.name.layout.draw(&p, QPointF(g.numberWidth + g.classWidth + g.pad, y + g.pad));
            p.restore();
            y += r.height;
        }
        p.setPen(QPen(rule, std::max<qreal>(1, body.height() / 20)));
        // Closes the table under the last row drawn on this page.
        p.drawLine(QPointF(0, y), QPointF(g.width, y));

        p.setPen(ink);
        p.setFont(fonts.footer);
        const QRectF footer(0, g.footerTop, g.width, foot.height());
        p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
                   foot.elidedText(title, Qt::ElideRight, g.width * 0.6));
        p.drawText(
            footer, Qt::AlignRight | Qt::AlignVCenter,
            QCoreApplication::translate("KalvoroReport", "Page %1 of %2").arg(page + 1).arg(pages));
    }
    p.end();
    // The page count is at least 1 once the painter has begun. The 0 returned earlier means the
    // painter never started.
    return pages;
}

} // namespace KalvoroReportImpl
