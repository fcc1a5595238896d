/*
 * Builds the general options page and carries its values to and from ProgramSettings: load fills
 * the widgets from a settings object, and store writes them back into one. The background
 * catalogue and the two music catalogues are radio groups. addCatalogue gives each one a last row
 * that holds the user-defined file's edit and buttons. Selecting a music entry or pressing a play
 * button previews the file on the page's own SoundPlayer, and any preview already playing is
 * stopped first. A database address is checked on every edit and tested on a worker thread through
 * a QFutureWatcher; either result shows in a label that stays hidden while it has no text, and
 * store leaves out an address that has a problem.
 */
#include "ui/options/GeneralPage.h"

#include "core/data/Database.h"
#include "core/media/SoundPlayer.h"
#include "core/settings/Catalogues.h"
#include "core/settings/ProgramFolder.h"
#include "core/settings/ProgramSettings.h"
#include "ui/common/AppLanguage.h"
#include "ui/common/UserPrompts.h"
#include "ui/options/RadioGroup.h"
#include "ui/options/SmallButton.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtConcurrent>

// The catalogue edits and buttons are built without a parent, because addCatalogue reparents them
// into their group's own layout.
GeneralPage::GeneralPage(QWidget* parent)
    : QWidget(parent),
      m_modeGroup(new RadioGroup(tr("Lottery Mode"), {tr("Photo"), tr("Word")}, 2, this)),
      m_skinGroup(new RadioGroup(tr("Skin"), {tr("orange"), tr("green"), tr("blue")}, 3, this)),
      m_titleEdit(new QLineEdit(this)), m_audienceScreenBox(new QComboBox(this)),
      m_languageBox(new QComboBox(this)), m_standbyFolderEdit(new QLineEdit(this)),
      m_chooseStandbyFolderButton(
          smallButton(QStringLiteral("chooseStandbyFolderButton"), tr("Choose a folder"), this)),
      m_databaseEdit(new QLineEdit(this)),
      m_testConnectionButton(new QPushButton(tr("Test connection"), this)),
      m_connectionResultLabel(new QLabel(this)),
      m_saveEventButton(new QPushButton(tr("Save event as..."), this)),
      m_openEventButton(new QPushButton(tr("Open event..."), this)),
      m_backgroundFileEdit(new QLineEdit),
      m_chooseBackgroundButton(
          smallButton(QStringLiteral("chooseBackgroundButton"), tr("Choose a picture"), nullptr)),
      m_rollMusicFileEdit(new QLineEdit),
      m_chooseRollMusicButton(
          smallButton(QStringLiteral("chooseRollMusicButton"), tr("Choose a sound file"), nullptr)),
      m_playRollMusicButton(
          smallButton(QStringLiteral("playRollMusicButton"), tr("Play this file"), nullptr)),
      m_winMusicFileEdit(new QLineEdit),
      m_chooseWinMusicButton(
          smallButton(QStringLiteral("chooseWinMusicButton"), tr("Choose a sound file"), nullptr)),
      m_playWinMusicButton(
          smallButton(QStringLiteral("playWinMusicButton"), tr("Play this file"), nullptr)),
      m_previewPlayer(new SoundPlayer(this)) {
    setObjectName(QStringLiteral("generalPage"));
    m_modeGroup->setObjectName(QStringLiteral("modeGroup"));
    m_skinGroup->setObjectName(QStringLiteral("skinGroup"));
    m_titleEdit->setObjectName(QStringLiteral("titleEdit"));
    m_audienceScreenBox->setObjectName(QStringLiteral("audienceScreenBox"));
    m_languageBox->setObjectName(QStringLiteral("languageBox"));
    // Each language by its own name, so that it is found whatever is in force.
    m_languageBox->addItem(tr("System language"), QString());
    m_languageBox->addItem(QStringLiteral("English"), QString::fromLatin1(AppLanguage::English));
    m_languageBox->addItem(QStringLiteral("简体中文"), QString::fromLatin1(AppLanguage::Chinese));
    m_backgroundFileEdit->setObjectName(QStringLiteral("backgroundFileEdit"));
    m_rollMusicFileEdit->setObjectName(QStringLiteral("rollMusicFileEdit"));
    m_winMusicFileEdit->setObjectName(QStringLiteral("winMusicFileEdit"));
    // The play buttons show a triangle in place of the text given to smallButton.
    m_playRollMusicButton->setText(QStringLiteral("\u25B6"));
    m_playWinMusicButton->setText(QStringLiteral("\u25B6"));
    m_previewPlayer->setObjectName(QStringLiteral("previewPlayer"));

    // From the top: the mode and skin groups side by side with stretch 1 to 2, the title row, the
    // screen and language row, the row of the two folder fields, the result label, then the three
    // catalogues.
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_modeGroup, 1);
    top->addWidget(m_skinGroup, 2);
    v->addLayout(top);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(tr("Lottery Title"), this));
    titleRow->addWidget(m_titleEdit, 1);
    v->addLayout(titleRow);
    auto* screenRow = new QHBoxLayout;
    auto* screenLabel = new QLabel(tr("Audience screen"), this);
    screenLabel->setBuddy(m_audienceScreenBox);
    screenRow->addWidget(screenLabel);
    screenRow->addWidget(m_audienceScreenBox);
    screenRow->addSpacing(24);
    auto* languageLabel = new QLabel(tr("Language"), this);
    languageLabel->setBuddy(m_languageBox);
    screenRow->addWidget(languageLabel);
    screenRow->addWidget(m_languageBox);
    screenRow->addSpacing(12);
    m_standbyFolderEdit->setObjectName(QStringLiteral("standbyFolderEdit"));
    m_standbyFolderEdit->setPlaceholderText(tr("none"));
    m_standbyFolderEdit->setToolTip(
        tr("After every winner, reset and change, db.sqlite is copied into this folder "
           "(a USB stick or a share). Another Kalvoro opens the copy as it is."));
    m_saveEventButton->setObjectName(QStringLiteral("saveEventButton"));
    m_saveEventButton->setToolTip(
        tr("The classes, candidates, winners, presets and settings in one file, "
           "for a standby laptop"));
    m_openEventButton->setObjectName(QStringLiteral("openEventButton"));
    m_openEventButton->setToolTip(tr("Continue an event saved on another computer; the "
                                     "event here is kept as a backup first"));
    // The event buttons share the screen's row and the two folders of safety
    // share one row, so the page keeps its height on a small laptop and each
    // field stays wide enough to read.
    screenRow->addStretch(1);
    screenRow->addWidget(m_saveEventButton);
    screenRow->addWidget(m_openEventButton);
    v->addLayout(screenRow);
    auto* standbyLabel = new QLabel(tr("Standby copy folder"), this);
    standbyLabel->setBuddy(m_standbyFolderEdit);
    auto* storeRow = new QHBoxLayout;
    storeRow->addWidget(standbyLabel);
    storeRow->addWidget(m_standbyFolderEdit, 1);
    storeRow->addWidget(m_chooseStandbyFolderButton);
    storeRow->addSpacing(24);
    m_databaseEdit->setObjectName(QStringLiteral("databaseEdit"));
    m_databaseEdit->setPlaceholderText(tr("none: db.sqlite on this computer"));
    m_databaseEdit->setToolTip(
        tr("Several stations drawing from one PostgreSQL database: "
           "postgresql://user@host:5432/database. The password goes in the file .pgpass in "
           "your home folder, never here. Kalvoro uses the database from its next start."));
    m_testConnectionButton->setObjectName(QStringLiteral("testConnectionButton"));
    m_connectionResultLabel->setObjectName(QStringLiteral("connectionResultLabel"));
    m_connectionResultLabel->setWordWrap(true);
    m_connectionResultLabel->hide();
    auto* databaseLabel = new QLabel(tr("Shared database"), this);
    databaseLabel->setBuddy(m_databaseEdit);
    storeRow->addWidget(databaseLabel);
    storeRow->addWidget(m_databaseEdit, 1);
    storeRow->addWidget(m_testConnectionButton);
    v->addLayout(storeRow);
    // Below the fields, and only while it has something to say.
    v->addWidget(m_connectionResultLabel);
    // Lists the screens connected now; load fills the box again with the setting.
    fillAudienceScreens(QString());

    // Each catalogue goes into the page's layout as it is built, so they appear in this order
    // below the result label.
    m_backgroundGroup = addCatalogue(QStringLiteral("backgroundGroup"), tr("Background Picture"),
                                     BackgroundCaptions(), 6, m_backgroundFileEdit,
                                     tr("User Defined "), {m_chooseBackgroundButton});
    m_rollMusicGroup = addCatalogue(QStringLiteral("rollMusicGroup"), tr("Roll Background Music"),
                                    RollMusicCaptions(), 6, m_rollMusicFileEdit, tr("User defined"),
                                    {m_chooseRollMusicButton, m_playRollMusicButton});
    m_winMusicGroup = addCatalogue(QStringLiteral("winMusicGroup"), tr("Winner Background Music"),
                                   WinnerMusicCaptions(), 7, m_winMusicFileEdit, tr("User defined"),
                                   {m_chooseWinMusicButton, m_playWinMusicButton});
    // The stretch goes last so that the groups stay packed at the top when the page is taller than
    // they need.
    v->addStretch(1);

    // A file that turns out not to decode ends its run at once; say why.
    connect(m_previewPlayer, &SoundPlayer::finished, this, [this] {
        if (!m_previewPlayer->lastError().isEmpty())
            UserPrompts::instance().message(this, m_previewPlayer->lastError());
    });
    // Changing the selection previews the new entry at once.
    connect(m_rollMusicGroup, &RadioGroup::selectionChanged, this, &GeneralPage::previewRollMusic);
    connect(m_winMusicGroup, &RadioGroup::selectionChanged, this, &GeneralPage::previewWinMusic);
    connect(m_chooseBackgroundButton, &QToolButton::clicked, this,
            &GeneralPage::chooseBackgroundFile);
    connect(m_chooseStandbyFolderButton, &QToolButton::clicked, this,
            &GeneralPage::chooseStandbyFolder);
    connect(m_testConnectionButton, &QPushButton::clicked, this, &GeneralPage::testConnection);
    connect(m_databaseEdit, &QLineEdit::textChanged, this, &GeneralPage::checkDatabaseAddress);
    // The button is enabled again only when the worker returns, so one test runs at a time.
    connect(&m_connectionTest, &QFutureWatcher<QString>::finished, this, [this] {
        m_testConnectionButton->setEnabled(true);
        showConnectionResult(m_connectionTest.result());
    });
    connect(m_saveEventButton, &QPushButton::clicked, this, &GeneralPage::saveEventRequested);
    connect(m_openEventButton, &QPushButton::clicked, this, &GeneralPage::openEventRequested);
    connect(m_chooseRollMusicButton, &QToolButton::clicked, this,
            [this] { chooseSoundFile(m_rollMusicFileEdit); });
    connect(m_chooseWinMusicButton, &QToolButton::clicked, this,
            [this] { chooseSoundFile(m_winMusicFileEdit); });
    connect(m_playRollMusicButton, &QToolButton::clicked, this,
            [this] { previewSound(m_rollMusicFileEdit->text()); });
    connect(m_playWinMusicButton, &QToolButton::clicked, this,
            [this] { previewSound(m_winMusicFileEdit->text()); });
}

