/*
 * Turns a list file into entries, one per text line or per table row, with the text, CSV, .xlsx
 * and .xls readers chosen by ReadCandidateFile from the file's suffix. Every reader hands each
 * entry to an EntryEmitter, which counts it against the entry limit, batches it for the caller's
 * sink with a progress pair and checks the cancel flag. A stop from either is thrown as
 * ReadStopped and caught at the top, where it only marks the report cancelled. Tables pass their
 * rows through ColumnPicker, or the same header rule inline, to keep one column. Size, depth and
 * ratio limits throw KalvoroError with a translated reason.
 */
#include "formats/CandidateFiles.h"

#include "formats/CompoundFile.h"
#include "formats/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <freexl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

namespace {

// The end-of-file mark: text after the first 0x1A byte is dropped, and in UTF-16 files text after
// the first 0x1A character, which is why both a byte form and a QChar form exist.
constexpr char CtrlZ = 0x1A;
constexpr QChar CtrlZChar = QChar(char16_t(0x1A));
// Limits against crafted files. A guest list of a few thousand names is a few
// hundred kilobytes, so each sits orders of magnitude above any real list while
// keeping memory well inside what a party laptop has.
constexpr qint64 MaxTextFileSize = 512ll * 1024 * 1024;
// Counts every entry added, and for .xlsx every shared string as well; the entry that would be
// number 5,000,001 throws instead of being kept.
constexpr qint64 MaxEntries = 5'000'000;
constexpr int MaxColumns = 16384; // column XFD, the last a spreadsheet has
// The most an Excel 97-2003 sheet has.
constexpr unsigned int MaxXlsRows = 65536;
constexpr unsigned short MaxXlsColumns = 256;
// A line or a table cell this long is no name; it would only cost memory.
constexpr qsizetype MaxLineBytes = 1024 * 1024;
// Counted in QChars of one CSV field; characters past it are dropped and the parser flags the
// record, which the text reader turns into an error.
constexpr qsizetype MaxFieldChars = 1024 * 1024;
// Bytes per read of a text file, which is also the grain at which the cancel flag is checked while
// a text file is read.
constexpr qint64 ReadChunk = 1024 * 1024;
// Only the first twenty bad lines are kept by number; badLineCount still counts them all.
constexpr int BadLinesListed = 20;

// Thrown inside a read when the sink or the cancel flag stops it.
struct ReadStopped {};

// The translated sentence for a file that cannot be read at all, with reason saying why, e.g.
// "Cannot read list.txt: it is a folder".
QString fileError(const QString& path, const QString& reason) {
    return QCoreApplication::translate("CandidateFiles", "Cannot read %1: %2").arg(path, reason);
}

// The translated sentence for a file of the right kind that turns out broken; detail, when given,
// is added in parentheses.
QString damaged(const QString& path, const QString& what, const QString& detail = {}) {
    QString text =
        QCoreApplication::translate("CandidateFiles", "%1 is not a readable %2").arg(path, what);
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return text;
}

// Never returns: the throw ends whichever reader reached the limit, and because it is not
// ReadStopped the caller sees an error, not a cancelled read.
[[noreturn]] void tooManyEntries(const QString& path) {
    throw KalvoroError(fileError(
        path, QCoreApplication::translate("CandidateFiles", "it has more than %L1 entries")
                  .arg(MaxEntries)));
}

// A finite whole number below 1e15 in magnitude prints without a decimal point (42.0 gives "42",
// 123456789012.0 gives "123456789012"); anything else gets 15 significant digits (0.1 gives "0.1",
// 1e16 gives "1e+16"). Every whole number below 1e15 is exact in a double, so the integer cast
// loses nothing.
QString numberText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qlonglong>(d));
    return QString::number(d, 'g', 15);
}

// One list entry per table row: a table cell may hold line breaks, and a
// candidate is shown as one line.
QString oneLine(QString entry) {
    // CR LF is replaced first so that it becomes one space and not two: "Li\r\nWei" gives "Li
    // Wei". NUL characters are then dropped.
    entry.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    entry.replace(QLatin1Char('\r'), QLatin1Char(' '));
    entry.replace(QLatin1Char('\n'), QLatin1Char(' '));
    entry.remove(QChar(0));
    return entry;
}

// The header test: after trimming, "name" in any letter case, or 姓名 exactly; a cell " NAME "
// counts, "names" does not.
bool isNameHeader(const QString& cell) {
    const QString t = cell.trimmed();
    return t.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0 ||
           t == QString::fromUtf8("姓名");
}

// Hands entries to the sink in batches and keeps the count and the limits.
class EntryEmitter {
public:
    // The sink and the report are held by reference, so both must outlive the emitter; a batch
    // size below 1 is taken as 1, so that every add() then flushes.
    EntryEmitter(const QString& path, const CandidateSink& sink, const std::atomic<bool>* cancel,
                 int batchSize, CandidateReadReport& report)
        : m_path(path), m_sink(sink), m_cancel(cancel), m_batchSize(std::max(batchSize, 1)),
          m_report(report) {
        m_batch.reserve(m_batchSize);
    }

    // Only stored; it goes out with the next flush, so the caller sees the progress of the last
    // setProgress() before each batch.
    void setProgress(qint64 done, qint64 total) {
        m_done = done;
        m_total = total;
    }
    // The limit is checked before the entry is kept, so report.entries never exceeds MaxEntries;
    // the count rises as entries are added, before the sink has seen them.
    void add(QString entry) {
        if (m_report.entries >= MaxEntries)
            tooManyEntries(m_path);
        m_batch.append(std::move(entry));
        ++m_report.entries;
        if (m_batch.size() >= m_batchSize)
            flush();
    }
    // Passes on what is gathered, also nothing but the progress.
    void flush() {
        // Cancel is checked at every flush, so a cancelled read stops at the next full batch at
        // the latest; a sink returning false stops the read the same way. Without a sink the
        // entries are only counted.
        checkCancel();
        if (m_sink && !m_sink(m_batch, m_done, m_total))
            throw ReadStopped{};
        // Cleared after the sink returns, so whatever the sink left in the non-const batch is
        // dropped and the next batch starts empty.
        m_batch.clear();
    }
    void checkCancel() const {
        // A relaxed load is enough, as the flag is only polled: the read stops at the first check
        // after it is set.
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            throw ReadStopped{};
    }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    const CandidateSink& m_sink;
    const std::atomic<bool>* m_cancel;
    // At least 1, as set in the constructor.
    qsizetype m_batchSize;
    CandidateReadReport& m_report;
    QStringList m_batch;
    // Progress pair sent with each flush: m_done of m_total, in bytes or rows as the reader counts
    // them.
    qint64 m_done = 0;
    qint64 m_total = 0;
};

// The name column of a table, row by row.
class ColumnPicker {
public:
    // The row's entry; nothing for the blank rows before the first row with
    // text and for a header row.
    std::optional<QString> take(const QStringList& row) {
        // Until a row with text has been seen nothing is decided, so leading blank rows give no
        // entry. The first row with any non-blank cell settles the column: its leftmost header
        // cell, whose row is then dropped, or else column 0, with that row itself giving the first
        // entry.
        if (!m_decided) {
            bool empty = true;
            for (const QString& cell : row)
                empty = empty && cell.trimmed().isEmpty();
            if (empty)
                return std::nullopt;
            m_decided = true;
            const auto header = std::find_if(row.begin(), row.end(), isNameHeader);
            if (header != row.end()) {
                m_column = static_cast<int>(header - row.begin());
                return std::nullopt;
            }
        }
        // After the decision every row yields an entry, blank or not; a row shorter than the
        // column gives an empty string through value().
        return oneLine(row.value(m_column));
    }
    // The name column once a row has told it, else -1.
    int column() const { return m_decided ? m_column : -1; }

private:
    // Column 0 unless a header cell names another.
    int m_column = 0;
    bool m_decided = false;
};

// ---- text encodings --------------------------------------------------------

