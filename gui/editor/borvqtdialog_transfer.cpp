// The playlist to and from the sign's EEPROM, and the EEPROM type. The transfer runs on the sign
// session's worker; the slots read the widgets, start it and show where it is as it reports.
#include "gui/editor/borvqtdialog.h"

#include "core/playlist/eepromimage.h"
#include "core/sign/signsession.h"
#include "core/sign/signtransfer.h"
#include "gui/widgets/dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLCDNumber>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using Pass = borv::SignTransfer::Pass;
using Status = borv::SignTransfer::Status;

// What a transfer on the worker hands back.
struct BorvQtDialog::TransferRun {
    // For a write this holds the bytes to send, for a read the bytes received. The worker uses it
    // while the job runs and the closing callback reads it afterwards, so the two never need the
    // dialog's own image in between.
    borv::EepromImage image{};
    borv::SignTransfer::Result result;
};

// Both directions get their transfer here, so they share one progress path. The step callback does
// not touch the bar itself: it passes the percentage on through report(), because the transfer
// runs on the worker and widgets belong to the GUI thread.
borv::SignTransfer BorvQtDialog::makeTransfer(borv::SignSession& s, int eepromType) {
    borv::SignTransfer transfer = s.transfer(eepromType);
    // The session is captured by reference, so the transfer must not outlive it. The percentage is
    // copied into the inner lambda, since the step has returned by the time that one may run.
    transfer.onStep([this, &s](Pass, int percent, const QByteArray&) {
        s.report([this, percent] { barTransf->setValue(percent); });
    });
    return transfer;
}

void BorvQtDialog::setVerifyAfterWrite(bool on) {
    linkSettings.verify = on;
    storeSettings();
}

// Start and end of a transfer both come through here, which keeps the cancel button, the flag and
// the list's editing in step. The flag is set before the signal goes out, so a slot that looks at
// it sees the new state.
void BorvQtDialog::showTransferRunning(bool running) {
    btnCancel->setVisible(running);
    btnCancel->setEnabled(running);
    transferRunning = running;
    setListEditingEnabled(!running);
    emit transferRunningChanged(running);
}

// This only asks for the end. The flag and the locked list stay until the job's closing callback
// calls showTransferRunning(false), and the disabled button prevents a second request meanwhile.
void BorvQtDialog::cancelTransfer() {
    if (!transferRunning) return;
    btnCancel->setEnabled(false);
    session->cancel();
    showStatus(tr("Annulation du transfert ..."), 0);
}

