// The database failing at the stop, for real: locked by another connection,
// read-only, on a full disk, moved away. In both modes the operator gets one
// question naming every winner not recorded, the screen waits on "Saving...",
// and the retry after the fault is put right records the whole draw; nothing
// is ever half recorded. And the roll goes on while another connection holds
// the database.
//
// The full disk is a small tmpfs in a mount namespace of the test's own where
// the system allows one, else a file size limit (RLIMIT_FSIZE). Capabilities
// are dropped so that a read-only file is read-only for root as well.
#include "core/data/Database.h"
#include "core/draw/DrawSession.h"
#include "support/DatabaseFaults.h"
#include "support/MainWindowHarness.h"
#include "support/TestSql.h"
#include "ui/main/ControlStrip.h"
#include "ui/main/DisplayWidgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
const QString cls = QStringLiteral("First Prize");
const QString savingPrompt = QStringLiteral("Saving...");
const QString stoppedPrompt = QStringLiteral("Press Enter Key to Begin Next");

// Where the small disk is mounted; empty when the system allows no mount.
QString& smallDisk() {
    static QString dir;
    return dir;
}

bool writeText(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// A 4 MB tmpfs for the test's temporary folders, in a mount namespace of its own
// (as root, or as a user through a user namespace). Must run before any thread starts.
void mountSmallDisk() {
    if (qEnvironmentVariableIsSet("KALVORO_TEST_NO_MOUNT"))
        return;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0)
            return;
    } else {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return;
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1") ||
            !writeText("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return;
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    // One empty folder, shared by every run: each mounts its own disk on it in
    // its own namespace, and the mount goes with the namespace when the test ends.
    const QByteArray dir = QByteArray(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR")) +
                           "/kalvoro-small-disk";
    if (mkdir(dir.constData(), 0777) != 0 && errno != EEXIST)
        return;
    if (mount("tmpfs", dir.constData(), "tmpfs", 0, "size=4m,mode=0777") != 0)
        return;
    smallDisk() = QString::fromLocal8Bit(dir);
    qputenv("TMPDIR", dir);
}

// Without CAP_DAC_OVERRIDE root too is refused a write to a read-only file.
void dropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    syscall(SYS_capset, &header, data);
}

enum class Fault { Locked, ReaderAtCommit, ReadOnly, Full, Gone };

// One fault on the database file, put right by clear().
class FaultOn {
public:
    FaultOn(Fault fault, const QString& file) : m_fault(fault), m_file(file) {
        switch (fault) {
        case Fault::Locked:
            m_lock = std::make_unique<DatabaseLock>(file);
            break;
        case Fault::ReaderAtCommit: {
            // A read under way: the stop's transaction gets its write lock, but
            // not the commit.
            m_readerName = QStringLiteral("test_reader");
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_readerName);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            m_reader = std::make_unique<QSqlQuery>(db);
            QVERIFY(m_reader->exec(QStringLiteral("select wz from wz")));
            QVERIFY(m_reader->next());
            break;
        }
        case Fault::ReadOnly:
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
            break;
        case Fault::Full:
            fillDisk();
            break;
        case Fault::Gone:
            QVERIFY(QFile::rename(file, file + QStringLiteral(".moved")));
            break;
        }
    }
    ~FaultOn() { clear(); }

    void clear() {
        if (m_cleared)
            return;
        m_cleared = true;
        switch (m_fault) {
        case Fault::Locked:
            m_lock.reset();
            break;
        case Fault::ReaderAtCommit:
            m_reader.reset();
            QSqlDatabase::database(m_readerName, false).close();
            QSqlDatabase::removeDatabase(m_readerName);
            break;
        case Fault::ReadOnly:
            QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
            break;
        case Fault::Full:
            if (!m_filler.isEmpty())
                QFile::remove(m_filler);
            if (m_limited) {
                setrlimit(RLIMIT_FSIZE, &m_oldLimit);
                signal(SIGXFSZ, SIG_DFL);
            }
            break;
        case Fault::Gone:
            QFile::rename(m_file + QStringLiteral(".moved"), m_file);
            break;
        }
    }

    // What the question must say about the cause.
    static QString reasonWord(Fault fault, bool smallDiskMounted) {
        switch (fault) {
        case Fault::Locked:
        case Fault::ReaderAtCommit:
            return QStringLiteral("in use by another program");
        case Fault::ReadOnly:
            return QStringLiteral("read-only");
        case Fault::Full:
            // Past a file size limit SQLite sees an I/O error rather than a full disk.
            return smallDiskMounted ? QStringLiteral("The disk is full")
                                    : QStringLiteral("could not be written");
        case Fault::Gone:
            return QStringLiteral("moved or deleted");
        }
        return QString();
    }

private:
    void fillDisk() {
        if (!smallDisk().isEmpty() && m_file.startsWith(smallDisk())) {
            m_filler = smallDisk() + QStringLiteral("/filler");
            QFile filler(m_filler);
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            return;
        }
        // No mount allowed: a file size limit below the journal's first page.
        signal(SIGXFSZ, SIG_IGN);
        QVERIFY(getrlimit(RLIMIT_FSIZE, &m_oldLimit) == 0);
        rlimit limit = m_oldLimit;
        limit.rlim_cur = 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
        m_limited = true;
    }

    Fault m_fault;
    QString m_file;
    bool m_cleared = false;
    std::unique_ptr<DatabaseLock> m_lock;
    QString m_readerName;
    std::unique_ptr<QSqlQuery> m_reader;
    QString m_filler;
    bool m_limited = false;
    rlimit m_oldLimit{};
};

