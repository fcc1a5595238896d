/*
 * Keeps the language in force and its two translators, the program's and Qt's, in file-level state
 * shared by every function here. apply resolves a setting, removes the old translators and
 * installs the new ones; current and localizedFile only read that state, so they follow the last
 * apply.
 */
#include "ui/common/AppLanguage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Starts as English with nothing installed, which apply's early return treats as already in force.
QString g_current = QString::fromLatin1(AppLanguage::English);
QTranslator* g_program = nullptr;
QTranslator* g_qt = nullptr;

// Removed from the application before deletion, and the pointer cleared so a second drop does
// nothing.
void drop(QTranslator*& translator) {
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

// Loads the first of the places that has the file; nullptr when none has.
QTranslator* load(const QString& name, const QStringList& folders) {
    // Parented to the application; deleted again when no folder has the file, so only installed
    // translators are kept.
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : folders)
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
            return translator;
        }
    delete translator;
    return nullptr;
}

} // namespace

namespace AppLanguage {

QString resolve(const QString& setting) {
    const QString english = QString::fromLatin1(English);
    const QString chinese = QString::fromLatin1(Chinese);
    if (setting == english || setting == chinese)
        return setting;
    // Only the two exact codes are taken as they stand; anything else follows the system language.
    return QLocale::system().language() == QLocale::Chinese ? chinese : english;
}

void apply(const QString& setting) {
    const QString code = resolve(setting);
    const bool installed = g_program != nullptr;
    // Skips work only when the code is in force and the translator state matches it: installed for
    // Chinese, none for English.
    if (code == g_current && installed == (code != QString::fromLatin1(English)))
        return;
    drop(g_program);
    drop(g_qt);
    g_current = code;
    if (code == QString::fromLatin1(English))
        return;
    // Embedded in the program; Qt's own also where Qt keeps it.
    g_program = load(QStringLiteral("kalvoro_") + code, {QStringLiteral(":/translations")});
    g_qt = load(
        QStringLiteral("qtbase_") + code,
        {QStringLiteral(":/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    // A missing Qt translation alone is tolerated; a missing program translation falls back to
    // English, so the next apply of the same setting tries again.
    if (!g_program) {
        // Without the program's own texts, English throughout.
        drop(g_qt);
        g_current = QString::fromLatin1(English);
    }
}

QString current() {
    return g_current;
}

QString localizedFile(const QString& folder, const QString& fileName) {
    if (g_current != QString::fromLatin1(English)) {
        const QFileInfo info(fileName);
        // The language code goes before the last suffix: "a.b.txt" becomes "a.b.zh_CN.txt". folder
        // is joined without a separator, so it must end with one.
        const QString localized = info.completeBaseName() + QLatin1Char('.') + g_current +
                                  QLatin1Char('.') + info.suffix();
        if (QFileInfo(folder + localized).isFile())
            return folder + localized;
    }
    return folder + fileName;
}

} // namespace AppLanguage
