// The operator's manual as laid into the program folder, and `cmake --install`
// of this build into a staging folder (DESTDIR): the program folder, the
// launcher and the menu entry it installs.
#include "core/draw/DrawSession.h"
#include "ui/common/AppLanguage.h"
#include "ui/main/MainWindow.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace {

// KALVORO_PROGRAM_DIR is a compile-time string. cleanPath drops a trailing slash, so that
// absolutePath in buildDir() yields the parent folder rather than the folder itself.
QString programDir() {
    return QDir::cleanPath(QStringLiteral(KALVORO_PROGRAM_DIR));
}

// The program folder is build/kalvoro, so the build tree is its parent.
QString buildDir() {
    return QFileInfo(programDir()).absolutePath();
}

// Returns the whole file, or an empty array when it cannot be opened, so an unreadable file and an
// empty one look alike. Checks that need the file present test isEmpty() first.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes in full, then sets the permissions, which default to owner read and write.
// Returns false if the file cannot be opened, the write is short, or the permissions cannot be
// set.
bool writeFile(const QString& path, const QByteArray& bytes,
               QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return f.setPermissions(perms);
}

// Outcome of one process run. started stays false when the program could not be started, and
// exitCode stays -1 after a failed start, a timeout or a crash, so a check for exitCode == 0 fails
// in each of these cases.
struct RunResult {
    bool started = false;
    int exitCode = -1;
    QString output;
};

// Runs a program to its end with the given environment and merges stderr into the output. It
// allows 10 seconds to start and 120 to finish. On a timeout it kills the process, waits for it,
// and returns what was printed, after 'timed out: '.
RunResult run(const QString& program, const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    RunResult r;
    r.started = p.waitForStarted(10000);
    if (!r.started) {
        r.output = p.errorString();
        return r;
    }
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("timed out: ") + QString::fromLocal8Bit(p.readAll());
        return r;
    }
    // exitCode() is read only for a normal exit. A crash leaves -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

// What the test needs to know of the manual, read with an XML reader: the page
// is kept well-formed so that this reader takes it whole.
struct HelpPage {
    // Empty when the whole page parsed. Otherwise it holds the reader's first error with its line
    // and column.
    QString error;
    QString title;
    // The value of a meta element's charset attribute, exactly as written.
    QString charset;
    QStringList headings;                // <h2> texts, simplified
    QHash<QString, QString> sectionText; // <h2> text -> all text up to the next <h2>
    // Every id attribute in document order, duplicates kept, so uniqueness can be tested.
    QStringList ids;
    QStringList refs;          // href and src values
    QStringList activeContent; // scripts, embeds, event handlers, stylesheet links
    QString style;             // <style> contents and style attributes
};

// Walks the page once with QXmlStreamReader, with element and attribute names lowercased. Text
// after an h2 is added to that heading's section until the next h2, and text before the first h2
// belongs to no section. readElementText consumes the title, style and h2 elements, so their own
// text never lands in a section. Two h2 with the same text share one sectionText entry.
HelpPage parseHelp(const QByteArray& bytes) {
    HelpPage page;
    QXmlStreamReader xml(bytes);
    QString section;
    // Elements that embed or load other content. Each one found is recorded by its name in
    // activeContent.
    const QSet<QString> embedding{QStringLiteral("script"), QStringLiteral("iframe"),
                                  QStringLiteral("object"), QStringLiteral("embed"),
                                  QStringLiteral("link"),   QStringLiteral("frame")};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString().toLower();
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QString attr = a.name().toString().toLower();
                const QString value = a.value().toString();
                if (attr == QLatin1String("id"))
                    page.ids << value;
                else if (attr == QLatin1String("href") || attr == QLatin1String("src"))
                    page.refs << value;
                else if (attr == QLatin1String("style"))
                    page.style += value + QLatin1Char('\n');
                else if (attr.startsWith(QLatin1String("on")))
                    page.activeContent << name + QLatin1Char(' ') + attr;
                else if (name == QLatin1String("meta") && attr == QLatin1String("charset"))
                    page.charset = value;
            }
            // The attributes are read before this check, so an embedding element's src still lands
            // in refs.
            if (embedding.contains(name)) {
                page.activeContent << name;
            } else if (name == QLatin1String("title")) {
                page.title = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("style")) {
                page.style += xml.readElementText();
            } else if (name == QLatin1String("h2")) {
                // The simplified heading text becomes the current section and the key that
                // helpCoversTopic matches against.
                section = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                page.headings << section;
            }
        } else if (xml.isCharacters() && !section.isEmpty()) {
            page.sectionText[section] += xml.text();
        }
    }
    // The reader stops at the first error. Whatever was read up to that point stays in the page.
    if (xml.hasError())
        page.error = QStringLiteral("line %1, column %2: %3")
                         .arg(xml.lineNumber())
                         .arg(xml.columnNumber())
                         .arg(xml.errorString());
    // Section text is simplified last, so whitespace runs and line breaks become single spaces,
    // and a phrase matches however the page wraps it.
    for (auto it = page.sectionText.begin(); it != page.sectionText.end(); ++it)
        *it = it->simplified();
    return page;
}

