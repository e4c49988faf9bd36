#pragma once
// Dialogs that answer from a script and remember what was asked, installed for a test's lifetime.

#include "gui/widgets/dialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers, used in order; an empty queue answers with the escape button / cancel.
    QQueue<int> answers;
    QQueue<QString> fileNames;
    QQueue<bool> printAnswers;
    QQueue<QString> typedTexts; // what the user types when a line of text is asked for
    QQueue<int> saveChoices;    // the entry picked in a save dialog's choice; none: the one shown

    // Runs as the save dialog closes, for what happens between the dialog and the write.
    std::function<void()> beforeSaveReturns;

    QList<Box> boxes;
    QStringList fileFilters;
    int printDialogs = 0;
    QString aboutCaption, aboutText;
    QStringList textQuestions; // the labels of the lines asked for, with what they started from
    QList<SaveChoice> choicesShown; // each save dialog's choice as it was shown

    int message(const Box& box) override;
    QString openFileName(QWidget*, const QString& filter) override;
    QString saveFileName(QWidget*, const QString& filter) override;
    QString saveFileWithChoice(QWidget*, const QString& filter, SaveChoice& choice) override;
    bool printSetup(QPrinter*, QWidget*) override;
    void about(QWidget*, const QString& caption, const QString& text) override;
    QString askText(QWidget*, const QString&, const QString& label, const QString& initial) override;

    QStringList texts() const;
};
