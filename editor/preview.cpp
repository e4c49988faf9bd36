// The live preview of the message being edited, and the text conversions it shares with the
// image and the test command.
#include "editor/borvqtdialog.h"

#include "editor/messagetextedit.h"

#include <QComboBox>
#include <QLCDNumber>

void BorvQtDialog::textChanged() {
    const QString typed = lineText->toPlainText();
    LCDcaract->display(int(typed.length()));
    lineTextAr->setPlainText(editedText());
}

void BorvQtDialog::cmbFontActivated(int) {
    textChanged();
}
