/*
 * Routes every prompt through one replaceable object: instance hands out the override set by
 * setInstance when there is one, else a single QtPrompts built on first use. Each QtPrompts method
 * opens one modal Qt dialog and turns its answer into a plain value.
 */
#include "ui/common/UserPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {
// Not owned; null means the Qt dialogs are used.
UserPrompts* g_override = nullptr;

} // namespace

UserPrompts& UserPrompts::instance() {
    // Built on the first call and kept for the program's life; setting an override leaves it in
    // place for when the override is cleared.
    static QtPrompts real;
    return g_override ? *g_override : real;
}

void UserPrompts::setInstance(UserPrompts* prompts) {
    g_override = prompts;
}

void QtPrompts::message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

bool QtPrompts::askYesNo(QWidget* parent, const QString& text, const QString& title) {
    // No is the default button, so pressing Enter without choosing answers false.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

int QtPrompts::choose(QWidget* parent, const QString& title, const QString& text,
                      const QStringList& choices) {
    // Cancel is a standard button and not in buttons, so clicking it or closing the box gives
    // indexOf -1; the choices get 0, 1, and so on, in order.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("ChoiceBox"));
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

QString QtPrompts::inputBox(QWidget* parent, const QString& title, const QString& prompt,
                            const QString& defaultAnswer) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultAnswer, &ok);
    // A cancelled dialog gives back the default, so a caller cannot tell it from an OK with the
    // answer unchanged.
    return ok ? answer : defaultAnswer;
}

QString QtPrompts::openFile(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString QtPrompts::saveFile(QWidget* parent, const QString& title, const QString& folder,
                            const QString& fileName, const QString& filter) {
    // With a file name the dialog starts at that file inside the folder, else in the folder
    // itself.
    const QString start = fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
    // The callers decide on overwriting and on the extension themselves.
    return QFileDialog::getSaveFileName(parent, title, start, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPrompts::selectFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

bool QtPrompts::chooseFont(QWidget* parent, FontChoice& choice) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, choice.font, parent);
    if (!ok)
        return false;
    // The colour dialog opens only after a confirmed font; cancelling it keeps the old colour but
    // still returns true.
    const QColor colour = QColorDialog::getColor(choice.colour, parent);
    choice.font = font;
    if (colour.isValid())
        choice.colour = colour;
    return true;
}

bool QtPrompts::shellOpen(const QString& path) {
    // An existing path opens as a local file; anything else is parsed as a URL.
    const QUrl url = QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl(path);
    return QDesktopServices::openUrl(url);
}
