#pragma once
// The SQLite connection under a Qt SQL connection, for what Qt does not offer
// (the commit hook, the online backup); nullptr on another driver.
#include <QSqlDatabase>

struct sqlite3;

sqlite3* SqliteHandle(const QSqlDatabase& db);
