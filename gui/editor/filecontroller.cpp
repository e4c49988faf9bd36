#include "gui/editor/filecontroller.h"

#include "borv/version.h"
#include "core/base/seams.h"
#include "core/display/animationexport.h"
#include "core/display/playlistpreview.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/filelayer.h"
#include "core/playlist/textplaylist.h"
#include "core/print/printlayout.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/widgets/dialogs.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace {

QString binaryFilter() {
    return FileController::tr("Binaire (*.bin)");
}

QString textFilter() {
    return FileController::tr("Script texte (*.json)");
}

enum class Export { Edited, Row, List };

} // namespace

FileController::FileController(BorvQtDialog& editor)
    : QObject(&editor), editor(editor), runPrinter(createPrinter()) {
    animation = new borv::AnimationExport(this);
    connect(animation, &borv::AnimationExport::progressed, this, [this](qint64 ticks) {
        emit statusMessage(tr("Exportation de l'animation : %1 s jouées… (Echap : annuler)")
                               .arg(ticks * borv::TickMs / 1000),
                           5000);
    });
    connect(animation, &borv::AnimationExport::finished, this, [this](const QString& error, bool cancelled) {
        animationExportEnded(animationName, error, cancelled);
    });
}

FileController::~FileController() {
    // A quit during an export: it stops at its next tick and writes nothing.
    if (animation->running()) QGuiApplication::restoreOverrideCursor();
    delete animation;
}

// ---- Binary image files

// The list is replaced only by a file read whole: a dialog given up or a file refused leaves it,
// and its unsaved changes, as they were.
void FileController::loadBin() {
    if (!editor.mayDiscardList()) return;
    const QString name = Dialogs::current().openFileName(&editor, binaryFilter());
    if (!name.isEmpty()) readBinFile(name);
}

void FileController::loadBin(const QString& name) {
    if (!editor.mayDiscardList()) return;
    readBinFile(name);
}

void FileController::readBinFile(const QString& name) {
    // Only a regular file can hold an image; it is opened without waiting for a FIFO's writer. One
    // byte more than an image can hold tells a file too big, even one that grew while it was read.
    const borv::BytesResult read = borv::readFileHead(name, borv::kEepromImageSize + 1);
    const QByteArray& bytes = read.bytes;
    if (!read.ok()) {
        Dialogs::fileError(&editor, tr("Fichier Introuvable !"));
    } else if (!borv::isLoadableImageSize(bytes.size())) {
        Dialogs::fileError(&editor, tr("Mauvais Format"));
    } else {
        // The editor's image buffer, which the sign's transfers share.
        editor.image = borv::imageFromBytes(bytes);
        editor.takeImage(editor.image);
        editor.setListFileName(name);
        emit statusMessage(tr("Binaire : %1 chargé").arg(name), 5000);
    }
}

void FileController::saveBin() {
    if (!editor.settlePendingEdit()) return;
    if (editor.rows().isEmpty()) {
        Dialogs::critical(&editor, tr("Pas d'item dans la liste\n"));
        return;
    }
    if (editor.refuseOverfullList()) return;
    if (!editor.acceptCharacterChanges()) return;
    QString name = Dialogs::current().saveFileName(&editor, binaryFilter());
    if (name.isEmpty()) return;
    if (!name.contains(QLatin1String(".bin"), Qt::CaseInsensitive)) name += QLatin1String(".bin");

    QFile existing(name);
    if (editor.fileExists(existing, name)) return;

    // Whole or not at all, and only over a regular file: a full disk or a lost device never
    // leaves a truncated playlist behind, and a device or a pipe at the name is left as it is.
    editor.buildImage();
    const QString error =
        borv::writeFileAtomically(name, borv::imageFileBytes(editor.image, editor.currentEepromType()));
    if (!error.isEmpty()) {
        Dialogs::fileError(&editor, tr("Erreur fichier !") + QLatin1Char('\n') + error);
        return;
    }
    editor.listSaved();
    editor.setListFileName(name);
    emit statusMessage(tr("Binaire : %1 sauvé").arg(name), 5000);
}

bool FileController::refuseToReplace(const QString& caption, const QString& name) {
    if (!QFile::exists(name)) return false;
    Dialogs::Box box;
    box.parent = &editor;
    box.caption = caption;
    box.text = tr("%1 existe déjà\nVoulez-vous le remplacer ?").arg(name);
    box.icon = Dialogs::Icon::NoIcon;
    box.buttons = {tr("Oui"), tr("Non"), tr("Annuler")};
    box.defaultButton = 0;
    box.escapeButton = 2;
    return Dialogs::current().message(box) != 0;
}

// ---- The JSON text playlist

void FileController::importText() {
    if (!editor.mayDiscardList()) return;

    const QString name = Dialogs::current().openFileName(&editor, textFilter());
    if (name.isEmpty()) return;
    // Nothing of a refused file is used: the list stays as it was.
    const borv::PlaylistResult read = borv::readPlaylistJsonFile(name);
    if (!read.ok()) {
        Dialogs::fileError(&editor, tr("Le script n'a pas été importé :\n%1").arg(read.error));
        return;
    }
    // The file says which EEPROM its messages were counted for.
    editor.list->clear();
    editor.replaceRows(read.playlist.rows(), read.playlist.eepromType);
    editor.setListFileName(name);
    emit statusMessage(tr("Script texte : %1 importé").arg(name), 5000);
}

