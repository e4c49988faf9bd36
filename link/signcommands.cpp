// The sign commands of the "Communications" group and the link settings.
#include "editor/borvqtdialog.h"

void BorvQtDialog::comActivated(int) {}

void BorvQtDialog::cmbCOMactivated(int) {}

void BorvQtDialog::infoClick() {}

void BorvQtDialog::updateCaption() {}

void BorvQtDialog::clockClick() {}

void BorvQtDialog::testClick() {}

void BorvQtDialog::restartScrClick() {}
