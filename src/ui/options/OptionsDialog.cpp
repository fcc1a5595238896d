#include "ui/options/OptionsDialog.h"

#include "core/data/Database.h"
#include "core/data/EventFile.h"
#include "core/draw/DrawSession.h"
#include "core/settings/ProgramFolder.h"
#include "formats/Errors.h"
#include "ui/common/AppLanguage.h"
#include "ui/common/ErrorGuard.h"
#include "ui/common/SkinData.h"
#include "ui/common/UserPrompts.h"
#include "ui/options/FontPage.h"
#include "ui/options/GeneralPage.h"
#include "ui/options/PhotoPage.h"
#include "ui/options/PrizeClassPage.h"
#include "ui/options/WordPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Tabs whose showing or leaving does something.
constexpr int PhotoTab = 1;
constexpr int WordTab = 2;
} // namespace

OptionsDialog::OptionsDialog(QWidget* parent)
    : QDialog(parent), m_settings(ProgramSettings::read()), m_skinData(new SkinData(this)),
      m_tabs(new QTabWidget(this)), m_generalPage(new GeneralPage), m_photoPage(new PhotoPage),
      m_wordPage(new WordPage), m_fontPage(new FontPage), m_prizeClassPage(new PrizeClassPage),
      m_applyButton(new QPushButton(tr("&Apply"), this)),
      m_cancelButton(new QPushButton(tr("&Cancel"), this)) {
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(tr("OPTIONS"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A title bar without buttons: the dialog is left through Apply or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(905, 606);
    m_skinData->setObjectName(QStringLiteral("skinData"));
    // The skin the main window shows; without a settings file, the plain look.
    m_skinData->loadFromFile(m_settings.exists() ? ProgramSettings::skinFile(m_settings.skin())
                                                 : QString());

    m_tabs->setObjectName(QStringLiteral("optionsTabs"));
    m_tabs->addTab(m_generalPage, tr("General Options"));
    m_tabs->addTab(m_photoPage, tr("Photo Options"));
    m_tabs->addTab(m_wordPage, tr("Word Options"));
    m_tabs->addTab(m_fontPage, tr("Font Options"));
    m_tabs->addTab(m_prizeClassPage, tr("Set Prize Class "));

    m_applyButton->setObjectName(QStringLiteral("applyButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    for (QPushButton* b : {m_applyButton, m_cancelButton}) {
        // Neither takes the focus, so they stay usable while the photo folder
        // edit holds it after a failed check.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
        bar->addWidget(b);
    }
    layout->addLayout(bar);

    connect(m_applyButton, &QPushButton::clicked, this, &OptionsDialog::applyOptions);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, &OptionsDialog::tabChanged);
    connect(m_generalPage, &GeneralPage::saveEventRequested, this, &OptionsDialog::saveEvent);
    connect(m_generalPage, &GeneralPage::openEventRequested, this, &OptionsDialog::openEvent);

    // A value that is not a number stops the rest of the creation: the error
    // is reported and the dialog still opens.
    guarded(this, [&] {
        loadSettings();
        m_prizeClassPage->openTable();
        m_fontPage->load(m_settings);
    });
}

OptionsDialog::~OptionsDialog() {
    m_generalPage->stopPreview();
}

void OptionsDialog::loadSettings() {
    if (!m_settings.exists())
        return; // every control keeps its first state
    // A catalogue index that is not a number stops the reading there: after
    // the title and the photo folder, before the skin, the mode and the photo
    // boxes, which keep their first state.
    m_photoPage->loadFolder(m_settings);
    m_generalPage->load(m_settings);
    m_photoPage->load(m_settings);
}

void OptionsDialog::applyOptions() {
    guarded(this, [&] {
        m_generalPage->store(m_settings);
        m_photoPage->store(m_settings);
        m_fontPage->store(m_settings);
        m_settings.write();
        // Every open window speaks the new language at once.
        AppLanguage::apply(m_settings.language());
        emit settingsApplied();
        m_prizeClassPage->postEdits();
        m_wordPage->postEdits();
        m_skinData->loadFromFile(ProgramSettings::skinFile(m_settings.skin()));
        accept();
    });
}

namespace {
QString EventFilter() {
    return OptionsDialog::tr("Kalvoro events (*.%1);;All files (*)")
        .arg(QLatin1String(EventFile::Suffix));
}

// The busy cursor for a long save or open, back on every way out.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The station's own database, the one an event file holds.
Database* eventDatabase() {
    Database* db = Database::instance();
    if (!db || !db->isUsable())
        throw KalvoroError(OptionsDialog::tr("The database is not open."));
    // A shared server is backed up by its own tools, and replacing it would
    // replace every station's event.
    if (db->isServer())
        throw KalvoroError(
            OptionsDialog::tr("This station draws from the shared database %1. Event files hold a "
                              "station's own db.sqlite: back the shared database up on the server "
                              "(pg_dump) instead.")
                .arg(db->displayName()));
    return db;
}
} // namespace

void OptionsDialog::saveEvent() {
    guarded(this, [&] {
        Database* db = eventDatabase();
        // Rows being edited belong in the file.
        m_prizeClassPage->postEdits();
        m_wordPage->postEdits();
        UserPrompts& prompts = UserPrompts::instance();
        const QString proposed =
            tr("event %1").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) +
            QLatin1Char('.') + QLatin1String(EventFile::Suffix);
        QString file = prompts.saveFile(this, tr("Save event as"), ProgramFolder::desktop(),
                                        proposed, EventFilter());
        if (file.isEmpty())
            return;
        if (QFileInfo(file).suffix().isEmpty())
            file += QLatin1Char('.') + QLatin1String(EventFile::Suffix);
        if (QFileInfo::exists(file) &&
            !prompts.askYesNo(
                this, tr("%1 exists already. Replace it?").arg(QDir::toNativeSeparators(file)),
                tr("Save event as")))
            return;
        const QString photoFolder = ProgramSettings::read().photoFolder();
        const qsizetype photos = DrawSession::listPhotoFiles(photoFolder).size();
        const bool withPhotos =
            photos > 0 && prompts.askYesNo(this,
                                           tr("Put the %n photo(s) of %1 into the event file too?",
                                              "", int(photos))
                                               .arg(QDir::toNativeSeparators(photoFolder)),
                                           tr("Save event as"));
        {
            BusyCursor busy;
            EventFile::Save(file, db->filePath(), ProgramSettings::defaultPath(), withPhotos);
        }
        prompts.message(this, tr("The event was saved as %1.\nSettings not applied yet are not "
                                 "in it.")
                                  .arg(QDir::toNativeSeparators(file)));
    });
}

void OptionsDialog::openEvent() {
    guarded(this, [&] {
        Database* db = eventDatabase();
        UserPrompts& prompts = UserPrompts::instance();
        const QString file =
            prompts.openFile(this, tr("Open event"), ProgramFolder::desktop(), EventFilter());
        if (file.isEmpty())
            return;
        if (!prompts.askYesNo(
                this,
                tr("Replace the event here (classes, candidates, winners, presets and settings) "
                   "with the one in %1?\n\nThe event here is kept first as a backup file beside "
                   "the database.")
                    .arg(QDir::toNativeSeparators(file)),
                tr("Open event")))
            return;
        // The tables shown here read the event being replaced.
        m_wordPage->pageLeft();
        m_prizeClassPage->closeTable();
        emit eventReplacing();
        EventFile::Opened opened;
        try {
            BusyCursor busy;
            opened = EventFile::Open(file, db->connection(), ProgramSettings::defaultPath());
        } catch (...) {
            guarded(this, [&] { m_prizeClassPage->openTable(); });
            throw;
        }
        emit eventOpened();
        QString report =
            tr("The event was opened: %n winner(s) on record.", "", int(opened.winners));
        if (opened.photos > 0)
            report += QLatin1Char('\n') + tr("%n photo(s) are in %1.", "", opened.photos)
                                              .arg(QDir::toNativeSeparators(opened.photoFolder));
        report += QLatin1Char('\n') + tr("The event before it is kept as %1.")
                                          .arg(QDir::toNativeSeparators(opened.backupFile));
        prompts.message(this, report);
        // The pages show the settings of the event replaced: Apply would undo the open.
        reject();
    });
}

void OptionsDialog::tabChanged(int index) {
    if (m_currentTab == WordTab && index != WordTab)
        m_wordPage->pageLeft();
    m_currentTab = index;
    if (index == PhotoTab)
        m_photoPage->pageShown();
    else if (index == WordTab)
        m_wordPage->pageShown();
}

void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void OptionsDialog::done(int result) {
    m_generalPage->stopPreview();
    QDialog::done(result);
}

void OptionsDialog::closeEvent(QCloseEvent* event) {
    m_generalPage->stopPreview();
    QDialog::closeEvent(event);
}
