// Loading a candidate file into the store: read on a worker thread, inserted
// in one transaction, all or nothing whatever stops it (a cancel while the
// file is read or while rows go in, a locked or full database, a file that
// turns out damaged half-way).
#include "core/data/CandidateFileFeed.h"
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "formats/Errors.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

namespace {
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString guest(int i) {
    return u("Guest %1 员工").arg(i);
}

// `count` names in the given kind of file; a text file gets a blank line
// every thousand names.
void writeList(const QString& path, int count) {
    if (path.endsWith(u(".xlsx"))) {
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int i = 0; i < count; ++i)
            worksheet_write_string(ws, i, 0, guest(i).toUtf8().constData(), nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        return;
    }
    QByteArray text = path.endsWith(u(".csv")) ? "No.;Name\n" : "";
    for (int i = 0; i < count; ++i) {
        if (path.endsWith(u(".csv")))
            text += QByteArray::number(i) + ';';
        else if (i % 1000 == 999)
            text += "\n";
        text += guest(i).toUtf8() + '\n';
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(text), text.size());
}
} // namespace

class TestCandidateImport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Database* m_data = nullptr;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QStringList wordsInTable() {
        QSqlQuery q(Db());
        q.exec(QStringLiteral("select wz from wz order by id"));
        QStringList words;
        while (q.next())
            words << q.value(0).toString();
        return words;
    }
    static void exec(QSqlDatabase db, const QString& sql) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    // No transaction was left open: a new one can start.
    static bool noTransactionOpen() {
        QSqlQuery q(Db());
        if (!q.exec(u("begin")))
            return false;
        return q.exec(u("rollback"));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_data = new Database(nullptr, path(u("db.sqlite")));
        QVERIFY(m_data->isUsable());
    }
    void cleanupTestCase() { delete m_data; }
    void init() {
        exec(Db(), u("delete from wz"));
        exec(Db(), u("insert into wz(wz) values('Already here')"));
    }

    void fileGoesInWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("blank");
        QTest::newRow("text") << u("list.txt") << qint64(40);
        QTest::newRow("csv") << u("list.csv") << qint64(0);
        QTest::newRow("xlsx") << u("list.xlsx") << qint64(0);
    }
    void fileGoesInWhole() {
        QFETCH(QString, name);
        QFETCH(qint64, blank);
        constexpr int count = 40000;
        writeList(path(name), count);
        CandidateFileFeed feed(path(name), 1000, 2);
        int reports = 0;
        const ImportCounts counts = CandidateStore(Db()).insert(feed, [&](qint64, qint64) {
            ++reports;
            return true;
        });
        QVERIFY(!counts.cancelled);
        QCOMPARE(counts.added, count);
        QCOMPARE(counts.blank, blank);
        QVERIFY(reports >= 1);
        const QStringList words = wordsInTable();
        QCOMPARE(words.size(), count + 1);
        QCOMPARE(words[1], guest(0));
        QCOMPARE(words[count / 2 + 1], guest(count / 2));
        QCOMPARE(words.back(), guest(count - 1));
        QCOMPARE(feed.report().entries, count + blank);
        QVERIFY(noTransactionOpen());
    }

    // Cancel while the file is still being read (a workbook's shared strings
    // come before any row) and while rows go in: the table is as it was, and
    // the reader stops instead of reading on to the end. The workbook is long
    // enough that its shared strings take many progress intervals to read.
    void cancelLeavesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whileReading");
        QTest::addColumn<int>("count");
        QTest::newRow("during the read") << u("cancel.xlsx") << true << 1000000;
        QTest::newRow("during the insert") << u("cancel.txt") << false << 200000;
    }
    void cancelLeavesNothing() {
        QFETCH(QString, name);
        QFETCH(bool, whileReading);
        QFETCH(int, count);
        writeList(path(name), count);
        CandidateFileFeed feed(path(name), 1000, 2);
        qint64 insertedAtCancel = -1;
        qint64 doneAtCancel = -1;
        qint64 totalAtCancel = -1;
        const ImportCounts counts =
            CandidateStore(Db()).insert(feed, [&](qint64 done, qint64 total) {
                QSqlQuery q(Db());
                q.exec(u("select count(*) from wz"));
                q.next();
                const qint64 rows = q.value(0).toLongLong() - 1;
                if (!whileReading && rows == 0)
                    return true; // wait until rows have gone in
                insertedAtCancel = rows;
                doneAtCancel = done;
                totalAtCancel = total;
                return false;
            });
        QVERIFY(counts.cancelled);
        QCOMPARE(counts.added, 0);
        // Stopped before the end; the total is 0 while the reader has not sized the file yet.
        QVERIFY2(doneAtCancel < totalAtCancel || (whileReading && totalAtCancel == 0),
                 qPrintable(u("%1 of %2").arg(doneAtCancel).arg(totalAtCancel)));
        if (whileReading)
            QCOMPARE(insertedAtCancel, 0);
        else
            QVERIFY(insertedAtCancel > 0);
        QCOMPARE(wordsInTable(), QStringList{u("Already here")});
        QVERIFY(noTransactionOpen());
    }

    // Duplicates, ignoring case and surrounding blanks, against the list and
    // within the load: counted and named, then kept, left out or the whole
    // load abandoned, as the operator chose.
    void duplicatesAreCountedAndChosen_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u("Already here"), u("Wang Fang"), u("  ALREADY here "),
                              u("wang fang"),    u("张伟"),      u("张伟"),
                              u("Wang Fang ")};
        QTest::newRow("keep") << int(ImportChoice::Keep) << all;
        QTest::newRow("drop") << int(ImportChoice::DropDuplicates)
                              << QStringList{u("Already here"), u("Wang Fang"), u("张伟")};
        QTest::newRow("abandon") << int(ImportChoice::Abandon) << QStringList{u("Already here")};
    }
    void duplicatesAreCountedAndChosen() {
        QFETCH(int, choice);
        QFETCH(QStringList, expected);
        const QStringList entries{u("Wang Fang"), u(""),     u("  ALREADY here "), u("wang fang"),
                                  u("张伟"),      u("张伟"), u("Wang Fang ")};
        CandidateListFeed feed(entries);
        ImportCounts seen;
        const ImportCounts counts =
            CandidateStore(Db()).insert(feed, {}, [&](const ImportCounts& sofar) {
                seen = sofar;
                return ImportChoice(choice);
            });
        QCOMPARE(seen.added, 6);
        QCOMPARE(seen.blank, 1);
        QCOMPARE(seen.duplicates, 4);
        QCOMPARE(seen.duplicateNames,
                 (QList<QPair<QString, qint64>>{
                     {u("ALREADY here"), 1}, {u("wang fang"), 2}, {u("张伟"), 1}}));
        QCOMPARE(wordsInTable(), expected);
        QCOMPARE(counts.cancelled, choice == int(ImportChoice::Abandon));
        if (choice == int(ImportChoice::DropDuplicates)) {
            QVERIFY(counts.duplicatesDropped);
            QCOMPARE(counts.added, 2);
        }
        QVERIFY(noTransactionOpen());
    }

    // Every failure leaves the table as it was, says why and that nothing was
    // added, and a locked database fails once, at once, not at every row.
    void failureLeavesNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("locked by another program")
            << u("locked") << u("No candidates were added: another program is using the database");
        QTest::newRow("disk full") << u("full") << u("No candidates were added: the disk is full");
        QTest::newRow("file damaged half-way")
            << u("damaged") << u("a line is longer than 1024 KB");
    }
    void failureLeavesNothing() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        constexpr int count = 100000;
        const QString file = path(u("fault.txt"));
        writeList(file, count);
        QSqlDatabase holder;
        if (fault == u("locked")) {
            exec(Db(), u("pragma busy_timeout=100"));
            holder = QSqlDatabase::addDatabase(u("QSQLITE"), u("holder"));
            holder.setDatabaseName(path(u("db.sqlite")));
            QVERIFY(holder.open());
            exec(holder, u("begin immediate"));
            exec(holder, u("insert into wz(wz) values('Other program')"));
        } else if (fault == u("full")) {
            QSqlQuery q(Db());
            QVERIFY(q.exec(u("pragma page_count")) && q.next());
            const int pages = q.value(0).toInt();
            q.finish();
            exec(Db(), u("pragma max_page_count=%1").arg(pages + 20));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray(1100 * 1024, 'x'));
        }
        QElapsedTimer timer;
        timer.start();
        QString error;
        try {
            CandidateFileFeed feed(file, 1000, 2);
            (void)CandidateStore(Db()).insert(feed);
        } catch (const KalvoroError& e) {
            error = e.message();
        }
        const qint64 elapsed = timer.elapsed();
        if (holder.isOpen()) {
            exec(holder, u("rollback"));
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(u("holder"));
            exec(Db(), u("pragma busy_timeout=3000"));
            QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        }
        exec(Db(), u("pragma max_page_count=1073741823"));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(wordsInTable(), QStringList{u("Already here")});
        QVERIFY(noTransactionOpen());
    }
};

QTEST_GUILESS_MAIN(TestCandidateImport)
#include "tst_candidateimport.moc"
