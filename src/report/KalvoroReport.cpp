/*
 * Implements the library's C entry points. Each report function runs its body inside Guard, so no
 * exception reaches the C caller and the last error is cleared first; a failure stores its reason
 * in a per-thread buffer through Fail and returns a KalvoroReportResult, which ReportLastError
 * reads back. The workbook path reads the SYLK template, runs the statement through RunStatement,
 * fills the template, builds either .xlsx or SYLK bytes in memory and only then hands them to
 * SafeWrite::WriteFile. The printed-report paths turn the query result into PrintRows and paint
 * them with PaintReport, either into a print preview dialog or into an in-memory PDF that is
 * written afterwards.
 */
#include "KalvoroReport.h"

#include "PrintReport.h"
#include "ReportData.h"
#include "Workbook.h"
#include "formats/SafeWrite.h"
#include "formats/Sylk.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <exception>

using namespace KalvoroReportImpl;

namespace {

// Thread-local, so calls on different threads each keep their own reason. The pointer handed out
// by ReportLastError points into this buffer, so it changes when a later guarded call on the same
// thread clears or replaces the text.
thread_local QByteArray t_lastError;

// Stores the reason as UTF-8 and returns the code unchanged, so a caller can end with a single
// `return Fail(...)`.
int Fail(int code, const QString& why) {
    t_lastError = why.toUtf8();
    return code;
}

// A null pointer becomes an empty QString. The later trimmed-emptiness checks therefore treat
// null, "" and blank text alike.
QString Text(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// No exception may cross into a C caller.
template <class F> int Guard(F&& body) {
    // Cleared before the body runs, so a call that succeeds leaves ReportLastError returning an
    // empty string.
    t_lastError.clear();
    try {
        return body();
    } catch (const std::exception& e) {
        // Any standard exception, whatever it came from, is reported as KalvoroReportPrintError,
        // with the exception's what() text as the reason.
        return Fail(KalvoroReportPrintError, QString::fromUtf8(e.what()));
    } catch (...) {
        return Fail(
            KalvoroReportPrintError,
            QCoreApplication::translate("KalvoroReport", "Unknown error in the report library"));
    }
}

// Returns 0 (KalvoroReportOk) on success. This lets callers write `if (const int rc =
// ReadPrintRows(...)) return rc;` and pass any failure code straight through.
int ReadPrintRows(const char* Connection, const char* Sql, QList<PrintRow>& rows) {
    if (!Connection || !Sql)
        return Fail(KalvoroReportBadArgument,
                    QCoreApplication::translate("KalvoroReport",
                                                "The database or the statement is missing."));
    Table table;
    QString error;
    if (!RunStatement(Text(Connection), Text(Sql), table, error))
        return Fail(KalvoroReportDatabaseError, error);
    rows = PrintRowsOf(table);
    return KalvoroReportOk;
}

} // namespace

extern "C" {

int ExcelReport(const char* Connection, const char* Sql, const char* TemplateFile,
                const char* TemplateSheet, const char* OutputFile, const char* OutputSheet,
                int Reserved1, int Reserved2, int Reserved3, int Photos, int Reserved4,
                int Reserved5) {
    // Passes a null Progress. goOn then always answers true, so this form can never return
    // KalvoroReportCancelled.
    return ExcelReportWithProgress(Connection, Sql, TemplateFile, TemplateSheet, OutputFile,
                                   OutputSheet, Reserved1, Reserved2, Reserved3, Photos, Reserved4,
                                   Reserved5, nullptr, nullptr);
}

int ExcelReportWithProgress(const char* Connection, const char* Sql, const char* TemplateFile,
                            const char* TemplateSheet, const char* OutputFile,
                            const char* OutputSheet, int Reserved1, int Reserved2, int Reserved3,
                            int Photos, int Reserved4, int Reserved5,
                            KalvoroReportProgress Progress, void* Context) {
    Q_UNUSED(Reserved1);
    Q_UNUSED(Reserved2);
    Q_UNUSED(Reserved3);
    Q_UNUSED(Reserved4);
    Q_UNUSED(Reserved5);
    return Guard([&]() -> int {
        // TemplateSheet and OutputSheet may be null at this point. Text turns them into empty
        // strings, so a null TemplateSheet is rejected by the check below rather than here.
        if (!Connection || !Sql || !TemplateFile || !OutputFile)
            return Fail(
                KalvoroReportBadArgument,
                QCoreApplication::translate(
                    "KalvoroReport", "The database, statement, template or output is missing."));
        const QString templatePath = Text(TemplateFile);
        const QString output = Text(OutputFile);
        if (output.trimmed().isEmpty())
            return Fail(KalvoroReportBadArgument,
                        QCoreApplication::translate("KalvoroReport", "No output file was named."));
        if (Text(TemplateSheet).trimmed().isEmpty())
            return Fail(
                KalvoroReportBadArgument,
                QCoreApplication::translate("KalvoroReport", "No template sheet was named."));
        const QFileInfo out(output), tmpl(templatePath);
        // Both files must exist before their canonical paths are compared. canonicalFilePath is
        // empty for a missing file, so two missing files would otherwise compare equal and be
        // wrongly refused.
        if (tmpl.exists() && out.exists() && out.canonicalFilePath() == tmpl.canonicalFilePath())
            return Fail(
                KalvoroReportBadArgument,
                QCoreApplication::translate(
                    "KalvoroReport", "The workbook cannot be written over its own template %1.")
                    .arg(QDir::toNativeSeparators(templatePath)));

        QFile file(templatePath);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(
                KalvoroReportTemplateError,
                QCoreApplication::translate("KalvoroReport", "The template %1 cannot be read: %2")
                    .arg(QDir::toNativeSeparators(templatePath), file.errorString()));
        Sylk::Sheet templ;
        QString error;
        // A template that opens but does not parse as SYLK is reported as a template error, with
        // the parser's reason appended after the template path.
        if (!Sylk::Read(file.readAll(), templ, &error))
            return Fail(
                KalvoroReportTemplateError,
                QCoreApplication::translate("KalvoroReport", "The template %1 cannot be used: %2")
                    .arg(QDir::toNativeSeparators(templatePath), error));

        Table table;
        if (!RunStatement(Text(Connection), Text(Sql), table, error))
            return Fail(KalvoroReportDatabaseError, error);

        FilledSheet filled;
        // The current time is taken once here and handed to FillTemplate, so the whole workbook is
        // filled against a single timestamp.
        if (!FillTemplate(templ, table, QDateTime::currentDateTime(), filled, error))
            return Fail(
                KalvoroReportTemplateError,
                QCoreApplication::translate("KalvoroReport", "The template %1 cannot be used: %2")
                    .arg(QDir::toNativeSeparators(templatePath), error));

        // A null Progress always continues. Otherwise the callback's result decides: if Progress
        // returns 0 the work goes on, and if it returns 3 (or any non-zero value) the workbook
        // stops.
        const auto goOn = [&](int done, int total) {
            return !Progress || Progress(Context, done, total) == 0;
        };
        const auto cancelled = [] {
            return Fail(
                KalvoroReportCancelled,
                QCoreApplication::translate("KalvoroReport", "The workbook was cancelled."));
        };
        QByteArray bytes;
        // The suffix test ignores letter case, so "winners.XLSX" gets an .xlsx workbook. Any other
        // name, including ".slk" or a name without an extension, gets SYLK.
        if (output.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
            const QString sheet = Text(OutputSheet);
            bool stopped = false;
            // XlsxWorkbook sets stopped when goOn refused to continue. That lets a cancel be
            // reported as KalvoroReportCancelled instead of as a write error.
            if (!XlsxWorkbook(filled, sheet, Photos != 0, bytes, error, goOn, &stopped))
                return stopped ? cancelled() : Fail(KalvoroReportWriteError, error);
        } else {
            bytes = SylkWorkbook(filled);
            // SYLK is built in one step, so progress is reported once, as 1 of 1. The caller can
            // still cancel at that point, before anything reaches the disk.
            if (!goOn(1, 1))
                return cancelled();
        }
        // Every byte has been built in memory before this call. A cancel or failure at any earlier
        // step therefore never touches the output file.
        if (!SafeWrite::WriteFile(output, bytes, &error))
            return Fail(KalvoroReportWriteError, error);
        return KalvoroReportOk;
    });
}

int SylkToXlsx(const char* SylkText, const char* OutputFile, const char* OutputSheet) {
    return Guard([&]() -> int {
        const QString output = Text(OutputFile);
        if (!SylkText || output.trimmed().isEmpty())
            return Fail(KalvoroReportBadArgument,
                        QCoreApplication::translate("KalvoroReport",
                                                    "The sheet or the output file is missing."));
        FilledSheet filled;
        QString error;
        // The text comes from the caller rather than from a template file, so a parse failure
        // counts as a bad argument.
        if (!Sylk::Read(QByteArray(SylkText), filled.sheet, &error))
            return Fail(KalvoroReportBadArgument, error);
        // The first row is treated as headings and data starts at row 2. For example, a sheet of
        // 11 rows gives 10 data rows; an empty sheet gives rowCount 0, and std::max keeps dataRows
        // at 0 instead of -1.
        filled.firstDataRow = 2;
        filled.dataRows = std::max(filled.sheet.rowCount() - 1, 0);
        QByteArray bytes;
        // Photos are off and no progress callback is passed, so this conversion cannot be
        // cancelled.
        if (!XlsxWorkbook(filled, Text(OutputSheet), false, bytes, error))
            return Fail(KalvoroReportWriteError, error);
        if (!SafeWrite::WriteFile(output, bytes, &error))
            return Fail(KalvoroReportWriteError, error);
        return KalvoroReportOk;
    });
}

int AnyReport(const char* Connection, const char* Sql, const char* Title) {
    return Guard([&]() -> int {
        QList<PrintRow> rows;
        if (const int rc = ReadPrintRows(Connection, Sql, rows))
            return rc;
        // The query has already been read when this check runs. A QPrintPreviewDialog is a widget,
        // so a plain QCoreApplication is refused here rather than failing later.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return Fail(KalvoroReportPrintError,
                        QCoreApplication::translate(
                            "KalvoroReport", "The print preview needs a running application."));
        const QString title = Text(Title);
        const QDateTime printedAt = QDateTime::currentDateTime();
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(title);
        printer.setCreator(QStringLiteral("Kalvoro"));
        SetUpPage(printer);
        // A modal dialog that is open is preferred as the parent, so the preview opens above it
        // rather than behind it.
        QWidget* parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
        QPrintPreviewDialog preview(&printer, parent);
        preview.setObjectName(QStringLiteral("ReportPreview"));
        preview.setWindowTitle(
            QCoreApplication::translate("KalvoroReport", "%1 - Print preview").arg(title));
        // Big enough to read a page; the dialog's own default is a thumbnail.
        if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            // The width is capped at 900 pixels, or 90% of the screen if that is less; the height
            // is 90% of the screen. For example, a 1920×1040 free area gives a 900×936 preview.
            preview.resize(std::min(900, free.width() * 9 / 10), free.height() * 9 / 10);
        }
        // The dialog asks for painting whenever it needs the pages again, and each time it gets
        // the same rows and the same printedAt. The lambda captures locals by reference, which
        // holds only because exec() returns before they go out of scope.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter* target) { PaintReport(*target, title, rows, printedAt); });
        preview.exec();
        return KalvoroReportOk;
    });
}