// Checks bytes as UTF-8, chunk by chunk: what is valid, what is not and on
// which lines.
class Utf8Scan {
public:
    void feed(QByteArrayView chunk, bool last) {
        // A sequence cut by the previous chunk's end was kept in m_carry and is joined to this
        // chunk, so a character split between chunks is judged whole.
        QByteArray joined;
        if (!m_carry.isEmpty()) {
            joined = m_carry + chunk.toByteArray();
            m_carry.clear();
            chunk = joined;
        }
        const auto* p = reinterpret_cast<const uchar*>(chunk.data());
        const qsizetype n = chunk.size();
        qsizetype i = 0;
        while (i < n) {
            const uchar c = p[i];
            // ASCII bytes, line feeds included, are always valid; lines are counted by LF bytes
            // alone, starting at 1.
            if (c < 0x80) {
                if (c == '\n')
                    ++m_line;
                ++i;
                continue;
            }
            int len = 0;
            uchar lo = 0x80;
            uchar hi = 0xBF;
            // Lead bytes and the allowed range of the second byte follow the UTF-8 rules: E0 needs
            // A0..BF (no overlong forms), ED needs 80..9F (no surrogates), F0 needs 90..BF and F4
            // needs 80..8F (nothing above U+10FFFF). C0, C1, F5..FF and stray continuation bytes
            // leave len at 0.
            if (c >= 0xC2 && c <= 0xDF) {
                len = 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                len = 3;
                lo = c == 0xE0 ? 0xA0 : 0x80;
                hi = c == 0xED ? 0x9F : 0xBF;
            } else if (c >= 0xF0 && c <= 0xF4) {
                len = 4;
                lo = c == 0xF0 ? 0x90 : 0x80;
                hi = c == 0xF4 ? 0x8F : 0xBF;
            }
            // An invalid byte is skipped alone, so each byte of a broken sequence is judged again:
            // E4 B8 41 counts E4 as bad, then B8 as a stray continuation byte, then 41 as ASCII,
            // two invalid bytes in all.
            if (len == 0) {
                bad();
                ++i;
                continue;
            }
            // A sequence that runs past the chunk is put off until the next chunk; on the last
            // chunk it is checked as it is and fails.
            if (i + len > n && !last) {
                m_carry = QByteArray(chunk.data() + i, n - i);
                return;
            }
            // The first continuation byte must lie in the lead's narrowed range, the others in the
            // plain 80..BF.
            bool ok = i + len <= n && p[i + 1] >= lo && p[i + 1] <= hi;
            for (int k = 2; ok && k < len; ++k)
                ok = p[i + k] >= 0x80 && p[i + k] <= 0xBF;
            if (ok) {
                ++m_valid;
                i += len;
            } else {
                bad();
                ++i;
            }
        }
    }

    qint64 validSequences() const { return m_valid; }
    qint64 invalidBytes() const { return m_invalid; }
    qint64 badLineCount() const { return m_badLineCount; }
    const QList<qint64>& badLines() const { return m_badLines; }

private:
    // Bytes are counted one by one and lines once each: several bad bytes on one line add one to
    // badLineCount and one listed line. m_lastBadLine starts at 0 while lines start at 1, so the
    // first bad byte is always recorded.
    void bad() {
        ++m_invalid;
        if (m_line != m_lastBadLine) {
            m_lastBadLine = m_line;
            ++m_badLineCount;
            if (m_badLines.size() < BadLinesListed)
                m_badLines.append(m_line);
        }
    }

    // Bytes of a sequence cut by the chunk's end, waiting for the next chunk.
    QByteArray m_carry;
    qint64 m_line = 1;
    qint64 m_lastBadLine = 0;
    qint64 m_valid = 0;
    qint64 m_invalid = 0;
    qint64 m_badLineCount = 0;
    QList<qint64> m_badLines;
};

// UTF-16 is taken only from a byte order mark; without one a text is UTF-8 or GB18030.
enum class TextEncoding { Utf8, Gb18030, Utf16LE, Utf16BE };

// A text that is not UTF-8 is an older GB18030 list when it reads as GB18030
// and holds little that looks like UTF-8: a GB18030 list passes as UTF-8 only
// by chance, a character in ten or so. A UTF-8 list with a few bad bytes stays
// UTF-8, and its bad lines are reported.
TextEncoding chooseEncoding(const Utf8Scan& scan, bool utf8Bom,
                            const std::function<bool()>& readsAsGb18030) {
    // Worked cases: no invalid byte, or a UTF-8 mark, gives UTF-8; 10 valid sequences against 4
    // invalid bytes (10 ≥ 8) gives UTF-8 with bad lines; 3 against 4 asks readsAsGb18030. That
    // check is made only here, because for a file it costs another pass over every byte.
    if (scan.invalidBytes() == 0 || utf8Bom)
        return TextEncoding::Utf8;
    if (scan.validSequences() >= 2 * scan.invalidBytes())
        return TextEncoding::Utf8;
    return readsAsGb18030() ? TextEncoding::Gb18030 : TextEncoding::Utf8;
}

// Stateless decoders keep nothing between decode() calls, which suits whole buffers and pieces cut
// at line ends; a stateful one carries a character cut at a piece's end over into the next call.
QStringDecoder decoderFor(TextEncoding encoding, bool stateless) {
    const auto flags = stateless ? QStringDecoder::Flag::Stateless : QStringDecoder::Flag::Default;
    switch (encoding) {
    case TextEncoding::Gb18030:
        return QStringDecoder("GB18030", flags);
    case TextEncoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE, flags);
    case TextEncoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE, flags);
    case TextEncoding::Utf8:
        break;
    }
    return QStringDecoder(QStringDecoder::Utf8, flags);
}

// True only when every byte of the buffer decodes as GB18030 without error.
bool isGb18030(QByteArrayView bytes) {
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (!gb.isValid())
        return false; // without ICU the codec is missing
    const QString text = gb.decode(bytes);
    return !gb.hasError();
}

// Decoded text of a whole text-like buffer: cut at Ctrl-Z, without NUL
// characters; the bad-UTF-8 lines go to `report`.
QString decodeTextBuffer(const QByteArray& bytes, CandidateReadReport* report = nullptr) {
    // A UTF-16 mark wins and is dropped; such text is cut at Ctrl-Z only after decoding, because a
    // 0x1A byte may be half of another UTF-16 character.
    QByteArrayView view(bytes);
    TextEncoding encoding = TextEncoding::Utf8;
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        encoding = view.startsWith("\xFF\xFE") ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        view = view.sliced(2);
    } else {
        // Cut before deciding so that junk after the end mark cannot make a
        // UTF-8 file look like GB18030 (0x1A is never part of a multi-byte
        // character in either).
        const qsizetype end = view.indexOf(CtrlZ);
        if (end >= 0)
            view = view.first(end);
        const bool bom = view.startsWith("\xEF\xBB\xBF");
        if (bom)
            view = view.sliced(3);
        Utf8Scan scan;
        scan.feed(view, true);
        encoding = chooseEncoding(scan, bom, [&] { return isGb18030(view); });
        // Bad lines are reported only when the text is read as UTF-8; for GB18030 or UTF-16 text
        // the report's bad-line fields are left as they were.
        if (encoding == TextEncoding::Utf8 && report) {
            report->badUtf8LineCount = scan.badLineCount();
            report->badUtf8Lines = scan.badLines();
        }
    }
    QStringDecoder decoder = decoderFor(encoding, true);
    QString text = decoder.decode(view);
    // Matters for UTF-16 only: in the other encodings the bytes were already cut at the mark.
    const qsizetype end = text.indexOf(CtrlZChar);
    if (end >= 0)
        text.truncate(end);
    text.remove(QChar(0));
    return text;
}

// The decoded text of a text file, in pieces that end at a line end (the last
// may not), read chunk by chunk. The encoding is decided before the first
// piece, from a check of the whole file.
class TextFileSource {
public:
    // Every check happens before a byte is decoded: a missing file, a folder, a file that cannot
    // be opened or one over 512 MB throws KalvoroError with the reason.
    TextFileSource(const QString& path, EntryEmitter& emitter) : m_file(path), m_emitter(emitter) {
        if (!m_file.exists())
            throw KalvoroError(fileError(
                path, QCoreApplication::translate("CandidateFiles", "the file does not exist")));
        if (QFileInfo(path).isDir())
            throw KalvoroError(
                fileError(path, QCoreApplication::translate("CandidateFiles", "it is a folder")));
        if (!m_file.open(QIODevice::ReadOnly))
            throw KalvoroError(fileError(path, m_file.errorString()));
        m_end = m_file.size();
        if (m_end > MaxTextFileSize)
            throw KalvoroError(fileError(
                path, QCoreApplication::translate("CandidateFiles",
                                                  "it is larger than %1 MB, too large for a list")
                          .arg(MaxTextFileSize / (1024 * 1024))));
        // peek() leaves the read position alone; the position is set explicitly below in any case.
        const QByteArray head = m_file.peek(3);
        if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
            m_encoding =
                head.startsWith("\xFF\xFE") ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
            m_start = 2;
        } else {
            const bool bom = head.startsWith("\xEF\xBB\xBF");
            m_start = bom ? 3 : 0;
            // For UTF-8 or GB18030 the whole file is read once here, twice when GB18030 must be
            // tried, to decide the encoding, and m_end may move back to the Ctrl-Z mark.
            scan(bom);
        }
        // UTF-16 pieces may split a character; the others are cut at line ends.
        m_decoder = decoderFor(m_encoding, !utf16());
        // Reading for next() starts again just after the mark, wherever scan() left the position.
        seek(m_start);
        m_pos = m_start;
    }

    const Utf8Scan& utf8Scan() const { return m_scan; }
    bool utf16() const {
        return m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE;
    }
    bool readAsUtf8() const { return m_encoding == TextEncoding::Utf8; }
    qint64 position() const { return m_pos; }
    qint64 size() const { return m_end; }

    // For UTF-8 and GB18030 each piece ends at an LF byte, which never occurs inside a multi-byte
    // character of either encoding, so stateless decoding never splits a character. Example: a
    // chunk ending "Ann\nBo" gives a piece up to "Ann\n" and keeps "Bo", which the next chunk's
    // "b\n" completes.
    bool next(QString& text) {
        for (;;) {
            // At the end the bytes kept after the last line feed make the final piece, so a last
            // line without an LF is not lost.
            if (m_pos >= m_end) {
                if (m_pending.isEmpty())
                    return false;
                text = decode(m_pending);
                m_pending.clear();
                return true;
            }
            QByteArray chunk = readChunk();
            // UTF-16 pieces are whole chunks decoded by the stateful decoder; a Ctrl-Z in one ends
            // the file by moving m_pos to m_end.
            if (utf16()) {
                text = m_decoder.decode(chunk);
                const qsizetype end = text.indexOf(CtrlZChar);
                if (end >= 0) {
                    text.truncate(end);
                    m_pos = m_end;
                }
                text.remove(QChar(0));
                return true;
            }
            if (!m_pending.isEmpty())
                chunk.prepend(m_pending);
            const qsizetype cut = chunk.lastIndexOf('\n');
            // No line feed yet: the bytes are kept and another chunk is read. A run of more than 1
            // MB without one throws instead of growing without end.
            if (cut < 0) {
                m_pending = std::move(chunk);
                if (m_pending.size() > MaxLineBytes)
                    throw KalvoroError(fileError(
                        m_file.fileName(),
                        QCoreApplication::translate(
                            "CandidateFiles", "a line is longer than %1 KB, which no list has")
                            .arg(MaxLineBytes / 1024)));
                continue;
            }
            m_pending = chunk.sliced(cut + 1);
            chunk.truncate(cut + 1);
            text = decode(chunk);
            return true;
        }
    }

