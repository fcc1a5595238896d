/*
 * Builds the strip under the display and keeps its prompt line readable at any window size. The
 * constructor lays out the tool buttons, the prompt, the standby and database labels, the count
 * box, the speed slider and the class box, then watches its window's and the prompt's events. A
 * window resize sets the prompt's base pixel size from the window's height. A prompt resize or
 * show, a new text or a new colour reruns applyPromptStyle, which shrinks the text until it fits
 * and writes a style sheet whose backing is chosen by contrast. retranslate rebuilds the tool tips
 * and the link label on each language change.
 */
#include "ui/main/ControlStrip.h"

#include "core/settings/ProgramFolder.h"
#include "core/settings/ProgramSettings.h"
#include "ui/main/DisplayWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

ControlStrip::ControlStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("controlStrip"));
    setAttribute(Qt::WA_StyledBackground);
    // 44 equals SmallestStripHeight; fitToWindowHeight replaces it once the window's height is
    // known.
    setFixedHeight(44);
    auto* strip = new QHBoxLayout(this);
    strip->setContentsMargins(4, 2, 4, 2);
    strip->setSpacing(6);

    auto* toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setFixedWidth(218);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    const QString icons = ProgramFolder::path() + QStringLiteral("icons/");
    // Each call adds the next button to the right, so the order of the calls below is the order on
    // screen.
    auto button = [&](const char* name, const char* iconFile) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon(icons + QLatin1String(iconFile)));
        b->setIconSize(QSize(30, 30));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Tool buttons never take the focus, so Space never clicks one.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    m_begin = button("beginButton", "begin.png");
    m_setup = button("setupButton", "options.png");
    m_winners = button("winnersButton", "winner.png");
    m_help = button("helpButton", "help.png");
    m_exit = button("exitButton", "exit.png");
    // The menus attached to these two buttons open on press, without a separate arrow.
    m_setup->setPopupMode(QToolButton::InstantPopup);
    m_help->setPopupMode(QToolButton::InstantPopup);
    strip->addWidget(toolBar);

    // The main window puts the draw's prompt here.
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("promptLabel"));
    m_prompt->setAlignment(Qt::AlignCenter);
    // The line takes the room the strip has left; the text fits itself to it.
    m_prompt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_prompt->setWordWrap(true);
    m_prompt->installEventFilter(this);
    strip->addWidget(m_prompt, 1);
    // The label is not visible yet, so this sets only the sheet at the default 16 pixels; the
    // fitting waits for its Show and Resize events.
    setPromptColor(255);

    // Hidden until setStandbyWarning gets a non-empty reason.
    m_standbyWarning = new QLabel(tr("\u26A0 Standby copy failed"), this);
    m_standbyWarning->setObjectName(QStringLiteral("standbyWarningLabel"));
    m_standbyWarning->setStyleSheet(QStringLiteral(
        "color: #fff3b0; background: #8a1c10; padding: 2px 6px; font-weight: bold;"));
    m_standbyWarning->hide();
    strip->addWidget(m_standbyWarning);

    m_databaseLink = new QLabel(this);
    m_databaseLink->setObjectName(QStringLiteral("databaseLinkLabel"));
    m_databaseLink->hide();
    strip->addWidget(m_databaseLink);

    m_wordCount = new WordCountBox(this);
    m_wordCount->setObjectName(QStringLiteral("wordCountBox"));
    // Starts at one word per draw; the main window forces 1 and disables the box in photo mode.
    m_wordCount->setRange(1, 10);
    m_wordCount->setValue(1);
    m_wordCount->setFixedWidth(56);
    strip->addWidget(m_wordCount);

    m_rollSpeed = new QSlider(Qt::Horizontal, this);
    m_rollSpeed->setObjectName(QStringLiteral("rollSpeedSlider"));
    // The slider's value goes to the session as its roll interval, starting at the lowest, 10.
    m_rollSpeed->setRange(10, 1000);
    m_rollSpeed->setValue(10);
    m_rollSpeed->setFixedWidth(89);
    m_rollSpeed->setFocusPolicy(Qt::NoFocus);
    strip->addWidget(m_rollSpeed);

    m_prizeClass = new PrizeClassBox(this);
    m_prizeClass->setObjectName(QStringLiteral("prizeClassBox"));
    m_prizeClass->setEditable(false);
    m_prizeClass->setMaxVisibleItems(8);
    m_prizeClass->setMinimumWidth(118);
    m_prizeClass->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    strip->addWidget(m_prizeClass);
    // Runs last because it touches every control; with m_link still Local, the link label stays
    // hidden.
    retranslate();

    // With no parent the strip is its own window and gets no filter, so only a parented strip
    // follows its window's height.
    if (window() != this)
        window()->installEventFilter(this);
}

