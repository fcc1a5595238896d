/*
 * Turns a table view's visible contents into a SYLK sheet and writes it either directly or, for an
 * .xlsx name, through ReportLibrary's conversion to a workbook. The name helpers decide which file
 * is written, and GridSheet builds the sheet after fetching every row of the model.
 * ExportGridToSpreadsheet joins these steps and raises KalvoroError on any write failure, before
 * anything is opened.
 */
#include "ui/winners/GridExport.h"

#include "formats/Errors.h"
#include "formats/SafeWrite.h"
#include "ui/common/UserPrompts.h"
#include "ui/winners/ReportLibrary.h"
#include "ui/winners/WinnersGrid.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

// Example: "list" becomes "list.xls", while "list.XLS" and "list.xlsx" stay as given; an empty
// name, as from a cancelled dialog, stays empty.
QString XlsDialogFileName(const QString& chosen) {
    if (chosen.isEmpty() || IsXlsxName(chosen))
        return chosen;
    if (QFileInfo(chosen).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".xls");
}

bool IsXlsxName(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

QString SpreadsheetExportFileName(const QString& fileName) {
    if (IsXlsxName(fileName) || fileName.contains(QStringLiteral(".xls"), Qt::CaseSensitive))
        return fileName;
    return fileName + QStringLiteral(".xls");
}

Sylk::Sheet GridSheet(QTableView* grid) {
    Sylk::Sheet sheet;
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model)
        return sheet;
    // Every row of the data, not only those fetched so far.
    FetchAllRows(model);

    QList<int> columns;
    const QHeaderView* header = grid->horizontalHeader();
    // Walking visual positions and mapping each to its logical column keeps the order the operator
    // sees after moving sections; hidden columns are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !grid->isColumnHidden(logical))
            columns << logical;
    }
    // Clamped to 1 so the division below never divides by zero.
    const qreal charWidth = std::max(1, grid->fontMetrics().averageCharWidth());

    sheet.setText(1, 1, QStringLiteral("#"));
    sheet.setColumnWidth(1, 10);
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        sheet.setText(1, i + 2, model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        int width = model->headerData(c, Qt::Horizontal, DisplayWidthRole).toInt();
        // Without a width in the header, the pixel width is converted to characters: a 140-pixel
        // column at 7 pixels per character gives 20.
        if (width <= 0)
            width = std::max(1, qRound(grid->columnWidth(c) / charWidth));
        sheet.setColumnWidth(i + 2, width);
    }
    // Sheet cells are 1-based and row 1 is the header, so model row r lands on sheet row r+2, with
    // the number r+1 in column 1.
    for (int r = 0; r < model->rowCount(); ++r) {
        sheet.setNumber(r + 2, 1, r + 1);
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = model->data(model->index(r, columns.at(i)), Qt::DisplayRole);
            if (v.isNull())
                continue;
            // Numeric types go out as numbers so the spreadsheet can sort and sum them; anything
            // else becomes its display text.
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
                sheet.setNumber(r + 2, i + 2, v.toDouble());
                break;
            default:
                sheet.setText(r + 2, i + 2, v.toString());
            }
        }
    }
    return sheet;
}

void ExportGridToSpreadsheet(QTableView* grid, const QString& title, const QString& fileName) {
    const QString target = SpreadsheetExportFileName(fileName);
    const QByteArray bytes = Sylk::Write(GridSheet(grid));
    QString error;
    if (IsXlsxName(target)) {
        // Excel reads SYLK in the ANSI code page; a real workbook keeps every name.
        const ReportLibrary::Outcome done = ReportLibrary::SylkToXlsx(bytes, target, title);
        if (!done.ok)
            error = done.error;
    } else {
        SafeWrite::WriteFile(target, bytes, &error);
    }
    if (!error.isEmpty())
        throw KalvoroError(
            QCoreApplication::translate("GridExport", "The list could not be exported.\n%1")
                .arg(error));
    OpenAndTellSaved(grid ? grid->window() : nullptr, target);
}
