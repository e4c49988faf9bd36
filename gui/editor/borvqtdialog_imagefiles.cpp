// The playlist on disk: binary EEPROM image files, and the image they hold.
#include "gui/editor/borvqtdialog.h"

#include "core/playlist/signtext.h"
#include "gui/widgets/dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTreeWidget>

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
    // Only a regular file can hold an image; opening a FIFO would wait for a writer.
    const QFileInfo info(name);
    QFile file(name);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        Dialogs::fileError(this, tr("Fichier Introuvable !"));
        return;
    }
    if (!borv::isLoadableImageSize(file.size())) {
        Dialogs::fileError(this, tr("Mauvais Format"));
        return;
    }
    // One byte more than an image can hold tells a file that grew while it was read.
    const QByteArray bytes = file.read(borv::kEepromImageSize + 1);
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed) {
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
    if (ListView->topLevelItemCount() == 0) {
        Dialogs::critical(this, tr("Pas d'item dans la liste\n"));
        return;
    }
    if (refuseOverfullList()) return;
    QString name = Dialogs::current().saveFileName(this, binaryFilter());
    if (name.isEmpty()) return;
    if (!name.contains(QLatin1String(".bin"), Qt::CaseInsensitive)) name += QLatin1String(".bin");

    QFile existing(name);
    if (fileExists(existing, name)) return;

    // The image goes to a temporary file that replaces the old one only once every byte is
    // written, so a full disk or a lost device never leaves a truncated playlist behind. A name
    // that stands for a device or a pipe is no image file: replacing it would remove the node.
    // In a folder that may not be written but holding a file that may, the file is rewritten in
    // place: the user's own file, where no temporary one can be made.
    const QFileInfo info(name);
    QSaveFile out(name);
    out.setDirectWriteFallback(true);
    // Unbuffered, so that a short write (disk full, file size limit) shows in what write()
    // returns instead of being lost in a buffered flush.
    bool saved = !(info.exists() && !info.isFile()) && out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (saved) {
        buildImage();
        const QByteArray bytes = borv::imageFileBytes(image, currentEepromType());
        qint64 written = 0;
        while (saved && written < bytes.size()) {
            const qint64 n = out.write(bytes.constData() + written, bytes.size() - written);
            saved = n > 0;
            written += qMax<qint64>(n, 0);
        }
        saved = saved && out.commit();
    }
    if (!saved) {
        out.cancelWriting();
        Dialogs::fileError(this, tr("Erreur fichier !"));
        return;
    }
    modified = 0;
    listSaved();
    showStatus(tr("Binaire : %1 sauvé").arg(name), 5000);
}

bool BorvQtDialog::refuseOverfullList() {
    const QString refusal = borv::overfullListText(ListView->topLevelItemCount(), currentEepromType());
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
