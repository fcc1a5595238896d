/*
 * Reads and writes the program's settings as text values in the "prize" section of an ini file,
 * and turns that text into numbers, paths and colours only when asked. read() fills a
 * ProgramSettings from a file, and write() puts the same keys back. The getters parse on each
 * call, so a bad value is reported where it is used, and the report names the key and the file.
 * Path and colour helpers map the file's relative paths and colour numbers onto the program folder
 * and the current palette.
 */
#include "core/settings/ProgramSettings.h"

#include "core/settings/ProgramFolder.h"
#include "formats/Errors.h"
#include "formats/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

namespace {
// Every key read or written lives in this one section.
const QString Section = QStringLiteral("prize");
}

QString ProgramSettings::defaultPath() {
    return ProgramFolder::path() + QStringLiteral("prize.ini");
}

ProgramSettings ProgramSettings::read(const QString& path) {
    ProgramSettings s;
    s.m_path = path;
    // A missing file gives the defaults with the path remembered and m_exists left false, so later
    // messages can still name the file.
    if (!QFileInfo::exists(path))
        return s;
    s.m_exists = true;
    const IniFile ini(path);
    // The field's current value is passed as the default, so a key absent from the file leaves the
    // member's initial value in place.
    auto get = [&](const char* key, QString& field) {
        field = ini.ReadString(Section, QLatin1String(key), field);
    };
    get("caption", s.m_caption);
    get("background", s.m_background);
    get("PhotoPath", s.m_photoPath);
    get("Skin", s.m_skin);
    get("mode", s.m_mode);
    // Whether the key is present at all, not just non-empty, decides if modeProblem() has anything
    // to report.
    s.m_modeGiven = ini.ValueExists(Section, QStringLiteral("mode"));
    get("BackGroundSound1", s.m_rollSound);
    get("BackGroundSound2", s.m_winSound);
    get("bgs1", s.m_rollSoundIndex);
    get("bgs2", s.m_winSoundIndex);
    get("bg", s.m_backgroundIndex);
    get("FontColor", s.m_fontColor);
    get("FontSize", s.m_fontSize);
    get("FontName", s.m_fontName);
    get("PhotoFullScreen", s.m_photoFullScreen);
    get("ShowWinner", s.m_showWinner);
    get("AudienceScreen", s.m_audienceScreen);
    get("Language", s.m_language);
    get("StandbyFolder", s.m_standbyFolder);
    get("Database", s.m_database);
    return s;
}

// Opens the file at `path`, which may differ from the path it was read from. Keys other than the
// four below are always written, even when empty.
void ProgramSettings::write(const QString& path) const {
    IniFile ini(path);
    auto put = [&](const char* key, const QString& value) {
        ini.WriteString(Section, QLatin1String(key), value);
    };
    put("caption", m_caption);
    put("background", m_background);
    put("PhotoPath", m_photoPath);
    put("Skin", m_skin);
    put("Mode", m_mode);
    put("BackGroundSound1", m_rollSound);
    put("BackGroundSound2", m_winSound);
    put("bgs1", m_rollSoundIndex);
    put("bgs2", m_winSoundIndex);
    put("bg", m_backgroundIndex);
    put("FontColor", m_fontColor);
    put("FontSize", m_fontSize);
    put("FontName", m_fontName);
    put("PhotoFullScreen", m_photoFullScreen);
    put("ShowWinner", m_showWinner);
    // Only an event that has chosen an audience screen carries the key; a file
    // that has it gets it cleared rather than left naming the old screen.
    if (!m_audienceScreen.isEmpty() || ini.ValueExists(Section, QStringLiteral("AudienceScreen")))
        put("AudienceScreen", m_audienceScreen);
    // Likewise the language: an existing file keeps its keys until one is chosen.
    if (!m_language.isEmpty() || ini.ValueExists(Section, QStringLiteral("Language")))
        put("Language", m_language);
    // The same for the standby copy: an event without one keeps its file as it was.
    if (!m_standbyFolder.isEmpty() || ini.ValueExists(Section, QStringLiteral("StandbyFolder")))
        put("StandbyFolder", m_standbyFolder);
    if (!m_database.isEmpty() || ini.ValueExists(Section, QStringLiteral("Database")))
        put("Database", m_database);
}

// Text that is not a number counts as mode 0.
int ProgramSettings::modeNumber() const {
    int mode = 0;
    return TryStrToInt(m_mode, mode) ? mode : 0;
}

// An absent key, 0 or 1 gives no message. A present key holding "2" or "abc" gives a message
// saying photos are drawn, matching modeNumber(), which falls back to 0 for text.
QString ProgramSettings::modeProblem() const {
    int mode = 0;
    if (!m_modeGiven || (TryStrToInt(m_mode, mode) && (mode == 0 || mode == 1)))
        return {};
    return QCoreApplication::translate("ProgramSettings",
                                       "Mode in %1: '%2' is not a lottery mode (0 photo, 1 word); "
                                       "photos are drawn")
        .arg(QDir::toNativeSeparators(m_path), m_mode);
}

void ProgramSettings::setDrawMode(DrawMode mode) {
    m_mode = mode == DrawMode::Word ? QStringLiteral("1") : QStringLiteral("0");
}

