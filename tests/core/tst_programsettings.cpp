// prize.ini through the one class that knows its keys: defaults, the values a
// hand-edited file may hold, the order the keys are written in, and the rules
// for folders and colours that every window shares.
#include "core/settings/ProgramFolder.h"
#include "core/settings/ProgramSettings.h"
#include "formats/Errors.h"
#include "formats/IniFile.h"
#include "support/TempProgram.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>

class TestProgramSettings : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesTheDefaults();
    void modeNumbers_data();
    void modeNumbers();
    void unguardedNumbersNameTheKeyAndFile_data();
    void unguardedNumbersNameTheKeyAndFile();
    void writeKeepsTheKeyOrderAndReadsBack();
    void audienceScreenComesAfterTheOldKeys_data();
    void audienceScreenComesAfterTheOldKeys();
    void languageIsWrittenOnlyOnceChosen_data();
    void languageIsWrittenOnlyOnceChosen();
    void standbyFolderOnlyOnceChosen_data();
    void standbyFolderOnlyOnceChosen();
    void photoFolderRule_data();
    void photoFolderRule();
    void colours_data();
    void colours();
};

namespace {
QString readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// With a TempProgram but no writeIni call there is no prize.ini, so read() reports exists() false
// and every getter falls back to its default; path() must still name where the file would be under
// the program folder.
void TestProgramSettings::missingFileGivesTheDefaults() {
    TempProgram program;
    const ProgramSettings s = ProgramSettings::read();
    QVERIFY(!s.exists());
    QCOMPARE(s.path(), program.path(QStringLiteral("prize.ini")));
    QCOMPARE(s.caption(), QStringLiteral("None"));
    QCOMPARE(s.drawMode(), DrawMode::Photo);
    QCOMPARE(s.skin(), 0);
    QCOMPARE(s.fontName(), QStringLiteral("Arial"));
    QCOMPARE(s.fontSize(), 60);
    // The default colour is a present 0, not an empty optional; an empty optional comes only from
    // an unreadable value, as checked at the end of unguardedNumbersNameTheKeyAndFile.
    QCOMPARE(s.fontColor(), std::optional<int>(0));
    QVERIFY(!s.photoStretch());
    QVERIFY(s.showWinner());
    // The catalogue indexes have no default a number can be made of.
    QVERIFY_THROWS_EXCEPTION(ConvertError, s.rollSoundIndex());
}

// Each row writes one line under [prize]: number is the raw modeNumber(), word says drawMode() is
// Word, and told says modeProblem() is non-empty. Only 1 gives Word; 2 and 7 keep their number but
// fall back to Photo and are reported. Letters and an empty value read as 0 and are also reported.
// A missing Mode key gives 0 with no report. The key matches in any case, and blanks around the
// number are ignored.
void TestProgramSettings::modeNumbers_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("told"); // the operator is told the value is wrong
    QTest::newRow("photo") << QStringLiteral("Mode=0") << 0 << false << false;
    QTest::newRow("word") << QStringLiteral("Mode=1") << 1 << true << false;
    QTest::newRow("read as mode, any case") << QStringLiteral("mode=1") << 1 << true << false;
    QTest::newRow("hand-edited 2 is photo") << QStringLiteral("Mode=2") << 2 << false << true;
    QTest::newRow("hand-edited 7 is photo") << QStringLiteral("Mode=7") << 7 << false << true;
    QTest::newRow("letters are photo") << QStringLiteral("Mode=word") << 0 << false << true;
    QTest::newRow("empty is photo") << QStringLiteral("Mode=") << 0 << false << true;
    QTest::newRow("blanks around a number") << QStringLiteral("Mode= 1 ") << 1 << true << false;
    QTest::newRow("no Mode at all is photo") << QStringLiteral("caption=x") << 0 << false << false;
}

