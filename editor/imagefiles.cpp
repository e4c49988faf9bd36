// The playlist on disk: binary EEPROM image files.
#include "editor/borvqtdialog.h"

#include <QFile>

void BorvQtDialog::loadBinClick() {}

void BorvQtDialog::saveBinClick() {}

bool BorvQtDialog::fileExists(QFile&, const QString&) {
    return false;
}
