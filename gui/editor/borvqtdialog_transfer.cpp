// The playlist to and from the sign's EEPROM, and the EEPROM type. The transfer itself is
// SignTransfer's; the slots read the widgets, run its steps and show where it is.
#include "gui/editor/borvqtdialog.h"

#include "core/playlist/eepromimage.h"
#include "core/sign/signtransfer.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/inputguard.h"
#include "link/signlink.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLCDNumber>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

using Pass = borv::SignTransfer::Pass;

// The transfer holds the event loop: the bar must show each step at once, which setValue()
// does itself by repainting whenever what it shows changes.
static void showProgress(QProgressBar* bar, int value) {
    bar->setValue(value);
}

borv::SignTransfer BorvQtDialog::makeTransfer() {
    borv::SignTransfer transfer(*link, currentEepromType());
    transfer.onStep([this](Pass, int percent, const QByteArray&) { showProgress(barTransf, percent); });
    return transfer;
}

void BorvQtDialog::setVerifyAfterWrite(bool on) {
    linkSettings.verify = on;
    storeSettings();
}

void BorvQtDialog::upLoadEEclick() {
    if (!settlePendingEdit()) return;
    const InputGuard busy(this);
    if (refuseOverfullList()) return;
    tempTimer->stop();
    borv::SignTransfer transfer = makeTransfer();
    transfer.showStart(Pass::Write);
    buildImage();
    showProgress(barTransf, 0);

    borv::SignTransfer::Result written = transfer.writeBlocks(image);
    if (written.ok() && verifiesAfterWrite()) {
        showStatus(tr("Vérification de l'écriture ..."), 0);
        written = transfer.verifyBlocks(image);
    }
    if (written.ok()) {
        showStatus(tr("UpLoadEE succès : Veuillez patienter 5 secondes"), 4000);
        transfer.showEnd(Pass::Write);
        showProgress(barTransf, 100);
        transfer.restartAfterWrite();
    } else {
        transfer.showError(Pass::Write);
        showStatus(tr("UpLoadEE echec"), 3000);
        if (written.status == borv::SignTransfer::Status::Different)
            Dialogs::critical(this, tr("La vérification a trouvé une différence\nà l'adresse %1 "
                                       "(écrit %2, relu %3).\nVeuillez réessayer !")
                                        .arg(QString::asprintf("0x%04X", written.address),
                                             QString::asprintf("0x%02X", written.expected),
                                             QString::asprintf("0x%02X", written.found)));
        else
            Dialogs::critical(this, tr("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
    }
    restartTempTimer();
}

void BorvQtDialog::loadEEclick() {
    const ListEdit edit(this, tr("Charger EEPROM"));
    const InputGuard busy(this);
    tempTimer->stop();
    borv::SignTransfer transfer = makeTransfer();
    transfer.showStart(Pass::Read);
    showProgress(barTransf, 0);

    // The blocks go straight into the image buffer.
    const bool read = transfer.readBlocks(image).ok();
    if (!read) {
        showStatus(tr("LoadEE echec"), 3000);
        transfer.showError(Pass::Read);
        Dialogs::critical(this, tr("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
    } else if (const borv::HeaderCountCheck header =
                   borv::checkHeaderCount(image[borv::kHeaderCountOffset], currentEepromType());
               header.verdict != borv::HeaderCount::Fits) {
        // The records the header counts beyond the type were not read: a list of them would be made up.
        showStatus(tr("LoadEE : aucune liste lue"), 5000);
        transfer.showEnd(Pass::Read);
        if (header.verdict == borv::HeaderCount::LargerType)
            Dialogs::inform(this,
                            tr("Le Borvane annonce %1 messages, plus qu'une EEPROM %2 n'en contient (%3).\n"
                               "Choisissez le type %4, puis relancez la lecture.\n"
                               "La liste n'a pas été modifiée.")
                                .arg(image[borv::kHeaderCountOffset])
                                .arg(cmbEEprom->currentText())
                                .arg(borv::maxMessages(currentEepromType()))
                                .arg(cmbEEprom->itemText(header.type)));
        else
            Dialogs::inform(this, tr("Le Borvane ne contient aucune liste de messages (EEPROM vierge ou "
                                     "illisible).\nLa liste n'a pas été modifiée."));
        link->restartScript(borv::protocol::kTries);
    } else {
        showProgress(barTransf, 100);
        showStatus(tr("LoadEE succès"), 5000);
        transfer.showEnd(Pass::Read);
        parseImage(image);
        modified = 1; // before the events run: a close among them must ask
        transfer.restartAfterRead([] { QCoreApplication::processEvents(); });
    }
    restartTempTimer();
}

void BorvQtDialog::cmbEEPROM(int) {
    const int maximum = borv::maxMessages(currentEepromType());
    LCDmessage->display(maximum);
    updateMemoryMeter();
    showStatus(tr("EEPROM type %1").arg(cmbEEprom->currentText()), 3000);
    if (ListView->topLevelItemCount() > maximum)
        Dialogs::inform(this, tr("Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"));
}