qlonglong winnersOfClass(const QString& file, DrawMode mode) {
    // A connection of the test's own, so that the program's are not disturbed.
    qlonglong n = -1;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(mode == DrawMode::Word
                          ? QStringLiteral("select count(*) from wz where prize=?")
                          : QStringLiteral("select count(*) from prize where class=?"));
            q.bindValue(0, cls);
            if (q.exec() && q.next())
                n = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

// The longest time the user-interface thread went without running a 5 ms timer.
class StallMeter {
public:
    StallMeter() {
        m_probe.setInterval(5);
        QObject::connect(&m_probe, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
            ++m_ticks;
        });
        m_since.start();
        m_probe.start();
    }
    qint64 longest() const { return m_longest; }
    int ticks() const { return m_ticks; }

private:
    QTimer m_probe;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_ticks = 0;
};
} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(DrawMode)

class TestSaveFaults : public QObject {
    Q_OBJECT
private slots:
    void faultAtTheStop_data();
    void faultAtTheStop();
    void rollGoesOnWhileTheDatabaseIsHeld_data();
    void rollGoesOnWhileTheDatabaseIsHeld();
    void damagedDatabaseIsReportedWithTheWayOut();
};

void TestSaveFaults::faultAtTheStop_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<DrawMode>("mode");
    const std::pair<const char*, Fault> faults[] = {
        {"locked", Fault::Locked},        {"read under way at the commit", Fault::ReaderAtCommit},
        {"read-only", Fault::ReadOnly},   {"disk full", Fault::Full},
        {"file moved away", Fault::Gone},
    };
    for (const auto& [name, fault] : faults) {
        QTest::addRow("%s, words", name) << fault << DrawMode::Word;
        QTest::addRow("%s, photo", name) << fault << DrawMode::Photo;
    }
}