// The checks come first, so a refusal leaves the timer, the bar and the buttons as they were. The
// pending edit is settled before the list is measured and the image built, otherwise the text
// being typed would be missing from both.
void BorvQtDialog::upLoadEEclick() {
    if (session->busy()) return;
    if (!settlePendingEdit()) return;
    if (refuseOverfullList()) return;
    tempTimer->stop();
    buildImage();
    barTransf->setValue(0);
    showTransferRunning(true);

    // Shared by the two lambdas below: the slot returns long before they run, so a local variable
    // would be gone.
    auto run = std::make_shared<TransferRun>();
    run->image = image;
    // Type and verification are read from the widgets and settings here and captured by value. The
    // worker then keeps to one choice even if they change during the transfer.
    const int type = currentEepromType();
    const bool verify = verifiesAfterWrite();
    session->run(
        [this, run, type, verify](borv::SignSession& s) {
            borv::SignTransfer transfer = makeTransfer(s, type);
            transfer.setVerify(verify);
            // The phase callback also runs on the worker, hence report() again. Any phase other
            // than Verifying is shown as success with a full bar.
            run->result = transfer.upload(run->image, [this, &s](borv::SignTransfer::Phase phase) {
                if (phase == borv::SignTransfer::Phase::Verifying) {
                    s.report([this] { showStatus(tr("Vérification de l'écriture ..."), 0); });
                } else {
                    s.report([this] {
                        showStatus(tr("UpLoadEE succès : Veuillez patienter 5 secondes"), 4000);
                        barTransf->setValue(100);
                        // Past the last block there is nothing left to cancel.
                        btnCancel->setEnabled(false);
                    });
                }
            });
        },
        [this, run] {
            showTransferRunning(false);
            // A reference is enough, as this lambda's own copy of the pointer keeps the run alive.
            const borv::SignTransfer::Result& written = run->result;
            // Cancelled is tested before ok(), so that a wish of the user gets a status text and
            // not the error dialog.
            if (written.status == Status::Cancelled) {
                showStatus(tr("Écriture annulée : le Borvane contient une liste incomplète, "
                              "transférez-la de nouveau"),
                           0);
            } else if (!written.ok()) {
                // Only a verification difference carries an address and two bytes worth showing.
                // They are printed in fixed-width hexadecimal: address 300 appears as 0x012C, byte
                // 10 as 0x0A.
                showStatus(tr("UpLoadEE echec"), 3000);
                if (written.status == Status::Different)
                    Dialogs::critical(this, tr("La vérification a trouvé une différence\nà l'adresse %1 "
                                               "(écrit %2, relu %3).\nVeuillez réessayer !")
                                                .arg(QString::asprintf("0x%04X", written.address),
                                                     QString::asprintf("0x%02X", written.expected),
                                                     QString::asprintf("0x%02X", written.found)));
                else
                    Dialogs::critical(
                        this, tr("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
            }
            // Reached after success, failure and cancelling alike, to balance the stop() made
            // before the start.
            restartTempTimer();
        });
}

// Unlike the upload this settles no pending edit, because the list is not touched until
// readEnded() has a usable image.
void BorvQtDialog::loadEEclick() {
    if (session->busy()) return;
    tempTimer->stop();
    barTransf->setValue(0);
    showTransferRunning(true);

    auto run = std::make_shared<TransferRun>();
    // A failed read leaves the blocks it got over what the buffer held.
    run->image = image;
    const int type = currentEepromType();
    session->run(
        [this, run, type](borv::SignSession& s) {
            borv::SignTransfer transfer = makeTransfer(s, type);
            transfer.showStart(Pass::Read);
            // The blocks land in the run's image, not the dialog's, which lets a cancelled read be
            // dropped without a trace.
            run->result = transfer.readBlocks(run->image);
            if (run->result.ok())
                transfer.showEnd(Pass::Read);
            else if (run->result.status == Status::Cancelled)
                // The sign plays its list again instead of the progress text.
                s.restartScript();
            else
                transfer.showError(Pass::Read);
        },
        [this, run] { readEnded(*run); });
}

// Sorts out the read in order: cancelled, failed, nothing usable in the header, then a real list.
// Only the last case reaches parseImage(), and each way out restarts the timer, directly or once a
// further job is done.
void BorvQtDialog::readEnded(const TransferRun& run) {
    showTransferRunning(false);
    if (run.result.status == Status::Cancelled) {
        showStatus(tr("Lecture annulée : la liste n'a pas été modifiée"), 5000);
        restartTempTimer();
        return;
    }
    // A failed read also replaces the image, though the list on screen stays. A cancelled one has
    // returned above and leaves both alone.
    image = run.image;
    if (!run.result.ok()) {
        showStatus(tr("LoadEE echec"), 3000);
        Dialogs::critical(this, tr("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
        restartTempTimer();
        return;
    }
    const ListEdit edit(this, tr("Charger EEPROM"));
    if (const borv::HeaderCountCheck header =
            borv::checkHeaderCount(image[borv::kHeaderCountOffset], currentEepromType());
        header.verdict != borv::HeaderCount::Fits) {
        // The records the header counts beyond the type were not read: a list of them would be made up.
        showStatus(tr("LoadEE : aucune liste lue"), 5000);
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
        // The timer waits for this job's closing callback, so it does not start while the session
        // is still busy with the restart.
        session->run([](borv::SignSession& s) { s.restartScript(); }, [this] { restartTempTimer(); });
        return;
    }
    barTransf->setValue(100);
    showStatus(tr("LoadEE succès"), 5000);
    parseImage(image);
    // Set after the list is filled: what came from the sign is not saved in a file yet, so it
    // counts as an unsaved change.
    modified = 1;
    // The pause and the restart of the playlist on the worker; the window goes on meanwhile.
    session->run([](borv::SignSession& s) { s.transfer(0).restartAfterRead(); },
                 [this] { restartTempTimer(); });
}

void BorvQtDialog::cmbEEPROM(int) {
    const int maximum = borv::maxMessages(currentEepromType());
    LCDmessage->display(maximum);
    updateMemoryMeter();
    showStatus(tr("EEPROM type %1").arg(cmbEEprom->currentText()), 3000);
    if (playlist().count() > maximum)
        Dialogs::inform(this, tr("Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"));
}
