/*
 * Stores presets in two tables: photo presets in zb (file and class) and word presets in zb1 (word
 * and prize). Each add and remove runs in a transaction together with a PresetAdded or
 * PresetRemoved journal entry, so a preset change never lacks its entry. The list statements give
 * rowid as their last column, and that value is the key removePhotoPreset and removeWordPreset
 * take.
 */
#include "core/data/PresetStore.h"

#include "core/data/Journal.h"

#include <QFileInfo>

const QString PresetStore::PhotoTable = QStringLiteral("zb");
const QString PresetStore::WordTable = QStringLiteral("zb1");
const QString PresetStore::PhotoListStatement =
    QStringLiteral("select filename,class,rq,rowid from zb order by rowid");
const QString PresetStore::WordListStatement =
    QStringLiteral("select wz,prize,rowid from zb1 order by rowid");

QStringList PresetStore::photoPresetsOfClass(const QString& prizeClass) const {
    return texts(QStringLiteral("select filename from zb where class=?"), {prizeClass});
}

QStringList PresetStore::wordPresetsOfClass(const QString& prizeClass) const {
    return texts(QStringLiteral("select wz from zb1 where prize=?"), {prizeClass});
}

QStringList PresetStore::allWordPresets() const {
    return texts(QStringLiteral("select wz from zb1"));
}

// Duplicate presets of a file and class still make this true; counting only needs one match.
bool PresetStore::hasPhotoPreset(const QString& file, const QString& prizeClass) const {
    return count(QStringLiteral("select count(*) from zb where filename=? and class=?"),
                 {file, prizeClass}) > 0;
}

bool PresetStore::hasWordPreset(const QString& word, const QString& prizeClass) const {
    return count(QStringLiteral("select count(*) from zb1 where wz=? and prize=?"),
                 {word, prizeClass}) > 0;
}

void PresetStore::addPhotoPreset(const QString& file, const QString& prizeClass) {
    inTransaction([&] {
        run(QStringLiteral("insert into zb(filename,class) values(?,?)"), {file, prizeClass});
        // The journal shows only the file name, not the full path.
        Journal(m_db).write(Journal::PresetAdded, prizeClass, QFileInfo(file).fileName());
    });
}

void PresetStore::addWordPreset(const QString& word, const QString& prizeClass) {
    inTransaction([&] {
        run(QStringLiteral("insert into zb1(wz,prize) values(?,?)"), {word, prizeClass});
        Journal(m_db).write(Journal::PresetAdded, prizeClass, word);
    });
}

// The row with the highest rowid, or an empty string when there are no photo presets.
QString PresetStore::lastPhotoPresetFile() const {
    const QStringList last =
        texts(QStringLiteral("select filename from zb order by rowid desc limit 1"));
    return last.isEmpty() ? QString() : last.first();
}

QSqlQuery PresetStore::photoListRows() const {
    return run(PhotoListStatement);
}

QSqlQuery PresetStore::wordListRows() const {
    return run(WordListStatement);
}

// The file and class are read before the delete so the journal entry can name them. A rowid that
// is already gone returns without writing anything, and the select is finished before the delete
// runs.
void PresetStore::removePhotoPreset(qlonglong rowId) {
    inTransaction([&] {
        QSqlQuery row = run(QStringLiteral("select filename,class from zb where rowid=?"), {rowId});
        if (!row.next())
            return;
        const QString file = row.value(0).toString();
        const QString prizeClass = row.value(1).toString();
        row.finish();
        run(QStringLiteral("delete from zb where rowid=?"), {rowId});
        Journal(m_db).write(Journal::PresetRemoved, prizeClass, QFileInfo(file).fileName());
    });
}

// Same order as removePhotoPreset: read the word and prize, finish the select, delete, then
// journal. A missing rowid changes nothing.
void PresetStore::removeWordPreset(qlonglong rowId) {
    inTransaction([&] {
        QSqlQuery row = run(QStringLiteral("select wz,prize from zb1 where rowid=?"), {rowId});
        if (!row.next())
            return;
        const QString word = row.value(0).toString();
        const QString prizeClass = row.value(1).toString();
        row.finish();
        run(QStringLiteral("delete from zb1 where rowid=?"), {rowId});
        Journal(m_db).write(Journal::PresetRemoved, prizeClass, word);
    });
}
