// The playlist to and from the sign's EEPROM, and the EEPROM type.
#include "editor/borvqtdialog.h"

#include "editor/dialogs.h"
#include "editor/eepromimage.h"
#include "link/seams.h"
#include "link/signlink.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLCDNumber>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Must match what readBlock() stores, 32 bytes a call, or the image would get gaps or overlaps.
constexpr int kBlock = 32;
constexpr int kTries = 7;
// A multiple of kBlock, so that the loop's addresses land on each step.
constexpr int kProgressStep = 1024;

} // namespace

// The transfer holds the event loop: the bar must show each step at once, which setValue()
// does itself by repainting whenever what it shows changes.
static void showProgress(QProgressBar* bar, int value) {
    bar->setValue(value);
}

// Walks the whole EEPROM in order and stops at the first block that fails, its tries being spent
// in `block`. The text shown on the sign is a courtesy: its result does not stop the transfer.
bool BorvQtDialog::transferBlocks(const char* arrow, const std::function<bool(quint16 address)>& block) {
    const quint32 capacity = eepromCapacity(currentEepromType());
    // The counter is 32 bits wide: a 16-bit one would wrap to 0 before reaching a capacity of
    // 65536.
    for (quint32 a = 0; a < capacity; a += kBlock) {
        if (a % kProgressStep == 0) {
            // Address 8192 of 32768 shows 25. The bar never reaches 100 here; the callers set it.
            showProgress(barTransf, int(a * 100 / capacity));
            const QByteArray text =
                QString::asprintf("%s%2dKo/%2dKo", arrow, int(a / 1024), int(capacity / 1024)).toLatin1();
            link->showText(text.constData(), kTries);
        }
        if (!block(quint16(a))) return false;
    }
    return true;
}

void BorvQtDialog::upLoadEEclick() {
    // Tested before the timer stops, since this return does not go through restartTempTimer().
    if (refuseOverfullList()) return;
    tempTimer->stop();
    link->showText("PC=>", kTries);
    // The image must be complete before the first block, as the lambda below reads straight from
    // it.
    buildImage();
    showProgress(barTransf, 0);

    const bool written = transferBlocks(
        "PC=>", [this](quint16 a) { return link->writeBlock(a, image.data() + a, kBlock, kTries); });
    if (written) {
        showStatus(tr("UpLoadEE succès : Veuillez patienter 5 secondes"), 4000);
        link->showText("PC=> Termine", kTries);
        showProgress(barTransf, 100);
        borv::pause(700);
        link->showText("** RESET **", kTries);
        borv::pause(700);
        link->resetSign();
        borv::pause(1000);
        // The clock comes after the reset and its pause, when the sign has had time to restart.
        link->setClock(kTries);
    } else {
        link->showText("PC=> Err !!", kTries);
        showStatus(tr("UpLoadEE echec"), 3000);
        Dialogs::critical(this, tr("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
    }
    restartTempTimer();
}

void BorvQtDialog::loadEEclick() {
    // Lives until the function returns, so it spans the parsing of the image too.
    const ListEdit edit(this, tr("Charger EEPROM"));
    tempTimer->stop();
    link->showText("PC<=", kTries);
    showProgress(barTransf, 0);

    // The blocks go straight into the image buffer.
    const bool read =
        transferBlocks("PC<=", [this](quint16 a) { return link->readBlock(a, image.data() + a, kTries); });
    showProgress(barTransf, 100);
    // After a failure the image buffer already holds the blocks read so far, but it is not parsed.
    if (!read) {
        showStatus(tr("LoadEE echec"), 3000);
        link->showText("PC<= Err !!", kTries);
        Dialogs::critical(this, tr("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
    } else {
        showStatus(tr("LoadEE succès"), 5000);
        link->showText("PC<= Termine", kTries);
        parseImage(image);
        borv::pause(500);
        // Lets waiting events, such as repaints, be handled before the next command blocks the
        // event loop again.
        QCoreApplication::processEvents();
        link->restartScript(kTries);
        modified = 1;
    }
    restartTempTimer();
}

void BorvQtDialog::cmbEEPROM(int) {
    const int maximum = maxMessages(currentEepromType());
    LCDmessage->display(maximum);
    showStatus(tr("EEPROM type %1").arg(cmbEEprom->currentText()), 3000);
    // Only informs: the messages beyond the maximum stay in the list.
    if (ListView->topLevelItemCount() > maximum)
        Dialogs::inform(this, tr("Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"));
}