void FileController::exportText() {
    if (!editor.settlePendingEdit()) return;
    const borv::MessageRows rows = editor.rows();
    if (rows.isEmpty()) {
        Dialogs::critical(&editor, tr("Pas d'item dans la liste\n"));
        return;
    }
    // A list the text cannot hold is said before a name is asked for.
    const borv::BytesResult text = borv::playlistToJson(rows, editor.currentEepromType());
    if (!text.ok()) {
        Dialogs::fileError(&editor, tr("Le script ne peut pas être exporté :\n%1").arg(text.error));
        return;
    }
    QString name = Dialogs::current().saveFileName(&editor, textFilter());
    if (name.isEmpty()) return;
    if (!name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) name += QLatin1String(".json");

    if (refuseToReplace(tr("Exporter le script (texte)"), name)) return;
    if (const QString error = borv::writeFileAtomically(name, text.bytes); !error.isEmpty()) {
        Dialogs::fileError(&editor, tr("Le script n'a pas été exporté :\n%1").arg(error));
        return;
    }
    // The unsaved-changes flag stays: saving, and the questions that offer it, are about the binary
    // image the sign takes, which a text export does not write.
    emit statusMessage(tr("Script texte : %1 exporté").arg(name), 5000);
}

// ---- Printing, on the page layout of core/print/printlayout.h

QPrinter* FileController::createPrinter() {
    // At 600 dpi the default scale 10.0 puts the layout (450 x 660 page units with its origin
    // shift) on an A4 sheet; the full page makes the origin the sheet's corner, so the printer's
    // own margins neither move the layout nor cut off its footer.
    auto* created = new QPrinter(QPrinter::HighResolution);
    created->setResolution(600);
    created->setPageSize(QPageSize(QPageSize::A4));
    created->setFullPage(true);
    return created;
}

void FileController::print() {
    if (!editor.settlePendingEdit()) return;
    const borv::MessageRows list = editor.rows();
    if (list.isEmpty()) {
        Dialogs::critical(&editor,
                          tr("Pas d'item dans la liste\nCharger un fichier .bin avant d'imprimer\n"));
        return;
    }
    QPrinter* const device = runPrinter.get();
    if (!Dialogs::current().printSetup(device, &editor)) return;
    // The scale follows what the dialog left: the printer's own resolution and paper, whatever the
    // system (a fixed factor for one system's drivers shrank the page on every other printer).
    scale = borv::printScaleFor(device->logicalDpiX(), device->logicalDpiY(),
                                device->paperRect(QPrinter::DevicePixel).size().toSize());

    QPainter painter;
    if (!painter.begin(device)) return; // the printer or its file refused the job
    const borv::PrintFonts fonts = borv::printFonts();
    const borv::PrintPages pages = borv::layoutPrintPages(
        list, scale, borv::localNow().date(),
        tr("BorvQt v%1 - Script d'animation du Borvane Didaduze").arg(QLatin1String(BORV_VERSION_TEXT)),
        device, fonts);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) device->newPage();
        borv::paintPage(painter, pages.at(i), fonts);
    }
    painter.end();
}

// ---- The animation as an animated GIF: the message being edited, the highlighted row or the
// whole list, played by the core as the simulator and the whole-list preview play it.

void FileController::exportAnimation() {
    if (animation->running()) return;
    Dialogs::SaveChoice choice;
    choice.label = tr("Exporter :");
    QList<Export> kinds{Export::Edited};
    choice.entries << tr("le message en cours d'édition");
    const borv::MessageRows listed = editor.rows();
    const int chosen = editor.chosenRow();
    if (chosen >= 0 && chosen < listed.size()) {
        kinds << Export::Row;
        choice.entries << tr("la ligne %1 de la liste").arg(listed.at(chosen).item.trimmed());
        choice.chosen = 1;
    }
    if (!listed.isEmpty()) {
        kinds << Export::List;
        const qsizetype count = listed.size();
        choice.entries
            << tr("toute la liste (%1)").arg(count == 1 ? tr("1 message") : tr("%1 messages").arg(count));
    }
    QString name = Dialogs::current().saveFileWithChoice(&editor, tr("Animation GIF (*.gif)"), choice);
    if (name.isEmpty()) return;
    if (!name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) name += QLatin1String(".gif");
    if (refuseToReplace(tr("Exporter l'animation"), name)) return;

    // What the list and the fields hold now: what is edited while the export runs is not in it.
    QList<borv::PreviewMessage> messages;
    switch (kinds.value(choice.chosen, Export::Edited)) {
    case Export::Edited:
        messages << editor.editedMessage();
        break;
    case Export::Row:
        messages << borv::previewMessage(listed.at(chosen));
        break;
    case Export::List:
        messages = borv::previewMessages(listed);
        break;
    }

    borv::AnimationPictureOptions options;
    options.at = borv::localNow();
    animationName = name;
    if (!animation->start(name, messages, options)) return;
    // The window goes on answering meanwhile; Escape stops the export.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    emit animationExportRunningChanged(true);
}

void FileController::cancelAnimationExport() {
    animation->cancel();
}

bool FileController::animationExportRunning() const {
    return animation->running();
}

void FileController::animationExportEnded(const QString& name, const QString& error, bool cancelled) {
    QGuiApplication::restoreOverrideCursor();
    emit animationExportRunningChanged(false);
    if (cancelled) {
        emit statusMessage(tr("Exportation de l'animation annulée : aucun fichier écrit"), 5000);
        return;
    }
    if (!error.isEmpty()) {
        emit statusMessage(QString(), 0);
        Dialogs::fileError(&editor, tr("L'animation n'a pas été exportée :\n%1").arg(error));
        return;
    }
    emit statusMessage(tr("Animation : %1 exportée").arg(name), 5000);
}
