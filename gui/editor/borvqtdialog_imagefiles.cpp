// The playlist on disk: binary EEPROM image files, and the image they hold.
#include "gui/editor/borvqtdialog.h"

#include "core/playlist/filelayer.h"
#include "core/playlist/signtext.h"
#include "gui/widgets/dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>

namespace {
QString binaryFilter() {
    return BorvQtDialog::tr("Binaire (*.bin)");
}
} // namespace

void BorvQtDialog::Accent2Pic(QString& text, unsigned char font) {
    borv::accent2Pic(text, font);
}

void BorvQtDialog::Pic2Accent(QString& text, unsigned char font) {
    borv::pic2Accent(text, font);
}

void BorvQtDialog::buildImage() {
    borv::buildImage(rows(), image);
}

void BorvQtDialog::parseImage(const borv::EepromImage& source) {
    // Read before the question: a save offered there rebuilds the buffer from the old rows.
    const borv::MessageRows messages = borv::parseImage(source);
    delAllClick();
    if (modified) return;
    setRows(messages);
    renumberRows();
    cmbEEPROM(currentEepromType());
}

void BorvQtDialog::loadBinClick() {
    const ListEdit edit(this, tr("Charger BIN"));
    delAllClick();
    if (modified) return;
    const QString name = Dialogs::current().openFileName(this, binaryFilter());
    if (!name.isEmpty()) readBinFile(name);
    renumberRows();
}

void BorvQtDialog::loadBinFile(const QString& name) {
    const ListEdit edit(this, tr("Charger BIN"));
    delAllClick();
    if (modified) return;
    readBinFile(name);
    renumberRows();
}

void BorvQtDialog::readBinFile(const QString& name) {
    // Only a regular file can hold an image; it is opened without waiting for a FIFO's writer. One
    // byte more than an image can hold tells a file too big, even one that grew while it was read.
    const borv::BytesResult read = borv::readFileHead(name, borv::kEepromImageSize + 1);
    const QByteArray& bytes = read.bytes;
    if (!read.ok()) {
        Dialogs::fileError(this, tr("Fichier Introuvable !"));
    } else if (!borv::isLoadableImageSize(bytes.size())) {
        Dialogs::fileError(this, tr("Mauvais Format"));
    } else {
        image = borv::imageFromBytes(bytes);
        parseImage(image);
        showStatus(tr("Binaire : %1 chargé").arg(name), 5000);
        modified = 0;
    }
}

void BorvQtDialog::saveBinClick() {
    if (!settlePendingEdit()) return;
    if (playlist().isEmpty()) {
        Dialogs::critical(this, tr("Pas d'item dans la liste\n"));
        return;
    }
    if (refuseOverfullList()) return;
    QString name = Dialogs::current().saveFileName(this, binaryFilter());
    if (name.isEmpty()) return;
    if (!name.contains(QLatin1String(".bin"), Qt::CaseInsensitive)) name += QLatin1String(".bin");

    QFile existing(name);
    if (fileExists(existing, name)) return;

    // Whole or not at all, and only over a regular file: a full disk or a lost device never
    // leaves a truncated playlist behind, and a device or a pipe at the name is left as it is.
    buildImage();
    const QString error = borv::writeFileAtomically(name, borv::imageFileBytes(image, currentEepromType()));
    if (!error.isEmpty()) {
        Dialogs::fileError(this, tr("Erreur fichier !") + QLatin1Char('\n') + error);
        return;
    }
    modified = 0;
    listSaved();
    showStatus(tr("Binaire : %1 sauvé").arg(name), 5000);
}

bool BorvQtDialog::refuseOverfullList() {
    const QString refusal = playlist().overfullText();
    if (refusal.isEmpty()) return false;
    Dialogs::critical(this, refusal);
    return true;
}

bool BorvQtDialog::fileExists(QFile& file, const QString& name) {
    Q_UNUSED(file);
    return refuseToReplace(tr("Enregister Binaire sous"), name);
}

bool BorvQtDialog::refuseToReplace(const QString& caption, const QString& name) {
    if (!QFile::exists(name)) return false;
    Dialogs::Box box;
    box.parent = this;
    box.caption = caption;
    box.text = tr("%1 existe déjà\nVoulez-vous le remplacer ?").arg(name);
    box.icon = Dialogs::Icon::NoIcon;
    box.buttons = {tr("Oui"), tr("Non"), tr("Annuler")};
    box.defaultButton = 0;
    box.escapeButton = 2;
    return Dialogs::current().message(box) != 0;
}