void TestSaveFaults::faultAtTheStop() {
    QFETCH(Fault, fault);
    QFETCH(DrawMode, mode);
    TempProgram files;
    files.makePhotos(QStringLiteral("photos"), PersonPhotoNames(5));
    MainWindowHarness h(mode == DrawMode::Word ? WordIni()
                                               : PhotoIni(files.path(QStringLiteral("photos"))));
    const QString file = Database::instance()->filePath();
    if (fault == Fault::ReadOnly) {
        QFile probe(file);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        const bool writable = probe.open(QIODevice::ReadWrite);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        if (writable)
            QSKIP("this user may write to a read-only file");
    }
    h.session()->setSaveTimeout(300);
    if (mode == DrawMode::Word)
        h.wordCount()->setValue(10);
    h.enter();
    h.space();
    h.ticks(1);
    const QStringList onShow = mode == DrawMode::Word
                                   ? h.session()->lines()
                                   : QStringList{QFileInfo(h.session()->currentPhoto()).fileName()};
    QCOMPARE(onShow.size(), mode == DrawMode::Word ? 10 : 1);

    auto faultOn = std::make_unique<FaultOn>(fault, file);
    QString promptAtQuestion;
    qlonglong recordedAtQuestion = -1;
    h.prompts.yesNoHook = [&](const QString&) {
        promptAtQuestion = h.prompt()->text();
        faultOn->clear();
        recordedAtQuestion = winnersOfClass(file, mode);
        return true;
    };
    h.space();

    QCOMPARE(h.prompts.questions.size(), 1);
    const QString question = h.prompts.questions.first();
    QVERIFY2(question.startsWith(QStringLiteral("Save Failure!|Save Failure!\n")),
             qPrintable(question));
    QVERIFY2(question.contains(FaultOn::reasonWord(fault, !smallDisk().isEmpty())),
             qPrintable(question));
    QVERIFY2(question.contains(onShow.join(QStringLiteral(", ")) + QStringLiteral(" (") + cls +
                               QStringLiteral(") has not been recorded. Try again?")),
             qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("No: give up; nothing of this draw is recorded")),
             qPrintable(question));
    // One question, no other message box; the screen waited while it was up.
    QVERIFY2(h.prompts.messages.isEmpty(), qPrintable(h.prompts.messages.join(u'\n')));
    QCOMPARE(promptAtQuestion, savingPrompt);
    // Nothing of the draw was on record while it failed; the retry recorded all of it.
    QCOMPARE(recordedAtQuestion, 0);
    QCOMPARE(h.prompt()->text(), stoppedPrompt);
    QCOMPARE(winnersOfClass(file, mode), qlonglong(onShow.size()));
    if (mode == DrawMode::Word) {
        QCOMPARE(h.session()->lines(), onShow);
        for (const QString& name : onShow)
            QVERIFY2(h.program.count(TestSql::CountWordWins, {name}) >= 1, qPrintable(name));
    } else {
        QCOMPARE(h.program.count(TestSql::CountPhotoWins, {h.session()->currentPhoto()}), 1);
    }
    QSqlQuery check(Db());
    QVERIFY(check.exec(QStringLiteral("pragma integrity_check")) && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
}

void TestSaveFaults::rollGoesOnWhileTheDatabaseIsHeld_data() {
    QTest::addColumn<DrawMode>("mode");
    QTest::addColumn<bool>("exclusive");
    QTest::newRow("words, writer") << DrawMode::Word << false;
    QTest::newRow("words, exclusive") << DrawMode::Word << true;
    QTest::newRow("photo, writer") << DrawMode::Photo << false;
    QTest::newRow("photo, exclusive") << DrawMode::Photo << true;
}