// A catalogue group with the user-defined file's edit and buttons below its entries.
RadioGroup* GeneralPage::addCatalogue(const QString& name, const QString& title,
                                      const QStringList& captions, int columns, QLineEdit* edit,
                                      const QString& label, const QList<QToolButton*>& buttons) {
    auto* group = new RadioGroup(title, captions, columns, this);
    group->setObjectName(name);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, group));
    // The edit and buttons become children of the group, so they are shown and destroyed with it.
    edit->setParent(group);
    row->addWidget(edit, 1);
    for (QToolButton* b : buttons) {
        b->setParent(group);
        row->addWidget(b);
    }
    // The row spans all the columns, and the cast takes the group's layout to be a grid. With 15
    // captions in 6 columns, (15 + 5) / 6 = 3, one row past the three rows those entries take;
    // with 12 captions it is row 2.
    static_cast<QGridLayout*>(group->layout())
        ->addLayout(row, static_cast<int>((captions.size() + columns - 1) / columns), 0, 1,
                    columns);
    static_cast<QVBoxLayout*>(layout())->addWidget(group);
    return group;
}

void GeneralPage::load(const ProgramSettings& settings) {
    m_titleEdit->setText(settings.caption());
    // Before the catalogues: a bad catalogue index must not hide where the data lives.
    m_databaseEdit->setText(settings.database());
    // Selecting a music entry previews it, exactly as a click would; the
    // user-defined edits are still empty here, so that entry plays nothing.
    m_rollMusicGroup->setIndex(settings.rollSoundIndex());
    m_winMusicGroup->setIndex(settings.winSoundIndex());
    m_backgroundGroup->setIndex(settings.backgroundIndex());
    // The user-defined entries are recognised by their text, not their number:
    // "015" selects the entry but leaves its edit empty.
    if (settings.backgroundIndexText() == QString::number(BackgroundUserDefinedIndex))
        m_backgroundFileEdit->setText(settings.backgroundText());
    if (settings.winSoundIndexText() == QString::number(WinnerMusicUserDefinedIndex))
        m_winMusicFileEdit->setText(settings.winSoundText());
    if (settings.rollSoundIndexText() == QString::number(RollMusicUserDefinedIndex))
        m_rollMusicFileEdit->setText(settings.rollSoundText());
    // A skin number the program does not know wears Orange, so it shows as Orange.
    const int skin = settings.skin();
    m_skinGroup->setIndex(skin >= 0 && skin <= 2 ? skin : 0);
    // Any number the file holds, limited by the group: 5 shows "Word".
    // A hand-edited mode other than 1 draws photos, so it shows as Photo too.
    m_modeGroup->setIndex(settings.drawMode() == DrawMode::Word ? 1 : 0);
    fillAudienceScreens(settings.audienceScreen());
    // A language the program does not speak shows as the system's.
    m_languageBox->setCurrentIndex(std::max(0, m_languageBox->findData(settings.language())));
    m_standbyFolderEdit->setText(settings.standbyFolder());
}