private:
    void seek(qint64 offset) {
        if (!m_file.seek(offset))
            throw KalvoroError(fileError(m_file.fileName(), m_file.errorString()));
    }

    QByteArray readChunk() {
        m_emitter.checkCancel();
        // Never reads past m_end, so a Ctrl-Z mark found by scan() ends the reading there.
        QByteArray chunk = m_file.read(std::min(ReadChunk, m_end - m_pos));
        if (m_file.error() != QFileDevice::NoError)
            throw KalvoroError(fileError(m_file.fileName(), m_file.errorString()));
        if (chunk.isEmpty()) // the file shrank while being read
            m_end = m_pos;
        // m_pos counts bytes read, which position() hands out as progress.
        m_pos += chunk.size();
        return chunk;
    }

    // Checks the whole file as UTF-8 up to its end mark, and decides.
    void scan(bool bom) {
        // Starts after any mark and stops at m_end, so the scan and the later decoding see the
        // same bytes.
        seek(m_start);
        m_pos = m_start;
        while (m_pos < m_end) {
            const QByteArray chunk = readChunk();
            const qsizetype mark = chunk.indexOf(CtrlZ);
            // A mark ends the file at its offset: with a 1 MB chunk read from offset 2 MB (m_pos
            // now 3 MB) and the mark at 100 in it, m_end becomes 2 MB + 100. The bytes before the
            // mark are fed as the last ones.
            if (mark >= 0) {
                m_end = m_pos - chunk.size() + mark;
                m_scan.feed(QByteArrayView(chunk).first(mark), true);
                break;
            }
            // last is true only for the chunk that reaches m_end, so a sequence cut by the end of
            // a middle chunk is carried over.
            m_scan.feed(chunk, m_pos >= m_end);
        }
        // The GB18030 pass rereads the same range with a stateful decoder, so a character split by
        // a chunk end decodes whole; the first error answers false. A codec that is not available
        // also answers false, which keeps UTF-8.
        m_encoding = chooseEncoding(m_scan, bom, [&] {
            seek(m_start);
            m_pos = m_start;
            QStringDecoder gb("GB18030");
            if (!gb.isValid())
                return false;
            while (m_pos < m_end) {
                const QByteArray chunk = readChunk();
                const QString text = gb.decode(chunk);
                if (gb.hasError())
                    return false;
            }
            return true;
        });
    }

    // NUL characters are dropped from every piece, as in decodeTextBuffer.
    QString decode(const QByteArray& bytes) {
        QString text = m_decoder.decode(bytes);
        text.remove(QChar(0));
        return text;
    }

    QFile m_file;
    EntryEmitter& m_emitter;
    Utf8Scan m_scan;
    TextEncoding m_encoding = TextEncoding::Utf8;
    QStringDecoder m_decoder;
    // Bytes after the last line feed read so far, prepended to the next chunk; always empty for
    // UTF-16.
    QByteArray m_pending;
    // File offset after any byte order mark, where both scanning and reading begin.
    qint64 m_start = 0;
    qint64 m_pos = 0;
    // End of the bytes to read: the file size, the offset of the Ctrl-Z mark, or where the file
    // stopped short.
    qint64 m_end = 0;
};

// Text lines out of decoded pieces.
class LineSplitter {
public:
    // Every CR is removed first, so CR LF ends a line as LF does, while a lone CR is dropped and
    // is not taken as a line end: "a\rb" is the one line "ab".
    template <class Emit> void feed(QString piece, Emit&& out) {
        piece.remove(QLatin1Char('\r'));
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = piece.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                break;
            // A line cut between pieces is joined from m_carry and the new piece; a blank line
            // between two LFs is emitted as an empty string.
            if (m_carry.isEmpty()) {
                out(piece.mid(start, end - start));
            } else {
                out(m_carry + QStringView(piece).sliced(start, end - start));
                m_carry.clear();
            }
            start = end + 1;
        }
        m_carry += QStringView(piece).sliced(start);
    }
    // A final line feed ends the last line; it does not start an empty one.
    template <class Emit> void finish(Emit&& out) {
        if (!m_carry.isEmpty())
            out(std::exchange(m_carry, QString()));
    }

private:
    // Text after the last LF fed so far.
    QString m_carry;
};

// RFC 4180 records, fed piece by piece.
class CsvParser {
public:
    // The separator: the most frequent of the three outside quotes in the first record.
    static QChar separatorOf(QStringView text) {
        // Ties go to the earlier of comma, semicolon and tab, because only a strictly larger count
        // replaces the best: "a;b,c" picks comma, "a;b;c,d" semicolon, and a line with none of
        // them comma. Quotes switch the counting off, so "Li, Wei";x counts only the semicolon.
        int counts[3] = {0, 0, 0};
        const QChar seps[3] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
        bool quoted = false;
        for (QChar c : text) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
                break;
            else if (!quoted)
                for (int i = 0; i < 3; ++i)
                    counts[i] += c == seps[i];
        }
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (counts[i] > counts[best])
                best = i;
        return counts[best] > 0 ? seps[best] : QLatin1Char(',');
    }

    // A field or record that outgrows any real table is cut and overLimit() set.
    template <class Row> void feed(QStringView text, Row&& row) {
        // The separator is chosen from the first piece fed and kept for the rest; a first record
        // longer than that piece is judged on its start.
        if (!m_separatorKnown) {
            m_separator = separatorOf(text);
            m_separatorKnown = true;
        }
        for (const QChar c : text) {
            // An LF right after a CR is swallowed, so CR LF ends one record, not two.
            if (m_afterCr) {
                m_afterCr = false;
                if (c == QLatin1Char('\n'))
                    continue;
            }
            // After a quote inside quotes, a second quote is a literal quote (""); anything else
            // closes the quoted part and is then handled below as an ordinary character.
            if (m_quoteInQuotes) {
                m_quoteInQuotes = false;
                if (c == QLatin1Char('"')) {
                    append(c);
                    continue;
                }
                m_inQuotes = false;
            } else if (m_inQuotes) {
                if (c == QLatin1Char('"'))
                    m_quoteInQuotes = true;
                else
                    append(c);
                continue;
            }
            // A quote opens quoting only at the start of a field; anywhere else it is an ordinary
            // character, so ab"c keeps its quote.
            if (c == QLatin1Char('"') && m_field.isEmpty()) {
                m_inQuotes = true;
                m_started = true;
            } else if (c == m_separator) {
                endField();
                m_started = true;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                m_afterCr = c == QLatin1Char('\r');
                endField();
                row(m_row);
                m_row.clear();
                m_started = false;
            } else {
                append(c);
                m_started = true;
            }
        }
    }
    // The last record is emitted only if something was seen after the last line end, so a trailing
    // LF adds no empty row, while a trailing "" adds a row of one empty field.
    template <class Row> void finish(Row&& row) {
        if (m_started || !m_field.isEmpty() || !m_row.isEmpty()) {
            endField();
            row(m_row);
            m_row.clear();
        }
    }
    bool overLimit() const { return m_overLimit; }

