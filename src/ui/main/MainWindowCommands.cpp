// The commands that open the program's other windows, and the reset.
#include "core/draw/DrawSession.h"
#include "ui/common/ErrorGuard.h"
#include "ui/common/UserPrompts.h"
#include "ui/main/ControlStrip.h"
#include "ui/main/DisplayWidgets.h"
#include "ui/main/MainWindow.h"
#include "ui/options/OptionsDialog.h"
#include "ui/presets/PhotoPresetDialog.h"
#include "ui/presets/WordPresetDialog.h"
#include "ui/winners/PhotoWinnersDialog.h"
#include "ui/winners/WordWinnersDialog.h"

#include <QPointer>

#include <algorithm>
#include <optional>

// The winners dialog of the current mode runs modally and writes into redraw the class of a winner
// to draw again; redraw stays empty when none is asked for.
void MainWindow::showWinners() {
    guarded(this, [this] {
        QString redraw;
        if (m_session->mode() == DrawMode::Photo)
            PhotoWinnersDialog::showModal(this, &redraw);
        else
            WordWinnersDialog::showModal(this, &redraw);
        // A deletion or an undo there changes who is free.
        m_session->winnersChanged();
        // armRedraw runs after winnersChanged, so the session has been told of the dialog's
        // changes before the new draw is armed.
        if (!redraw.isEmpty())
            armRedraw(redraw);
    });
}

void MainWindow::armRedraw(const QString& prizeClass) {
    // One seat of the class whose winner is absent, ready for the operator's Space.
    PrizeClassBox* box = m_strip->prizeClassBox();
    // The exact spelling is tried first, then any case, so a box holding "gold" is set for a
    // request of "Gold". With no match at all the box keeps its choice, but the session still gets
    // the requested class.
    int at = box->findText(prizeClass, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0)
        at = box->findText(prizeClass, Qt::MatchFixedString);
    if (at >= 0)
        box->setCurrentIndex(at);
    m_session->setPrizeClass(prizeClass);
    // The count is one word, and armDraw comes last so the armed draw takes this class and this
    // count.
    m_strip->wordCountBox()->setValue(1);
    armDraw();
}

void MainWindow::showOptions() {
    guarded(this, [this] {
        m_session->stopSound();
        // The dialog frees itself when it closes; the roll goes on under it.
        QPointer<OptionsDialog> dialog = new OptionsDialog(this);
        // Replacing or opening an event through the dialog makes the session forget the event it
        // held.
        connect(dialog, &OptionsDialog::eventReplacing, m_session, &DrawSession::forgetEvent);
        connect(dialog, &OptionsDialog::eventOpened, m_session, &DrawSession::forgetEvent);
        dialog->exec();
        // The settings come first, then the classes, which may now come from another event, then
        // the count box, for a mode that may have changed.
        reloadSettings();
        loadPrizeClasses();
        applyModeToCount();
    });
}

void MainWindow::showPhotoPresets() {
    guarded(this, [this] {
        PhotoPresetDialog dialog(this);
        dialog.exec();
    });
}

void MainWindow::showWordPresets() {
    guarded(this, [this] {
        WordPresetDialog dialog(this);
        dialog.exec();
    });
}

void MainWindow::resetWinners() {
    guarded(this, [this] {
        UserPrompts& prompts = UserPrompts::instance();
        const PrizeClassBox* box = m_strip->prizeClassBox();
        const QString chosen = box->currentText();
        // A negative count from the session is shown as 0 in the prompts.
        const int ofClass = int(std::max<qlonglong>(0, m_session->drawnCount(chosen)));
        const int ofAll = int(std::max<qlonglong>(0, m_session->drawnCountOfAllClasses()));
        // With one class there is nothing to choose: the reset is the whole draw's.
        std::optional<QString> scope;
        // Without a selected class, or with only one class, scope stays empty and the reset covers
        // every class.
        if (box->currentIndex() >= 0 && box->count() > 1) {
            const int pick =
                prompts.choose(this, tr("Initialize"), tr("Whose winners become candidates again?"),
                               {tr("Only \"%1\": %n winner(s)", "", ofClass).arg(chosen),
                                tr("Every class: %n winner(s)", "", ofAll)});
            // Cancelling the choice ends the reset; the second entry leaves scope empty, which
            // means every class.
            if (pick < 0)
                return;
            if (pick == 0)
                scope = chosen;
        }
        const int freed = scope ? ofClass : ofAll;
        const QString what =
            scope ? tr("This frees the %n winner(s) of \"%1\".", "", freed).arg(*scope)
                  : tr("This frees the %n winner(s) of every class.", "", freed);
        const QString stay =
            m_session->mode() == DrawMode::Photo
                ? tr("The photos stay, and can all be drawn again.")
                : tr("Every candidate stays on the list and can be drawn again; only names "
                     "that a preset added at a draw are taken off.");
        if (!prompts.askYesNo(
                this, tr("Are You Sure?") + QStringLiteral("\n\n") + what + QLatin1Char(' ') + stay,
                tr("CAUTION")))
            return;
        const QString answer =
            prompts.inputBox(this, tr("Please input OK"),
                             what + QLatin1Char('\n') + tr("Type OK to go on."), QString());
        // Only "OK" or "ok" goes on; "Ok", " OK" or an empty answer stops here.
        if (answer != QStringLiteral("OK") && answer != QStringLiteral("ok")) {
            prompts.message(this, tr("Can not Initialize, input OK please!"));
            return;
        }
        // An empty scope frees the winners of every class; a set scope frees only those of that
        // class.
        m_session->resetWinners(scope);
        prompts.message(this, tr("Initialize Success!"));
    });
}