void ControlStrip::retranslate() {
    // Remakes the link label's text and tool tip in the new language.
    setDatabaseLink(m_link);
    m_begin->setToolTip(tr("begin"));
    m_setup->setToolTip(tr("options"));
    m_winners->setToolTip(tr("winner"));
    m_help->setToolTip(tr("help"));
    m_exit->setToolTip(tr("exit"));
    m_wordCount->setToolTip(tr("roll number at same time(only word lottery)"));
    m_rollSpeed->setToolTip(tr("roll speed"));
    m_prizeClass->setToolTip(tr("Prize Class"));
}

void ControlStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

namespace {
// At least 2.5% of the window's height, never below the size of a small window.
constexpr int PromptPermille = 25;
constexpr int SmallestPromptPixels = 16;
// What a long prompt may shrink to in a narrow window.
constexpr int NarrowestPromptPixels = 8;
constexpr int SmallestStripHeight = 44;
// Warm near-black and near-white: dark behind red and yellow, light behind blue.
const QColor DarkBacking(0x0a, 0x08, 0x06);
const QColor LightBacking(0xfa, 0xf8, 0xf4);

// Turns an sRGB channel into linear light: 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
double LinearChannel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

double ControlStrip::relativeLuminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    return 0.2126 * LinearChannel(c.redF()) + 0.7152 * LinearChannel(c.greenF()) +
           0.0722 * LinearChannel(c.blueF());
}

double ControlStrip::contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 terms keep the ratio finite: black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ControlStrip::promptBacking(const QColor& text) {
    // A tie goes to the dark backing. Pure red has luminance 0.2126, about 5.0 to 1 against the
    // dark backing and 3.8 to 1 against the light one, so red gets the dark.
    return contrastRatio(text, DarkBacking) >= contrastRatio(text, LightBacking) ? DarkBacking
                                                                                 : LightBacking;
}

void ControlStrip::setPromptColor(int colour) {
    m_promptColor = colour;
    applyPromptStyle();
}

void ControlStrip::setPrompt(const QString& text) {
    m_prompt->setText(text);
    applyPromptStyle();
}