// Every file below root, as paths relative to it.
QStringList filesBelow(const QString& root) {
    QStringList files;
    // Hidden and system files from every subfolder are listed too. The sorted relative list lets
    // two folders be compared with QCOMPARE or contains().
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// Each slot checks either the built manual or a staged installation. The installations are made on
// demand by stageFor and shared between slots.
class TestInstallation : public QObject {
    Q_OBJECT

    HelpPage m_help;
    // Full path of cmake, found on the PATH in initTestCase.
    QString m_cmake;
    // One staging folder per installation prefix, made on first use.
    QHash<QString, std::shared_ptr<QTemporaryDir>> m_stages;
    // Prefix of the default installation. Because DESTDIR is put in front of the prefix, the stage
    // holds the installation at stage + prefix.
    const QString m_prefix = QStringLiteral("/opt/kalvoro");

    // Runs `cmake --install` of this build with DESTDIR=<stage> and --prefix prefix,
    // and returns the stage, or an empty string with the failure in *why.
    QString stageFor(const QString& prefix, QString* why) {
        // A prefix already installed returns its stage without running cmake again. desktopEntry's
        // default row reuses the other slots' stage, since its prefix equals m_prefix.
        if (auto it = m_stages.constFind(prefix); it != m_stages.constEnd())
            return (*it)->path();
        // On an early return this pointer is the only owner, so the temporary folder is removed
        // again.
        auto stage = std::make_shared<QTemporaryDir>();
        if (!stage->isValid()) {
            *why = QStringLiteral("no temporary folder");
            return {};
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With DESTDIR set, cmake --install puts every file under the stage followed by the
        // prefix, e.g. <stage>/opt/kalvoro/kalvoro.
        env.insert(QStringLiteral("DESTDIR"), stage->path());
        const RunResult r =
            run(m_cmake,
                {QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"), prefix}, env);
        // The exit code and the merged output go into *why for the failing check to print.
        if (!r.started || r.exitCode != 0) {
            *why = QStringLiteral("cmake --install failed (%1):\n%2").arg(r.exitCode).arg(r.output);
            return {};
        }
        // The stored pointer keeps the folder alive while the test object lives, so later slots
        // reuse it. A failed install is not stored, so the next slot runs cmake again.
        m_stages.insert(prefix, stage);
        return stage->path();
    }

    // The menu entries the installation put into the stage.
    static QStringList desktopEntriesIn(const QString& stage) {
        // Searches the whole stage, so an entry placed inside the program folder is found too and
        // the caller can reject it.
        QStringList found;
        QDirIterator it(stage, {QStringLiteral("kalvoro.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

private slots:
    // Runs once before the first slot. It parses the English manual for the help slots and fails
    // the run if the manual, cmake or the built program cannot be found.
    void initTestCase() {
        const QString help = programDir() + QStringLiteral("/help.html");
        QVERIFY2(QFileInfo::exists(help), qPrintable(help + QStringLiteral(" is missing")));
        m_help = parseHelp(fileBytes(help));
        m_cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        QVERIFY2(!m_cmake.isEmpty(), "cmake is not on the PATH");
        QVERIFY2(QFileInfo(programDir() + QStringLiteral("/kalvoro")).isExecutable(),
                 "the program is not built; build the kalvoro target first");
    }

    // The manual in the program folder must be a byte-for-byte copy of the one in the source tree.
    void helpInProgramFolderIsTheShippedOne() {
        const QByteArray laid = fileBytes(programDir() + QStringLiteral("/help.html"));
        const QByteArray source =
            fileBytes(QStringLiteral(KALVORO_SOURCE_DIR) + QStringLiteral("/assets/help.html"));
        // Without this check, two unreadable files would both read as empty and compare equal.
        QVERIFY(!source.isEmpty());
        QVERIFY2(laid == source, "build/kalvoro/help.html differs from assets/help.html");
    }

    void helpIsWellFormed() {
        QVERIFY2(m_help.error.isEmpty(), qPrintable(m_help.error));
        QVERIFY2(m_help.title.contains(QStringLiteral("Kalvoro")), qPrintable(m_help.title));
        QCOMPARE(m_help.charset.toLower(), QStringLiteral("utf-8"));
        // A set drops duplicate ids, so equal sizes mean each id occurs once.
        const QSet<QString> unique(m_help.ids.cbegin(), m_help.ids.cend());
        QCOMPARE(unique.size(), m_help.ids.size());
    }

    // The page must neither run nor load anything: no scripts, embeds, event handlers or
    // stylesheet links, and no url() or @import in its styles.
    void helpIsSelfContained() {
        QVERIFY2(m_help.activeContent.isEmpty(), qPrintable(m_help.activeContent.join(u", ")));
        QVERIFY(!m_help.style.isEmpty());
        QVERIFY2(!m_help.style.contains(QStringLiteral("url("), Qt::CaseInsensitive),
                 "the style sheet loads a resource");
        QVERIFY2(!m_help.style.contains(QStringLiteral("@import"), Qt::CaseInsensitive),
                 "the style sheet imports another");
        // Links only lead within the page, and every one leads somewhere.
        QVERIFY(!m_help.refs.isEmpty());
        for (const QString& ref : m_help.refs) {
            // Only anchors of this page may be referenced. ref.mid(1) drops the '#' to look up the
            // target id.
            QVERIFY2(ref.startsWith(QLatin1Char('#')), qPrintable(ref));
            QVERIFY2(m_help.ids.contains(ref.mid(1)),
                     qPrintable(ref + QStringLiteral(" leads nowhere")));
        }
    }

    // Each row names a section by the start of its heading and lists phrases its text must
    // contain. Phrases are matched exactly in the simplified section text, including case,
    // punctuation and the en dash in '(1–10)'.
    void helpCoversTopic_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("preparing") << QStringLiteral("Preparing an event")
                                   << QStringList{QStringLiteral("General Options"),
                                                  QStringLiteral("Photo Options"),
                                                  QStringLiteral("Word Options"),
                                                  QStringLiteral("Font Options"),
                                                  QStringLiteral("Set Prize Class"),
                                                  QStringLiteral("Photo folder"),
                                                  QStringLiteral("GB18030"),
                                                  QStringLiteral(".xlsx"),
                                                  QStringLiteral(".csv"),
                                                  QStringLiteral("Roll Background Music"),
                                                  QStringLiteral("Winner Background Music"),
                                                  QStringLiteral("skins/"),
                                                  QStringLiteral("Background Picture")};
        QTest::newRow("running") << QStringLiteral("Running a draw")
                                 << QStringList{
                                        QStringLiteral("PRESS ENTER KEY TO BEGIN"),
                                        QStringLiteral("After Set Lottery Class,Press Space Bar"),
                                        QStringLiteral("Press Space Bar to Draw"),
                                        QStringLiteral("Press Enter Key to Begin Next"),
                                        QStringLiteral("Saving..."),
                                        QStringLiteral("Roll speed"),
                                        QStringLiteral("(1–10)"),
                                        QStringLiteral("There are 3 persons who won"),
                                        QStringLiteral("Full Screen"),
                                        QStringLiteral("This window is not avtive window "
                                                       "now,click this window please, "
                                                       "otherwise can not work!")};
        QTest::newRow("presets") << QStringLiteral("Preset winners")
                                 << QStringList{QStringLiteral("Ctrl+Shift+P"),
                                                QStringLiteral("Ctrl+Shift+W"),
                                                QStringLiteral("i-th preset competes for the "
                                                               "i-th line"),
                                                QStringLiteral("A preset that has won is used up")};
        QTest::newRow("reset") << QStringLiteral("Reset")
                               << QStringList{
                                      QStringLiteral("Initialize"), QStringLiteral("Are You Sure?"),
                                      QStringLiteral("Please input OK"),
                                      QStringLiteral("Can not Initialize, input OK please!"),
                                      QStringLiteral("Initialize Success!")};
        QTest::newRow("winners") << QStringLiteral("Winners lists")
                                 << QStringList{QStringLiteral("winner"),
                                                QStringLiteral("Delete record?")};
        QTest::newRow("export") << QStringLiteral("Export and printing")
                                << QStringList{
                                       QStringLiteral(".xls"),        QStringLiteral(".xlsx"),
                                       QStringLiteral("LibreOffice"), QStringLiteral("Excel"),
                                       QStringLiteral("PDF"),         QStringLiteral("md.xls")};
        QTest::newRow("settings file") << QStringLiteral("The settings file")
                                       << QStringList{QStringLiteral("[prize]"),
                                                      QStringLiteral("caption"),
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
                                                      QStringLiteral("0x00BBGGRR"),
                                                      QStringLiteral("FontSize"),
                                                      QStringLiteral("FontName"),
                                                      QStringLiteral("PhotoFullScreen"),
                                                      QStringLiteral("ShowWinner"),
                                                      QStringLiteral("Language"),
                                                      QStringLiteral("zh_CN")};
        QTest::newRow("troubleshooting")
            << QStringLiteral("Troubleshooting")
            << QStringList{QStringLiteral("PulseAudio"),
                           QStringLiteral(".wav"),
                           QStringLiteral(".mp3"),
                           QStringLiteral(".ogg"),
                           QStringLiteral(".flac"),
                           QStringLiteral(".flc"),
                           QStringLiteral("Cannot determine the record file format"),
                           QStringLiteral("network share"),
                           QStringLiteral("database is locked"),
                           QStringLiteral("has not been recorded. Try again?"),
                           QStringLiteral("Not recorded - Press Enter Key to Begin Next"),
                           QStringLiteral("The database file ... is damaged"),
                           QStringLiteral("read-only"),
                           QStringLiteral("not found help.html!"),
                           QStringLiteral("backup")};
    }

    // The Chinese manual is the whole manual: the same sections, anchors and links,
    // and it quotes the program's own Chinese texts.
    void chineseHelpMatchesTheEnglish() {
        const QString file = programDir() + QStringLiteral("/help.zh_CN.html");
        const QByteArray laid = fileBytes(file);
        QVERIFY2(!laid.isEmpty(), qPrintable(file + QStringLiteral(" is missing")));
        // The laid copy must equal the source asset byte for byte.
        QVERIFY(laid == fileBytes(QStringLiteral(KALVORO_SOURCE_DIR) +
                                  QStringLiteral("/assets/help.zh_CN.html")));
        const HelpPage chinese = parseHelp(laid);
        QVERIFY2(chinese.error.isEmpty(), qPrintable(chinese.error));
        QCOMPARE(chinese.charset.toLower(), QStringLiteral("utf-8"));
        QVERIFY(chinese.title.contains(QStringLiteral("Kalvoro")));
        // QStringList comparison keeps order, so the anchors and links must appear in the same
        // order as in the English page.
        QCOMPARE(chinese.ids, m_help.ids);
        QCOMPARE(chinese.refs, m_help.refs);
        // Only the number of headings is compared, since their text is translated.
        QCOMPARE(chinese.headings.size(), m_help.headings.size());
        QVERIFY(chinese.activeContent.isEmpty());

        // The program's Chinese texts are gathered under zh_CN, and English is restored before any
        // check can fail, so a failure here does not leave the language switched for the slots
        // that follow.
        AppLanguage::apply(QStringLiteral("zh_CN"));
        const QStringList quoted{
            DrawSession::promptText(DrawSession::Prompt::Begin),
            DrawSession::promptText(DrawSession::Prompt::ChooseClass),
            DrawSession::promptText(DrawSession::Prompt::Stop),
            DrawSession::promptText(DrawSession::Prompt::Next),
            MainWindow::focusWarningText(),
            QCoreApplication::translate("MainWindow", "Initialize Success!"),
            QCoreApplication::translate("MainWindow", "Can not Initialize, input OK please!"),
            QCoreApplication::translate("MainWindow", "No photos left"),
            QCoreApplication::translate("PhotoPage", "photo folder not exists!"),
            QCoreApplication::translate("WordPage", "CAN NOT > 10000!"),
            QCoreApplication::translate("SoundPlayer", "Cannot determine the record file format")};
        AppLanguage::apply(QStringLiteral("en"));
        // The quotes are searched in all section texts joined, so each may sit in any section, but
        // not before the first heading.
        QString all;
        for (const QString& text : chinese.sectionText)
            all += text;
        for (const QString& text : quoted) {
            // Each quoted text is compared with the English Begin prompt, which catches the Begin
            // prompt left untranslated.
            QVERIFY2(text != QStringLiteral("PRESS ENTER KEY TO BEGIN"), "no Chinese translation");
            QVERIFY2(all.contains(text), qPrintable(text));
        }
    }

    // Takes the text of the heading that starts with the row's heading, ignoring case. If several
    // headings match, the last one wins. With no match the check fails and lists the headings
    // found.
    void helpCoversTopic() {
        QFETCH(QString, heading);
        QFETCH(QStringList, phrases);
        QString text;
        for (const QString& h : std::as_const(m_help.headings)) {
            if (h.startsWith(heading, Qt::CaseInsensitive))
                text = m_help.sectionText.value(h);
        }
        QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("no section \"%1\" in %2")
                                                 .arg(heading, m_help.headings.join(u" | "))));
        for (const QString& phrase : phrases)
            QVERIFY2(text.contains(phrase), qPrintable(heading + QStringLiteral(": ") + phrase));
    }

    void installedFolderHoldsTheProgramFolder() {
        QString why;
        const QString stage = stageFor(m_prefix, &why);
        QVERIFY2(!stage.isEmpty(), qPrintable(why));
        // DESTDIR puts the prefix inside the stage, so the installed program folder is at stage +
        // prefix.
        const QString root = stage + m_prefix;

        QVERIFY(QFileInfo(root + QStringLiteral("/kalvoro")).isExecutable());
        QVERIFY(QFileInfo(root + QStringLiteral("/kalvoro.sh")).isExecutable());
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/libkalvoro_report.so")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/help.html")));
        QVERIFY(QFileInfo(root + QStringLiteral("/skins")).isDir());
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/skins/Orange/skin.ini")));

        // Everything the build laid out is installed, byte for byte, except the
        // binaries (their search path is rewritten) and the event's database.
        const QStringList installed = filesBelow(root);
        for (const QString& rel : filesBelow(programDir())) {
            // Names beginning with db.sqlite are skipped, which also covers files next to the
            // database that share its name, such as a journal.
            if (rel.startsWith(QLatin1String("db.sqlite")))
                continue;
            QVERIFY2(installed.contains(rel), qPrintable(rel + QStringLiteral(" not installed")));
            // The program and the report library only have to be present, not equal in bytes.
            if (rel != QLatin1String("kalvoro") &&
                !rel.startsWith(QLatin1String("libkalvoro_report")))
                QVERIFY2(fileBytes(root + QLatin1Char('/') + rel) ==
                             fileBytes(programDir() + QLatin1Char('/') + rel),
                         qPrintable(rel));
        }
        // No file named like the database may reach the installation.
        for (const QString& rel : installed)
            QVERIFY2(!rel.startsWith(QLatin1String("db.sqlite")), qPrintable(rel));

        // The icon goes where the desktop's icon theme finds it, when the build made one.
        QStringList icons;
        // Only icons outside the program folder count. A kalvoro.png inside it comes with the
        // copied program folder.
        QDirIterator it(stage, {QStringLiteral("kalvoro.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(root + QLatin1Char('/')))
                icons << path;
        }
        // When the build made an icon, exactly one is installed outside the program folder, at the
        // hicolor theme's 256x256 size. Without one, none may be installed.
        if (QFileInfo::exists(programDir() + QStringLiteral("/icons/kalvoro.png"))) {
            QCOMPARE(icons.size(), 1);
            QVERIFY2(icons.first().endsWith(QStringLiteral("/hicolor/256x256/apps/kalvoro.png")),
                     qPrintable(icons.first()));
        } else {
            QVERIFY2(icons.isEmpty(), qPrintable(icons.join(u", ")));
        }
    }

    void installedProgramFindsItsReportLibrary() {
        QString why;
        const QString stage = stageFor(m_prefix, &why);
        QVERIFY2(!stage.isEmpty(), qPrintable(why));
        // The installed program, at stage + prefix inside the stage.
        const QString exe = stage + m_prefix + QStringLiteral("/kalvoro");

        // The search path is the program's own folder and nothing of the build tree.
        const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
        QVERIFY2(!readelf.isEmpty(), "readelf (binutils) is not installed");
        // readelf -d prints the dynamic section, where the search path appears as a RUNPATH or
        // RPATH line.
        const RunResult dyn = run(readelf, {QStringLiteral("-d"), exe});
        QCOMPARE(dyn.exitCode, 0);
        // Matches both 'Library runpath: [...]' and 'Library rpath: [...]', and captures the text
        // between the brackets.
        static const QRegularExpression pathLine(
            QStringLiteral(R"(\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\])"));
        const QRegularExpressionMatch m = pathLine.match(dyn.output);
        QVERIFY2(m.hasMatch(), qPrintable(dyn.output));
        // Exactly $ORIGIN, the program's own folder, with no other entry such as a folder of the
        // build tree.
        QCOMPARE(m.captured(1), QStringLiteral("$ORIGIN"));

        // Every library resolves; the report library (once linked) to the copy beside it.
        const RunResult ldd = run(QStringLiteral("ldd"), {exe});
        QCOMPARE(ldd.exitCode, 0);
        QVERIFY2(!ldd.output.contains(QStringLiteral("not found")), qPrintable(ldd.output));
        static const QRegularExpression reportLine(
            QStringLiteral(R"(libkalvoro_report\.so\S*\s+=>\s+(\S+))"));
        const QRegularExpressionMatch lib = reportLine.match(ldd.output);
        // The report library is checked only when ldd lists it. Canonical paths let symlinks on
        // either side compare equal.
        if (lib.hasMatch())
            QCOMPARE(QFileInfo(lib.captured(1)).canonicalFilePath(),
                     QFileInfo(stage + m_prefix + QStringLiteral("/libkalvoro_report.so"))
                         .canonicalFilePath());
    }

    // Two prefixes: the default one, shared with the other slots' stage, and one that needs its
    // own install.
    void desktopEntry_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("execLine");
        QTest::newRow("default prefix")
            << QStringLiteral("/opt/kalvoro") << QStringLiteral("Exec=/opt/kalvoro/kalvoro.sh");
        // A blank makes the path one quoted argument.
        QTest::newRow("prefix with a blank")
            << QStringLiteral("/srv/Kalvoro Gala")
            << QStringLiteral("Exec=\"/srv/Kalvoro Gala/kalvoro.sh\"");
    }

    void desktopEntry() {
        QFETCH(QString, prefix);
        QFETCH(QString, execLine);
        QString why;
        const QString stage = stageFor(prefix, &why);
        QVERIFY2(!stage.isEmpty(), qPrintable(why));

        // Exactly one kalvoro.desktop may exist in the whole stage.
        const QStringList entries = desktopEntriesIn(stage);
        QCOMPARE(entries.size(), 1);
        QVERIFY2(!entries.first().startsWith(stage + prefix + QLatin1Char('/')),
                 "the menu entry belongs with the desktop's entries, not in the program folder");
        // Splitting on line feeds makes each expected line match only a whole line, e.g.
        // 'Exec=/opt/kalvoro/kalvoro.sh' and not a longer line containing it.
        const QStringList lines =
            QString::fromUtf8(fileBytes(entries.first())).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        // TryExec takes the path unquoted even when it holds a blank. Only the row's Exec line is
        // quoted.
        for (const QString& expected : QStringList{
                 execLine, QStringLiteral("TryExec=") + prefix + QStringLiteral("/kalvoro.sh"),
                 QStringLiteral("Type=Application"), QStringLiteral("Name=Kalvoro"),
                 QStringLiteral("Icon=kalvoro"), QStringLiteral("Categories=Office;Utility;"),
                 QString::fromUtf8("Name[zh_CN]=Kalvoro 抽奖"),
                 QString::fromUtf8("Comment[zh_CN]=为年会或颁奖晚会现场抽奖")})
            QVERIFY2(lines.contains(expected), qPrintable(expected));
        // The launcher it names is installed there.
        QVERIFY(QFileInfo(stage + prefix + QStringLiteral("/kalvoro.sh")).isExecutable());

        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // The validator runs last, so without it the slot is skipped only after every other check
        // has passed.
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        const RunResult v = run(validator, {entries.first()});
        // A non-zero exit or any 'error:' in the output fails the check. Warnings pass.
        QVERIFY2(v.exitCode == 0 && !v.output.contains(QStringLiteral("error:")),
                 qPrintable(v.output));
    }

    // The launcher, as installed, on a stand-in program folder whose "program"
    // reports the folder it was started in and its arguments.
    void launcher() {
        QString why;
        const QString stage = stageFor(m_prefix, &why);
        QVERIFY2(!stage.isEmpty(), qPrintable(why));
        // The launcher under test is the one cmake installed. It is copied into a temporary folder
        // laid out like the program folder, with a database file and a shipped prize.ini.
        const QByteArray launcherScript =
            fileBytes(stage + m_prefix + QStringLiteral("/kalvoro.sh"));
        QVERIFY(!launcherScript.isEmpty());

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString app = tmp.filePath(QStringLiteral("app"));
        const QString out = tmp.filePath(QStringLiteral("out.txt"));
        // Owner read, write and execute, for the launcher and the program script.
        const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        QVERIFY(QDir().mkpath(app + QStringLiteral("/skins/Orange")));
        QVERIFY(writeFile(app + QStringLiteral("/kalvoro.sh"), launcherScript, exec));
        // program1 writes its physical working folder (pwd -P) and one 'arg:' line per argument
        // into the file named by KALVORO_TEST_OUT. That file shows where and with what the
        // launcher started it.
        const QByteArray program1 = "#!/bin/sh\n{ pwd -P; for a in \"$@\"; do echo \"arg:$a\"; "
                                    "done; } > \"$KALVORO_TEST_OUT\"\n";
        QVERIFY(writeFile(app + QStringLiteral("/kalvoro"), program1, exec));
        QVERIFY(writeFile(app + QStringLiteral("/libkalvoro_report.so"), "library 1"));
        QVERIFY(writeFile(app + QStringLiteral("/prize.ini"), "[prize]\ncaption=Shipped\n"));
        QVERIFY(writeFile(app + QStringLiteral("/help.html"), "<html></html>"));
        QVERIFY(writeFile(app + QStringLiteral("/skins/Orange/skin.ini"), "[skin]\n"));
        QVERIFY(writeFile(app + QStringLiteral("/db.sqlite"), "event data"));
        // pwd -P resolves symlinks, so the expected folder is taken in canonical form too.
        const QString appCanonical = QFileInfo(app).canonicalFilePath();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // KALVORO_HOME is removed so that a value from the calling environment cannot change where
        // the program runs.
        env.remove(QStringLiteral("KALVORO_HOME"));
        env.insert(QStringLiteral("KALVORO_TEST_OUT"), out);
        // Runs a launcher and returns the lines the program wrote. The output file is removed
        // first, so lines from an earlier run are never read back. On failure it returns a single
        // line with the launcher's output, which makes the following QCOMPARE fail and show it.
        const auto started = [&](const QString& launcher, const QStringList& args,
                                 const QProcessEnvironment& e) -> QStringList {
            QFile::remove(out);
            const RunResult r = run(launcher, args, e);
            if (!r.started || r.exitCode != 0)
                return {QStringLiteral("launcher failed: ") + r.output};
            return QString::fromUtf8(fileBytes(out)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };

        // A writable program folder: the program runs there, reached through a
        // link to the launcher too, and gets the arguments unchanged.
        const QString link = tmp.filePath(QStringLiteral("kalvoro-link"));
        // The link lies outside the program folder, yet the program must still run in the folder
        // the link points into.
        QVERIFY(QFile::link(app + QStringLiteral("/kalvoro.sh"), link));
        // 'two words' must arrive as one argument, not split at the blank.
        QCOMPARE(
            started(link, {QStringLiteral("two words"), QStringLiteral("x")}, env),
            (QStringList{appCanonical, QStringLiteral("arg:two words"), QStringLiteral("arg:x")}));
        // The names of the program folder's files, taken before the next run so it can be shown to
        // add or remove none.
        const QStringList appFiles = filesBelow(app);

        // KALVORO_HOME naming the program folder itself changes nothing there.
        QProcessEnvironment same = env;
        // 'app/.' names the same folder spelled differently. The run must still happen in the
        // program folder and leave its file list as it was.
        same.insert(QStringLiteral("KALVORO_HOME"), app + QStringLiteral("/."));
        QCOMPARE(started(app + QStringLiteral("/kalvoro.sh"), {}, same), QStringList{appCanonical});
        QCOMPARE(filesBelow(app), appFiles);

        // A folder of the user's own: made, the binaries and settings copied, the
        // rest linked, the database and the launcher left out.
        const QString home = tmp.filePath(QStringLiteral("events/gala"));
        QProcessEnvironment own = env;
        own.insert(QStringLiteral("KALVORO_HOME"), home);
        const QStringList ranIn = started(app + QStringLiteral("/kalvoro.sh"), {}, own);
        // The program runs in the new folder, not in the program folder.
        QCOMPARE(ranIn, QStringList{QFileInfo(home).canonicalFilePath()});
        const QFileInfo copied(home + QStringLiteral("/kalvoro"));
        // The program is a real copy, not a link, and keeps its execute permission and its bytes.
        QVERIFY(!copied.isSymLink());
        QVERIFY(copied.isExecutable());
        QCOMPARE(fileBytes(copied.filePath()), program1);
        QVERIFY(!QFileInfo(home + QStringLiteral("/libkalvoro_report.so")).isSymLink());
        QCOMPARE(fileBytes(home + QStringLiteral("/libkalvoro_report.so")),
                 QByteArray("library 1"));
        QVERIFY(!QFileInfo(home + QStringLiteral("/prize.ini")).isSymLink());
        QVERIFY(QFileInfo(home + QStringLiteral("/skins")).isSymLink());
        // The skins link points at the skins folder of the canonical program folder.
        QCOMPARE(QFileInfo(home + QStringLiteral("/skins")).symLinkTarget(),
                 appCanonical + QStringLiteral("/skins"));
        QVERIFY(QFileInfo(home + QStringLiteral("/help.html")).isSymLink());
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/db.sqlite")));
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/kalvoro.sh")));
        // Linking skins into the home folder leaves the program folder's own skins a real folder.
        QVERIFY(!QFileInfo(app + QStringLiteral("/skins")).isSymLink());

        // An update of the program folder reaches the user's copy; the user's own
        // settings stay; what is new is linked.
        QVERIFY(writeFile(home + QStringLiteral("/prize.ini"), "[prize]\ncaption=Mine\n"));
        const QByteArray program2 = program1 + "# version 2\n";
        QVERIFY(writeFile(app + QStringLiteral("/kalvoro"), program2, exec));
        QVERIFY(writeFile(app + QStringLiteral("/md.xls"), "template"));
        // One line means the program ran without arguments and wrote only its folder.
        QCOMPARE(started(app + QStringLiteral("/kalvoro.sh"), {}, own).size(), 1);
        // The copy in the home folder now holds the new program, and the user's prize.ini is kept
        // as it was.
        QCOMPARE(fileBytes(home + QStringLiteral("/kalvoro")), program2);
        QCOMPARE(fileBytes(home + QStringLiteral("/prize.ini")),
                 QByteArray("[prize]\ncaption=Mine\n"));
        QVERIFY(QFileInfo(home + QStringLiteral("/md.xls")).isSymLink());
        // No .kalvoro.new may be left in the home folder after the update.
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.kalvoro.new")));
    }
};

// QTEST_GUILESS_MAIN starts only a QCoreApplication, and these tests open no window.
QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
