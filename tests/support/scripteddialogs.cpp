/*
 * Installs itself as the dialogs for as long as it lives. Questions are recorded before the next
 * answer is taken from its queue, so a test can check what was asked even when the reply was a
 * cancel.
 */
#include "scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::install(nullptr);
}

int ScriptedDialogs::message(const Box& box) {
    boxes << box;
    return answers.isEmpty() ? box.escapeButton : answers.dequeue();
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& filter) {
    fileFilters << filter;
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& filter) {
    fileFilters << filter;
    // Runs before a name is taken from the queue, so the hook can still supply the one returned.
    if (beforeSaveReturns) beforeSaveReturns();
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString ScriptedDialogs::saveFileWithChoice(QWidget* parent, const QString& filter, SaveChoice& choice) {
    // Copied before chosen can be overwritten below, so the list keeps the entry first shown.
    choicesShown << choice;
    const QString name = saveFileName(parent, filter);
    // A cancelled save leaves the queued choice for a later dialog.
    if (!name.isEmpty() && !saveChoices.isEmpty()) choice.chosen = saveChoices.dequeue();
    return name;
}

bool ScriptedDialogs::printSetup(QPrinter*, QWidget*) {
    ++printDialogs;
    return printAnswers.isEmpty() ? false : printAnswers.dequeue();
}

void ScriptedDialogs::about(QWidget*, const QString& caption, const QString& text) {
    aboutCaption = caption;
    aboutText = text;
}

QString ScriptedDialogs::askText(QWidget*, const QString&, const QString& label, const QString& initial) {
    textQuestions << label + '|' + initial;
    return typedTexts.isEmpty() ? QString() : typedTexts.dequeue();
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Box& b : boxes)
        result << b.text;
    return result;
}
