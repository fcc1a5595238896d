// The language on the real windows: chosen in the options dialog it takes effect
// at once, prompts, menus, messages and the announcement included, and back in
// English every text is the English one again, word for word.
#include "core/draw/DrawSession.h"
#include "formats/IniFile.h"
#include "support/MainWindowHarness.h"
#include "ui/common/AppLanguage.h"
#include "ui/main/DisplayWidgets.h"
#include "ui/options/OptionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Converts UTF-8 source bytes to a QString, so the Chinese literals below compare as the intended
// characters and not as Latin-1 bytes.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Chooses a language on the General page and applies it, as the operator would.
void chooseLanguage(MainWindowHarness& h, const QString& code) {
    // The first callable opens the options dialog and the second works on it; the item is found by
    // its data, the language code, so the choice works whatever language the item texts are in.
    WithModal<OptionsDialog>([&] { h.form->showOptions(); },
                             [&](OptionsDialog* dialog) {
                                 auto* box = dialog->findChild<QComboBox*>(u("languageBox"));
                                 QVERIFY(box);
                                 const int index = box->findData(code);
                                 // findData gives -1 for a code the box does not offer, and
                                 // setCurrentIndex(-1) would leave the box with no choice, so the
                                 // test stops here instead.
                                 QVERIFY(index >= 0);
                                 box->setCurrentIndex(index);
                                 // Apply is clicked and not OK, so the new language is saved and
                                 // announced while the dialog is still open.
                                 dialog->findChild<QPushButton*>(u("applyButton"))->click();
                             });
    // The windows hear of the change through a posted event.
    QCoreApplication::processEvents();
}

// Gathers action texts in menu order, so comparisons check both words and order; a separator would
// show as an empty text.
QStringList menuTexts(const MainWindowHarness& h, const char* menu) {
    QStringList texts;
    for (const QAction* a : h.form->findChild<QMenu*>(QLatin1String(menu))->actions())
        texts << a->text();
    return texts;
}

// The texts the main window shows and the messages of a refused reset.
struct Seen {
    // The prompt label's text, read before the reset below can change it.
    QString prompt;
    QStringList setupMenu, helpMenu;
    QString beginTip, classTip;
    // Everything the harness recorded during the refused reset, in the order asked.
    QStringList questions, messages;
};

// Reads the window's texts and then drives a reset that must be refused, so one call covers menus,
// tips, questions and an error message in the current language.
Seen look(MainWindowHarness& h) {
    Seen seen;
    seen.prompt = h.prompt()->text();
    seen.setupMenu = menuTexts(h, "setupMenu");
    seen.helpMenu = menuTexts(h, "helpMenu");
    seen.beginTip = h.form->findChild<QToolButton*>(u("beginButton"))->toolTip();
    seen.classTip = h.classBox()->toolTip();
    // Clearing first makes questions and messages hold only this reset's prompts; the queued
    // answers are used in order by the reset's choice, confirm and input questions.
    h.prompts.clear();
    // The selected class alone, yes, and a wrong word: refused.
    h.prompts.choiceAnswers << 0;
    h.prompts.yesNoAnswers << true;
    h.prompts.inputAnswers << u("no");
    // Because the typed word is not OK, the reset ends in the refusal message, so look can be
    // called again later on the same window.
    h.form->resetWinners();
    seen.questions = h.prompts.questions;
    seen.messages = h.prompts.messages;
    return seen;
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and data row, so a Chinese choice left by one test never
    // carries into the next.
    void cleanup() { AppLanguage::apply(QString::fromLatin1(AppLanguage::English)); }
    void resolvesTheSetting_data();
    void resolvesTheSetting();
    void switchesAtOnceAndBack();
    void startsInTheChosenLanguage();
    void announcementFollowsTheLanguage();
    void optionsShowTheSettingAndCancelKeepsIt_data();
    void optionsShowTheSettingAndCancelKeepsIt();
    void helpOpensTheManualOfTheLanguage_data();
    void helpOpensTheManualOfTheLanguage();
};

void TestLanguage::resolvesTheSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("language");
    // ctest runs with LC_ALL=C.UTF-8, where the system's language is English.
    const QString system = QLocale::system().language() == QLocale::Chinese ? u("zh_CN") : u("en");
    QTest::newRow("Chinese") << u("zh_CN") << u("zh_CN");
    QTest::newRow("English") << u("en") << u("en");
    QTest::newRow("absent: the system's") << QString() << system;
    QTest::newRow("unknown: the system's") << u("fr") << system;
    QTest::newRow("spelt otherwise: the system's") << u("zh-cn") << system;
}

void TestLanguage::resolvesTheSetting() {
    QFETCH(QString, setting);
    QFETCH(QString, language);
    // The raw setting is resolved on its own, and applying the same raw setting must make
    // current() report the same resolved code.
    QCOMPARE(AppLanguage::resolve(setting), language);
    AppLanguage::apply(setting);
    QCOMPARE(AppLanguage::current(), language);
}

