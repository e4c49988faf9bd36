// The playlist to and from the sign's EEPROM, and the EEPROM type.
#include "editor/borvqtdialog.h"

#include "editor/dialogs.h"
#include "editor/eepromimage.h"

#include <QComboBox>
#include <QLCDNumber>
#include <QStatusBar>
#include <QTreeWidget>

void BorvQtDialog::upLoadEEclick() {}

void BorvQtDialog::loadEEclick() {}

void BorvQtDialog::cmbEEPROM(int) {
    const int maximum = maxMessages(currentEepromType());
    LCDmessage->display(maximum);
    if (statusBar) statusBar->showMessage(tr("EEPROM type %1").arg(cmbEEprom->currentText()), 3000);
    if (ListView->topLevelItemCount() > maximum)
        Dialogs::inform(this, tr("Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"));
}
