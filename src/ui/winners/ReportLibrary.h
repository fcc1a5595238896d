#pragma once
// The program's side of the report library: its C functions with Qt texts.
#include <QByteArray>
#include <QString>

#include <functional>

namespace ReportLibrary {

struct Outcome {
    bool ok = true;
    bool cancelled = false;
    QString error; // why it failed, for the user
};

// Told `done` of `total` steps; false cancels.
using Progress = std::function<bool(int done, int total)>;

Outcome ExcelReport(const QString& connection, const QString& statement,
                    const QString& templateFile, const QString& templateSheet,
                    const QString& outputFile, const QString& outputSheet, int reserved1,
                    int reserved2, int reserved3, int photos, int reserved4, int reserved5);
// ExcelReport with progress and Cancel; may run on a worker thread.
Outcome ExcelReportWithProgress(const QString& connection, const QString& statement,
                                const QString& templateFile, const QString& templateSheet,
                                const QString& outputFile, const QString& outputSheet,
                                int reserved1, int reserved2, int reserved3, int photos,
                                int reserved4, int reserved5, const Progress& progress);
Outcome SylkToXlsx(const QByteArray& sylk, const QString& outputFile, const QString& outputSheet);
Outcome AnyReport(const QString& connection, const QString& statement, const QString& title);
Outcome AnyReportToPdf(const QString& connection, const QString& statement, const QString& title,
                       const QString& pdfFile);

} // namespace ReportLibrary
