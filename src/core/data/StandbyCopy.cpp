#include "core/data/StandbyCopy.h"

#include "formats/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

namespace {
QString Tr(const char* text) {
    return QCoreApplication::translate("StandbyCopy", text);
}

// Closes a connection on every way out.
struct Connection {
    sqlite3* handle = nullptr;
    ~Connection() {
        if (handle)
            sqlite3_close(handle);
    }
};

// Pages per backup step: small enough that a commit waits a moment at most.
constexpr int PagesPerStep = 256;
// A change by another connection starts the backup again; changes that keep
// coming would never let it finish, so after this long the rest goes in one step.
constexpr qint64 ChunkedForMs = 1000;
// How long a busy database is waited for before the copy gives up.
constexpr int BusyGiveUpMs = 60000;
constexpr int BusyWaitMs = 20;
} // namespace

void SnapshotDatabase(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile())
        throw KalvoroError(
            Tr("The database %1 is not there.").arg(QDir::toNativeSeparators(source)));
    Connection from;
    Connection to;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from.handle, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        throw KalvoroError(QString::fromUtf8(sqlite3_errmsg(from.handle)));
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &to.handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw KalvoroError(QString::fromUtf8(sqlite3_errmsg(to.handle)));
    sqlite3_backup* backup = sqlite3_backup_init(to.handle, "main", from.handle, "main");
    if (!backup)
        throw KalvoroError(QString::fromUtf8(sqlite3_errmsg(to.handle)));
    int rc = SQLITE_OK;
    int waited = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        rc = sqlite3_backup_step(backup, clock.elapsed() < ChunkedForMs ? PagesPerStep : -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // A draw is committing: it goes first.
            if (waited >= BusyGiveUpMs)
                break;
            sqlite3_sleep(BusyWaitMs);
            waited += BusyWaitMs;
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finish != SQLITE_OK) {
        const QString reason =
            rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                ? Tr("the database stayed busy")
                : QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finish));
        throw KalvoroError(
            Tr("Cannot copy the database to %1: %2").arg(QDir::toNativeSeparators(target), reason));
    }
}

StandbyCopy::StandbyCopy(QObject* parent) : QObject(parent), m_delay(new QTimer(this)) {
    setObjectName(QStringLiteral("standbyCopy"));
    m_delay->setSingleShot(true);
    m_delay->setInterval(300);
    connect(m_delay, &QTimer::timeout, this, &StandbyCopy::start);
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, &StandbyCopy::finished);
}

StandbyCopy::~StandbyCopy() {
    m_watcher.waitForFinished();
}

void StandbyCopy::setTargetFolder(const QString& folder) {
    m_folder = folder.trimmed();
}

QString StandbyCopy::targetFile() const {
    if (m_folder.isEmpty())
        return QString();
    return QDir(m_folder).filePath(QStringLiteral("db.sqlite"));
}

void StandbyCopy::setDelay(int msecs) {
    m_delay->setInterval(msecs);
}

void StandbyCopy::request() {
    if (m_folder.isEmpty() || m_source.isEmpty())
        return;
    if (m_running)
        m_again = true;
    else
        m_delay->start();
}

void StandbyCopy::start() {
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    m_again = false;
    const QString source = m_source;
    const QString folder = m_folder;
    m_watcher.setFuture(QtConcurrent::run([source, folder]() -> QString {
        try {
            copyNow(source, folder);
            return QString();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }));
}

void StandbyCopy::finished() {
    m_running = false;
    m_lastError = m_watcher.result();
    if (m_lastError.isEmpty()) {
        m_lastCopied = QDateTime::currentDateTime();
        emit copied(targetFile(), m_lastCopied);
    } else {
        emit failed(m_lastError);
    }
    if (m_again)
        start();
}

void StandbyCopy::copyNow(const QString& source, const QString& targetFolder) {
    const QFileInfo folder(targetFolder);
    // A stick that is not plugged in is not made up on the local disk.
    if (!folder.isDir())
        throw KalvoroError(
            Tr("The standby folder %1 is not there.").arg(QDir::toNativeSeparators(targetFolder)));
    const QString target = QDir(targetFolder).filePath(QStringLiteral("db.sqlite"));
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        throw KalvoroError(Tr("The standby folder %1 is the folder of the database itself.")
                               .arg(QDir::toNativeSeparators(targetFolder)));
    // The snapshot is taken on the local disk, so the database is read briefly
    // whatever the target's speed.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/kalvoro-standby-XXXXXX"));
    if (!scratch.isValid())
        throw KalvoroError(Tr("Cannot make a temporary folder: %1").arg(scratch.errorString()));
    const QString snapshot = scratch.filePath(QStringLiteral("db.sqlite"));
    SnapshotDatabase(source, snapshot);

    QFile in(snapshot);
    if (!in.open(QIODevice::ReadOnly))
        throw KalvoroError(in.errorString());
    QSaveFile out(target);
    auto fail = [&](const QString& reason) {
        out.cancelWriting();
        throw KalvoroError(Tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), reason));
    };
    if (!out.open(QIODevice::WriteOnly))
        fail(out.errorString());
    constexpr qint64 Chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(Chunk);
        if (bytes.isEmpty() && in.error() != QFile::NoError)
            fail(in.errorString());
        if (out.write(bytes) != bytes.size())
            fail(out.errorString());
    }
    // The rename follows a flush to the device: a stick pulled after it holds a whole file.
    if (!out.commit())
        throw KalvoroError(
            Tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), out.errorString()));
}
