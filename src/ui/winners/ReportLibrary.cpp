/*
 * Wraps the report library's C entry points for Qt callers. Each wrapper converts its QString
 * arguments to UTF-8 pointers, calls the C function of the same name and passes the integer result
 * to Result. Result turns that code into an Outcome with a text for the user. The progress variant
 * also adapts a std::function callback to the library's plain function pointer and context.
 */
#include "ui/winners/ReportLibrary.h"

#include <KalvoroReport.h>

#include <QCoreApplication>

namespace ReportLibrary {

namespace {
// Any code but KalvoroReportOk counts as a failure, so a cancelled run has ok false and cancelled
// true and also gets an error text. When the library leaves no last-error text, the message names
// the numeric code instead.
Outcome Result(int rc) {
    Outcome o;
    o.ok = rc == KalvoroReportOk;
    o.cancelled = rc == KalvoroReportCancelled;
    if (!o.ok) {
        o.error = QString::fromUtf8(ReportLastError());
        if (o.error.isEmpty())
            o.error =
                QCoreApplication::translate("ReportLibrary", "The report library failed (code %1).")
                    .arg(rc);
    }
    return o;
}
} // namespace

Outcome ExcelReport(const QString& connection, const QString& statement,
                    const QString& templateFile, const QString& templateSheet,
                    const QString& outputFile, const QString& outputSheet, int reserved1,
                    int reserved2, int reserved3, int photos, int reserved4, int reserved5) {
    // Each toUtf8() temporary lives until the end of this full expression, so the pointers stay
    // valid for the whole library call.
    return Result(::ExcelReport(connection.toUtf8().constData(), statement.toUtf8().constData(),
                                templateFile.toUtf8().constData(),
                                templateSheet.toUtf8().constData(), outputFile.toUtf8().constData(),
                                outputSheet.toUtf8().constData(), reserved1, reserved2, reserved3,
                                photos, reserved4, reserved5));
}

Outcome ExcelReportWithProgress(const QString& connection, const QString& statement,
                                const QString& templateFile, const QString& templateSheet,
                                const QString& outputFile, const QString& outputSheet,
                                int reserved1, int reserved2, int reserved3, int photos,
                                int reserved4, int reserved5, const Progress& progress) {
    // A lambda without captures converts to a plain function pointer, so the Progress reaches it
    // through the context pointer instead. An empty Progress never cancels, and a callback that
    // returns false becomes a nonzero return.
    auto tell = [](void* context, int done, int total) -> int {
        const Progress& p = *static_cast<const Progress*>(context);
        return p && !p(done, total) ? 1 : 0;
    };
    return Result(::ExcelReportWithProgress(
        connection.toUtf8().constData(), statement.toUtf8().constData(),
        templateFile.toUtf8().constData(), templateSheet.toUtf8().constData(),
        outputFile.toUtf8().constData(), outputSheet.toUtf8().constData(), reserved1, reserved2,
        reserved3, photos, reserved4, reserved5, tell,
        const_cast<void*>(static_cast<const void*>(&progress))));
}

Outcome SylkToXlsx(const QByteArray& sylk, const QString& outputFile, const QString& outputSheet) {
    return Result(::SylkToXlsx(sylk.constData(), outputFile.toUtf8().constData(),
                               outputSheet.toUtf8().constData()));
}

Outcome AnyReport(const QString& connection, const QString& statement, const QString& title) {
    return Result(::AnyReport(connection.toUtf8().constData(), statement.toUtf8().constData(),
                              title.toUtf8().constData()));
}

Outcome AnyReportToPdf(const QString& connection, const QString& statement, const QString& title,
                       const QString& pdfFile) {
    return Result(::AnyReportToPdf(connection.toUtf8().constData(), statement.toUtf8().constData(),
                                   title.toUtf8().constData(), pdfFile.toUtf8().constData()));
}

} // namespace ReportLibrary