private:
    void append(QChar c) {
        // Characters past the limit are dropped, not kept, and the flag stays set for the rest of
        // the parse.
        if (m_field.size() >= MaxFieldChars) {
            m_overLimit = true;
            return;
        }
        m_field += c;
    }
    void endField() {
        // Fields beyond MaxColumns are dropped in the same way.
        if (m_row.size() >= MaxColumns)
            m_overLimit = true;
        else
            m_row.append(m_field);
        m_field.clear();
    }

    QChar m_separator = QLatin1Char(',');
    bool m_separatorKnown = false;
    bool m_inQuotes = false;
    bool m_quoteInQuotes = false;
    bool m_afterCr = false;
    bool m_started = false; // anything seen in this record
    QString m_field;
    QStringList m_row;
    // Set once any field or record passes its limit; never reset.
    bool m_overLimit = false;
};

// Reads a text file as lines, or as CSV rows reduced to one column, handing each entry to the
// emitter as soon as its piece is parsed.
void readTextFile(const QString& path, bool csv, EntryEmitter& emitter,
                  CandidateReadReport& report) {
    TextFileSource source(path, emitter);
    // The bad UTF-8 lines come from the encoding scan and are reported only when the file is read
    // as UTF-8; a UTF-16 file is never scanned.
    if (source.readAsUtf8()) {
        report.badUtf8LineCount = source.utf8Scan().badLineCount();
        report.badUtf8Lines = source.utf8Scan().badLines();
    }
    QString piece;
    if (csv) {
        CsvParser parser;
        ColumnPicker picker;
        const auto row = [&](const QStringList& cells) {
            if (std::optional<QString> entry = picker.take(cells))
                emitter.add(std::move(*entry));
        };
        while (source.next(piece)) {
            // Progress is the byte position already read, which can run up to a chunk ahead of the
            // entries emitted.
            emitter.setProgress(source.position(), source.size());
            parser.feed(piece, row);
            // Checked after each piece, so an unclosed quote that swallows the rest of the file
            // fails as soon as a piece takes the field past a million characters.
            if (parser.overLimit())
                throw KalvoroError(fileError(
                    path, QCoreApplication::translate(
                              "CandidateFiles",
                              "a record has more than %L1 fields or a field more than %L2 "
                              "characters (is a quote left open?)")
                              .arg(MaxColumns)
                              .arg(MaxFieldChars)));
        }
        // Emits a last record that has no line end after it.
        parser.finish(row);
    } else {
        LineSplitter lines;
        const auto line = [&](QString text) { emitter.add(std::move(text)); };
        while (source.next(piece)) {
            emitter.setProgress(source.position(), source.size());
            lines.feed(std::move(piece), line);
        }
        lines.finish(line);
    }
}

// ---- xlsx ------------------------------------------------------------------

// Checked from the central directory before anything is inflated. Real sheet
// XML compresses 10 to 30 times; a zip bomb's entries compress about 1000 times.
constexpr zip_uint64_t MaxPartSize = 256ull * 1024 * 1024;
// Worked numbers: a 100 MB part packed into 300 KB is 333 to 1 and refused, while a 3 MB part is
// never ratio-checked, however tightly it is packed.
constexpr zip_uint64_t MaxRatio = 200;
// Only parts claiming more than 4 MB inflated are ratio-checked; the size cap alone bounds the
// rest.
constexpr zip_uint64_t RatioCheckedFrom = 4ull * 1024 * 1024;

// One part of the package, inflated as it is read, never more than it claims.
class ZipPartDevice : public QIODevice {
public:
    // Owns the libzip file handle and closes it on destruction; the device is opened read-only and
    // unbuffered in the constructor, so each read goes straight to zip_fread.
    ZipPartDevice(zip_file_t* file, zip_uint64_t size) : m_file(file), m_size(size) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~ZipPartDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    qint64 size() const override { return static_cast<qint64>(m_size); }
    // Bytes inflated so far: the numerator of the xlsx progress and the base of PartScanner's
    // error positions.
    qint64 inflated() const { return static_cast<qint64>(m_read); }

protected:
    // Hands out at most m_size bytes, the size the central directory claims, so a stream that
    // inflates to more is cut there; a libzip error becomes the device's error string and a -1
    // return.
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_read >= m_size)
            return 0;
        const zip_uint64_t want = std::min<zip_uint64_t>(maxSize, m_size - m_read);
        const zip_int64_t got = zip_fread(m_file, data, want);
        if (got < 0) {
            setErrorString(QString::fromUtf8(zip_file_strerror(m_file)));
            return -1;
        }
        m_read += static_cast<zip_uint64_t>(got);
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    zip_uint64_t m_size;
    zip_uint64_t m_read = 0;
};

class ZipArchive {
public:
    // Opens read-only; a failed open turns libzip's error code into its message, reported as a
    // damaged workbook.
    explicit ZipArchive(const QString& path) : m_path(path) {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!m_zip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, error);
            const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            throw KalvoroError(damaged(
                path, QCoreApplication::translate("CandidateFiles", ".xlsx workbook"), reason));
        }
    }
    // zip_discard closes the archive without writing anything back.
    ~ZipArchive() {
        if (m_zip)
            zip_discard(m_zip);
    }
    // Not copyable: the object owns the zip_t, which a copy would close a second time.
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Exact match on the stored name: flags 0 means neither a case-insensitive match nor one that
    // ignores the directory.
    bool contains(const QString& name) const {
        return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
    }

    // Throws through stat() when the part is missing, so a sheet named by the relationships but
    // absent from the package fails here.
    zip_uint64_t sizeOf(const QString& name) const { return stat(name).size; }

    // The part, checked against the limits before a byte is inflated.
    std::unique_ptr<ZipPartDevice> open(const QString& name) const {
        // Both checks use the central directory's claims, before anything is inflated;
        // ZipPartDevice then keeps the inflating within the claimed size.
        const zip_stat_t st = stat(name);
        if (st.size > MaxPartSize)
            fail(QCoreApplication::translate("CandidateFiles", "%1 would unpack to more than %2 MB")
                     .arg(name)
                     .arg(MaxPartSize / (1024 * 1024)));
        // The ratio is checked only when the compressed size is known; the max with 1 keeps a
        // claimed size of 0 from dividing by zero.
        if (st.size > RatioCheckedFrom && (st.valid & ZIP_STAT_COMP_SIZE) &&
            st.size / std::max<zip_uint64_t>(st.comp_size, 1) > MaxRatio)
            fail(QCoreApplication::translate("CandidateFiles", "%1 is compressed more than %2 to 1")
                     .arg(name)
                     .arg(MaxRatio));
        zip_file_t* f = zip_fopen_index(m_zip, st.index, 0);
        if (!f)
            fail(QString::fromUtf8(zip_strerror(m_zip)));
        return std::make_unique<ZipPartDevice>(f, st.size);
    }

    // Every xlsx failure ends here as a KalvoroError naming the workbook; detail says which part
    // or rule failed.
    [[noreturn]] void fail(const QString& detail) const {
        throw KalvoroError(damaged(
            m_path, QCoreApplication::translate("CandidateFiles", ".xlsx workbook"), detail));
    }
    // The reader's error, or the part's own when the inflating failed.
    [[noreturn]] void failXml(const QXmlStreamReader& xml, const ZipPartDevice& part) const {
        // A device with no error set reports Qt's "Unknown error", so that text counts as no error
        // and the XML reader's message is used.
        fail(part.errorString().isEmpty() || part.errorString() == QLatin1String("Unknown error")
                 ? xml.errorString()
                 : part.errorString());
    }

private:
    // A part counts as missing unless zip_stat succeeds and gives both the size and the index,
    // which open() and sizeOf() rely on.
    zip_stat_t stat(const QString& name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_INDEX))
            fail(QCoreApplication::translate("CandidateFiles", "%1 is missing").arg(name));
        return st;
    }

    QString m_path;
    zip_t* m_zip = nullptr;
};

// "xl/" + "worksheets/sheet1.xml", or an absolute target "/xl/..." from the
// package root. A target that climbs out of the package names no part in it.
QString resolvePart(const ZipArchive& zip, const QString& base, const QString& target) {
    const auto bad = [&] {
        zip.fail(QCoreApplication::translate("CandidateFiles",
                                             "a relationship points outside the workbook: %1")
                     .arg(target));
    };
    // Backslashes and colons are refused outright, so Windows paths, drive letters and URLs never
    // name a part.
    if (target.isEmpty() || target.contains(QLatin1Char('\\')) || target.contains(QLatin1Char(':')))
        bad();
    // A relative target is joined to base's segments; an absolute one starts from the package
    // root. With base "xl": "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // "/xl/worksheets/sheet2.xml" gives "xl/worksheets/sheet2.xml", "../x.xml" gives "x.xml", and
    // "../../x.xml" fails at the second "..". Segments "." and empty ones are skipped.
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/')))
        parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            if (parts.isEmpty())
                bad();
            parts.removeLast();
        } else if (p != QLatin1String(".")) {
            parts.append(p);
        }
    }
    // A target that resolves to nothing, such as "." or "/", is refused as well.
    if (parts.isEmpty())
        bad();
    return parts.join(QLatin1Char('/'));
}

