// Every window in both languages at its smallest: each label, button, tab and
// column heading shows its whole text (its font's width of the text against the
// room the widget has).
#include "support/MainWindowHarness.h"
#include "ui/common/AboutDialog.h"
#include "ui/common/AppLanguage.h"
#include "ui/options/OptionsDialog.h"
#include "ui/presets/PhotoPresetDialog.h"
#include "ui/presets/WordPresetDialog.h"
#include "ui/winners/PhotoWinnersDialog.h"
#include "ui/winners/WordWinnersDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The text as drawn: a single & marks the shortcut and is not shown.
QString shown(QString text) {
    // "&&" is parked as \x01 first so that removing every single & leaves the literal ampersand
    // alone, and then it is put back: "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01
    // Quit", then "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Builds one report line from the widget's class name, its object name, the text and the two pixel
// counts, for example: QLabel promptLabel "Ready": needs 52 px, has 40.
QString describe(const QWidget* w, const QString& text, int need, int room) {
    return QStringLiteral("%1 %2 \"%3\": needs %4 px, has %5")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text)
        .arg(need)
        .arg(room);
}

// Appends a line to clipped when the label's text is wider or taller than the label's room. Rich
// text is skipped because the tags would be measured as if they were drawn.
void checkLabel(const QLabel* label, QStringList& clipped) {
    const QString text = label->text();
    if (text.isEmpty() || Qt::mightBeRichText(text))
        return;
    // Room is the contents rectangle shrunk again by the label's own margin on all four sides.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    const QFontMetrics fm = label->fontMetrics();
    // A wrapped label always fits its width, so only its height is checked. heightForWidth gives
    // the height the wrapped text needs at the current width.
    if (label->wordWrap()) {
        const int need = label->heightForWidth(label->width());
        if (need > label->height())
            clipped << describe(label, text, need, label->height()) + QStringLiteral(" (height)");
        return;
    }
    // Only a label with a buddy treats & as a shortcut mark. Without a buddy, every & is drawn and
    // must be measured.
    const QString drawn = label->buddy() ? shown(text) : text;
    // Each line is measured on its own, because the widest line sets the width the label needs.
    const QStringList lines = drawn.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int need = fm.horizontalAdvance(line);
        if (need > room.width())
            clipped << describe(label, line, need, room.width());
    }
    // Two lines at a font height of 17 need 34 px. The one-pixel slack lets that pass in a room of
    // 33 but not in a room of 32.
    const int height = int(lines.size()) * fm.height();
    if (height > room.height() + 1)
        clipped << describe(label, drawn, height, room.height()) + QStringLiteral(" (height)");
}

// Compares the button's text width against the button's width, less the parts that are not text.
void checkButton(const QAbstractButton* button, QStringList& clipped) {
    const QString text = shown(button->text());
    if (text.isEmpty())
        return;
    const auto* tool = qobject_cast<const QToolButton*>(button);
    // An icon-only tool button with an icon draws no text, so its text cannot be clipped.
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return;
    const QStyle* style = button->style();
    // Check boxes and radio buttons lose their indicator and its gap to the label. Any other
    // button loses a frame width on each side.
    int room = button->width();
    if (qobject_cast<const QCheckBox*>(button))
        room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    else if (qobject_cast<const QRadioButton*>(button))
        room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    else
        // The button's frame on either side.
        room -= 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    // An icon takes its own width plus a 4 px gap before the text.
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    const int need = button->fontMetrics().horizontalAdvance(text);
    if (need > room)
        clipped << describe(button, text, need, room);
}

// A tab is reported when its text is wider than its rectangle, or when the rectangle runs past the
// bar's right edge. In the second case the room given is what remains of the bar from the tab's
// left edge.
void checkTabs(const QTabBar* tabs, QStringList& clipped) {
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect rect = tabs->tabRect(i);
        const QString text = shown(tabs->tabText(i));
        const int need = tabs->fontMetrics().horizontalAdvance(text);
        if (need > rect.width() || rect.right() > tabs->width())
            clipped << describe(tabs, text, need, std::min(rect.width(), tabs->width() - rect.x()));
    }
}

// Each visible column heading needs its text width plus the style's header margin on both sides.
// Hidden sections are skipped because they take no width.
void checkHeadings(const QHeaderView* header, QStringList& clipped) {
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text =
            header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
        const int need = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
        if (need > header->sectionSize(i))
            clipped << describe(header, text, need, header->sectionSize(i));
    }
}