void TestSaveFaults::rollGoesOnWhileTheDatabaseIsHeld() {
    QFETCH(DrawMode, mode);
    QFETCH(bool, exclusive);
    TempProgram files;
    files.makePhotos(QStringLiteral("photos"), PersonPhotoNames(8));
    MainWindowHarness h(mode == DrawMode::Word ? WordIni()
                                               : PhotoIni(files.path(QStringLiteral("photos"))));
    const QString file = Database::instance()->filePath();
    // Well above the longest stall allowed: a save on this thread would show.
    h.session()->setSaveTimeout(1500);
    h.session()->setRollInterval(10);
    if (mode == DrawMode::Word)
        h.wordCount()->setValue(3);
    h.enter();
    // A first roll step before the other program takes the database.
    h.session()->step();
    auto lock = std::make_unique<DatabaseLock>(file, exclusive);
    QSignalSpy photos(h.session(), &DrawSession::photoShown);
    QSignalSpy lines(h.session(), &DrawSession::linesShown);
    int steps = 0;
    connect(h.rollTimer(), &QTimer::timeout, this, [&steps] { ++steps; });
    {
        StallMeter meter;
        h.press(Qt::Key_Space);
        QVERIFY(h.session()->isRolling());
        QTest::qWait(600);
        qInfo("roll under the lock: longest stall %lld ms", meter.longest());
        // Before, each photo step waited 3 s for the lock; a loaded machine may
        // hold the thread back a little, never that long.
        QVERIFY2(meter.longest() < 500, qPrintable(QString::number(meter.longest())));
    }
    qInfo("roll under the lock: %d steps in 600 ms", steps);
    QVERIFY2(steps >= 5, qPrintable(QString::number(steps)));
    if (mode == DrawMode::Photo) {
        QSet<QString> shown;
        for (const QList<QVariant>& s : std::as_const(photos))
            shown.insert(s.at(0).toString());
        QVERIFY2(shown.size() >= 2, qPrintable(QString::number(shown.size())));
    } else if (!exclusive) {
        QSet<QString> shown;
        for (const QList<QVariant>& s : std::as_const(lines))
            shown.insert(s.at(0).toStringList().join(u'|'));
        QVERIFY2(shown.size() >= 2, qPrintable(QString::number(shown.size())));
    }
    QVERIFY(!h.session()->lines().isEmpty() || !h.session()->currentPhoto().isEmpty());

    // The stop waits on "Saving..." without freezing the screen, Enter does not
    // move on meanwhile, and the question comes after the timeout.
    h.waitForSaves = false;
    int asked = 0;
    h.prompts.yesNoHook = [&](const QString&) {
        ++asked;
        lock.reset();
        return true;
    };
    StallMeter meter;
    h.press(Qt::Key_Space);
    QCOMPARE(h.session()->state(), DrawSession::State::Saving);
    QCOMPARE(h.prompt()->text(), savingPrompt);
    h.press(Qt::Key_Return);
    QCOMPARE(h.session()->state(), DrawSession::State::Saving);
    h.press(Qt::Key_PageDown);
    QCOMPARE(h.session()->state(), DrawSession::State::Saving);
    QTRY_VERIFY_WITH_TIMEOUT(!h.session()->isSaving(), 20000);
    qInfo("stop under the lock: longest stall %lld ms", meter.longest());
    QVERIFY2(meter.longest() < 500, qPrintable(QString::number(meter.longest())));
    QVERIFY2(meter.ticks() >= 20, qPrintable(QString::number(meter.ticks())));
    QCOMPARE(asked, 1);
    QCOMPARE(h.prompt()->text(), stoppedPrompt);
    QCOMPARE(winnersOfClass(file, mode), mode == DrawMode::Word ? 3 : 1);
}

void TestSaveFaults::damagedDatabaseIsReportedWithTheWayOut() {
    MainWindowHarness h(WordIni());
    const QString file = Database::instance()->filePath();
    h.program.sql(QStringLiteral("begin"));
    for (int i = 0; i < 2000; ++i)
        h.program.sql(TestSql::InsertWord, {QStringLiteral("Guest %1").arg(i)});
    h.program.sql(QStringLiteral("commit"));
    // A sound file says nothing.
    h.form->checkDatabase(Database::instance());
    QTest::qWait(300);
    QVERIFY(h.prompts.messages.isEmpty());
    h.program.closeDatabase();
    QVERIFY(DamageTable(file, QStringLiteral("wz")));
    h.form->checkDatabase(h.program.openDatabase());
    QTRY_COMPARE_WITH_TIMEOUT(h.prompts.messages.size(), 1, 20000);
    const QString text = h.prompts.messages.first();
    QVERIFY2(text.contains(QStringLiteral("is damaged")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("restore a backup copy of db.sqlite")), qPrintable(text));
}

int main(int argc, char* argv[]) {
    // Namespaces and capabilities belong to the thread that sets them: before Qt starts any.
    mountSmallDisk();
    dropCapabilities();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (smallDisk().isEmpty())
        qInfo("No mount allowed: the full disk is a file size limit.");
    TestSaveFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_save_faults.moc"