// A fresh TempProgram per row means each row reads only its own one-line file.
void TestProgramSettings::modeNumbers() {
    QFETCH(QString, line);
    TempProgram program;
    program.writeIni({QStringLiteral("[prize]"), line});
    const ProgramSettings s = ProgramSettings::read();
    QVERIFY(s.exists());
    QTEST(s.modeNumber(), "number");
    QFETCH(bool, word);
    QCOMPARE(s.drawMode(), word ? DrawMode::Word : DrawMode::Photo);
    QFETCH(bool, told);
    const QString problem = s.modeProblem();
    QCOMPARE(!problem.isEmpty(), told);
    // The report must start with "Mode in ", name the file's full path, and quote the raw value.
    // For "Mode=word" it contains 'word'; for "Mode=" it contains ''.
    if (told) {
        QVERIFY2(problem.startsWith(QStringLiteral("Mode in ")), qPrintable(problem));
        QVERIFY2(problem.contains(program.path(QStringLiteral("prize.ini"))), qPrintable(problem));
        // section('=', 1) takes everything after the first '=', so the quoted text is the value
        // exactly as written in the row.
        QVERIFY2(problem.contains(QLatin1Char('\'') + line.section(QLatin1Char('='), 1) +
                                  QLatin1Char('\'')),
                 qPrintable(problem));
    }
}

// Each row replaces one of four integer keys with a bad value; key is the name the error must
// start with. FontSize rejects 0, 1001, the largest and smallest int, and letters, while 60 and 72
// pass elsewhere. bgs1, bgs2 and bg reject letters, an empty value and a fraction such as 1.5.
void TestProgramSettings::unguardedNumbersNameTheKeyAndFile_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::newRow("font size") << QStringLiteral("FontSize=big") << QStringLiteral("FontSize");
    // Numbers no screen shows; the largest int overflowed the word roll's sizes.
    QTest::newRow("font size of the largest int")
        << QStringLiteral("FontSize=2147483647") << QStringLiteral("FontSize");
    QTest::newRow("font size past the largest")
        << QStringLiteral("FontSize=1001") << QStringLiteral("FontSize");
    QTest::newRow("font size zero") << QStringLiteral("FontSize=0") << QStringLiteral("FontSize");
    QTest::newRow("negative font size")
        << QStringLiteral("FontSize=-2147483648") << QStringLiteral("FontSize");
    QTest::newRow("roll music") << QStringLiteral("bgs1=x") << QStringLiteral("bgs1");
    QTest::newRow("winner music") << QStringLiteral("bgs2=") << QStringLiteral("bgs2");
    QTest::newRow("background") << QStringLiteral("bg=1.5") << QStringLiteral("bg");
}

void TestProgramSettings::unguardedNumbersNameTheKeyAndFile() {
    QFETCH(QString, line);
    QFETCH(QString, key);
    TempProgram program;
    // All four keys start with values that parse, so an error can only come from the one line the
    // loop swaps in by its "key=" prefix.
    QStringList lines{QStringLiteral("FontSize=60"), QStringLiteral("bgs1=0"),
                      QStringLiteral("bgs2=0"), QStringLiteral("bg=0")};
    // The one bad value among good ones.
    for (QString& l : lines)
        if (l.startsWith(key + QLatin1Char('=')))
            l = line;
    program.writeIni(QStringList{QStringLiteral("[prize]")} + lines);
    const ProgramSettings s = ProgramSettings::read();
    QString message;
    // The getters are called in order and the first throw skips the rest; since only one key is
    // bad, the caught message names that key. If nothing throws, message stays empty and the
    // startsWith check below fails.
    try {
        s.fontSize();
        s.rollSoundIndex();
        s.winSoundIndex();
        s.backgroundIndex();
    } catch (const ConvertError& e) {
        message = e.message();
    }
    // The error text is "<key> in " followed by text that includes the full prize.ini path.
    QVERIFY2(message.startsWith(key + QStringLiteral(" in ")), qPrintable(message));
    QVERIFY2(message.contains(program.path(QStringLiteral("prize.ini"))), qPrintable(message));
    // The colour is read with a guard: letters keep whatever the reader had.
    program.writeIni({QStringLiteral("[prize]"), QStringLiteral("FontColor=red")});
    QCOMPARE(ProgramSettings::read().fontColor(), std::nullopt);
}