int ProgramSettings::skin() const {
    int skin = 0;
    return TryStrToInt(m_skin, skin) ? skin : 0;
}

// For example, ".\photos" becomes "./photos", is joined to the program folder, and is cleaned to
// that folder's "photos" subfolder with a trailing separator. Empty text stays empty rather than
// becoming the program folder.
QString ProgramSettings::resolvePhotoFolder(const QString& text) {
    if (text.isEmpty())
        return QString();
    QString given = text;
    // A file written on Windows may say ".\photos".
    if (given.startsWith(QStringLiteral(".\\")))
        given = QStringLiteral("./") + given.mid(2);
    // "./photos" and "photos" alike live in the program folder.
    const QString folder = QDir::isAbsolutePath(given) ? given : ProgramFolder::path() + given;
    return ProgramFolder::withTrailingSeparator(
        QDir::cleanPath(QDir::fromNativeSeparators(folder)));
}

// Empty and absolute names are returned unchanged. Only relative ones are joined to the program
// folder and cleaned.
QString ProgramSettings::programFile(const QString& file) {
    if (file.isEmpty() || QDir::isAbsolutePath(file))
        return file;
    return QDir::cleanPath(ProgramFolder::path() + file);
}

void ProgramSettings::setBackground(int index, const QString& file) {
    m_backgroundIndex = QString::number(index);
    m_background = file;
}

void ProgramSettings::setRollSound(int index, const QString& file) {
    m_rollSoundIndex = QString::number(index);
    m_rollSound = file;
}

void ProgramSettings::setWinSound(int index, const QString& file) {
    m_winSoundIndex = QString::number(index);
    m_winSound = file;
}

// Any ConvertError from StrToInt is thrown again, prefixed with the key and the file, for example
// "bg in C:\prize.ini: ...".
int ProgramSettings::convert(const QString& key, const QString& text) const {
    try {
        return StrToInt(text);
    } catch (const ConvertError& e) {
        // Say where the bad value is, so the operator can mend it.
        throw ConvertError(QCoreApplication::translate("ProgramSettings", "%1 in %2: %3")
                               .arg(key, QDir::toNativeSeparators(m_path), e.message()));
    }
}

int ProgramSettings::backgroundIndex() const {
    return convert(QStringLiteral("bg"), m_backgroundIndex);
}

int ProgramSettings::rollSoundIndex() const {
    return convert(QStringLiteral("bgs1"), m_rollSoundIndex);
}

int ProgramSettings::winSoundIndex() const {
    return convert(QStringLiteral("bgs2"), m_winSoundIndex);
}

// Unparseable text gives no colour rather than an error, so the caller picks its own default.
std::optional<int> ProgramSettings::fontColor() const {
    int colour = 0;
    if (TryStrToInt(m_fontColor, colour))
        return colour;
    return std::nullopt;
}

int ProgramSettings::fontSize() const {
    // The key name is passed so that a non-numeric size reports "FontSize" and the file, as the
    // range error below does.
    const int points = convert(QStringLiteral("FontSize"), m_fontSize);
    // The word roll adds up to 100 points to it; a size no screen can show
    // is a mistake in the file, told like letters would be.
    if (points < 1 || points > MaxFontSize)
        throw ConvertError(QCoreApplication::translate("ProgramSettings", "%1 in %2: %3")
                               .arg(QStringLiteral("FontSize"), QDir::toNativeSeparators(m_path),
                                    QCoreApplication::translate(
                                        "ProgramSettings", "'%1' is not a font size from 1 to %2")
                                        .arg(m_fontSize.trimmed())
                                        .arg(MaxFontSize)));
    return points;
}

void ProgramSettings::setFont(const QString& name, int points, int colour) {
    m_fontName = name;
    m_fontSize = QString::number(points);
    m_fontColor = QString::number(colour);
}

QString ProgramSettings::skinFile(int index) {
    static const char* const folders[] = {"Orange", "Autumn", "Clouds"};
    // Any index outside 0 to 2 falls back to the first skin folder.
    const char* folder = (index >= 0 && index <= 2) ? folders[index] : folders[0];
    return ProgramFolder::path() + QStringLiteral("skins/") + QLatin1String(folder) +
           QStringLiteral("/skin.ini");
}

// Values with a top byte of 0xFF name a system colour. For example, 0xFF00000F gives the palette's
// button colour, and an unlisted index falls back to the window-text colour.
QColor ColorFromSetting(int value) {
    const quint32 v = static_cast<quint32>(value);
    if ((v >> 24) == 0xFF) {
        // A system colour: the low byte is the Windows colour index.
        const QPalette palette = QGuiApplication::palette();
        switch (v & 0xFF) {
        case 5: // window background
            return palette.color(QPalette::Base);
        case 13: // selection
            return palette.color(QPalette::Highlight);
        case 15: // button face
            return palette.color(QPalette::Button);
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    // Otherwise the bytes run red, green, blue from the lowest. So 0x0000FF is pure red and
    // 0xFF0000 is pure blue, and the top byte is ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The inverse of the plain case above. The top byte is always zero and alpha is dropped, so a
// system colour read from the file comes back as its current RGB value.
int ColorToSetting(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}
