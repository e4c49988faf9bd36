#pragma once
// What the editor tests share: a view of the editor's own state, and a user's way of choosing.

#include "gui/editor/borvqtdialog.h"
#include "signwait.h"

#include <QComboBox>
#include <QTest>

class TestEditor : public BorvQtDialog {
public:
    using BorvQtDialog::files;
    using BorvQtDialog::image;
    using BorvQtDialog::modified;
    using BorvQtDialog::parseImage;
    using BorvQtDialog::renumberRows;
    using BorvQtDialog::setRows;
    using BorvQtDialog::tempTimer;
    using BorvQtDialog::tickCount;
};

// Picks an entry with the keyboard, so that the combo box reports it as the user's choice.
void choose(QComboBox* combo, int index);