void TestProgramSettings::writeKeepsTheKeyOrderAndReadsBack() {
    TempProgram program;
    // A comment and an unknown key survive; known keys are updated where they stand.
    program.writeIni({QStringLiteral("; the gala"), QStringLiteral("[prize]"),
                      QStringLiteral("ShowWinner=1"), QStringLiteral("Extra=kept")});
    // Every setter is applied before a single write(), so one write must place all fifteen keys.
    ProgramSettings s = ProgramSettings::read();
    s.setCaption(QStringLiteral("年会 Gala"));
    s.setBackground(15, QStringLiteral("/pics/stage.jpg"));
    s.setPhotoPathText(QStringLiteral("./photos"));
    s.setSkin(2);
    s.setDrawMode(DrawMode::Word);
    // An index with a null file name still writes the index, bgs1=12, and writes BackGroundSound1
    // with an empty value, as the expected lines show.
    s.setRollSound(12, QString());
    s.setWinSound(3, QStringLiteral("/music/win.wav"));
    // setFont takes the name, the size and the colour value in one call. A negative colour is one
    // of the values colours() maps to a palette role.
    s.setFont(QStringLiteral("Noto Sans CJK SC"), 72, -16777211);
    s.setPhotoStretch(true);
    s.setShowWinner(false);
    s.write();

    const QString text = readAll(program.path(QStringLiteral("prize.ini")));
    // ShowWinner and Extra were already in the file, so they keep their places at the top; the
    // keys the file lacked follow in this fixed order. Extra, which no setter knows, is kept, not
    // dropped.
    const QStringList keys{QStringLiteral("ShowWinner=0"),
                           QStringLiteral("Extra=kept"),
                           QStringLiteral("caption=年会 Gala"),
                           QStringLiteral("background=/pics/stage.jpg"),
                           QStringLiteral("PhotoPath=./photos"),
                           QStringLiteral("Skin=2"),
                           QStringLiteral("Mode=1"),
                           QStringLiteral("BackGroundSound1="),
                           QStringLiteral("BackGroundSound2=/music/win.wav"),
                           QStringLiteral("bgs1=12"),
                           QStringLiteral("bgs2=3"),
                           QStringLiteral("bg=15"),
                           QStringLiteral("FontColor=-16777211"),
                           QStringLiteral("FontSize=72"),
                           QStringLiteral("FontName=Noto Sans CJK SC"),
                           QStringLiteral("PhotoFullScreen=1")};
    // Each search starts at the previous match, so a key found before it, or not found at all
    // (-1), fails the found >= at check and prints the whole file.
    qsizetype at = 0;
    for (const QString& k : keys) {
        const qsizetype found = text.indexOf(k, at);
        QVERIFY2(found >= at, qPrintable(k + QStringLiteral(" in\n") + text));
        at = found;
    }
    // The comment above the section must still be the file's first line after the rewrite.
    QVERIFY(text.startsWith(QStringLiteral("; the gala")));

    const ProgramSettings back = ProgramSettings::read();
    QCOMPARE(back.caption(), QStringLiteral("年会 Gala"));
    QCOMPARE(back.drawMode(), DrawMode::Word);
    QCOMPARE(back.skin(), 2);
    QCOMPARE(back.backgroundIndex(), 15);
    QCOMPARE(back.rollSoundIndex(), 12);
    QCOMPARE(back.winSoundFile(), QStringLiteral("/music/win.wav"));
    QCOMPARE(back.rollSoundFile(), QString());
    QCOMPARE(back.fontColor(), std::optional<int>(-16777211));
    QCOMPARE(back.fontSize(), 72);
    QVERIFY(back.photoStretch());
    QVERIFY(!back.showWinner());
    // The written "./photos" reads back as the program folder joined with "photos/", the same rule
    // photoFolderRule checks.
    QCOMPARE(back.photoFolder(), program.path(QStringLiteral("photos/")));
}

