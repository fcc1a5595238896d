/*
 * Opens the program's SQLite file on a shared named connection, builds the schema with default
 * classes and sample words on a new file or upgrades an older one, and stores the reason in
 * m_openError instead of throwing when the file cannot be used. After a good open it adds a second
 * connection that never waits on a lock and installs a commit hook that turns each burst of
 * commits into one queued changed signal. startQuickCheck runs an integrity check on a worker
 * thread and reports damage through the damaged signal. OwnConnection gives a task its own
 * uniquely named connection to the same file, while Db and NoWaitDb fetch the two shared
 * connections by name without opening them.
 */
#include "core/data/Database.h"

#include "core/data/SqliteHandle.h"
#include "core/data/Stores.h"
#include "formats/Errors.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QtConcurrent>
#include <sqlite3.h>

// Name of the main connection; connection() and Db() look it up by this name.
const QString Database::ConnectionName = QStringLiteral("kalvoro");
// A second connection to the same file with a zero busy timeout, so a read on it fails at once
// while another connection holds a lock instead of waiting.
const QString Database::NoWaitConnectionName = QStringLiteral("kalvoro_nowait");

namespace {
// The last Database constructed; instance() returns it, and the destructor clears it only if it
// still points at that object.
Database* g_instance = nullptr;

// Every change to the event, written in the transaction of the change; `detail`
// holds what an undo needs (JSON). The time is bound as text by the writer.
constexpr const char* kJournalTable =
    "create table journal(id integer primary key, at text, class text collate nocase,"
    " kind text, description text, detail text, undone text)";

// Run in this order by createSchema inside one transaction; the view and indexes come after the
// tables they name. The journal statement is shared with upgrade, so new and upgraded files get
// the same table.
const char* const kSchema[] = {
    "create table jxmc(name text collate nocase)",
    "create table prize(filename text collate nocase, name text collate nocase,"
    " class text collate nocase,"
    " rq datetime default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')), absent datetime)",
    "create table wz(id integer primary key autoincrement, wz text collate nocase,"
    " prize text collate nocase, from_preset integer, absent datetime)",
    "create table zb(filename text collate nocase, class text collate nocase,"
    " rq datetime default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')))",
    "create table zb1(wz text collate nocase, prize text collate nocase)",
    "create view wzd as select id, wz, prize from wz",
    "create index prize_filename on prize(filename)",
    "create index prize_class on prize(class)",
    "create index wz_wz on wz(wz)",
    "create index wz_prize on wz(prize)",
    kJournalTable,
};

// Written to jxmc only when a schema is created, never on an upgrade.
const char* const kDefaultClasses[] = {"First Prize", "Second Prize", "Third Prize"};

// A first start can draw in word mode at once.
const char* const kSampleWords[] = {
    "Alice Martin", "Bruno Costa",  "Chen Wei",       "Dana Kowalski", "Emeka Obi",
    "Fatima Zahra", "Greta Lind",   "Hiro Tanaka",    "Ines Duarte",   "Jonas Berg",
    "Kavya Iyer",   "Luca Romano",  "Maya Cohen",     "Nils Eriksen",  "Olivia Brown",
    "Pablo Ruiz",   "Quinn Murphy", "Rosa Alvarez",   "Sven Olsen",    "Tara Singh",
    "Umar Farouk",  "Vera Novak",   "Wang Fang",      "Ximena Rojas",  "Yusuf Demir",
    "Zoe Laurent",  "Ana Petrović", "Björn Sørensen", "Chloé Dubois",  "Diego Hernández",
    "李娜",         "张伟",         "王芳",           "刘洋",          "陈静",
    "Erik O'Neil",  "Farah Haddad", "Gabriel Silva",  "Hannah Weber",  "Igor Volkov",
};

// On failure copies the driver's message into error; on success error is left alone, so with the
// short-circuited chains below the first failure's text is the one kept.
bool exec(QSqlDatabase& db, const QString& sql, QString& error) {
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    error = q.lastError().text();
    return false;
}
} // namespace

