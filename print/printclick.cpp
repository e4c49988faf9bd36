// The printed playlist.
#include "editor/borvqtdialog.h"

#include <QPrinter>

// The new printer has no owner yet; the caller must delete it.
QPrinter* BorvQtDialog::createPrinter() { return new QPrinter(); }

void BorvQtDialog::printClick() {}
