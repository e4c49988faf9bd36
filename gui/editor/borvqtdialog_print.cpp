// The printed playlist: the editor's print slot on the page layout of core/print/printlayout.h.
#include "borv/version.h"
#include "core/base/seams.h"
#include "core/print/printlayout.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/widgets/dialogs.h"

#include <QPainter>
#include <QPrinter>

QPrinter* BorvQtDialog::createPrinter() {
    // At 600 dpi the default scale 10.0 puts the layout (450 x 660 page units with its origin
    // shift) on an A4 sheet; the full page makes the origin the sheet's corner, so the printer's
    // own margins neither move the layout nor cut off its footer.
    auto* created = new QPrinter(QPrinter::HighResolution);
    created->setResolution(600);
    created->setPageSize(QPageSize(QPageSize::A4));
    created->setFullPage(true);
    return created;
}

void BorvQtDialog::printClick() {
    if (!settlePendingEdit()) return;
    const borv::MessageRows list = rows();
    if (list.isEmpty()) {
        Dialogs::critical(this, tr("Pas d'item dans la liste\nCharger un fichier .bin avant d'imprimer\n"));
        return;
    }
    if (!Dialogs::current().printSetup(printer, this)) return;
    // The scale follows what the dialog left: the printer's own resolution and paper, whatever the
    // system (a fixed factor for one system's drivers shrank the page on every other printer).
    printScale = borv::printScaleFor(printer->logicalDpiX(), printer->logicalDpiY(),
                                     printer->paperRect(QPrinter::DevicePixel).size().toSize());

    QPainter painter;
    if (!painter.begin(printer)) return; // the printer or its file refused the job
    const borv::PrintFonts fonts = borv::printFonts();
    const borv::PrintPages pages = borv::layoutPrintPages(
        list, printScale, borv::localNow().date(),
        tr("BorvQt v%1 - Script d'animation du Borvane Didaduze").arg(QLatin1String(BORV_VERSION_TEXT)),
        printer, fonts);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) printer->newPage();
        borv::paintPage(painter, pages.at(i), fonts);
    }
    painter.end();
}
