#pragma once
// The PostgreSQL server a test run is given (scripts/test.sh starts a throw-away
// one and names it in KALVORO_TEST_PG_URL), and a fresh database on it per test.
#include <QString>

// The server's URL; empty when the run has none.
QString TestServerUrl();
// Why a server test is skipped when there is none.
inline constexpr const char* NoTestServer =
    "No PostgreSQL server for this run: KALVORO_TEST_PG_URL is not set (scripts/test.sh "
    "starts one with scripts/pg_throwaway.sh)";

// Stops and starts the test server again (its folder is KALVORO_TEST_PG_DIR); false
// when the run gave no folder or the script failed.
bool RestartTestServer();

// An empty database of its own on the test server, dropped again when it goes.
class ScratchServerDatabase {
public:
    ScratchServerDatabase();
    ~ScratchServerDatabase();
    ScratchServerDatabase(const ScratchServerDatabase&) = delete;
    ScratchServerDatabase& operator=(const ScratchServerDatabase&) = delete;

    // The database's URL; empty when there is no server.
    QString url() const { return m_url; }

private:
    QString m_name;
    QString m_url;
};
