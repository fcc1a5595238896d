#pragma once
// A UserPrompts double: records every message and answers from a script.
// Installs itself on construction and restores the real dialogs on destruction.
#include "ui/common/UserPrompts.h"

#include <QQueue>
#include <QStringList>
#include <functional>

class ScriptedPrompts : public UserPrompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // What the program showed, in order (message boxes and questions).
    QStringList messages;
    // Titles and texts of the yes/no questions and confirmations asked.
    QStringList questions;
    // Paths handed to shellOpen.
    QStringList opened;
    // Answers, consumed in order; when a queue is empty the default applies.
    QQueue<bool> yesNoAnswers; // default: false (No)
    // When set, answers the yes/no questions instead of the queue (after they are recorded).
    std::function<bool(const QString& text)> yesNoHook;
    QQueue<bool> confirmAnswers;  // default: false (Cancel)
    QQueue<int> choiceAnswers;    // default: -1 (Cancel)
    QQueue<QString> inputAnswers; // default: the box's default answer (cancel)
    // The prompt of the last input box, and the choices of the last choice asked.
    QString lastInputPrompt;
    QStringList lastChoices;
    QQueue<QString> fileAnswers; // open and save dialogs; default: "" (cancel)
    QQueue<QString> folderAnswers;
    QQueue<FontChoice> fontAnswers;
    bool shellOpenResult = true;
    // The last save dialog's proposal: folder and file name.
    QString lastSaveFolder, lastSaveName, lastFilter;

    void clear();

    void message(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& text, const QString& title) override;
    bool confirm(QWidget* parent, const QString& text) override;
    int choose(QWidget* parent, const QString& title, const QString& text,
               const QStringList& choices) override;
    QString inputBox(QWidget* parent, const QString& title, const QString& prompt,
                     const QString& defaultAnswer) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& fileName, const QString& filter) override;
    QString selectFolder(QWidget* parent, const QString& title, const QString& folder) override;
    bool chooseFont(QWidget* parent, FontChoice& choice) override;
    bool shellOpen(const QString& path) override;
};
