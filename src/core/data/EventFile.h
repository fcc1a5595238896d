#pragma once
// The whole event in one file, for a standby laptop: a zip that holds
// db.sqlite, prize.ini, event.ini (where the photos were) and, when asked, the
// photos of the photo folder under photos/.
#include <QSqlDatabase>
#include <QString>

namespace EventFile {

// The file name filter of the open and save dialogs' "Kalvoro event" entry.
inline constexpr const char* Suffix = "kalvoro";

// Writes the event: a consistent copy of the database, the settings file and,
// with `withPhotos`, the *.jpg and *.jpeg files directly inside the photo
// folder the settings name. The file is replaced only once it is complete.
// Throws KalvoroError.
void Save(const QString& eventFile, const QString& databaseFile, const QString& settingsFile,
          bool withPhotos);

struct Opened {
    QString backupFile;  // the replaced event, kept as an event file
    QString photoFolder; // where the photos went; empty when the file had none
    int photos = 0;
    qlonglong winners = 0; // winners on record in the event opened
};

// Checks the event file (safe names and sizes, a database that passes SQLite's
// integrity check, of a schema this program knows) and only then replaces the
// event: first the current one is kept as a dated event file beside the
// database, then the photos go into a new folder of the program folder, then
// prize.ini and the open database's content are replaced. Photo winners and
// presets follow the photos to where they are now. Throws KalvoroError, having
// replaced nothing, when the file is refused.
Opened Open(const QString& eventFile, QSqlDatabase live, const QString& settingsFile);

// Limits on what an event file may hold.
inline constexpr qint64 MaxDatabaseBytes = 2LL * 1024 * 1024 * 1024;
inline constexpr qint64 MaxSettingsBytes = 256 * 1024;
inline constexpr qint64 MaxPhotoBytes = 64LL * 1024 * 1024;
inline constexpr qint64 MaxPhotosBytes = 16LL * 1024 * 1024 * 1024;
inline constexpr int MaxPhotos = 20000;

} // namespace EventFile
