#pragma once
// Reading candidate lists: one candidate per line of a text file, or the name
// column of a .csv, .xlsx or .xls table.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// What a read found besides the entries.
struct CandidateReadReport {
    qint64 entries = 0;
    // A file read as UTF-8 that holds bytes that are not UTF-8: how many lines
    // have them, and the first of those line numbers (from 1). Those bytes read
    // as U+FFFD.
    qint64 badUtf8LineCount = 0;
    QList<qint64> badUtf8Lines;
    bool cancelled = false;
};

// Takes the next entries of a read (the batch may be moved from), with how far
// the read is: `done` of `total` units of input. Returning false stops the read.
using CandidateSink = std::function<bool(QStringList& batch, qint64 done, qint64 total)>;

// Streams the entries of a candidate file to `sink` in batches, never holding
// the whole list. The file's kind is told by its extension (case ignored):
// ".csv", ".xlsx" and ".xls" are read as tables, anything else as a text file.
// A set `cancel` stops the read between batches and inside long steps.
// Throws KalvoroError naming the file when it cannot be opened, is damaged or
// exceeds a limit.
CandidateReadReport ReadCandidateFile(const QString& path, const CandidateSink& sink,
                                      const std::atomic<bool>* cancel = nullptr,
                                      int batchSize = 4096);

// The entries of a candidate file, all at once (small files, tests).
QStringList ReadCandidateFile(const QString& path);

// A text file's entries: every line exactly as it stands, without its line
// feed and without any carriage return; the last line counts without a line
// feed; a Ctrl-Z ends the text. Bytes are UTF-8, or GB18030 when they are not
// UTF-8 but are GB18030 and hold little that looks like UTF-8; a UTF-8 text with
// a few bad bytes stays UTF-8 (the bad bytes read as U+FFFD). UTF-16 with a
// byte-order mark is recognised. A NUL byte cannot be part of a name that is
// shown or stored as text, so NUL bytes are dropped: a file of binary junk gives
// junk entries, never a crash.
QStringList ParseCandidateText(const QByteArray& bytes);

// RFC 4180 records of a CSV text: quoted fields may hold the separator, line
// breaks and doubled quotes. The separator is the one of ',', ';' and tab that
// occurs most often in the first record (',' when none does).
QList<QStringList> ParseCsv(const QString& text);

// The candidates of a table: the first column, unless the first non-empty row
// is a header with a cell "name" or "姓名" (case and blanks ignored), in which
// case that column from the next row on. Line breaks inside a cell become blanks.
QStringList CandidateColumn(const QList<QStringList>& rows);
