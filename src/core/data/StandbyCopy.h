#pragma once
// The standby copy: after every change of the event's data, db.sqlite is copied
// into a second folder (a USB stick, a network share) off the UI thread. A
// burst of changes gives one copy; a change during a copy gives one more after
// it. A target that is missing, full or slow costs the draw nothing: the copy
// fails on its worker, says so, and the next change tries again.
#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

class QTimer;

// A consistent copy of the SQLite database `source` in `target`, taken with
// SQLite's online backup a few pages at a time, so that a draw committing
// meanwhile waits for a step at most. Throws KalvoroError.
void SnapshotDatabase(const QString& source, const QString& target);

class StandbyCopy : public QObject {
    Q_OBJECT
public:
    explicit StandbyCopy(QObject* parent = nullptr);
    // Waits for a copy under way.
    ~StandbyCopy() override;

    void setSource(const QString& databaseFile) { m_source = databaseFile; }
    QString source() const { return m_source; }
    // The folder the copy goes to; empty turns the copy off.
    void setTargetFolder(const QString& folder);
    QString targetFolder() const { return m_folder; }
    // The file in the target folder: db.sqlite, as a program folder holds it.
    QString targetFile() const;
    // How long a burst of changes is waited out (tests make it short).
    void setDelay(int msecs);

    // Asks for a copy soon.
    void request();
    bool isBusy() const { return m_running; }
    // The outcome of the last copy: a reason after a failure, else empty.
    QString lastError() const { return m_lastError; }
    QDateTime lastCopied() const { return m_lastCopied; }

    // One copy, on the calling thread: a snapshot in the temporary folder, then
    // that file into the target folder under a temporary name and renamed over
    // db.sqlite, so the target always holds a whole database. Throws KalvoroError.
    static void copyNow(const QString& source, const QString& targetFolder);

signals:
    void copied(const QString& file, const QDateTime& at);
    void failed(const QString& reason);

private:
    void start();
    void finished();

    QString m_source;
    QString m_folder;
    QTimer* m_delay;
    QFutureWatcher<QString> m_watcher;
    bool m_running = false;
    bool m_again = false;
    QString m_lastError;
    QDateTime m_lastCopied;
};