// The object becomes the instance before anything can fail, so instance() returns even a database
// that failed to open, with m_openError saying why.
Database::Database(QObject* parent, const QString& fileName) : QObject(parent) {
    setObjectName(QStringLiteral("database"));
    g_instance = this;
    m_filePath = QFileInfo(fileName).absoluteFilePath();
    const bool existed = QFileInfo::exists(m_filePath);

    // Dropping an earlier registration under the same name lets a new Database replace the old
    // connection.
    if (QSqlDatabase::contains(ConnectionName))
        QSqlDatabase::removeDatabase(ConnectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    db.setDatabaseName(m_filePath);
    // The report library and the winners windows may hold the file briefly.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));

    QString error;
    if (!db.open()) {
        error = db.lastError().text();
    } else {
        QSqlQuery probe(db);
        // user_version reads 0 on a file that was never given a schema.
        if (!probe.exec(QStringLiteral("pragma user_version")) || !probe.next()) {
            error = probe.lastError().text();
        } else {
            const int version = probe.value(0).toInt();
            probe.finish();
            // A winner must survive the program being killed right after the insert.
            exec(db, QStringLiteral("pragma synchronous=full"), error);
            error.clear();
            // A new file, or an existing one at version 0 with no tables at all, gets the full
            // schema; a file at version 0 that has tables goes to migrate; a current or newer file
            // without wz is refused.
            if (!existed || (version == 0 && db.tables().isEmpty())) {
                if (!createSchema())
                    error = m_openError;
            } else if (version < SchemaVersion) {
                if (!migrate(version))
                    error = m_openError;
            } else if (!db.tables().contains(QStringLiteral("wz"))) {
                error = QCoreApplication::translate("Database", "it has no Kalvoro tables");
            }
        }
    }

    // When the open fails, the no-wait connection, the commit hook and the quick-check signal are
    // never set up.
    m_usable = error.isEmpty();
    if (!m_usable) {
        m_openError = error;
        return;
    }
    if (QSqlDatabase::contains(NoWaitConnectionName))
        QSqlDatabase::removeDatabase(NoWaitConnectionName);
    QSqlDatabase noWait =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), NoWaitConnectionName);
    noWait.setDatabaseName(m_filePath);
    noWait.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    // Without it the roll's reads fail as "not open" and the roll says so.
    noWait.open();
    // The hook sits on the main connection only, so commits made through the no-wait connection or
    // an OwnConnection emit no changed signal.
    watchCommits();
    connect(&m_quickCheck, &QFutureWatcher<QString>::finished, this, [this] {
        const QString findings = m_quickCheck.result();
        if (!findings.isEmpty())
            emit damaged(findings);
    });
}

void Database::startQuickCheck() {
    if (!m_usable || m_quickCheck.isRunning())
        return;
    // While a check is running, further calls do nothing; the check works from the path alone, on
    // its own connection.
    m_quickCheck.setFuture(QtConcurrent::run(&Database::quickCheck, m_filePath));
}

QString Database::quickCheck(const QString& filePath) {
    // Read-only, waiting up to 3000 ms for a lock, so the check cannot write and rarely fails
    // merely because the file is busy.
    const OwnConnection own(filePath, 3000, true);
    auto damage = [](const QSqlError& e) {
        // A busy file may be sound; only what SQLite calls damage is reported.
        const int code = SqliteCode(e);
        return code == 11 || code == 26 ? e.text() : QString();
    };
    if (!own.isOpen())
        return damage(own.openError());
    QSqlQuery check(own.db());
    check.setForwardOnly(true);
    // The first few findings say enough; the full list can be very long.
    if (!check.exec(QStringLiteral("pragma quick_check(10)")))
        return damage(check.lastError());
    QStringList findings;
    while (check.next())
        findings << check.value(0).toString();
    // A sound file yields the single row "ok"; any other result, at most ten findings, is joined
    // one per line.
    if (findings == QStringList{QStringLiteral("ok")})
        return QString();
    return findings.join(QLatin1Char('\n'));
}

QString Database::damagedText(const QString& findings) const {
    return tr("The database file %1 is damaged:\n%2\n\n"
              "Winners recorded now may be lost. Close Kalvoro and restore a backup copy of "
              "db.sqlite (put the copy in place of the damaged file), or move the damaged file "
              "away to start with a new database.")
        .arg(QDir::toNativeSeparators(m_filePath), findings);
}

void Database::watchCommits() {
    // When no native handle is available, no hook is installed and no changed signal will ever be
    // emitted.
    if (sqlite3* handle = SqliteHandle(connection()))
        sqlite3_commit_hook(handle, &Database::commitHook, this);
}

int Database::commitHook(void* self) {
    // Runs inside the commit: the signal waits until it has finished.
    static_cast<Database*>(self)->noteChange();
    // Returning 0 lets the commit go ahead; a nonzero value would make SQLite turn it into a
    // rollback.
    return 0;
}

void Database::noteChange() {
    // A burst of commits gives one signal.
    if (m_changePending)
        return;
    // The flag is cleared in the queued call, so commits after the signal start a new one; for
    // example, three commits in one turn of the event loop give one changed signal.
    m_changePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_changePending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

QString Database::openFailureText() const {
    return tr("The database file %1 cannot be used:\n%2\n\n"
              "Kalvoro has left the file as it is. Move it away to "
              "start with a new database, or restore a good copy.")
        .arg(QDir::toNativeSeparators(m_filePath), m_openError);
}

Database::~Database() {
    // The hook is removed before the close so SQLite never calls back into a destroyed object; the
    // inner block drops the QSqlDatabase copy before removeDatabase, which Qt needs to remove the
    // connection while it is not in use.
    for (const QString& name : {ConnectionName, NoWaitConnectionName}) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (sqlite3* handle = SqliteHandle(db))
                sqlite3_commit_hook(handle, nullptr, nullptr);
            if (db.isOpen())
                db.close();
        }
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
    }
    if (g_instance == this)
        g_instance = nullptr;
}

Database* Database::instance() {
    return g_instance;
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(ConnectionName, false);
}

