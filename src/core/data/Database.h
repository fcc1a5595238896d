#pragma once
// The one connection to db.sqlite in the current folder, and the schema it
// creates for a fresh install and migrates by user_version. The stores in this
// folder run every statement.
#include <QFutureWatcher>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class Database : public QObject {
    Q_OBJECT
public:
    // Opens (and for a missing file creates) the database. A file that cannot be
    // used is reported by name and left untouched.
    explicit Database(QObject* parent = nullptr,
                      const QString& fileName = QStringLiteral("db.sqlite"));
    ~Database() override;

    static Database* instance();

    // The shared connection every store runs on.
    QSqlDatabase connection() const;
    // The database's absolute path: what the report library opens the same data by.
    QString filePath() const { return m_filePath; }
    bool isUsable() const { return m_usable; }
    QString lastOpenError() const { return m_openError; }
    // What the operator is told when the file cannot be used.
    QString openFailureText() const;

    // Starts `pragma quick_check` on a thread of its own; `damaged` follows
    // when the file is found damaged. The program goes on meanwhile.
    void startQuickCheck();
    // The check itself, on any thread: empty when the file is sound, else what
    // SQLite found. A file held by another program counts as sound.
    static QString quickCheck(const QString& filePath);
    // What the operator is told about a damaged file, and the way out.
    QString damagedText(const QString& findings) const;

    // 2: wz.from_preset marks the rows the preset mechanism added.
    // 3: prize.absent and wz.absent: when a winner was marked absent.
    // 4: the journal of every change, with what an undo needs.
    static constexpr int SchemaVersion = 4;
    static const QString ConnectionName;
    // A second connection of the user-interface thread that never waits for a
    // lock: the roll reads through it and goes on while another program writes.
    static const QString NoWaitConnectionName;

    // Brings a database of an older schema up to SchemaVersion, in one
    // transaction; false with the driver's message in `error`. Also used on a
    // database that is about to replace this one.
    static bool upgrade(QSqlDatabase& db, QString& error);

    // Says changed() for a change the commit hook does not see (a backup
    // written into the connection).
    void noteChange();

signals:
    // A change was committed on the connection, whatever wrote it (a draw, a
    // reset, an import, an edit in the options). Queued: it arrives after the
    // commit is on disk, once per turn of the event loop at most.
    void changed();
    void damaged(const QString& findings);

private:
    bool createSchema();
    bool migrate(int fromVersion);
    void watchCommits();
    static int commitHook(void* self);

    bool m_changePending = false;

    QString m_filePath;
    QString m_openError;
    bool m_usable = false;
    QFutureWatcher<QString> m_quickCheck;
};

// A connection of its own to the database file for the thread that makes it
// (a Qt SQL connection belongs to its thread), removed again when it goes. The
// file must exist: a missing one is an error, not a new empty database.
class OwnConnection {
public:
    // Statements wait up to busyTimeoutMs for another connection's lock.
    OwnConnection(const QString& filePath, int busyTimeoutMs, bool readOnly = false);
    ~OwnConnection();
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    QSqlDatabase db() const;
    bool isOpen() const { return m_open; }
    QSqlError openError() const { return m_error; }

private:
    QString m_name;
    bool m_open = false;
    QSqlError m_error;
};

// The shared connection every store runs on (the Database must exist).
QSqlDatabase Db();
// The user-interface thread's connection that fails at once on a lock (DatabaseBusyError).
QSqlDatabase NoWaitDb();
