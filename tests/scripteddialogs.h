#pragma once
// Dialogs that answer from a script and remember what was asked, installed for a test's lifetime.

#include "editor/dialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() { Dialogs::install(this); }
    ~ScriptedDialogs() override { Dialogs::install(nullptr); }

    // Answers, used in order; an empty queue answers with the escape button / cancel.
    QQueue<int> answers;
    QQueue<QString> fileNames;
    QQueue<bool> printAnswers;
    QQueue<QString> typedTexts; // what the user types when a line of text is asked for

    // Runs as the save dialog closes, for what happens between the dialog and the write.
    std::function<void()> beforeSaveReturns;

    QList<Box> boxes;
    QStringList fileFilters;
    int printDialogs = 0;
    QString aboutCaption, aboutText;
    QStringList textQuestions; // the labels of the lines asked for, with what they started from

    int message(const Box& box) override {
        boxes << box;
        return answers.isEmpty() ? box.escapeButton : answers.dequeue();
    }
    QString openFileName(QWidget*, const QString& filter) override {
        fileFilters << filter;
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }
    QString saveFileName(QWidget*, const QString& filter) override {
        fileFilters << filter;
        if (beforeSaveReturns) beforeSaveReturns();
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }
    bool printSetup(QPrinter*, QWidget*) override {
        ++printDialogs;
        return printAnswers.isEmpty() ? false : printAnswers.dequeue();
    }
    void about(QWidget*, const QString& caption, const QString& text) override {
        aboutCaption = caption;
        aboutText = text;
    }
    QString askText(QWidget*, const QString&, const QString& label, const QString& initial) override {
        textQuestions << label + '|' + initial;
        return typedTexts.isEmpty() ? QString() : typedTexts.dequeue();
    }

    QStringList texts() const {
        QStringList result;
        for (const Box& b : boxes)
            result << b.text;
        return result;
    }
};