void GeneralPage::fillAudienceScreens(const QString& chosen) {
    // The box is rebuilt from scratch on each call, so screens plugged in or out since the last
    // fill are reflected.
    m_audienceScreenBox->clear();
    m_audienceScreenBox->addItem(tr("Main window"), QString());
    auto addScreen = [this](const QScreen* screen) {
        const QSize size = screen->size();
        // A screen named X at 1920 by 1080 shows as "X (1920 x 1080)"; the data is the bare name,
        // which store writes to the settings.
        m_audienceScreenBox->addItem(
            tr("%1 (%2 x %3)").arg(screen->name()).arg(size.width()).arg(size.height()),
            screen->name());
    };
    // One screen is the operator's own: the show stays in the main window.
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() > 1)
        for (const QScreen* screen : screens)
            addScreen(screen);
    // An empty choice leaves the box on its first entry, the main window.
    if (chosen.isEmpty())
        return;
    // A projector unplugged while the options are open keeps its place for when
    // it comes back, rather than being lost by OK.
    if (m_audienceScreenBox->findData(chosen) < 0) {
        // A chosen screen that is connected but was not listed, as when it is the only screen, is
        // added anyway; one that is gone keeps its name under a not-connected label.
        const auto named = std::find_if(screens.begin(), screens.end(),
                                        [&](const QScreen* s) { return s->name() == chosen; });
        if (named != screens.end())
            addScreen(*named);
        else
            m_audienceScreenBox->addItem(tr("%1 (not connected)").arg(chosen), chosen);
    }
    // The chosen name is now in the box whichever way it got there, so findData finds it.
    m_audienceScreenBox->setCurrentIndex(m_audienceScreenBox->findData(chosen));
}