// A streaming scanner for the sheet and shared-strings XML, over the inflated
// bytes as they come: QXmlStreamReader costs thirty times the reading of a text
// file here. It reads the XML a workbook holds (elements, attributes in either
// quotes, the predefined entities, character references, CDATA, comments,
// processing instructions), checks that tags nest, and stops with an error on
// anything else.
class PartScanner {
public:
    // CDATA sections come back as Text; comments, processing instructions and the XML declaration
    // produce no event at all.
    enum Event { Start, End, Text, Done };

    // Holds references to the device, the archive and the emitter, which must outlive the scanner;
    // the emitter is used only for its cancel check at each refill.
    PartScanner(ZipPartDevice& part, const ZipArchive& zip, const QString& partName,
                EntryEmitter& emitter)
        : m_part(part), m_zip(zip), m_partName(partName), m_emitter(emitter) {}

    Event next() {
        // A self-closing tag gives its Start and then, on the next call, an End with the same
        // name, as if it had been written out in full.
        if (m_pendingEnd) {
            m_pendingEnd = false;
            return End;
        }
        for (;;) {
            if (m_pos >= m_buf.size() && !refill())
                return finish();
            const char* data = m_buf.constData();
            const qsizetype end = m_buf.size();
            // Character data runs to the next '<'. A long run may come as several Text events, one
            // per buffer, so callers append rather than assign.
            if (data[m_pos] != '<') {
                const auto* lt = static_cast<const char*>(memchr(data + m_pos, '<', end - m_pos));
                qsizetype stop = lt ? lt - data : end;
                // When the buffer ends without a '<' and more is coming, text stops before a
                // trailing '&' that has no ';' after it, so "&am" followed by "p;" is decoded as
                // one entity on the next round.
                if (!lt && !m_eof) {
                    // Keeps an entity cut by the chunk's end for the next round.
                    const qsizetype amp =
                        QByteArrayView(data + m_pos, end - m_pos).lastIndexOf('&');
                    if (amp >= 0 &&
                        QByteArrayView(data + m_pos + amp, end - m_pos - amp).indexOf(';') < 0)
                        stop = m_pos + amp;
                    // The buffer starts with that '&': more bytes are read, unless more than 16
                    // are already there without a ';', which no entity needs.
                    if (stop == m_pos) {
                        if (end - m_pos > MaxEntityBytes)
                            broken(tr("an entity has no end"));
                        if (!refill())
                            return finish();
                        continue;
                    }
                }
                // m_text, like m_name and the attribute offsets, points into m_buf and is valid
                // only until the next call to next(), whose refill may move or drop those bytes.
                m_text = QByteArrayView(data + m_pos, stop - m_pos);
                m_textIsRaw = false;
                m_pos = stop;
                // Only whitespace may lie outside the root element.
                if (m_depth == 0 && !isBlank(m_text))
                    broken(tr("text outside the root element"));
                return Text;
            }
            const Markup got = markup();
            // A construct cut by the buffer end is retried after refill, which keeps the unread
            // bytes; it may grow to 16 MB, and a part that ends inside it is broken.
            if (got == Markup::NeedMore) {
                if (m_buf.size() - m_pos > MaxMarkupBytes)
                    broken(tr("a tag is longer than %1 MB").arg(MaxMarkupBytes / (1024 * 1024)));
                if (!refill())
                    broken(tr("the part ends inside a tag"));
                continue;
            }
            // Skipped constructs loop on; CDATA is reported as Text.
            if (got != Markup::Skipped)
                return got == Markup::StartTag ? Start : got == Markup::EndTag ? End : Text;
        }
    }

    // The local name of the element just started or ended: "c" for <x:c>.
    QByteArrayView name() const { return m_name; }

    // The value of an attribute of the element just started, entities resolved.
    bool attribute(QByteArrayView qualifiedName, QByteArray& value) const {
        // Valid only right after a Start event, before next() is called again, because the offsets
        // refer to the current buffer. Names are compared as written, prefix included. A missing
        // attribute leaves value untouched.
        for (const Attribute& a : m_attributes) {
            if (QByteArrayView(m_buf.constData() + a.name, a.nameSize) == qualifiedName) {
                value.clear();
                appendDecoded(QByteArrayView(m_buf.constData() + a.value, a.valueSize), value);
                return true;
            }
        }
        return false;
    }

    // Appends the text just read, entities resolved.
    void appendText(QByteArray& out) const {
        // CDATA text is appended as it is; other text has its entities resolved.
        if (m_textIsRaw)
            appendBytes(out, m_text);
        else
            appendDecoded(m_text, out);
    }

    qint64 inflated() const { return m_part.inflated(); }

    // Text of a cell or a string as a QString; bytes that are not UTF-8 or
    // not allowed in XML make the part broken, as the general reader had it.
    QString toText(const QByteArray& bytes) const {
        // ASCII text without control characters converts directly; anything above 0x7F goes
        // through a stateless UTF-8 decoder, whose first error makes the part broken. Tab, LF and
        // CR are the only control characters allowed.
        bool ascii = true;
        for (const char c : bytes) {
            const auto u = static_cast<uchar>(c);
            if (u >= 0x80)
                ascii = false;
            else if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
                broken(tr("a character that XML does not allow"));
        }
        if (ascii)
            return QString::fromLatin1(bytes);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            broken(tr("text that is not UTF-8"));
        return text;
    }

    [[noreturn]] void broken(const QString& what) const {
        // The position is the offset, within the inflated part, of the next unread byte: with
        // 262144 bytes inflated, a 1000-byte buffer and m_pos at 400, it is 262144 − 600 = 261544.
        m_zip.fail(tr("%1 is not well-formed XML near byte %L2: %3")
                       .arg(m_partName)
                       .arg(m_part.inflated() - (m_buf.size() - m_pos))
                       .arg(what));
    }

private:
    enum class Markup { StartTag, EndTag, Cdata, Skipped, NeedMore };
    struct Attribute {
        qsizetype name, nameSize, value, valueSize;
    };
    // Inflated bytes read per refill.
    static constexpr qsizetype Chunk = 128 * 1024;
    // The most a single tag, comment, CDATA section or processing instruction may span.
    static constexpr qsizetype MaxMarkupBytes = 16 * 1024 * 1024;
    // How far after an '&' its ';' is looked for; "#x10FFFF" fits with room to spare.
    static constexpr qsizetype MaxEntityBytes = 16;
    // Open elements allowed at once, which bounds m_starts and m_names.
    static constexpr int MaxDepth = 256;