// A null QString and an empty one mean different things here. A null chosen means
// setAudienceScreen is not called, and an empty one selects the main window. A null written means
// the key must be missing, and an empty one means the key is present with no value. Choosing the
// main window on a file without the key writes nothing. Choosing it on a file that has the key
// leaves "AudienceScreen=" behind.
void TestProgramSettings::audienceScreenComesAfterTheOldKeys_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QString>("read");    // what the file gives
    QTest::addColumn<QString>("chosen");  // set before writing; null: left as read
    QTest::addColumn<QString>("written"); // the key's value after; null: no key
    const QString head = QStringLiteral("[prize]");
    QTest::newRow("absent stays absent")
        << QStringList{head} << QString() << QString() << QString();
    QTest::newRow("absent and main window chosen")
        << QStringList{head} << QString() << QStringLiteral("") << QString();
    QTest::newRow("absent and a screen chosen")
        << QStringList{head} << QString() << QStringLiteral("HDMI-1") << QStringLiteral("HDMI-1");
    QTest::newRow("kept as read") << QStringList{head, QStringLiteral("audiencescreen=DP-2")}
                                  << QStringLiteral("DP-2") << QString() << QStringLiteral("DP-2");
    QTest::newRow("back to the main window clears it")
        << QStringList{head, QStringLiteral("AudienceScreen=DP-2")} << QStringLiteral("DP-2")
        << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("empty is the main window")
        << QStringList{head, QStringLiteral("AudienceScreen=")} << QString() << QString()
        << QStringLiteral("");
}

void TestProgramSettings::audienceScreenComesAfterTheOldKeys() {
    QFETCH(QStringList, file);
    QFETCH(QString, read);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    TempProgram program;
    program.writeIni(file);
    // The read value is checked before any change; QCOMPARE treats null and empty strings as
    // equal, so only written's null test distinguishes them.
    ProgramSettings s = ProgramSettings::read();
    QCOMPARE(s.audienceScreen(), read);
    if (!chosen.isNull())
        s.setAudienceScreen(chosen);
    s.write();

    const IniFile ini(s.path());
    const QString section = QStringLiteral("prize");
    const QStringList keys = ini.ReadSection(section);
    // These are the fifteen keys a fresh file gets, in the order write() emits them; ShowWinner is
    // last here because the file starts with only the section header.
    const QStringList oldKeys{QStringLiteral("caption"),
                              QStringLiteral("background"),
                              QStringLiteral("PhotoPath"),
                              QStringLiteral("Skin"),
                              QStringLiteral("Mode"),
                              QStringLiteral("BackGroundSound1"),
                              QStringLiteral("BackGroundSound2"),
                              QStringLiteral("bgs1"),
                              QStringLiteral("bgs2"),
                              QStringLiteral("bg"),
                              QStringLiteral("FontColor"),
                              QStringLiteral("FontSize"),
                              QStringLiteral("FontName"),
                              QStringLiteral("PhotoFullScreen"),
                              QStringLiteral("ShowWinner")};
    // A null written means write() must leave exactly the fifteen keys, with no AudienceScreen
    // line even when the main window was chosen.
    if (written.isNull()) {
        // The fifteen keys as they have always been, and nothing more.
        QCOMPARE(keys, oldKeys);
        QVERIFY(!ini.ValueExists(section, QStringLiteral("AudienceScreen")));
    } else {
        QCOMPARE(ini.ReadString(section, QStringLiteral("AudienceScreen"), QStringLiteral("?")),
                 written);
        // A key the file had stays where it stood, spelt as it was; a new one
        // follows ShowWinner.
        const QString had =
            file.size() > 1 ? file.at(1).section(QLatin1Char('='), 0, 0) : QString();
        QCOMPARE(keys, had.isEmpty() ? oldKeys + QStringList{QStringLiteral("AudienceScreen")}
                                     : QStringList{had} + oldKeys);
    }
    // A fresh read sees what was chosen, or the value first read if nothing was chosen.
    QCOMPARE(ProgramSettings::read().audienceScreen(), chosen.isNull() ? read : chosen);
}

