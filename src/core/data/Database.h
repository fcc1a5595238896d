#pragma once
// The one connection to the event's data (db.sqlite in the current folder, or a
// PostgreSQL database that several stations share), and the schema it creates
// for a fresh install and migrates by its version (SQLite's user_version, a
// table kalvoro_schema on a server). The stores in this folder run every statement.
#include "core/data/DatabaseLocation.h"

#include <QFutureWatcher>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QTimer>

#include <optional>

class Database : public QObject {
    Q_OBJECT
public:
    // How this station reaches its data: its own file, or a shared server
    // (connected, or waiting for it to answer again).
    enum class Link { Local, Connected, Reconnecting };
    Q_ENUM(Link)

    // Opens (and for a missing file or an empty server database creates) the
    // database; `location` is a file or a postgresql:// URL (DatabaseLocation).
    // A file that cannot be used is reported by name and left untouched.
    explicit Database(QObject* parent = nullptr,
                      const QString& location = QStringLiteral("db.sqlite"));
    ~Database() override;

    static Database* instance();

    // The shared connection every store runs on.
    QSqlDatabase connection() const;
    // The SQLite file's absolute path; empty for a server.
    QString filePath() const { return m_filePath; }
    // The file path or the server's URL: what a worker thread, another
    // connection or the report library opens the same data by.
    QString location() const { return m_location.text(); }
    bool isServer() const { return m_location.isServer(); }
    // The file or user@host:port/database, for messages.
    QString displayName() const { return m_location.displayName(); }
    Link link() const { return m_link; }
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
    // Connects to a server address and says in words how it went (the server's
    // version, whether the event's tables are there, or why it failed). On any
    // thread; waits at most a few seconds for a server that does not answer.
    static QString testConnection(const QString& location);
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
    // Looks at the link now rather than at the next tick: a lost server
    // connection turns to Reconnecting, a server that answers again to Connected.
    void checkLink();

signals:
    // A change was committed on the connection, whatever wrote it (a draw, a
    // reset, an import, an edit in the options). Queued: it arrives after the
    // commit is on disk, once per turn of the event loop at most.
    void changed();
    void damaged(const QString& findings);
    void linkChanged(Database::Link link);

private:
    bool createSchema();
    bool migrate(int fromVersion);
    void watchCommits();
    static int commitHook(void* self);
    QString openServer();
    bool openServerConnections();
    void setLink(Link link);
    // SQLite's count of other connections' commits; empty when the file is busy.
    std::optional<qint64> readDataVersion();
    void pollDataVersion();

    bool m_changePending = false;
    DatabaseLocation m_location;
    Link m_link = Link::Local;
    QTimer m_linkTimer;
    QFutureWatcher<bool> m_probe;
    qint64 m_dataVersion = -1;

    QString m_filePath;
    QString m_openError;
    bool m_usable = false;
    QFutureWatcher<QString> m_quickCheck;
};

// A connection of its own to the database for the thread that makes it (a Qt
// SQL connection belongs to its thread), removed again when it goes. A file
// must exist: a missing one is an error, not a new empty database.
class OwnConnection {
public:
    // `location` is a file or a server URL (Database::location()). Statements
    // wait up to busyTimeoutMs for another connection's lock.
    OwnConnection(const QString& location, int busyTimeoutMs, bool readOnly = false);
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
