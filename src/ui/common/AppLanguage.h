#pragma once
// The language of the program's texts. The translators of the chosen language
// are installed on the application; every open window follows through
// QEvent::LanguageChange, so a change takes effect without a restart.
#include <QString>

namespace AppLanguage {

// The language codes the program speaks.
inline constexpr char English[] = "en";
inline constexpr char Chinese[] = "zh_CN";

// The language a setting means: "zh_CN" or "en" as chosen; anything else (an
// empty setting included) is the system's language when the program speaks it,
// else English.
QString resolve(const QString& setting);
// Installs the translators of the setting's language (the program's texts and
// Qt's standard dialogs); nothing happens when that language is in force already.
void apply(const QString& setting);
// The language in force: "en" or "zh_CN".
QString current();
// A file of the program folder in the language in force: "help.html" becomes
// "help.zh_CN.html" in Chinese when that file exists.
QString localizedFile(const QString& folder, const QString& fileName);

} // namespace AppLanguage