// As with the audience screen, a null chosen leaves the setting untouched and an empty one clears
// it. A null written means the key must be missing.
void TestProgramSettings::standbyFolderOnlyOnceChosen_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QString>("chosen");  // null: not touched
    QTest::addColumn<QString>("written"); // null: the key is not in the file
    const QString head = QStringLiteral("[prize]");
    QTest::newRow("absent stays absent") << QStringList{head} << QString() << QString();
    QTest::newRow("none chosen") << QStringList{head} << QStringLiteral("") << QString();
    QTest::newRow("a folder chosen")
        << QStringList{head} << QStringLiteral("/media/stick") << QStringLiteral("/media/stick");
    QTest::newRow("kept as read") << QStringList{head, QStringLiteral("standbyfolder=/mnt/share")}
                                  << QString() << QStringLiteral("/mnt/share");
    // Clearing a folder the file named writes an empty StandbyFolder rather than removing the key
    // or keeping /mnt/share.
    QTest::newRow("cleared, not left naming the old folder")
        << QStringList{head, QStringLiteral("StandbyFolder=/mnt/share")} << QStringLiteral("")
        << QStringLiteral("");
}

void TestProgramSettings::standbyFolderOnlyOnceChosen() {
    QFETCH(QStringList, file);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    TempProgram program;
    program.writeIni(file);
    ProgramSettings s = ProgramSettings::read();
    if (!chosen.isNull())
        s.setStandbyFolder(chosen);
    s.write();
    const IniFile ini(s.path());
    const QString section = QStringLiteral("prize");
    // ValueExists must match written exactly: the key appears only when a folder was chosen or the
    // file already had it.
    QCOMPARE(ini.ValueExists(section, QStringLiteral("StandbyFolder")), !written.isNull());
    if (!written.isNull())
        QCOMPARE(ini.ReadString(section, QStringLiteral("StandbyFolder"), QStringLiteral("?")),
                 written);
    // A new key goes after the keys the file has always had.
    if (file.size() == 1 && !written.isNull())
        QCOMPARE(ini.ReadSection(section).last(), QStringLiteral("StandbyFolder"));
    // A missing key reads back as an empty folder, the same as a cleared one.
    QCOMPARE(ProgramSettings::read().standbyFolder(), written.isNull() ? QString() : written);
}

// newKeys lists the keys beyond the fifteen that the written section must hold. An AudienceScreen
// the file already had comes before Language.
void TestProgramSettings::languageIsWrittenOnlyOnceChosen_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("chosen");      // null: left as read
    QTest::addColumn<QStringList>("newKeys"); // after the fifteen old keys
    QTest::addColumn<QString>("written");     // the key's value after; null: no key
    const QString head = QStringLiteral("[prize]");
    QTest::newRow("absent stays absent")
        << QStringList{head} << QString() << QString() << QStringList{} << QString();
    QTest::newRow("system language chosen on a file without the key")
        << QStringList{head} << QString() << QStringLiteral("") << QStringList{} << QString();
    QTest::newRow("Chinese chosen")
        << QStringList{head} << QString() << QStringLiteral("zh_CN")
        << QStringList{QStringLiteral("Language")} << QStringLiteral("zh_CN");
    QTest::newRow("after the audience screen")
        << QStringList{head, QStringLiteral("AudienceScreen=DP-2")} << QString()
        << QStringLiteral("en")
        << QStringList{QStringLiteral("AudienceScreen"), QStringLiteral("Language")}
        << QStringLiteral("en");
    QTest::newRow("kept as read, spelt as it was")
        << QStringList{head, QStringLiteral("language=zh_CN")} << QStringLiteral("zh_CN")
        << QString() << QStringList{QStringLiteral("language")} << QStringLiteral("zh_CN");
    QTest::newRow("back to the system language clears it")
        << QStringList{head, QStringLiteral("Language=en")} << QStringLiteral("en")
        << QStringLiteral("") << QStringList{QStringLiteral("Language")} << QStringLiteral("");
}

