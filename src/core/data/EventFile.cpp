/*
 * Saves the event (a snapshot of the database, the settings file, a small manifest and, if asked,
 * the photos) as one zip archive, and opens such an archive in place of the running event. Opening
 * first reads the archive's entry list, refusing unsafe names and oversized entries. It then
 * unpacks into a scratch folder beside the live database and checks and upgrades the unpacked
 * database there, moving photo paths to a new photo folder. After that it saves the current event
 * as a backup, writes the photos and settings, and last copies the new database into the live
 * connection with SQLite's backup API. A failure before the backup changes nothing; a later one
 * removes the new photo folder and puts the old settings back.
 */
#include "core/data/EventFile.h"

#include "core/data/Database.h"
#include "core/data/Journal.h"
#include "core/data/SqliteHandle.h"
#include "core/data/StandbyCopy.h"
#include "core/draw/DrawSession.h"
#include "core/settings/Catalogues.h"
#include "core/settings/ProgramFolder.h"
#include "core/settings/ProgramSettings.h"
#include "formats/Errors.h"
#include "formats/IniFile.h"
#include "formats/SafeWrite.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>
#include <zip.h>

#include <optional>

namespace EventFile {
namespace {

// The archive's entry names; Open matches them exactly, so "DB.SQLITE" or "x/db.sqlite" is not the
// database.
const QString DatabaseEntry = QStringLiteral("db.sqlite");
const QString SettingsEntry = QStringLiteral("prize.ini");
const QString ManifestEntry = QStringLiteral("event.ini");
// A prefix: Open takes only entries directly below it, with no further "/".
const QString PhotosEntry = QStringLiteral("photos/");
const QString ManifestSection = QStringLiteral("event");

QString Tr(const char* text) {
    return QCoreApplication::translate("EventFile", text);
}

// Its message ends "Nothing was replaced", so it is only called before Open writes its backup;
// later failures in Open throw KalvoroError themselves.
[[noreturn]] void Refuse(const QString& eventFile, const QString& reason) {
    throw KalvoroError(Tr("%1 cannot be opened as a Kalvoro event: %2\nNothing was replaced.")
                           .arg(QDir::toNativeSeparators(eventFile), reason));
}

// Turns a libzip error code (as zip_open reports it) into text; the zip_error_t must be finished
// again after use.
QString ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Hyphens between the time fields, because the stamp goes into file and folder names and a colon
// cannot stand in a Windows file name.
QString Stamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

bool IsPhotoName(const QString& name) {
    return name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

// A name that stays inside the folder it is unpacked into.
bool IsSafeName(const QString& name) {
    // Refuses absolute names, backslashes, colons (a drive such as "C:") and NUL characters before
    // looking at the parts.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    // Each part is checked: "photos/../x.jpg" has the part ".." and fails; "photos/" ends in an
    // empty part and passes; "a//b" has an empty inner part and fails.
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        // A folder entry ends in "/", so its last part is empty.
        if ((part.isEmpty() && i != parts.size() - 1) || part == QStringLiteral(".") ||
            part == QStringLiteral(".."))
            return false;
    }
    return true;
}

// Owns one archive opened read-only; every failure goes through Refuse, so a caller never sees a
// half-opened reader.
class ZipReader {
public:
    explicit ZipReader(const QString& path) : m_path(path) {
        int error = 0;
        // ZIP_CHECKCONS makes libzip check the archive's directory for consistency before anything
        // is read.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_zip)
            Refuse(path, ZipErrorText(error));
    }
    ~ZipReader() {
        if (m_zip)
            zip_discard(m_zip);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Negative when libzip cannot tell; Open refuses that case.
    zip_int64_t count() const { return zip_get_num_entries(m_zip, 0); }
    QString name(zip_uint64_t index) const {
        const char* n = zip_get_name(m_zip, index, 0);
        // A name libzip cannot give becomes empty, which IsSafeName refuses.
        return n ? QString::fromUtf8(n) : QString();
    }
    qint64 size(zip_uint64_t index) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            Refuse(m_path, QString::fromUtf8(zip_strerror(m_zip)));
        // The size is capped at 2^62 so that a huge claimed size stays positive as a signed qint64
        // and fails the size limits instead of wrapping.
        return static_cast<qint64>(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
    }
    // Unpacks one entry into `out`, never more than `limit` bytes whatever the
    // entry claims.
    void extract(zip_uint64_t index, QIODevice& out, qint64 limit) const {
        // Opening the entry also fails for an entry libzip cannot decompress or decrypt.
        zip_file_t* f = zip_fopen_index(m_zip, index, 0);
        if (!f)
            Refuse(m_path, QString::fromUtf8(zip_strerror(m_zip)));
        // Reads in 64 KiB pieces.
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        qint64 total = 0;
        QString failure;
        for (;;) {
            const zip_int64_t got = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0) {
                failure = QString::fromUtf8(zip_file_strerror(f));
                break;
            }
            if (got == 0)
                break;
            total += got;
            // The limit is checked on the bytes actually read, so an entry whose directory size is
            // small but whose data is larger is still stopped.
            if (total > limit) {
                failure = Tr("%1 is larger than it may be").arg(name(index));
                break;
            }
            if (out.write(buffer.constData(), got) != got) {
                failure = out.errorString();
                break;
            }
        }
        // The entry is closed before Refuse throws, so the handle is released on every path.
        zip_fclose(f);
        if (!failure.isEmpty())
            Refuse(m_path, failure);
    }

private:
    QString m_path;
    zip_t* m_zip = nullptr;
};

// What the database in an event file holds, once it has passed the checks.
qlonglong CheckDatabase(const QString& eventFile, const QString& file,
                        const QString& oldPhotoFolder, const QString& newPhotoFolder) {
    // A unique connection name keeps this check apart from the program's own connections; the
    // inner block ends every QSqlDatabase copy before removeDatabase below.
    const QString name = QStringLiteral("kalvoro-event-") + QUuid::createUuid().toString();
    qlonglong winners = 0;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Gives the first column of the first row, and throws when the statement fails or returns
        // no row.
        auto scalar = [&](const QString& sql) -> QVariant {
            QSqlQuery q(db);
            if (!q.exec(sql) || !q.next())
                throw KalvoroError(q.lastError().text());
            return q.value(0);
        };
        try {
            if (!db.open())
                throw KalvoroError(db.lastError().text());
            // integrity_check returns the single text "ok" for a sound file and a list of findings
            // otherwise.
            const QString integrity = scalar(QStringLiteral("pragma integrity_check")).toString();
            if (integrity != QStringLiteral("ok"))
                throw KalvoroError(Tr("the database is damaged (%1)").arg(integrity));
            const int version = scalar(QStringLiteral("pragma user_version")).toInt();
            // Only a newer schema is refused; an older one is brought up to date by
            // Database::upgrade below.
            if (version > Database::SchemaVersion)
                throw KalvoroError(
                    Tr("it was saved by a newer Kalvoro (database version %1)").arg(version));
            const QStringList tables = db.tables();
            // Each of these five tables must be present, whatever the version.
            for (const char* table : {"jxmc", "prize", "wz", "zb", "zb1"})
                if (!tables.contains(QLatin1String(table)))
                    throw KalvoroError(
                        Tr("the database has no table %1").arg(QLatin1String(table)));
            QString error;
            if (!Database::upgrade(db, error))
                throw KalvoroError(error);
            // Photo winners and presets are known by their path: they follow the photos.
            if (!oldPhotoFolder.isEmpty() && !newPhotoFolder.isEmpty() &&
                oldPhotoFolder != newPhotoFolder) {
                // All path changes share one transaction: a failure part-way leaves no row half
                // moved in the unpacked copy.
                if (!db.transaction())
                    throw KalvoroError(db.lastError().text());
                for (const char* table : {"prize", "zb"}) {
                    QSqlQuery rows(db);
                    // Paths are moved by plain prefix: with old "/a/photos/" and new "/b/photos
                    // 2/", "/a/photos/x.jpg" becomes "/b/photos 2/x.jpg"; any other path stays.
                    if (!rows.exec(QStringLiteral("select rowid, filename from %1")
                                       .arg(QLatin1String(table))))
                        throw KalvoroError(rows.lastError().text());
                    QList<std::pair<qlonglong, QString>> moved;
                    while (rows.next()) {
                        const QString path = rows.value(1).toString();
                        if (path.startsWith(oldPhotoFolder))
                            moved.append({rows.value(0).toLongLong(),
                                          newPhotoFolder + path.mid(oldPhotoFolder.size())});
                    }
                    // The reading statement is finished before the updates run on the same table,
                    // so the rows to change are collected first.
                    rows.finish();
                    QSqlQuery update(db);
                    update.prepare(QStringLiteral("update %1 set filename=? where rowid=?")
                                       .arg(QLatin1String(table)));
                    for (const auto& [rowId, path] : moved) {
                        update.bindValue(0, path);
                        update.bindValue(1, rowId);
                        if (!update.exec())
                            throw KalvoroError(update.lastError().text());
                    }
                }
                // The rows a reset or deletion took, so that an undo brings back the moved path.
                QSqlQuery entries(db);
                // Journal details are rewritten through Journal::withPhotosMoved, and only those
                // it changed are written back.
                if (!entries.exec(
                        QStringLiteral("select id, detail from journal where detail is not null")))
                    throw KalvoroError(entries.lastError().text());
                QList<std::pair<qlonglong, QString>> movedDetails;
                while (entries.next()) {
                    const QString detail = entries.value(1).toString();
                    const QString moved =
                        Journal::withPhotosMoved(detail, oldPhotoFolder, newPhotoFolder);
                    if (moved != detail)
                        movedDetails.append({entries.value(0).toLongLong(), moved});
                }
                entries.finish();
                QSqlQuery update(db);
                update.prepare(QStringLiteral("update journal set detail=? where id=?"));
                for (const auto& [id, detail] : movedDetails) {
                    update.bindValue(0, detail);
                    update.bindValue(1, id);
                    if (!update.exec())
                        throw KalvoroError(update.lastError().text());
                }
                if (!db.commit())
                    throw KalvoroError(db.lastError().text());
            }
            // The count Open reports: every prize row plus the wz rows that have a prize.
            winners = scalar(QStringLiteral("select (select count(*) from prize) + (select "
                                            "count(*) from wz where prize is not null)"))
                          .toLongLong();
        } catch (const KalvoroError& e) {
            // The message is kept rather than rethrown, so the connection is closed and removed
            // before Refuse throws.
            failure = e.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        Refuse(eventFile, failure);
    return winners;
}

// Replaces the content of the open database with that of `file`, in one write
// transaction: a failure leaves it as it was.
void Restore(QSqlDatabase live, const QString& file) {
    // Needs the SQLite handle of the live connection; a connection that yields none is refused
    // with "not open".
    sqlite3* dest = SqliteHandle(live);
    if (!dest)
        throw KalvoroError(Tr("The database is not open."));
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &src, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(src));
        sqlite3_close(src);
        throw KalvoroError(error);
    }
    // Copies every page of the source's main database over the live one; the live connection stays
    // open throughout.
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", src, "main");
    if (!backup) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(src);
        throw KalvoroError(error);
    }
    // A step of -1 copies all pages at once, so SQLITE_DONE means the whole copy is in place.
    int rc = sqlite3_backup_step(backup, -1);
    // The standby copy may be reading: it lets go within a step.
    for (int tries = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 50; ++tries) {
        sqlite3_sleep(100);
        rc = sqlite3_backup_step(backup, -1);
    }
    // The backup is finished on every path to release it; the step's error is reported first, the
    // finish's only when the step succeeded.
    const int finish = sqlite3_backup_finish(backup);
    sqlite3_close(src);
    if (rc != SQLITE_DONE || finish != SQLITE_OK)
        throw KalvoroError(QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finish)));
}

