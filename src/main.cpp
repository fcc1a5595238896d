#include "core/data/Database.h"
#include "core/settings/ProgramSettings.h"
#include "ui/common/AppLanguage.h"
#include "ui/common/UserPrompts.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvoro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kalvoro"));
    QApplication::setApplicationVersion(QStringLiteral(KALVORO_VERSION_TEXT));
    QApplication::setDesktopFileName(QStringLiteral("kalvoro"));

    // The chosen language from the first window on; a settings file that cannot
    // be read speaks the system's language, and the window reports the file.
    QString language;
    try {
        language = ProgramSettings::read().language();
    } catch (const std::exception&) {
    }
    AppLanguage::apply(language);

    MainWindow form;
    // db.sqlite here, or the shared database that prize.ini names.
    QString location;
    try {
        location = ProgramSettings::read().database();
    } catch (const std::exception&) {
    }
    Database database(nullptr,
                      location.trimmed().isEmpty() ? QStringLiteral("db.sqlite") : location);
    if (!database.isUsable())
        UserPrompts::instance().message(nullptr, database.openFailureText());
    else
        form.checkDatabase(&database);
    // Maximized even where no window manager does it (a projector's kiosk session).
    if (const QScreen* screen = form.screen())
        form.setGeometry(screen->availableGeometry());
    form.showMaximized();
    form.raise();
    form.activateWindow();
    return QApplication::exec();
}