int AnyReportToPdf(const char* Connection, const char* Sql, const char* Title,
                   const char* PdfFile) {
    return Guard([&]() -> int {
        // Checked before the query runs, so a missing file name costs no database work.
        if (!PdfFile || !*PdfFile)
            return Fail(KalvoroReportBadArgument,
                        QCoreApplication::translate("KalvoroReport", "No PDF file was named."));
        QList<PrintRow> rows;
        if (const int rc = ReadPrintRows(Connection, Sql, rows))
            return rc;
        const QString title = Text(Title);
        // Painted into memory first, so a failure leaves no broken PDF behind.
        QByteArray pdf;
        {
            // The buffer, writer and painting live inside this block. When the block ends, the
            // writer is destroyed, so the PDF bytes in pdf are complete before they are written
            // out.
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setTitle(title);
            writer.setCreator(QStringLiteral("Kalvoro"));
            // 600 dpi sets the writer's device resolution, which PaintReport uses to size its
            // fonts, padding and column widths.
            writer.setResolution(600);
            SetUpPage(writer);
            // PaintReport returns the page count, or 0 when the painter cannot begin on the
            // device. Since an empty list still gives one page, any value below 1 means nothing
            // was drawn.
            if (PaintReport(writer, title, rows, QDateTime::currentDateTime()) < 1)
                return Fail(
                    KalvoroReportPrintError,
                    QCoreApplication::translate("KalvoroReport", "The report could not be drawn."));
        }
        QString error;
        if (!SafeWrite::WriteFile(Text(PdfFile), pdf, &error))
            return Fail(KalvoroReportWriteError, error);
        return KalvoroReportOk;
    });
}

const char* ReportLastError(void) {
    // The text lives in this thread's buffer. It is empty after a success, because Guard cleared
    // it.
    return t_lastError.constData();
}

} // extern "C"