void TestLanguage::switchesAtOnceAndBack() {
    MainWindowHarness h(WordIni());
    // Not const: its questions are trimmed below to compare with the ones seen after the switch
    // back.
    Seen english = look(h);
    QCOMPARE(english.prompt, u("PRESS ENTER KEY TO BEGIN"));
    QCOMPARE(english.setupMenu, (QStringList{u("Options"), u("Initialize")}));
    QCOMPARE(english.messages, QStringList{u("Can not Initialize, input OK please!")});

    chooseLanguage(h, u("zh_CN"));
    // The choice is saved to prize.ini at once; the "?" default makes a missing key fail the
    // compare.
    QCOMPARE(IniFile(h.program.path(u("prize.ini"))).ReadString(u("prize"), u("Language"), u("?")),
             u("zh_CN"));
    const Seen chinese = look(h);
    QCOMPARE(chinese.prompt, u("按回车键开始"));
    QCOMPARE(chinese.setupMenu, (QStringList{u("选项"), u("重置")}));
    QCOMPARE(chinese.helpMenu, (QStringList{u("关于"), u("帮助")}));
    QCOMPARE(chinese.beginTip, u("开始"));
    QCOMPARE(chinese.classTip, u("奖项"));
    // Three questions: which winners, the confirmation with the class's count, and the word to
    // type.
    QCOMPARE(chinese.questions.size(), 3);
    QCOMPARE(chinese.questions.at(0), u("重置|要让哪些中奖者重新成为候选人？"));
    // Only the start is compared, since the confirmation goes on after the count; nothing has been
    // drawn yet, hence 0.
    QVERIFY2(chinese.questions.at(1).startsWith(
                 u("注意|确定要重置吗？\n\n这会让“First Prize”的 0 名中奖者")),
             qPrintable(chinese.questions.at(1)));
    QCOMPARE(chinese.questions.at(2), u("请输入 OK"));
    QCOMPARE(chinese.messages, QStringList{u("无法重置，请输入 OK！")});
    // Qt's own buttons speak Chinese too.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The box is built after the switch, so its Cancel text shows Qt's own translation is loaded.
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), u("取消"));
    // A prompt made after the switch, and one made before it, both in Chinese.
    h.enter();
    // This prompt is set by Enter after the switch, unlike the one checked above.
    QCOMPARE(h.prompt()->text(), u("选好奖项后，按空格键"));

    chooseLanguage(h, u("en"));
    // Switching back retranslates the prompt already on screen, not only prompts made later.
    QCOMPARE(h.prompt()->text(), u("After Set Lottery Class,Press Space Bar"));
    // Space starts the draw, one tick lets it run, and space stops it, leaving one winner for the
    // class.
    h.space();
    h.ticks(1);
    h.space();
    Seen back = look(h);
    QCOMPARE(back.prompt, u("Press Enter Key to Begin Next"));
    QCOMPARE(back.setupMenu, english.setupMenu);
    QCOMPARE(back.helpMenu, english.helpMenu);
    QCOMPARE(back.beginTip, english.beginTip);
    QCOMPARE(back.classTip, english.classTip);
    // A winner was drawn in Chinese: only the count of the reset's question differs.
    QCOMPARE(back.questions.size(), english.questions.size());
    // Swapping the count back makes the rest of the confirmation match the English text word for
    // word; the other questions are then compared without it.
    QCOMPARE(QString(back.questions.at(1)).replace(u("the 1 winner(s)"), u("the 0 winner(s)")),
             english.questions.at(1));
    back.questions.removeAt(1);
    english.questions.removeAt(1);
    QCOMPARE(back.questions, english.questions);
    QCOMPARE(back.messages, english.messages);
    QDialogButtonBox again(QDialogButtonBox::Cancel);
    // A box made after the switch back shows Qt's translation is removed again.
    QCOMPARE(again.button(QDialogButtonBox::Cancel)->text(), u("Cancel"));
}

void TestLanguage::startsInTheChosenLanguage() {
    QStringList ini = WordIni();
    ini << u("Language=zh_CN");
    MainWindowHarness h(ini);
    QCOMPARE(AppLanguage::current(), u("zh_CN"));
    // Before this, the posted language change has not yet reached the widgets.
    QCoreApplication::processEvents();
    QCOMPARE(h.prompt()->text(), u("按回车键开始"));
    QCOMPARE(menuTexts(h, "setupMenu"), (QStringList{u("选项"), u("重置")}));
    // The class count shown while the mouse rests on the class box follows a switch.
    h.form->showWinnerCount();
    QVERIFY2(h.prompt()->text().startsWith(u("已有 0 人获得")), qPrintable(h.prompt()->text()));
    chooseLanguage(h, u("en"));
    QVERIFY2(h.prompt()->text().startsWith(u("There are 0 persons who won ")),
             qPrintable(h.prompt()->text()));
    h.form->restorePrompt();
    QCOMPARE(h.prompt()->text(), u("PRESS ENTER KEY TO BEGIN"));
}

