#pragma once
// Where the event's data lives: an SQLite file on this station (db.sqlite by
// default), or a PostgreSQL database that several stations share. Every
// connection (the program's, the roll's, a worker's, the report library's) is
// made from this one description, so each caller works on both.
#include <QSqlDatabase>
#include <QString>

class DatabaseLocation {
public:
    // db.sqlite in the current folder.
    DatabaseLocation();
    // A file path, or a postgresql:// URL as prize.ini's Database key holds it;
    // empty text is db.sqlite in the current folder. A text that cannot name a
    // database (see problemOf) gives a location that fails to open with that problem.
    static DatabaseLocation fromText(const QString& text);
    // Why the text cannot name a database: a password in the URL (it is never
    // kept in prize.ini), another scheme, no database name. Empty when it can.
    static QString problemOf(const QString& text);
    static bool isServerText(const QString& text);

    bool isServer() const { return m_server; }
    // The file path (absolute) or the URL: what a worker or the report library
    // is given to open the same data.
    QString text() const { return m_text; }
    // The SQLite file; empty for a server.
    QString filePath() const { return m_server ? QString() : m_text; }
    // What messages name: the file, or user@host:port/database.
    QString displayName() const;
    QString problem() const { return m_problem; }

    // Adds a Qt SQL connection of this name, not yet opened. Statements wait up
    // to busyTimeoutMs for another connection's lock. An SQLite file that must
    // exist is not created when missing.
    QSqlDatabase addConnection(const QString& name, int busyTimeoutMs, bool readOnly,
                               bool mustExist) const;

private:
    QString m_text;
    QString m_problem;
    bool m_server = false;
    QString m_host;
    int m_port = -1;
    QString m_user;
    QString m_database;
    QString m_options;
};

// Whether a connection to a server has been lost (the server went away or
// restarted): only a reconnect helps. False for SQLite.
bool ServerConnectionLost(const QSqlDatabase& db);