    // Error texts share the translation context of the rest of the file.
    static QString tr(const char* text) {
        return QCoreApplication::translate("CandidateFiles", text);
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isBlank(QByteArrayView v) { return std::all_of(v.begin(), v.end(), isSpace); }
    static bool endsName(char c) { return isSpace(c) || c == '>' || c == '/' || c == '='; }

    // Drops what is read and appends the next inflated chunk; false at the end.
    bool refill() {
        // Drops the consumed bytes so that the buffer holds only the unread tail plus the new
        // chunk; this is what invalidates earlier views.
        if (m_eof)
            return false;
        // Cancel is checked once per 128 KB inflated.
        m_emitter.checkCancel();
        m_buf.remove(0, m_pos);
        m_pos = 0;
        const qsizetype kept = m_buf.size();
        m_buf.resize(kept + Chunk);
        const qint64 got = m_part.read(m_buf.data() + kept, Chunk);
        if (got < 0)
            m_zip.fail(m_part.errorString());
        m_buf.resize(kept + got);
        // A read of 0 bytes marks the end; the call still answers true while unread bytes remain.
        if (got == 0)
            m_eof = true;
        // A UTF-8 byte order mark is skipped once, at the very start of the part.
        if (!m_started) {
            m_started = true;
            if (m_buf.startsWith("\xEF\xBB\xBF"))
                m_pos = 3;
        }
        return m_pos < m_buf.size();
    }

    // An empty part, or one that ends with elements still open, is broken; Done comes only after a
    // whole root element.
    Event finish() {
        if (m_depth > 0 || !m_sawRoot)
            broken(tr("the part ends before its last element is closed"));
        return Done;
    }

    // One construct from '<' at m_pos, whole in the buffer or NeedMore.
    Markup markup() {
        // Nothing moves m_pos until the whole construct is in the buffer, so after NeedMore the
        // next call starts again from the same '<'.
        const char* d = m_buf.constData();
        const qsizetype end = m_buf.size();
        qsizetype i = m_pos + 1;
        if (i >= end)
            return Markup::NeedMore;
        if (d[i] == '?' || d[i] == '!') {
            QByteArrayView rest(d + i, end - i);
            QByteArrayView close;
            bool cdata = false;
            if (d[i] == '?') {
                close = "?>";
            } else if (rest.size() < 8 && !m_eof) {
                return Markup::NeedMore;
            } else if (rest.startsWith("!--")) {
                close = "-->";
            } else if (rest.startsWith("![CDATA[")) {
                close = "]]>";
                cdata = true;
            } else {
                broken(tr("a document type or other declaration, which a workbook does not have"));
            }
            // The search for the close starts past the opener, so "<!-->" does not close itself
            // and "]]>" is looked for only after "<![CDATA[".
            const qsizetype from = cdata ? 8 : close.size() - 1;
            const qsizetype at = rest.indexOf(close, from);
            if (at < 0)
                return Markup::NeedMore;
            if (cdata) {
                if (m_depth == 0)
                    broken(tr("text outside the root element"));
                m_text = rest.sliced(8, at - 8);
                m_textIsRaw = true;
            }
            m_pos = i + at + close.size();
            return cdata ? Markup::Cdata : Markup::Skipped;
        }
        // A tag name runs up to whitespace, '>', '/', '=', '<' or a quote; a name cut by the
        // buffer end waits for more bytes.
        const bool closing = d[i] == '/';
        if (closing)
            ++i;
        const qsizetype nameStart = i;
        while (i < end && !endsName(d[i]) && d[i] != '<' && d[i] != '"' && d[i] != '\'')
            ++i;
        if (i >= end)
            return Markup::NeedMore;
        if (i == nameStart)
            broken(tr("a tag without a name"));
        const QByteArrayView qname(d + nameStart, i - nameStart);
        m_attributes.clear();
        bool selfClosing = false;
        for (;;) {
            // Each attribute must follow whitespace: <c r="A1"t="s"> fails as malformed, as does
            // any attribute on an end tag.
            const qsizetype before = i;
            while (i < end && isSpace(d[i]))
                ++i;
            if (i >= end)
                return Markup::NeedMore;
            if (d[i] == '>') {
                ++i;
                break;
            }
            if (d[i] == '/' && !closing) {
                if (i + 1 >= end)
                    return Markup::NeedMore;
                if (d[i + 1] != '>')
                    broken(tr("a '/' inside a tag"));
                selfClosing = true;
                i += 2;
                break;
            }
            if (closing || i == before)
                broken(tr("a malformed tag"));
            const qsizetype attrName = i;
            while (i < end && !endsName(d[i]) && d[i] != '<' && d[i] != '"' && d[i] != '\'')
                ++i;
            const qsizetype attrNameSize = i - attrName;
            while (i < end && isSpace(d[i]))
                ++i;
            if (i >= end)
                return Markup::NeedMore;
            if (attrNameSize == 0 || d[i] != '=')
                broken(tr("an attribute without a value"));
            ++i;
            while (i < end && isSpace(d[i]))
                ++i;
            if (i >= end)
                return Markup::NeedMore;
            const char quote = d[i];
            if (quote != '"' && quote != '\'')
                broken(tr("an attribute value without quotes"));
            // A value runs to the matching quote, so the other kind of quote may appear inside it;
            // a value holding '<' is refused.
            const auto* q = static_cast<const char*>(memchr(d + i + 1, quote, end - i - 1));
            if (!q)
                return Markup::NeedMore;
            const qsizetype valueStart = i + 1;
            const qsizetype valueSize = q - d - valueStart;
            if (QByteArrayView(d + valueStart, valueSize).contains('<'))
                broken(tr("a '<' inside an attribute value"));
            m_attributes.push_back({attrName, attrNameSize, valueStart, valueSize});
            i = valueStart + valueSize + 1;
        }
        m_pos = i;
        // Plain loops and std::string: Qt's general lastIndexOf() and append()
        // cost more than the scan itself at two tags a cell.
        qsizetype local = qname.size();
        // The local name is what follows the last ':', e.g. "c" for "x:c"; a name without ':' is
        // kept whole.
        while (local > 0 && qname[local - 1] != ':')
            --local;
        const std::string_view name(qname.data(), size_t(qname.size()));
        if (closing) {
            // Nesting is checked on the full qualified names, so </x:c> closes only <x:c>. m_names
            // holds the open names end to end and m_starts where each begins, so popping one is a
            // resize.
            if (m_depth == 0 || std::string_view(m_names).substr(m_starts.back()) != name)
                broken(tr("an end tag that does not match its start tag"));
            m_names.resize(m_starts.back());
            m_starts.pop_back();
            --m_depth;
        } else {
            // A second top-level element is refused even after a self-closing root, which sets
            // m_sawRoot without ever raising the depth.
            if (m_depth == 0 && m_sawRoot)
                broken(tr("a second root element"));
            if (m_depth >= MaxDepth)
                broken(tr("elements nested more than %1 deep").arg(MaxDepth));
            m_sawRoot = true;
            if (selfClosing) {
                m_pendingEnd = true;
            } else {
                m_starts.push_back(m_names.size());
                m_names.append(name);
                ++m_depth;
            }
        }
        m_name = qname.sliced(local);
        return closing ? Markup::EndTag : Markup::StartTag;
    }

    // QByteArray::append() goes through insert(), which allows for the bytes
    // lying inside the array itself: a million cells pay for that.
    static void appendBytes(QByteArray& out, QByteArrayView bytes) {
        if (bytes.isEmpty())
            return;
        const qsizetype at = out.size();
        out.resize(at + bytes.size());
        memcpy(out.data() + at, bytes.data(), size_t(bytes.size()));
    }

    // Resolves the five predefined entities and character references.
    void appendDecoded(QByteArrayView raw, QByteArray& out) const {
        for (;;) {
            const qsizetype amp = raw.indexOf('&');
            if (amp < 0) {
                appendBytes(out, raw);
                return;
            }
            appendBytes(out, raw.first(amp));
            raw = raw.sliced(amp + 1);
            // The ';' must come within 16 bytes of the '&' and not right after it, so "&;" and a
            // lone "&" are both refused. Example: "A&amp;B" appends "A&B".
            const qsizetype semi = raw.first(std::min(raw.size(), MaxEntityBytes)).indexOf(';');
            if (semi <= 0)
                broken(tr("an '&' that starts no entity"));
            const QByteArrayView entity = raw.first(semi);
            raw = raw.sliced(semi + 1);
            if (entity == "lt")
                out.append('<');
            else if (entity == "gt")
                out.append('>');
            else if (entity == "amp")
                out.append('&');
            else if (entity == "quot")
                out.append('"');
            else if (entity == "apos")
                out.append('\'');
            else if (entity.startsWith('#'))
                appendCharacter(entity.sliced(1), out);
            else
                broken(tr("an entity that XML does not define"));
        }
    }

    void appendCharacter(QByteArrayView digits, QByteArray& out) const {
        // Only a lowercase 'x' marks hex, so "&#X41;" is refused while "&#x41;" and "&#65;" both
        // give "A".
        const bool hex = digits.startsWith('x');
        if (hex)
            digits = digits.sliced(1);
        char32_t code = 0;
        for (const char c : digits) {
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            // Checked before each multiply: once the value passes 0x10FFFF another digit fails, so
            // the code stays at or below 0x10FFFF × 16 + 15 and cannot wrap. "&#x110000;" gets
            // through all its digits but is then refused as out of range.
            if (v < 0 || code > 0x10FFFF)
                broken(tr("a malformed character reference"));
            code = code * (hex ? 16 : 10) + char32_t(v);
        }
        // Only characters XML allows may be referenced: no NUL or other control character except
        // tab, LF and CR, no surrogate, and neither FFFE nor FFFF.
        const bool allowed =
            code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (digits.isEmpty() || !allowed)
            broken(tr("a character reference to a character XML does not allow"));
        // The character is appended as UTF-8, matching the raw bytes around it.
        out.append(QString::fromUcs4(&code, 1).toUtf8());
    }

    ZipPartDevice& m_part;
    const ZipArchive& m_zip;
    QString m_partName;
    EntryEmitter& m_emitter;
    QByteArray m_buf;
    // Offset in m_buf of the next unread byte.
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_started = false;
    bool m_sawRoot = false;
    // Set by a self-closing tag so that next() returns its End before reading on.
    bool m_pendingEnd = false;
    int m_depth = 0;
    // Names of the open elements, one after the other.
    std::string m_names;
    // Offsets in m_names where each open element's name starts, innermost last.
    std::vector<size_t> m_starts;
    std::vector<Attribute> m_attributes;
    QByteArrayView m_name;
    QByteArrayView m_text;
    // True when m_text is CDATA, whose text takes no entity decoding.
    bool m_textIsRaw = false;
};

// Gathers the text runs (<t>) of an <si> or <is>, leaving out phonetic guides
// (<rPh>); called on the element's start, returns after its end.
void collectText(PartScanner& xml, QByteArray& out) {
    // depth counts from the element already started, so the loop ends with its End. Example:
    // <si><r><t>Li</t></r><rPh><t>ri</t></rPh></si> collects "Li", because the second <t> lies
    // inside <rPh>.
    out.clear();
    int depth = 1;
    int phonetic = 0;
    int inRun = 0; // depth inside a <t>, whose whole text counts
    while (depth > 0) {
        switch (xml.next()) {
        case PartScanner::Start:
            ++depth;
            // Inside a <t> each nested element only deepens inRun, so its text still counts; <rPh>
            // and <t> are looked for only outside a run.
            if (inRun > 0)
                ++inRun;
            else if (xml.name() == "rPh")
                ++phonetic;
            else if (xml.name() == "t" && phonetic == 0)
                inRun = 1;
            break;
        case PartScanner::End:
            --depth;
            if (inRun > 0)
                --inRun;
            else if (xml.name() == "rPh")
                --phonetic;
            break;
        case PartScanner::Text:
            if (inRun > 0)
                xml.appendText(out);
            break;
        case PartScanner::Done:
            return;
        }
    }
}

// All the text inside an element (<v>); called on its start, returns after its end.
void elementText(PartScanner& xml, QByteArray& out) {
    // Collects the text at every depth until the element's End; each Text event, even one split by
    // the buffer, is appended.
    out.clear();
    for (int depth = 1; depth > 0;) {
        switch (xml.next()) {
        case PartScanner::Start:
            ++depth;
            break;
        case PartScanner::End:
            --depth;
            break;
        case PartScanner::Text:
            xml.appendText(out);
            break;
        case PartScanner::Done:
            return;
        }
    }
}

// Column index of a cell reference such as "AB12" (0 for "A").
int columnOf(QByteArrayView ref) {
    // Letters in either case are read as base 26 with A as 1: "AB12" gives 1×26 + 2 = 28, returned
    // as 27, and "XFD" gives 16384, returned as 16383. More than three letters, or none, give -1.
    int col = 0;
    int letters = 0;
    for (const char c : ref) {
        const char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        if (u < 'A' || u > 'Z')
            break;
        col = col * 26 + (u - 'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : col - 1;
}

// The shared strings, packed into one buffer: a million names cost their
// characters and an offset each, not a string object each.
class SharedStrings {
public:
    // m_ends holds each string's end offset in m_text; a string starts where the previous one
    // ends, the first at 0.
    void append(QStringView s) {
        m_text += s;
        m_ends.push_back(m_text.size());
    }
    qsizetype size() const { return static_cast<qsizetype>(m_ends.size()); }
    // i must lie in 0..size()−1; readXlsx checks a cell's index before calling.
    QString at(qsizetype i) const {
        const qsizetype start = i == 0 ? 0 : m_ends[i - 1];
        return m_text.mid(start, m_ends[i] - start);
    }

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
};

// Reads the first sheet of a package: workbook.xml names it, the relationships file resolves it,
// the shared strings are loaded whole, and the sheet is then streamed row by row, keeping only the
// name column.
void readXlsx(const QString& path, EntryEmitter& emitter) {
    ZipArchive zip(path);

    // The first sheet in workbook order, through the workbook's relationships.
    QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
    // Without workbook.xml the file is not taken as a workbook, even if a sheet1.xml is present.
    if (!zip.contains(QStringLiteral("xl/workbook.xml")))
        zip.fail(QCoreApplication::translate("CandidateFiles", "xl/workbook.xml is missing"));
    QString firstSheetId;
    {
        const auto part = zip.open(QStringLiteral("xl/workbook.xml"));
        QXmlStreamReader xml(part.get());
        // Stops at the first <sheet> that carries a prefixed "id" attribute, so the first sheet in
        // workbook order is the one read.
        while (!xml.atEnd() && firstSheetId.isEmpty()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    if (a.name() == QLatin1String("id") && !a.prefix().isEmpty())
                        firstSheetId = a.value().toString();
                }
            }
        }
        if (xml.hasError())
            zip.failXml(xml, *part);
    }
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    // Without a relationships file, or without a matching entry in it, the default part names
    // above stand; targets are resolved against "xl".
    if (zip.contains(rels)) {
        const auto part = zip.open(rels);
        QXmlStreamReader xml(part.get());
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement ||
                xml.name() != QLatin1String("Relationship"))
                continue;
            const auto attrs = xml.attributes();
            const QString target = attrs.value(QLatin1String("Target")).toString();
            // Only the first sheet's and the shared strings' relationships are resolved, so a
            // target elsewhere that resolvePart would refuse does not stop the read.
            if (!firstSheetId.isEmpty() && attrs.value(QLatin1String("Id")) == firstSheetId)
                sheetPart = resolvePart(zip, QStringLiteral("xl"), target);
            if (attrs.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
                stringsPart = resolvePart(zip, QStringLiteral("xl"), target);
        }
        if (xml.hasError())
            zip.failXml(xml, *part);
    }