void GeneralPage::store(ProgramSettings& settings) const {
    // The three indexes are read once and serve both as the stored choice and to pick the file
    // that goes with it.
    const int background = m_backgroundGroup->index();
    const int roll = m_rollMusicGroup->index();
    const int win = m_winMusicGroup->index();
    settings.setCaption(m_titleEdit->text());
    // The index and the edit's text both go to BackgroundFileForChoice, and the file it returns is
    // stored beside the index.
    settings.setBackground(background,
                           BackgroundFileForChoice(background, m_backgroundFileEdit->text()));
    settings.setSkin(m_skinGroup->index());
    // Only the second mode entry stores Word; the first stores Photo.
    settings.setDrawMode(m_modeGroup->index() == 1 ? DrawMode::Word : DrawMode::Photo);
    settings.setRollSound(roll, RollMusicFileForChoice(roll, m_rollMusicFileEdit->text()));
    settings.setWinSound(win, WinnerMusicFileForChoice(win, m_winMusicFileEdit->text()));
    // The main window entry stores an empty screen name.
    settings.setAudienceScreen(m_audienceScreenBox->currentData().toString());
    settings.setLanguage(m_languageBox->currentData().toString());
    // Surrounding spaces are dropped, so an entry of only spaces stores an empty folder.
    settings.setStandbyFolder(m_standbyFolderEdit->text().trimmed());
    // An address with a password is never written; the field says why meanwhile.
    const QString database = m_databaseEdit->text().trimmed();
    // When the address has a problem, the settings keep the address they already held.
    if (DatabaseLocation::problemOf(database).isEmpty())
        settings.setDatabase(database);
}

