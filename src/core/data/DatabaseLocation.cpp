#include "core/data/DatabaseLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <cstring>
#include <libpq-fe.h>

namespace {
// libpq settings a URL may carry; anything else (a password above all) is refused.
const char* const kAllowedOptions[] = {
    "host",   "sslmode",         "sslrootcert",         "sslcert",
    "sslkey", "connect_timeout", "target_session_attrs"};

QString tr(const char* text) {
    return QCoreApplication::translate("DatabaseLocation", text);
}
} // namespace

DatabaseLocation::DatabaseLocation()
    : m_text(QFileInfo(QStringLiteral("db.sqlite")).absoluteFilePath()) {}

bool DatabaseLocation::isServerText(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql:"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres:"), Qt::CaseInsensitive);
}

QString DatabaseLocation::problemOf(const QString& text) {
    return fromText(text).problem();
}

DatabaseLocation DatabaseLocation::fromText(const QString& text) {
    DatabaseLocation location;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return location;
    if (!isServerText(trimmed)) {
        location.m_text = QFileInfo(trimmed).absoluteFilePath();
        return location;
    }
    location.m_server = true;
    location.m_text = trimmed;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) {
        // Not echoed: the text may hold a password the parser could not find.
        location.m_text.clear();
        location.m_problem = tr("The database address is not a valid URL: it reads "
                                "postgresql://user@host:port/database.");
        return location;
    }
    // Named in messages even when refused: none of these holds the password.
    location.m_host = url.host();
    location.m_port = url.port(-1);
    location.m_user = url.userName();
    location.m_database = url.path().mid(1);
    const QUrlQuery query(url);
    if (!url.password().isEmpty() || query.hasQueryItem(QStringLiteral("password"))) {
        // Not even echoed back: the message must not spread the password further.
        location.m_text.clear();
        location.m_problem =
            tr("The database address holds a password. Kalvoro never keeps a password in "
               "prize.ini: remove it from the address and put it in the file .pgpass in your "
               "home folder (or the PGPASSWORD environment variable).");
        return location;
    }
    if (location.m_database.isEmpty() || location.m_database.contains(QLatin1Char('/'))) {
        location.m_problem = tr("The database address %1 names no database: it ends in "
                                "/name-of-the-database.")
                                 .arg(trimmed);
        return location;
    }
    QStringList options;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        const QByteArray k = key.toLatin1();
        bool allowed = false;
        for (const char* a : kAllowedOptions)
            allowed = allowed || k == a;
        // Each value goes into libpq's key=value list, so it must stay one word.
        if (!allowed || value.isEmpty() || value.contains(QLatin1Char(' ')) ||
            value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('\''))) {
            location.m_problem =
                tr("The database address %1 has a setting Kalvoro does not take: %2.")
                    .arg(trimmed, key);
            return location;
        }
        if (key == QLatin1String("host"))
            location.m_host = value;
        else
            options << key + QLatin1Char('=') + value;
    }
    location.m_options = options.join(QLatin1Char(';'));
    return location;
}

QString DatabaseLocation::displayName() const {
    if (!m_server)
        return QDir::toNativeSeparators(m_text);
    // An address that did not parse: nothing of it is repeated.
    if (m_text.isEmpty() && m_database.isEmpty() && m_host.isEmpty())
        return QStringLiteral("postgresql://…");
    QString name;
    if (!m_user.isEmpty())
        name += m_user + QLatin1Char('@');
    name += m_host.isEmpty() ? QStringLiteral("localhost") : m_host;
    if (m_port > 0)
        name += QLatin1Char(':') + QString::number(m_port);
    return name + QLatin1Char('/') + m_database;
}

QSqlDatabase DatabaseLocation::addConnection(const QString& name, int busyTimeoutMs, bool readOnly,
                                             bool mustExist) const {
    if (!m_server) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
        if (mustExist || readOnly) {
            // A URI with mode=rw (or ro) opens the file only if it is there.
            db.setDatabaseName(
                QUrl::fromLocalFile(m_text).toString(QUrl::FullyEncoded) +
                (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        } else {
            db.setDatabaseName(m_text);
        }
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(m_host);
    if (m_port > 0)
        db.setPort(m_port);
    db.setUserName(m_user);
    db.setDatabaseName(m_database);
    // A lock wait of 0 would mean "for ever" to the server; the shortest wait is 1 ms.
    QStringList options{
        QStringLiteral("application_name=Kalvoro"),
        // A server that does not answer is reported in seconds, not minutes.
        QStringLiteral("connect_timeout=5"), QStringLiteral("keepalives_idle=5"),
        QStringLiteral("keepalives_interval=2"), QStringLiteral("keepalives_count=2"),
        QStringLiteral("tcp_user_timeout=8000"),
        QStringLiteral("options='-clock_timeout=%1%2'")
            .arg(std::max(1, busyTimeoutMs))
            .arg(readOnly ? QStringLiteral(" -cdefault_transaction_read_only=on") : QString())};
    if (!m_options.isEmpty())
        options << m_options;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return db;
}

bool ServerConnectionLost(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type after libpq's struct.
    if (!handle.isValid() || (std::strcmp(handle.typeName(), "PGconn*") != 0 &&
                              std::strcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    return !conn || PQstatus(conn) != CONNECTION_OK;
}