    // Progress: the inflated bytes of the strings and the sheet.
    const bool haveStrings = zip.contains(stringsPart);
    const qint64 stringsSize = haveStrings ? qint64(zip.sizeOf(stringsPart)) : 0;
    // total is the sum of the claimed inflated sizes, so progress runs from 0 to total across both
    // parts.
    const qint64 total = stringsSize + qint64(zip.sizeOf(sheetPart));

    SharedStrings shared;
    QByteArray text;
    if (haveStrings) {
        const auto part = zip.open(stringsPart);
        PartScanner xml(*part, zip, stringsPart, emitter);
        // Each <si> becomes one string in document order, so a cell's index counts from 0 over
        // them; their number is held to MaxEntries, as entries are.
        for (PartScanner::Event e; (e = xml.next()) != PartScanner::Done;) {
            if (e != PartScanner::Start || xml.name() != "si")
                continue;
            if (shared.size() >= MaxEntries)
                tooManyEntries(path);
            collectText(xml, text);
            shared.append(xml.toText(text));
            // Every 8192 strings a flush with an empty batch passes on progress and lets a cancel,
            // or a false from the sink, stop a long strings part.
            if (shared.size() % 8192 == 0) {
                emitter.setProgress(part->inflated(), total);
                emitter.flush();
            }
        }
    }

    // Only the name column is kept, so a cell in column XFD cannot make every
    // row 16384 cells wide; the first non-empty row (kept sparsely) tells which.
    QMap<int, QString> firstRow;
    QString rowEntry;
    // -1 until the first non-blank row; afterwards the column whose cell each row emits.
    int nameColumn = -1;
    const auto part = zip.open(sheetPart);
    PartScanner xml(*part, zip, sheetPart, emitter);
    bool inRow = false;
    int nextColumn = 0;
    QByteArray ref;
    QByteArray type;
    QByteArray value;
    QByteArray inlineText;
    for (PartScanner::Event e; (e = xml.next()) != PartScanner::Done;) {
        // Each row starts afresh: its name-column cell, or all its cells while the column is
        // undecided, and the column count for cells that have no reference.
        if (e == PartScanner::Start && xml.name() == "row") {
            firstRow.clear();
            rowEntry.clear();
            inRow = true;
            nextColumn = 0;
        } else if (e == PartScanner::End && xml.name() == "row") {
            inRow = false;
            // The first non-blank row decides, as ColumnPicker does: a header cell makes its
            // column the name column and the row is dropped; otherwise column 0, and this row's
            // first cell is its entry. QMap keeps the cells sorted by column, so the leftmost
            // header wins.
            if (nameColumn < 0) {
                if (std::all_of(firstRow.cbegin(), firstRow.cend(),
                                [](const QString& cell) { return cell.trimmed().isEmpty(); }))
                    continue;
                const auto header = std::find_if(firstRow.cbegin(), firstRow.cend(), isNameHeader);
                nameColumn = header == firstRow.cend() ? 0 : header.key();
                if (header != firstRow.cend())
                    continue;
                rowEntry = firstRow.value(0);
            }
            // Once decided, every <row> element yields an entry, empty when it has no cell in the
            // name column; rows the sheet leaves out yield none.
            emitter.setProgress(stringsSize + part->inflated(), total);
            emitter.add(oneLine(std::move(rowEntry)));
        } else if (inRow && e == PartScanner::Start && xml.name() == "c") {
            // Both attributes are read here, before next() moves on. A cell without a usable
            // reference takes the column after the previous cell, and the first such cell of a row
            // takes column 0.
            int col = xml.attribute("r", ref) ? columnOf(ref) : -1;
            if (col < 0)
                col = nextColumn;
            nextColumn = col + 1;
            if (!xml.attribute("t", type))
                type.clear();
            value.clear();
            inlineText.clear();
            bool haveValue = false;
            // Consumes the cell's children through its End: <v> and <is> are read by their
            // helpers, which also consume their own End tags, and any other child only changes
            // depth. A self-closing <c/> ends at once.
            for (int depth = 1; depth > 0;) {
                const PartScanner::Event inner = xml.next();
                if (inner == PartScanner::Start) {
                    if (xml.name() == "v") {
                        elementText(xml, value);
                        haveValue = true;
                    } else if (xml.name() == "is") {
                        collectText(xml, inlineText);
                    } else {
                        ++depth;
                    }
                } else if (inner == PartScanner::End) {
                    --depth;
                } else if (inner == PartScanner::Done) {
                    break;
                }
            }
            // Checked for every cell, in the name column or not, so a cell past XFD fails the
            // whole read.
            if (col >= MaxColumns)
                zip.fail(QCoreApplication::translate("CandidateFiles",
                                                     "a cell lies beyond the last column"));
            // Cells outside the name column are not even converted.
            if (nameColumn >= 0 && col != nameColumn)
                continue;
            QString cell;
            // Type "s": the value is an index into the shared strings. An index that is out of
            // range or not a number fails the read, while an "s" cell without <v> stays empty.
            if (type == "s") {
                bool ok = false;
                const qsizetype index = value.trimmed().toLongLong(&ok);
                if (haveValue && (!ok || index < 0 || index >= shared.size()))
                    zip.fail(QCoreApplication::translate("CandidateFiles",
                                                         "a cell names a missing shared string"));
                if (haveValue)
                    cell = shared.at(index);
            } else if (type == "inlineStr") {
                cell = xml.toText(inlineText);
            } else if (type == "b") {
                cell = value.trimmed() == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == "str" || type == "e" || type == "d") {
                cell = xml.toText(value);
            } else if (haveValue) {
                bool ok = false;
                const double d = value.trimmed().toDouble(&ok);
                cell = ok ? numberText(d) : xml.toText(value);
            }
            // While undecided, cells are stored by column for the decision at the row's end;
            // afterwards only the name column's cell gets this far.
            if (nameColumn < 0)
                firstRow[col] = cell;
            else
                rowEntry = cell;
        }
    }
    // The final flush in ReadCandidateFile carries this full progress.
    emitter.setProgress(total, total);
}