void GeneralPage::checkDatabaseAddress() {
    // Runs on every keystroke; an address with no problem clears and hides the label.
    const QString problem = DatabaseLocation::problemOf(m_databaseEdit->text());
    showConnectionResult(problem.isEmpty() ? QString() : tr("Not saved: %1").arg(problem));
}

void GeneralPage::showConnectionResult(const QString& text) {
    m_connectionResultLabel->setText(text);
    m_connectionResultLabel->setVisible(!text.isEmpty());
}

void GeneralPage::testConnection() {
    // A click while a test is running is ignored.
    if (m_connectionTest.isRunning())
        return;
    const QString address = m_databaseEdit->text().trimmed();
    // This is the same check store makes: an address that would not be saved is not tested either.
    if (const QString problem = DatabaseLocation::problemOf(address); !problem.isEmpty()) {
        showConnectionResult(tr("Not saved: %1").arg(problem));
        return;
    }
    // An address that is not a server's, such as an empty field, means the local file, so there is
    // nothing to connect to.
    if (!DatabaseLocation::isServerText(address)) {
        showConnectionResult(tr("No shared database: this station keeps its own db.sqlite."));
        return;
    }
    m_testConnectionButton->setEnabled(false);
    showConnectionResult(tr("Connecting..."));
    // On a worker: a server that does not answer must not freeze the dialog.
    m_connectionTest.setFuture(QtConcurrent::run(&Database::testConnection, address));
}

void GeneralPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show switches the captions; later shows leave them as they are.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The catalogues show plain titles once the dialog is up.
    for (RadioGroup* g : {m_backgroundGroup, m_rollMusicGroup, m_winMusicGroup})
        g->setCaptionMode(false);
}

void GeneralPage::stopPreview() {
    m_previewPlayer->stop();
}

void GeneralPage::previewRollMusic() {
    previewSound(RollMusicFileForChoice(m_rollMusicGroup->index(), m_rollMusicFileEdit->text()));
}

void GeneralPage::previewWinMusic() {
    previewSound(WinnerMusicFileForChoice(m_winMusicGroup->index(), m_winMusicFileEdit->text()));
}

void GeneralPage::previewSound(const QString& file) {
    // A blank name, a missing file or a folder plays nothing and says nothing.
    if (file.trimmed().isEmpty())
        return;
    const QFileInfo info(file);
    if (!info.exists() || info.isDir())
        return;
    try {
        // The running preview stops first, so two previews never play over each other.
        m_previewPlayer->stop();
        m_previewPlayer->play(file, false);
    } catch (const std::exception& e) {
        UserPrompts::instance().message(this, QString::fromUtf8(e.what()));
    }
}

void GeneralPage::chooseBackgroundFile() {
    // Only pictures of the four listed kinds can be picked, starting from the dialog's default
    // folder.
    const QString file = UserPrompts::instance().openFile(
        this, tr("Open picture"), QString(),
        tr("All (*.jpg *.jpeg *.png *.bmp);;JPG (*.jpg *.jpeg);;PNG (*.png);;Bitmaps (*.bmp)"));
    // The group stays where it is: the file counts only with "User-defined" chosen.
    if (!file.isEmpty())
        m_backgroundFileEdit->setText(QDir::toNativeSeparators(file));
}

void GeneralPage::chooseStandbyFolder() {
    const QString folder = UserPrompts::instance().selectFolder(this, tr("Standby copy folder"),
                                                                m_standbyFolderEdit->text());
    if (!folder.isEmpty())
        m_standbyFolderEdit->setText(QDir::toNativeSeparators(folder));
}

void GeneralPage::chooseSoundFile(QLineEdit* edit) {
    // Any file may be picked, starting on the desktop; whether it decodes is only learned when it
    // plays, and a cancel leaves the edit unchanged.
    const QString file = UserPrompts::instance().openFile(
        this, tr("Open file"), ProgramFolder::desktop(), tr("All files (*)"));
    if (!file.isEmpty())
        edit->setText(QDir::toNativeSeparators(file));
}
