// The printed playlist.
#include "editor/borvqtdialog.h"

void BorvQtDialog::printClick() {}
