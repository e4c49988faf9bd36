#pragma once
// What the editor tests share: a view of the editor's own state, and a user's way of choosing.

#include "gui/editor/borvqtdialog.h"
#include "signwait.h"

#include <QComboBox>
#include <QTest>

#include <memory>
#include <optional>

class QStatusBar;

class TestEditor : public BorvQtDialog {
public:
    using BorvQtDialog::files;
    using BorvQtDialog::image;
    using BorvQtDialog::parseImage;
    using BorvQtDialog::renumberRows;
    using BorvQtDialog::setRows;
    using BorvQtDialog::tempTimer;
    using BorvQtDialog::tickCount;
};

// Picks an entry with the keyboard, so that the combo box reports it as the user's choice.
void choose(QComboBox* combo, int index);

// The fields of the form a test sets; those left out keep what the form shows.
struct FormFields {
    std::optional<int> mode = {}, speed = {}, passes = {}, duration = {}, font = {};
};
// Types the text, sets the given fields and clicks "Ajouter", as a user adds a message.
void addMessage(BorvQtDialog* editor, const QString& text, const FormFields& fields = {});

// A new editor reporting in this status bar, once its start-up search for the sign is over (a
// failure of the test when it never ends).
std::unique_ptr<TestEditor> editorOnSign(QStatusBar* statusBar);
