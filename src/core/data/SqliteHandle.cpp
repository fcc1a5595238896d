/*
 * Digs the sqlite3 pointer out of an open Qt SQL connection's driver handle; closed connections
 * and other drivers give nullptr.
 */
#include "core/data/SqliteHandle.h"

#include <QSqlDriver>
#include <QVariant>

#include <cstring>

sqlite3* SqliteHandle(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
