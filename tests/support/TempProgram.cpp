/*
 * Builds a throw-away program layout inside the temporary directory m_dir: a "program" folder with
 * the shipped skins, made the program folder through ProgramFolder's override, and a "current"
 * folder made the working directory. The constructor sets this up, and the destructor closes any
 * open database before restoring the old working directory and clearing the override. openDatabase
 * opens one Database lazily, at the location prize.ini names. sql and count run statements on
 * Db(), and makePhotos fills a folder with solid-colour JPEGs.
 */
#include "TempProgram.h"

#include "core/data/Database.h"
#include "core/settings/ProgramFolder.h"
#include "core/settings/ProgramSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

namespace {
// Each destination path is `to` plus the part of the source path after `from`, so this relies on
// the iterator yielding paths that begin with `from` exactly as given. QFile::copy does not
// overwrite files that already exist.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(dst);
        else
            QFile::copy(src, dst);
    }
}
} // namespace

TempProgram::TempProgram() {
    // The photo previews a test makes go to the test cache, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("program"));
    root.mkpath(QStringLiteral("current"));
    copyTree(QStringLiteral(KALVORO_SOURCE_DIR "/assets/skins"),
             m_dir.path() + QStringLiteral("/program/skins"));
    ProgramFolder::setOverride(m_dir.path() + QStringLiteral("/program"));
    m_oldCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir.path() + QStringLiteral("/current"));
}

TempProgram::~TempProgram() {
    // The database is closed first, so it is released before the working folder changes back and
    // before the temporary directory is removed.
    closeDatabase();
    QDir::setCurrent(m_oldCurrent);
    ProgramFolder::setOverride(QString());
}

QString TempProgram::programDir() const {
    return m_dir.path() + QStringLiteral("/program/");
}
QString TempProgram::currentDir() const {
    return m_dir.path() + QStringLiteral("/current/");
}

void TempProgram::writeIni(const QStringList& lines) const {
    QFile f(path(QStringLiteral("prize.ini")));
    // On failure, QVERIFY marks the test failed and returns from this function, so nothing is
    // written. Truncate replaces any earlier file.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
}

Database* TempProgram::openDatabase() {
    if (!m_db) {
        // Where prize.ini says, as the program does: db.sqlite, or a shared server.
        QString location;
        // If the settings cannot be read (any std::exception), or the location is blank after
        // trimming, the database falls back to db.sqlite, resolved against the current folder.
        try {
            location = ProgramSettings::read().database().trimmed();
        } catch (const std::exception&) {
        }
        m_db = std::make_unique<Database>(nullptr, location.isEmpty() ? QStringLiteral("db.sqlite")
                                                                      : location);
    }
    return m_db.get();
}

void TempProgram::closeDatabase() {
    m_db.reset();
}

QVariant TempProgram::sql(const QString& statement, const QVariantList& values) const {
    QSqlQuery q(Db());
    if (!q.prepare(statement))
        qFatal("prepare failed: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        qFatal("statement failed: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    // Only the first column of the first row is returned. With no row the QVariant is null, which
    // count turns into 0.
    return q.next() ? q.value(0) : QVariant();
}

qlonglong TempProgram::count(const QString& statement, const QVariantList& values) const {
    return sql(statement, values).toLongLong();
}

QStringList TempProgram::makePhotos(const QString& folder, const QStringList& names,
                                    QSize size) const {
    QDir().mkpath(path(folder));
    QStringList paths;
    quint32 colour = 0x336699;
    for (const QString& name : names) {
        const QString file = path(folder) + QLatin1Char('/') + name;
        WriteJpeg(file, size, colour);
        // Changing the colour per file makes each photo differ from the previous one. The
        // arithmetic wraps in quint32, and WriteJpeg keeps only the low 24 bits.
        colour = colour * 2654435761u + 0x1234567;
        paths << file;
    }
    return paths;
}

bool WriteJpeg(const QString& file, QSize size, quint32 rgb) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb & 0xFFFFFF));
    return image.save(file, "JPG", 80);
}

QStringList PersonPhotoNames(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("Person %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}