bool Database::createSchema() {
    QSqlDatabase db = connection();
    QString error;
    // The whole schema goes in one transaction, so a failure leaves the new file with no half-made
    // tables.
    if (!db.transaction()) {
        m_openError = db.lastError().text();
        return false;
    }
    bool ok = true;
    for (const char* sql : kSchema)
        ok = ok && exec(db, QString::fromUtf8(sql), error);
    QSqlQuery insert(db);
    if (ok && insert.prepare(QStringLiteral("insert into jxmc(name) values(?)"))) {
        for (const char* c : kDefaultClasses) {
            insert.bindValue(0, QString::fromUtf8(c));
            ok = ok && insert.exec();
        }
    }
    if (ok && insert.prepare(QStringLiteral("insert into wz(wz) values(?)"))) {
        for (const char* w : kSampleWords) {
            insert.bindValue(0, QString::fromUtf8(w));
            ok = ok && insert.exec();
        }
    }
    // When a table statement failed, error already holds its text; only a failed insert needs the
    // query's own message.
    if (!ok && error.isEmpty())
        error = insert.lastError().text();
    // The version is written inside the transaction, so it is set only if every table and row
    // commits with it.
    ok = ok && exec(db, QStringLiteral("pragma user_version=%1").arg(SchemaVersion), error);
    if (!ok) {
        db.rollback();
        m_openError = error;
        return false;
    }
    if (!db.commit()) {
        m_openError = db.lastError().text();
        return false;
    }
    return true;
}

bool Database::migrate(int fromVersion) {
    // upgrade reads user_version again itself, so the version passed in is not needed.
    Q_UNUSED(fromVersion);
    QSqlDatabase db = connection();
    QString error;
    if (!upgrade(db, error)) {
        m_openError = error;
        return false;
    }
    return true;
}

bool Database::upgrade(QSqlDatabase& db, QString& error) {
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("pragma user_version")) || !probe.next()) {
        error = probe.lastError().text();
        return false;
    }
    const int from = probe.value(0).toInt();
    probe.finish();
    // A file at the current version or newer is left as it is.
    if (from >= SchemaVersion)
        return true;
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    bool ok = true;
    // Version 1 is the first schema; each later version adds its step here.
    // 2: the rows a preset added are the only ones a reset may remove. Older
    // rows stay unmarked, so a reset keeps them rather than guess.
    auto addColumn = [&](const char* table, const char* column, const char* type) {
        const QString t = QLatin1String(table);
        // Each step checks first, so a file where a column already exists only gets the missing
        // ones; for example, a wz that already has from_preset skips that alter but still gets
        // absent.
        if (!ok || !db.tables().contains(t) || db.record(t).indexOf(QLatin1String(column)) >= 0)
            return;
        ok = exec(db,
                  QStringLiteral("alter table %1 add column %2 %3")
                      .arg(t, QLatin1String(column), QLatin1String(type)),
                  error);
    };
    if (from < 2)
        addColumn("wz", "from_preset", "integer");
    // 3: an absent winner stays on record, with the time of the mark.
    if (from < 3) {
        addColumn("prize", "absent", "datetime");
        addColumn("wz", "absent", "datetime");
    }
    // 4: the journal of changes; older events start it empty.
    if (from < 4 && ok && !db.tables().contains(QStringLiteral("journal")))
        ok = exec(db, QString::fromUtf8(kJournalTable), error);
    // The version moves up only together with every step, in the same transaction.
    ok = ok && exec(db, QStringLiteral("pragma user_version=%1").arg(SchemaVersion), error);
    if (!ok) {
        db.rollback();
        return false;
    }
    // A failed commit is rolled back, so the file stays at its old version and can be upgraded
    // again later.
    if (!db.commit()) {
        error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

QSqlDatabase Db() {
    return QSqlDatabase::database(Database::ConnectionName, false);
}

QSqlDatabase NoWaitDb() {
    return QSqlDatabase::database(Database::NoWaitConnectionName, false);
}

OwnConnection::OwnConnection(const QString& filePath, int busyTimeoutMs, bool readOnly) {
    static QAtomicInteger<quint64> serial;
    // An atomic counter makes every connection name unique, even when several threads open one at
    // the same time: kalvoro_own_0, kalvoro_own_1 and so on.
    m_name = QStringLiteral("kalvoro_own_%1").arg(serial.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // A URI with mode=rw (or ro) opens the file only if it is there.
    db.setDatabaseName(QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded) +
                       (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    // A read-only connection is asked for read-only access both in the URI and in the driver
    // options.
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    m_open = db.open();
    if (!m_open) {
        m_error = db.lastError();
        return;
    }
    if (!readOnly) {
        // A winner must survive the program being killed right after the commit.
        QSqlQuery pragma(db);
        if (!pragma.exec(QStringLiteral("pragma synchronous=full"))) {
            m_error = pragma.lastError();
            m_open = false;
        }
    }
}

OwnConnection::~OwnConnection() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase OwnConnection::db() const {
    return QSqlDatabase::database(m_name, false);
}
