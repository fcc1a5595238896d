// The program as main.cpp starts it, on a given program folder and data folder,
// drawing once in word mode with ten names at a time, its keys pressed as a
// user would. It prints "stopped" the moment the stop key has been handled and
// "recorded" once the winners are on record, so that tst_kill can kill it in
// between. Usage: kill_draw_driver PROGRAM_FOLDER DATA_FOLDER CLASS
#include "core/data/Database.h"
#include "core/draw/DrawSession.h"
#include "core/settings/ProgramFolder.h"
#include "ui/main/ControlStrip.h"
#include "ui/main/DisplayWidgets.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {
void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void press(MainWindow& form, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &form)
        target = &form;
    QTest::keyClick(target, key);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: kill_draw_driver PROGRAM_FOLDER DATA_FOLDER CLASS\n", stderr);
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Kalvoro"));
    ProgramFolder::setOverride(QString::fromLocal8Bit(argv[1]));
    QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
    const QString prizeClass = QString::fromLocal8Bit(argv[3]);

    MainWindow form;
    Database database;
    if (!database.isUsable()) {
        std::fprintf(stderr, "%s\n", qPrintable(database.openFailureText()));
        return 1;
    }
    form.checkDatabase(&database);
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);

    QObject::connect(form.session(), &DrawSession::winnersRecorded, [] { say("recorded"); });
    QTimer::singleShot(0, [&] {
        auto* classes = form.findChild<PrizeClassBox*>(QStringLiteral("prizeClassBox"));
        auto* count = form.findChild<WordCountBox*>(QStringLiteral("wordCountBox"));
        if (!classes || !count || classes->findText(prizeClass) < 0) {
            std::fputs("no class box, count box or class\n", stderr);
            QApplication::exit(3);
            return;
        }
        classes->setCurrentIndex(classes->findText(prizeClass));
        count->setValue(10);
        press(form, Qt::Key_Return);
        press(form, Qt::Key_Space);
        // Roll for a moment, as a presenter would, then stop.
        QTimer::singleShot(30 + QRandomGenerator::global()->bounded(50), [&] {
            press(form, Qt::Key_Space);
            say("stopped");
        });
    });
    return QApplication::exec();
}
