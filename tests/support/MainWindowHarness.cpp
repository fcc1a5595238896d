/*
 * Runs the real MainWindow on a TempProgram folder, with ScriptedPrompts answering every dialog.
 * The constructor writes prize.ini only when lines are given, then start() builds the window
 * before opening the database. press() sends keys to the focused control and waits for a stop's
 * save. space() and press() slow the roll timer so that steps come only from ticks(). The part
 * accessors search by object name and give null when a part is absent.
 */
#include "support/MainWindowHarness.h"

#include "core/data/Database.h"
#include "core/draw/DrawSession.h"
#include "ui/common/SkinData.h"
#include "ui/main/ControlStrip.h"
#include "ui/main/DisplayWidgets.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

MainWindowHarness::MainWindowHarness(const QStringList& ini, bool show) {
    if (!ini.isEmpty())
        program.writeIni(ini);
    start(show);
}

MainWindowHarness::~MainWindowHarness() {
    if (form) {
        // The roll timer is stopped first, so no step runs while the window closes.
        rollTimer()->stop();
        form->close();
    }
    // The window is destroyed before the program's database is closed.
    form.reset();
    program.closeDatabase();
}

void MainWindowHarness::start(bool show) {
    // Set before the window is constructed, so construction already sees the empty skin file.
    SkinData::setActiveFile(QString());
    form = std::make_unique<MainWindow>();
    form->setAnnounceStepMs(0);
    // A database that opened unusable is reported through the scripted prompts, so tests read its
    // failure text from prompts.messages.
    if (Database* db = program.openDatabase(); !db->isUsable())
        prompts.message(nullptr, db->openFailureText());
    if (show) {
        form->show();
        activate();
    }
}

void MainWindowHarness::activate() {
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    // On failure QVERIFY fails the test and returns from this function.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void MainWindowHarness::press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    // With no focus, or focus in another window, the key goes to the main window itself.
    if (!target || target->window() != form.get())
        target = form.get();
    QTest::keyClick(target, key);
    if (waitForSaves && session()->isSaving()) {
        // The stopping roll is stepped by the test alone meanwhile, as after space().
        if (rollTimer()->isActive())
            rollTimer()->setInterval(10 * 60 * 1000);
        waitSaved();
    }
}

void MainWindowHarness::waitSaved() {
    // Polls while processing events for up to 20000 ms, then fails the test.
    QTRY_VERIFY_WITH_TIMEOUT(!session()->isSaving(), 20000);
}

void MainWindowHarness::space() {
    press(Qt::Key_Space);
    if (rollTimer()->isActive())
        rollTimer()->setInterval(10 * 60 * 1000);
}

void MainWindowHarness::ticks(int n) {
    // Steps the session directly; n of zero or less does nothing.
    for (int i = 0; i < n; ++i)
        session()->step();
}

DrawSession* MainWindowHarness::session() const {
    return form->session();
}

BannerLabel* MainWindowHarness::banner() const {
    // Unlike Control(), a missing part gives null here instead of ending the run.
    return form->findChild<BannerLabel*>(QStringLiteral("bannerLabel"));
}

PictureView* MainWindowHarness::photo() const {
    return form->findChild<PictureView*>(QStringLiteral("photoView"));
}

QLabel* MainWindowHarness::prompt() const {
    return form->findChild<QLabel*>(QStringLiteral("promptLabel"));
}

WordCountBox* MainWindowHarness::wordCount() const {
    return form->findChild<WordCountBox*>(QStringLiteral("wordCountBox"));
}

PrizeClassBox* MainWindowHarness::classBox() const {
    return form->findChild<PrizeClassBox*>(QStringLiteral("prizeClassBox"));
}

QTimer* MainWindowHarness::timer(const char* name) const {
    return form->findChild<QTimer*>(QLatin1String(name));
}

QStringList MainWindowHarness::lines() const {
    const QString text = banner()->text();
    // Lines are split on carriage return (character 13): "A\rB" gives two lines. An empty banner
    // gives no lines rather than one empty line.
    return text.isEmpty() ? QStringList() : text.split(QChar(13));
}
QStringList PhotoIni(const QString& folder, bool showWinner) {
    return {QStringLiteral("[prize]"),
            QStringLiteral("caption=Gala 2026"),
            QStringLiteral("PhotoPath=") + folder,
            QStringLiteral("Mode=0"),
            QStringLiteral("Skin=0"),
            QStringLiteral("FontSize=60"),
            QStringLiteral("FontColor=65535"),
            QStringLiteral("ShowWinner=") +
                (showWinner ? QStringLiteral("1") : QStringLiteral("0"))};
}

QStringList WordIni() {
    return {QStringLiteral("[prize]"),
            QStringLiteral("bgs1=12"),
            QStringLiteral("bgs2=24"),
            QStringLiteral("bg=0"),
            QStringLiteral("caption=Word Night"),
            QStringLiteral("Mode=1"),
            QStringLiteral("Skin=1"),
            QStringLiteral("FontSize=60"),
            QStringLiteral("FontColor=255"),
            QStringLiteral("ShowWinner=1")};
}