void TestLanguage::announcementFollowsTheLanguage() {
    TempProgram files;
    // The winner's name in the banner comes from this photo's file name without its extension.
    files.makePhotos(u("photos"), {u("李娜.jpg")});
    QStringList ini = PhotoIni(files.path(u("photos")), true);
    ini << u("Language=zh_CN");
    MainWindowHarness h(ini);
    // With a step of 0 the announcement is complete at once, so the banner can be read straight
    // after the stop.
    h.form->setAnnounceStepMs(0);
    h.enter();
    h.space();
    h.ticks(1);
    h.space();
    const QString prizeClass = h.classBox()->currentText();
    // Lines are joined with \r; the class is read from the box so the test does not depend on its
    // name.
    QCOMPARE(h.banner()->text(), u("恭喜\r李娜\r荣获") + prizeClass + u("！"));
    // Another window takes the keys: the focus guard's warning covers the
    // announcement, and gives it back in the language in force.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // With the other window active, the guard puts the focus warning in place of the announcement.
    h.form->guardFocus();
    QCOMPARE(h.banner()->text(), u("本窗口当前不是活动窗口，请单击本窗口，否则无法操作！"));
    chooseLanguage(h, u("en"));
    QApplication::setActiveWindow(&other);
    h.form->guardFocus();
    // focusWarningText gives the English warning, so this line checks that the text followed the
    // switch.
    QCOMPARE(h.banner()->text(), MainWindow::focusWarningText());
    h.activate();
    h.form->guardFocus();
    // Once the window is active again the guard puts the announcement back, now in English, with
    // the name unchanged.
    QCOMPARE(h.banner()->text(), u("Congratulations\r李娜\rWon the ") + prizeClass + u("!"));
    QCOMPARE(h.prompt()->text(), u("Press Enter Key to Begin Next"));
}

void TestLanguage::optionsShowTheSettingAndCancelKeepsIt_data() {
    QTest::addColumn<QString>("setting"); // null: no Language key
    QTest::addColumn<QString>("shown");   // the box's choice
    QTest::addColumn<QString>("prompt");
    QTest::newRow("absent") << QString() << QString() << u("PRESS ENTER KEY TO BEGIN");
    QTest::newRow("Chinese") << u("zh_CN") << u("zh_CN") << u("按回车键开始");
    QTest::newRow("English") << u("en") << u("en") << u("PRESS ENTER KEY TO BEGIN");
    // An unsupported code selects the item with null data, and under the C locale the prompt is
    // English.
    QTest::newRow("unknown shows the system's")
        << u("fr") << QString() << u("PRESS ENTER KEY TO BEGIN");
}

void TestLanguage::optionsShowTheSettingAndCancelKeepsIt() {
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    QFETCH(QString, prompt);
    QStringList ini = WordIni();
    if (!setting.isNull())
        ini << u("Language=") + setting;
    MainWindowHarness h(ini);
    QCoreApplication::processEvents();
    QCOMPARE(h.prompt()->text(), prompt);
    // The file's bytes are kept so Cancel can be shown to leave prize.ini exactly as it was.
    const QByteArray before = [&] {
        QFile f(h.program.path(u("prize.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    WithModal<OptionsDialog>([&] { h.form->showOptions(); },
                             [&](OptionsDialog* dialog) {
                                 auto* box = dialog->findChild<QComboBox*>(u("languageBox"));
                                 QCOMPARE(box->currentData().toString(), shown);
                                 // Another choice, then Cancel: nothing changes.
                                 box->setCurrentIndex(
                                     box->findData(shown == u("zh_CN") ? u("en") : u("zh_CN")));
                                 dialog->findChild<QPushButton*>(u("cancelButton"))->click();
                             });
    QCoreApplication::processEvents();
    QCOMPARE(h.prompt()->text(), prompt);
    QFile f(h.program.path(u("prize.ini")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestLanguage::helpOpensTheManualOfTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("chineseManual"); // help.zh_CN.html is in the program folder
    QTest::addColumn<QString>("opened");
    QTest::newRow("Chinese") << u("zh_CN") << true << u("help.zh_CN.html");
    // Without the Chinese manual, help falls back to the English one rather than failing.
    QTest::newRow("Chinese without its manual") << u("zh_CN") << false << u("help.html");
    QTest::newRow("English") << u("en") << true << u("help.html");
}

void TestLanguage::helpOpensTheManualOfTheLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, chineseManual);
    QFETCH(QString, opened);
    QStringList ini = WordIni();
    ini << u("Language=") + language;
    MainWindowHarness h(ini);
    // help.html is written in every row; the Chinese manual only when the row says so.
    QStringList manuals{u("help.html")};
    if (chineseManual)
        manuals << u("help.zh_CN.html");
    for (const QString& name : manuals) {
        QFile f(h.program.path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The content does not matter; only which files exist decides which manual is opened.
        f.write("<html><title>Kalvoro</title></html>");
    }
    h.form->showHelp();
    // Exactly one path is opened, and no message means no error was reported.
    QCOMPARE(h.prompts.opened, QStringList{h.program.path(opened)});
    QVERIFY(h.prompts.messages.isEmpty());
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