// ---- xls -------------------------------------------------------------------

QString freexlReason(int code) {
    // FreeXL status codes as translated reasons; any code without a text of its own is shown as a
    // number.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QCoreApplication::translate("CandidateFiles", "the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QCoreApplication::translate("CandidateFiles", "not enough memory");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QCoreApplication::translate("CandidateFiles", "unsupported text encoding");
    default:
        return QCoreApplication::translate("CandidateFiles", "error %1").arg(code);
    }
}

void readXls(const QString& path, EntryEmitter& emitter) {
    const QString what = QCoreApplication::translate("CandidateFiles", "Excel 97-2003 workbook");
    const void* handle = nullptr;
    // Closes the FreeXL handle on every way out, throws included; it holds a reference, so it sees
    // the handle that freexl_open fills in.
    struct Closer {
        const void*& h;
        ~Closer() {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    // The compound directory check runs before FreeXL opens the file; a file it turns down is
    // reported with the reason it gives.
    if (QString why; !CompoundDirectoryNamesFit(path, &why))
        throw KalvoroError(damaged(path, what, why));
    int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (rc != FREEXL_OK)
        throw KalvoroError(damaged(path, what, freexlReason(rc)));
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw KalvoroError(damaged(
            path, what, QCoreApplication::translate("CandidateFiles", "it is password-protected")));
    // Worksheet 0, the first, is read, and the dimensions it claims bound the loops below.
    rc = freexl_select_active_worksheet(handle, 0);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &rowCount, &columnCount);
    if (rc != FREEXL_OK)
        throw KalvoroError(damaged(path, what, freexlReason(rc)));

    // A claim above 5,000,000 rows is reported as the entry limit, and a claim above 65536 rows or
    // 256 columns as a damaged file.
    if (rowCount > MaxEntries)
        tooManyEntries(path);
    // A crafted size record may claim far more than a sheet of this format
    // holds; each claimed cell would be visited.
    if (rowCount > MaxXlsRows || columnCount > MaxXlsColumns)
        throw KalvoroError(
            damaged(path, what,
                    QCoreApplication::translate(
                        "CandidateFiles", "it claims %1 rows and %2 columns, more than a sheet has")
                        .arg(rowCount)
                        .arg(columnCount)));
    // One cell's text: integers plainly, doubles through numberText, text and date or time cells
    // as the UTF-8 text FreeXL gives, and any other type as empty. A failed read of any cell fails
    // the file.
    auto cellText = [&](unsigned int r, unsigned short c) {
        FreeXL_CellValue v;
        const int got = freexl_get_cell_value(handle, r, c, &v);
        if (got != FREEXL_OK)
            throw KalvoroError(damaged(path, what, freexlReason(got)));
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return numberText(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(v.value.text_value);
        default:
            return QString();
        }
    };
    ColumnPicker picker;
    QStringList row;
    // Progress is counted in rows: row r of rowCount.
    for (unsigned int r = 0; r < rowCount; ++r) {
        emitter.setProgress(r, rowCount);
        // Once the name column is known, that cell alone: a sheet may claim
        // 65536 rows of 256 cells.
        if (const int known = picker.column(); known >= 0) {
            emitter.add(oneLine(cellText(r, static_cast<unsigned short>(known))));
            continue;
        }
        // Before the column is known the whole row is read, as ColumnPicker needs; blank rows
        // before the first non-blank one give nothing.
        row.clear();
        for (unsigned short c = 0; c < columnCount; ++c)
            row.append(cellText(r, c));
        if (std::optional<QString> entry = picker.take(row))
            emitter.add(std::move(*entry));
    }
    emitter.setProgress(rowCount, rowCount);
}

} // namespace

// Chooses the reader by the lower-cased suffix: "xlsx" and "xls" go to the workbook readers, "csv"
// to CSV, and any other suffix or none to plain lines. Entries reach sink in batches. The returned
// report holds the count, the bad UTF-8 lines, and cancelled when the sink or cancel stopped the
// read; a KalvoroError from any reader passes to the caller.
CandidateReadReport ReadCandidateFile(const QString& path, const CandidateSink& sink,
                                      const std::atomic<bool>* cancel, int batchSize) {
    CandidateReadReport report;
    EntryEmitter emitter(path, sink, cancel, batchSize, report);
    try {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls")) {
            // Workbooks get the missing-file and permission reasons here, before a library opens
            // them; text files get theirs from TextFileSource.
            if (!QFileInfo::exists(path))
                throw KalvoroError(
                    fileError(path, QCoreApplication::translate("CandidateFiles",
                                                                "the file does not exist")));
            if (!QFileInfo(path).isReadable())
                throw KalvoroError(fileError(
                    path, QCoreApplication::translate("CandidateFiles", "permission denied")));
            if (suffix == QLatin1String("xlsx"))
                readXlsx(path, emitter);
            else
                readXls(path, emitter);
        } else {
            readTextFile(path, suffix == QLatin1String("csv"), emitter, report);
        }
        // Passes on the last, partial batch and the final progress; the sink can still stop the
        // read here.
        emitter.flush();
    } catch (const ReadStopped&) {
        // report.entries then counts every entry added, including any in a batch the sink never
        // received.
        report.cancelled = true;
    }
    return report;
}

// All entries of the file in one list, with no cancel flag and the default batch size; errors
// propagate and the report is dropped.
QStringList ReadCandidateFile(const QString& path) {
    QStringList entries;
    ReadCandidateFile(path, [&](QStringList& batch, qint64, qint64) {
        entries += batch;
        return true;
    });
    return entries;
}

// The whole-buffer form of the line reader: the encoding is chosen as for a file, the text is cut
// at Ctrl-Z, NULs are removed and lines are split the same way. "a\nb\n" gives "a" and "b", and an
// empty buffer gives an empty list.
QStringList ParseCandidateText(const QByteArray& bytes) {
    QStringList lines;
    LineSplitter splitter;
    const auto line = [&](QString text) { lines.append(std::move(text)); };
    splitter.feed(decodeTextBuffer(bytes), line);
    splitter.finish(line);
    return lines;
}

// Parses all of text at once, with the separator taken from its first record; rows come back with
// every field, not reduced to one column.
QList<QStringList> ParseCsv(const QString& text) {
    QList<QStringList> rows;
    CsvParser parser;
    const auto row = [&](const QStringList& cells) { rows.append(cells); };
    parser.feed(text, row);
    parser.finish(row);
    return rows;
}

// Applies the file readers' column choice to rows already parsed: leading blank rows and a header
// row give no entry.
QStringList CandidateColumn(const QList<QStringList>& rows) {
    QStringList entries;
    entries.reserve(rows.size());
    ColumnPicker picker;
    for (const QStringList& row : rows)
        if (std::optional<QString> entry = picker.take(row))
            entries.append(std::move(*entry));
    return entries;
}