void ControlStrip::applyPromptStyle() {
    // A hidden or empty label keeps the base size unmeasured.
    int pixels = m_promptPixels;
    const QRect room = m_prompt->contentsRect();
    if (m_prompt->isVisible() && !room.isEmpty()) {
        // One line, a little smaller if need be; else two or three lines, smaller still.
        QFont font = m_prompt->font();
        font.setBold(true);
        // Measures the text in a box as wide as the label and practically unbounded in height, so
        // the needed height shows how many lines it wraps to.
        auto fits = [&](int size, bool wrap) {
            font.setPixelSize(size);
            const QRect need = QFontMetrics(font).boundingRect(
                QRect(0, 0, room.width(), 100000), Qt::AlignCenter | (wrap ? Qt::TextWordWrap : 0),
                m_prompt->text());
            return need.width() <= room.width() && need.height() <= room.height();
        };
        // A single line may shrink only to three quarters of the base, never below 8: a base of 24
        // stops at 18.
        const int oneLineFloor = std::max(NarrowestPromptPixels, m_promptPixels * 3 / 4);
        int size = m_promptPixels;
        while (size > oneLineFloor && !fits(size, false))
            --size;
        // If no single-line size fits, the search starts again at the base with wrapping on; when
        // nothing fits even then, 8 is used anyway.
        if (!fits(size, false)) {
            size = m_promptPixels;
            while (size > NarrowestPromptPixels && !fits(size, true))
                --size;
        }
        pixels = size;
    }
    // The label's own sheet wins over the skin's, so the backing always matches the colour.
    const QColor text = ColorFromSetting(m_promptColor);
    const QString sheet =
        QStringLiteral("color: %1; background: %2; font-weight: bold; font-size: %3px;")
            .arg(text.name(), promptBacking(text).name(), QString::number(pixels));
    // Each set restyles the label and can resize it, which brings the filter back here, so an
    // unchanged sheet is not set again.
    if (sheet != m_promptSheet) {
        m_promptSheet = sheet;
        m_prompt->setStyleSheet(sheet);
    }
}

void ControlStrip::fitToWindowHeight(int windowHeight) {
    // Rounds 2.5% of the height up: 1080 gives 27; 513 gives 13, raised to 16.
    const int pixels = std::max(SmallestPromptPixels, (windowHeight * PromptPermille + 999) / 1000);
    // An unchanged size leaves both the text and the strip's height as they are.
    if (pixels == m_promptPixels)
        return;
    // 27 pixels make the strip 27 * 5 / 4 + 14 = 47 high; 16 make 34, so the 44 floor holds.
    m_promptPixels = pixels;
    applyPromptStyle();
    // Room for the line's height, the skin's padding and the strip's margins.
    setFixedHeight(std::max(SmallestStripHeight, pixels * 5 / 4 + 14));
}

void ControlStrip::setDatabaseLink(Database::Link link) {
    m_link = link;
    // A local database hides the label; any other link shows it.
    m_databaseLink->setVisible(link != Database::Link::Local);
    // Only Reconnecting gets the warning words and colours; every other shown link reads as
    // connected.
    const bool trouble = link == Database::Link::Reconnecting;
    m_databaseLink->setText(trouble ? tr("Shared database: reconnecting...")
                                    : tr("Shared database: connected"));
    m_databaseLink->setToolTip(
        trouble ? tr("The database server does not answer. Draws that stop now are not recorded "
                     "and say so; Kalvoro reconnects by itself as soon as the server is back.")
                : tr("Every station's winners are counted and listed here."));
    m_databaseLink->setStyleSheet(
        trouble ? QStringLiteral(
                      "color: #fff3b0; background: #8a1c10; padding: 2px 6px; font-weight: bold;")
                : QStringLiteral("color: #e8ffe8; background: #1d5e2a; padding: 2px 6px;"));
}

void ControlStrip::setStandbyWarning(const QString& reason) {
    // An empty reason clears the tool tip as well as hiding the label.
    m_standbyWarning->setToolTip(reason.isEmpty()
                                     ? QString()
                                     : reason + QLatin1Char('\n') +
                                           tr("The draw goes on; the next change tries again."));
    m_standbyWarning->setVisible(!reason.isEmpty());
}

void ControlStrip::setWindowButtonsEnabled(bool enabled) {
    // The begin and exit buttons are left as they are.
    for (QToolButton* b : {m_setup, m_winners, m_help})
        b->setEnabled(enabled);
}

bool ControlStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Resize)
        fitToWindowHeight(window()->height());
    // Show matters because the label skipped fitting while it was hidden.
    if (watched == m_prompt && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        applyPromptStyle();
    // Never consumes the events, so the window and the prompt still handle them.
    return QWidget::eventFilter(watched, event);
}
