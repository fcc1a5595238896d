/*
 * Stands in for the program's user prompts. The constructor registers this object as the
 * UserPrompts instance and the destructor clears it, so it must outlive every prompt the code
 * under test shows. Each call records what was asked and takes its answer from a queue the test
 * filled, first in, first out. An empty queue gives a refusal: false, -1, an empty string, or, for
 * inputBox, the default answer.
 */
#include "ScriptedPrompts.h"

ScriptedPrompts::ScriptedPrompts() {
    UserPrompts::setInstance(this);
}
ScriptedPrompts::~ScriptedPrompts() {
    UserPrompts::setInstance(nullptr);
}

// Only the records are emptied; queued answers, the hook and the last-seen values stay.
void ScriptedPrompts::clear() {
    messages.clear();
    questions.clear();
    opened.clear();
}

void ScriptedPrompts::message(QWidget*, const QString& text) {
    messages << text;
}

bool ScriptedPrompts::askYesNo(QWidget*, const QString& text, const QString& title) {
    questions << title + QLatin1Char('|') + text;
    // A set hook takes priority and leaves yesNoAnswers untouched.
    if (yesNoHook)
        return yesNoHook(text);
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

bool ScriptedPrompts::confirm(QWidget*, const QString& text) {
    questions << text;
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

int ScriptedPrompts::choose(QWidget*, const QString& title, const QString& text,
                            const QStringList& choices) {
    questions << title + QLatin1Char('|') + text;
    lastChoices = choices;
    return choiceAnswers.isEmpty() ? -1 : choiceAnswers.dequeue();
}

QString ScriptedPrompts::inputBox(QWidget*, const QString& title, const QString& prompt,
                                  const QString& defaultAnswer) {
    questions << title;
    lastInputPrompt = prompt;
    // An empty queue answers as if the user accepted the offered default.
    return inputAnswers.isEmpty() ? defaultAnswer : inputAnswers.dequeue();
}

QString ScriptedPrompts::openFile(QWidget*, const QString&, const QString&, const QString& filter) {
    lastFilter = filter;
    // openFile and saveFile share fileAnswers, so queued paths are consumed in call order across
    // both.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompts::saveFile(QWidget*, const QString&, const QString& folder,
                                  const QString& fileName, const QString& filter) {
    lastSaveFolder = folder;
    lastSaveName = fileName;
    lastFilter = filter;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompts::selectFolder(QWidget*, const QString&, const QString&) {
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

bool ScriptedPrompts::chooseFont(QWidget*, FontChoice& choice) {
    // With nothing queued, the caller's choice is left unchanged and false reports a cancel.
    if (fontAnswers.isEmpty())
        return false;
    choice = fontAnswers.dequeue();
    return true;
}

bool ScriptedPrompts::shellOpen(const QString& path) {
    opened << path;
    // Every call gives the same preset result, and each path is recorded.
    return shellOpenResult;
}