// Catalogue pictures and music are stored as full paths into the program
// folder they were chosen in: this program folder's files stand in for them.
void RebaseCatalogueFiles(ProgramSettings& settings) {
    // Each choice is rebased only when its index text reads as a whole number; otherwise that
    // setting is left as it was.
    int index = 0;
    if (TryStrToInt(settings.backgroundIndexText(), index))
        settings.setBackground(index, BackgroundFileForChoice(index, settings.backgroundText()));
    if (TryStrToInt(settings.rollSoundIndexText(), index))
        settings.setRollSound(index, RollMusicFileForChoice(index, settings.rollSoundText()));
    if (TryStrToInt(settings.winSoundIndexText(), index))
        settings.setWinSound(index, WinnerMusicFileForChoice(index, settings.winSoundText()));
}

QString NewPhotoFolder() {
    // "photos " plus the stamp in the program folder, then " (2)", " (3)" and so on until a name
    // is unused.
    const QString base = ProgramFolder::path() + QStringLiteral("photos ") + Stamp();
    QString folder = base;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = base + QStringLiteral(" (%1)").arg(n);
    return folder;
}

} // namespace

// Each failure throws KalvoroError naming the event file; the scratch folder and its snapshot are
// removed on leaving.
void Save(const QString& eventFile, const QString& databaseFile, const QString& settingsFile,
          bool withPhotos) {
    const QString shown = QDir::toNativeSeparators(eventFile);
    auto fail = [&](const QString& reason) {
        throw KalvoroError(Tr("Cannot save the event as %1: %2").arg(shown, reason));
    };
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/kalvoro-event-XXXXXX"));
    if (!scratch.isValid())
        fail(scratch.errorString());
    const QString snapshot = scratch.filePath(DatabaseEntry);
    // The archive is built from a snapshot rather than from the database file itself.
    SnapshotDatabase(databaseFile, snapshot);

    const ProgramSettings settings = ProgramSettings::read(settingsFile);
    const QString photoFolder = settings.photoFolder();
    const QString manifestFile = scratch.filePath(ManifestEntry);
    {
        IniFile manifest(manifestFile);
        // Recorded so that Open can move every stored path that begins with this folder.
        manifest.WriteString(ManifestSection, QStringLiteral("PhotoFolder"), photoFolder);
        manifest.WriteString(ManifestSection, QStringLiteral("Saved"),
                             QDateTime::currentDateTime().toString(Qt::ISODate));
        manifest.WriteString(ManifestSection, QStringLiteral("Version"), ProgramFolder::version());
        manifest.WriteString(ManifestSection, QStringLiteral("Photos"),
                             withPhotos ? QStringLiteral("1") : QStringLiteral("0"));
    }

    int error = 0;
    // libzip writes a temporary file and renames it at the close: an old file
    // of that name stays whole until the new one is.
    zip_t* zip =
        zip_open(QFile::encodeName(eventFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        fail(ZipErrorText(error));
    // On failure, frees the source only if zip_file_add did not take it, then discards the archive
    // so an existing file of that name stays as it was, and throws.
    auto add = [&](const QString& entry, const QString& file, bool compress) {
        zip_source_t* source = zip_source_file(zip, QFile::encodeName(file).constData(), 0, -1);
        const zip_int64_t index = source ? zip_file_add(zip, entry.toUtf8().constData(), source,
                                                        ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                         : -1;
        if (index < 0) {
            const QString reason = QString::fromUtf8(zip_strerror(zip));
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            fail(reason);
        }
        // Photos are compressed already.
        if (!compress)
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    };
    add(DatabaseEntry, snapshot, true);
    // A program that has never applied its options has no settings file yet.
    if (QFileInfo::exists(settingsFile))
        add(SettingsEntry, settingsFile, true);
    add(ManifestEntry, manifestFile, true);
    if (withPhotos) {
        // Entries take only the file name, so every photo lands directly in photos/, the one
        // layout Open accepts.
        for (const QString& photo : DrawSession::listPhotoFiles(photoFolder))
            add(PhotosEntry + QFileInfo(photo).fileName(), photo, false);
    }
    // zip_close writes the archive; when it fails the archive is discarded so no partial file
    // replaces the old one.
    if (zip_close(zip) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        fail(reason);
    }
}

Opened Open(const QString& eventFile, QSqlDatabase live, const QString& settingsFile) {
    if (!QFileInfo(eventFile).isFile())
        Refuse(eventFile, Tr("the file is not there"));
    const ZipReader zip(eventFile);
    const zip_int64_t entries = zip.count();
    // The allowance of 64 beyond MaxPhotos leaves room for the database, settings, manifest and
    // other entries.
    if (entries < 0 || entries > MaxPhotos + 64)
        Refuse(eventFile, Tr("it holds too many files"));
    std::optional<zip_uint64_t> database, settingsEntry, manifest;
    QList<std::pair<zip_uint64_t, QString>> photos;
    qint64 photoBytes = 0;
    // Every entry is checked before anything is unpacked; a duplicate name keeps the index of its
    // last entry.
    for (zip_uint64_t i = 0; i < zip_uint64_t(entries); ++i) {
        const QString name = zip.name(i);
        if (!IsSafeName(name))
            Refuse(eventFile, Tr("it holds a file named \"%1\", outside its own folder").arg(name));
        const qint64 size = zip.size(i);
        if (name == DatabaseEntry) {
            if (size > MaxDatabaseBytes)
                Refuse(eventFile, Tr("its database is too large"));
            database = i;
        } else if (name == SettingsEntry || name == ManifestEntry) {
            if (size > MaxSettingsBytes)
                Refuse(eventFile, Tr("%1 is too large").arg(name));
            (name == SettingsEntry ? settingsEntry : manifest) = i;
        } else if (name.startsWith(PhotosEntry) &&
                   !name.mid(PhotosEntry.size()).contains(QLatin1Char('/')) && IsPhotoName(name)) {
            photoBytes += size;
            // The count is checked before appending, so at most MaxPhotos photos are taken.
            if (size > MaxPhotoBytes || photoBytes > MaxPhotosBytes || photos.size() >= MaxPhotos)
                Refuse(eventFile, Tr("its photos are too large"));
            photos.append({i, name.mid(PhotosEntry.size())});
        }
        // Anything else is not the event's, and is left in the file.
    }
    if (!database)
        Refuse(eventFile, Tr("it does not hold db.sqlite"));

    // Unpacked beside the database: the same disk, and room checked by the writes.
    const QString databaseFile = live.databaseName();
    // The scratch folder sits beside the live database, so a full disk shows during unpacking and
    // the files are on the same disk.
    const QString here = QFileInfo(databaseFile).absolutePath();
    QTemporaryDir scratch(here + QStringLiteral("/.kalvoro-open-XXXXXX"));
    if (!scratch.isValid())
        Refuse(eventFile, scratch.errorString());
    const QString newDatabase = scratch.filePath(DatabaseEntry);
    {
        QFile out(newDatabase);
        if (!out.open(QIODevice::WriteOnly))
            Refuse(eventFile, out.errorString());
        zip.extract(*database, out, MaxDatabaseBytes);
        // Flushed so the file is complete when CheckDatabase opens it by name.
        if (!out.flush())
            Refuse(eventFile, out.errorString());
    }
    // Without settings of its own, the event keeps the ones here.
    const QString newSettingsFile = scratch.filePath(SettingsEntry);
    if (settingsEntry) {
        QFile out(newSettingsFile);
        if (!out.open(QIODevice::WriteOnly))
            Refuse(eventFile, out.errorString());
        zip.extract(*settingsEntry, out, MaxSettingsBytes);
    } else if (QFileInfo::exists(settingsFile) && !QFile::copy(settingsFile, newSettingsFile)) {
        Refuse(eventFile, Tr("cannot read %1").arg(QDir::toNativeSeparators(settingsFile)));
    }
    QString oldPhotoFolder;
    if (manifest) {
        const QString manifestFile = scratch.filePath(ManifestEntry);
        QFile out(manifestFile);
        if (!out.open(QIODevice::WriteOnly))
            Refuse(eventFile, out.errorString());
        zip.extract(*manifest, out, MaxSettingsBytes);
        // Closed so that IniFile reads what was written.
        out.close();
        oldPhotoFolder =
            IniFile(manifestFile).ReadString(ManifestSection, QStringLiteral("PhotoFolder"), {});
    }
    ProgramSettings settings = ProgramSettings::read(newSettingsFile);
    QString photoFolder;
    // A new photo folder is made only when the archive holds photos; otherwise the event's own
    // setting names the folder the paths move to.
    if (!photos.isEmpty()) {
        photoFolder = NewPhotoFolder();
        settings.setPhotoPathText(QDir::toNativeSeparators(photoFolder));
    }
    Opened opened;
    opened.winners = CheckDatabase(eventFile, newDatabase, oldPhotoFolder, settings.photoFolder());

    // The event file is sound: from here on the event is replaced, the old one kept first.
    opened.backupFile = QDir(here).filePath(
        QStringLiteral("event backup %1.%2").arg(Stamp(), QLatin1String(Suffix)));
    // The current event is saved without photos beside the database, under a name built from the
    // stamp.
    Save(opened.backupFile, databaseFile, settingsFile, false);

    // Removes only the new photo folder; the scratch files go with the QTemporaryDir.
    auto dropPhotos = [&] {
        if (!photoFolder.isEmpty())
            QDir(photoFolder).removeRecursively();
    };
    try {
        if (!photoFolder.isEmpty()) {
            if (!QDir().mkpath(photoFolder))
                throw KalvoroError(
                    Tr("Cannot make the folder %1").arg(QDir::toNativeSeparators(photoFolder)));
            for (const auto& [index, name] : std::as_const(photos)) {
                QFile out(QDir(photoFolder).filePath(name));
                if (!out.open(QIODevice::WriteOnly))
                    throw KalvoroError(out.errorString());
                zip.extract(index, out, MaxPhotoBytes);
            }
            opened.photoFolder = ProgramFolder::withTrailingSeparator(photoFolder);
            opened.photos = int(photos.size());
        }
        RebaseCatalogueFiles(settings);
        // The rebased settings are written to the scratch copy first, then read back and written
        // over the real file below.
        settings.write(newSettingsFile);
    } catch (...) {
        dropPhotos();
        throw;
    }

    QFile newSettings(newSettingsFile);
    if (!newSettings.open(QIODevice::ReadOnly)) {
        dropPhotos();
        throw KalvoroError(newSettings.errorString());
    }
    const QByteArray settingsBytes = newSettings.readAll();
    QByteArray oldSettingsBytes;
    // The old settings are kept in memory so they can be put back if the database copy fails.
    const bool hadSettings = QFileInfo::exists(settingsFile);
    if (hadSettings) {
        QFile old(settingsFile);
        if (old.open(QIODevice::ReadOnly))
            oldSettingsBytes = old.readAll();
    }
    QString error;
    // The settings are replaced before the database; a failing Restore below writes them back, or
    // removes the file when there was none.
    if (!SafeWrite::WriteFile(settingsFile, settingsBytes, &error)) {
        dropPhotos();
        throw KalvoroError(error);
    }
    try {
        Restore(live, newDatabase);
    } catch (const KalvoroError& e) {
        // The settings go back with the database that stays.
        if (hadSettings)
            SafeWrite::WriteFile(settingsFile, oldSettingsBytes, nullptr);
        else
            QFile::remove(settingsFile);
        dropPhotos();
        throw KalvoroError(
            Tr("Cannot replace the database: %1\nThe event is as it was.").arg(e.message()));
    }
    // The backup copy is not seen by the commit hook, so the change is announced here.
    if (Database* db = Database::instance())
        db->noteChange();
    return opened;
}

} // namespace EventFile