// What a window shows cut off, one line each; shows the window at its smallest.
QStringList clippedTexts(QWidget* window) {
    // QSize::isEmpty is true when either side is zero or less. A minimum size such as 300x0
    // therefore falls back to the size hint. expandedTo then keeps both sides at least as large as
    // the hint.
    const QSize smallest =
        window->minimumSize().isEmpty() ? window->minimumSizeHint() : window->minimumSize();
    window->resize(smallest.expandedTo(window->minimumSizeHint()));
    // Activating the layout and processing events applies the new size to every child before any
    // geometry is read.
    if (window->layout())
        window->layout()->activate();
    QCoreApplication::processEvents();
    QStringList clipped;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        // Widgets hidden within this window, and widgets that belong to another top-level window
        // such as a popup, are not measured here.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            checkLabel(label, clipped);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            checkButton(button, clipped);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            checkTabs(tabs, clipped);
        else if (const auto* header = qobject_cast<const QHeaderView*>(w);
                 header && header->orientation() == Qt::Horizontal)
            checkHeadings(header, clipped);
    }
    return clipped;
}

} // namespace

// Qt Test runs cleanup after every data row, so a zh_CN row never leaves its language behind for
// the next row or test.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppLanguage::apply(QString::fromLatin1(AppLanguage::English)); }
    void everyTextIsWhole_data();
    void everyTextIsWhole();
};

void TestLayout::everyTextIsWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("wordMode");
    // Gives four rows, one for each pairing of the two languages with the two draw modes.
    for (const char* language : {"en", "zh_CN"})
        for (bool word : {false, true})
            QTest::addRow("%s %s", language, word ? "word mode" : "photo mode")
                << QString::fromLatin1(language) << word;
}

void TestLayout::everyTextIsWhole() {
    QFETCH(QString, language);
    QFETCH(bool, wordMode);
    TempProgram files;
    // A single photo in the folder gives photo mode a picture to show.
    files.makePhotos(u("photos"), {u("Wang Fang.jpg")});
    // Photo mode points its settings at the photo folder. The language line is then appended to
    // either file.
    QStringList ini = wordMode ? WordIni() : PhotoIni(files.path(u("photos")));
    ini << u("Language=") + language;
    MainWindowHarness h(ini);
    // If the language did not take, the row would silently measure the wrong texts.
    QCOMPARE(AppLanguage::current(), language);
    QCoreApplication::processEvents();
    QStringList clipped;
    // Shows a window, waits until it is on screen, and adds each clipped text prefixed with the
    // window's name. All texts are gathered so that one run lists every problem.
    auto check = [&clipped](const QString& name, QWidget* window) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const QString& line : clippedTexts(window))
            clipped << name + QStringLiteral(": ") + line;
    };

    // The main window, with each of its prompts on the line.
    h.form->showNormal();
    // The same window is checked in each state the row labels name, because each state puts
    // different text on screen.
    check(u("main window"), h.form.get());
    h.enter();
    check(u("main window, armed"), h.form.get());
    h.space();
    check(u("main window, rolling"), h.form.get());
    h.ticks(1);
    h.space();
    check(u("main window, stopped"), h.form.get());

    {
        // The tab widget is found by object name. Each tab is then made current in turn, because
        // pages that are not current are hidden and would be skipped.
        auto* options = new OptionsDialog(h.form.get());
        auto* tabs = options->findChild<QTabWidget*>(u("optionsTabs"));
        options->show();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            check(u("options, ") + tabs->tabText(i), options);
        }
        options->close();
    }
    {
        std::unique_ptr<QWidget> winners;
        // The winners dialog depends on the draw mode. The smart pointer deletes it at the end of
        // the block.
        if (wordMode)
            winners = std::make_unique<WordWinnersDialog>(h.form.get());
        else
            winners = std::make_unique<PhotoWinnersDialog>(h.form.get());
        check(u("winners"), winners.get());
    }
    {
        // Dialogs on the stack are destroyed when their block ends, before the next window is
        // checked.
        PhotoPresetDialog presets(h.form.get());
        check(u("photo presets"), &presets);
    }
    {
        WordPresetDialog presets(h.form.get());
        check(u("word presets"), &presets);
    }
    {
        AboutDialog about(h.form.get());
        check(u("about"), &about);
    }
    // The failure message joins every collected line, so one run names every clipped text in every
    // window.
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