void TestProgramSettings::languageIsWrittenOnlyOnceChosen() {
    QFETCH(QStringList, file);
    QFETCH(QString, read);
    QFETCH(QString, chosen);
    QFETCH(QStringList, newKeys);
    QFETCH(QString, written);
    TempProgram program;
    program.writeIni(file);
    ProgramSettings s = ProgramSettings::read();
    QCOMPARE(s.language(), read);
    if (!chosen.isNull())
        s.setLanguage(chosen);
    s.write();

    const IniFile ini(s.path());
    const QString section = QStringLiteral("prize");
    QStringList keys = ini.ReadSection(section);
    // The keys the file had lead; the old fifteen follow in their order.
    QCOMPARE(keys.size(), 15 + newKeys.size());
    QVERIFY(keys.contains(QStringLiteral("ShowWinner")));
    for (const QString& key : newKeys)
        keys.removeOne(key);
    QCOMPARE(keys.size(), 15);
    if (written.isNull())
        QVERIFY(!ini.ValueExists(section, QStringLiteral("Language")));
    else
        QCOMPARE(ini.ReadString(section, QStringLiteral("Language"), QStringLiteral("?")), written);
    // A key the file did not have goes to the end of the section.
    if (!written.isNull() && !file.join(QLatin1Char('\n')).contains(QStringLiteral("anguage=")))
        QCOMPARE(ini.ReadSection(section).last(), QStringLiteral("Language"));
    // The re-read language follows the choice if one was made; otherwise it keeps the value read.
    QCOMPARE(ProgramSettings::read().language(), chosen.isNull() ? read : chosen);
}

// An empty inProgram means the absolute column is expected instead. "-" means no folder at all. A
// relative text, with "./", ".\\" or neither and with or without a trailing slash, resolves under
// the program folder. An absolute one has doubled slashes collapsed. Every folder found ends in
// '/'.
void TestProgramSettings::photoFolderRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inProgram"); // relative to the program folder; "-" none
    QTest::addColumn<QString>("absolute");  // or this absolute folder
    QTest::newRow("dot slash") << QStringLiteral("./photos") << QStringLiteral("photos/")
                               << QString();
    QTest::newRow("dot backslash")
        << QStringLiteral(".\\photos") << QStringLiteral("photos/") << QString();
    QTest::newRow("bare name") << QStringLiteral("photos") << QStringLiteral("photos/")
                               << QString();
    QTest::newRow("trailing slash")
        << QStringLiteral("./photos/") << QStringLiteral("photos/") << QString();
    QTest::newRow("absolute") << QStringLiteral("/srv/gala//pics") << QString()
                              << QStringLiteral("/srv/gala/pics/");
    QTest::newRow("empty is no folder") << QString() << QStringLiteral("-") << QString();
}

void TestProgramSettings::photoFolderRule() {
    QFETCH(QString, text);
    QFETCH(QString, inProgram);
    QFETCH(QString, absolute);
    TempProgram program;
    // resolvePhotoFolder is static, but the TempProgram above must exist so relative text resolves
    // under its folder, which program.path is then compared against.
    const QString folder = ProgramSettings::resolvePhotoFolder(text);
    if (inProgram == QStringLiteral("-"))
        QVERIFY(folder.isEmpty());
    else if (!inProgram.isEmpty())
        QCOMPARE(folder, program.path(inProgram));
    else
        QCOMPARE(folder, absolute);
}

// Non-negative values hold red in the low byte, green in the next and blue above it. 255 is red,
// 65280 = 255*256 is green, and 16711680 = 255*65536 is blue. Each negative value picks a palette
// role, so its expected colour is read from the running application's palette when the rows are
// built.
void TestProgramSettings::colours_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("colour");
    const QPalette p = QGuiApplication::palette();
    QTest::newRow("black") << 0 << QColor(0, 0, 0);
    QTest::newRow("red in the low byte") << 255 << QColor(255, 0, 0);
    QTest::newRow("lime") << 65280 << QColor(0, 255, 0);
    QTest::newRow("blue") << 16711680 << QColor(0, 0, 255);
    QTest::newRow("system window background") << -16777211 << p.color(QPalette::Base);
    QTest::newRow("system selection") << -16777203 << p.color(QPalette::Highlight);
    QTest::newRow("system button face") << -16777201 << p.color(QPalette::Button);
    QTest::newRow("other system colour") << -16777208 << p.color(QPalette::WindowText);
}

// Only non-negative values are checked both ways; a negative value is checked only from setting to
// colour, never back.
void TestProgramSettings::colours() {
    QFETCH(int, value);
    QFETCH(QColor, colour);
    QCOMPARE(ColorFromSetting(value), colour);
    if (value >= 0)
        QCOMPARE(ColorToSetting(colour), value);
}

// QTEST_MAIN supplies main() with an application object, which QGuiApplication::palette() in
// colours_data needs.
QTEST_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
