#pragma once
// Faults a stop can meet in the database file, made for real: another
// connection's lock, a read-only file, a full disk, a file moved away.
#include <QSqlDatabase>
#include <QString>

// Another connection holding the database: "begin exclusive" keeps readers and
// writers out, "begin immediate" only writers. Released on destruction.
class DatabaseLock {
public:
    DatabaseLock(const QString& file, bool exclusive = true);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    bool isHeld() const { return m_held; }
    void release();

private:
    QString m_name;
    bool m_held = false;
};

// Overwrites the root page of a table with garbage, leaving the schema readable:
// the file opens, but `pragma quick_check` finds the damage. The file must not
// be open elsewhere. False when it could not.
bool DamageTable(const QString& file, const QString& table);
