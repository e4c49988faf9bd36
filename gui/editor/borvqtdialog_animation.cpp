// The sign's animation as an animated GIF: the message being edited, the highlighted row or the whole
// list, played by the core as the simulator and the whole-list preview play it.
#include "gui/editor/borvqtdialog.h"

#include "core/base/seams.h"
#include "core/display/animationpicture.h"
#include "core/display/playlistpreview.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/inputguard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSpinBox>

namespace {

enum class Export { Edited, Row, List };

} // namespace

borv::PreviewMessage BorvQtDialog::editedMessage() {
    // What textChanged() hands the simulator, with the passes the list would keep.
    borv::PreviewMessage message;
    message.text = editedSignCodes();
    message.mode = currentModeLetter();
    message.speed = std::uint8_t(spinSpeed->value());
    message.passes = std::uint8_t(spinPassages->value());
    message.duration = std::uint8_t(spinDuree->value());
    message.font = std::uint8_t(cmbFont->currentIndex());
    return message;
}

void BorvQtDialog::exportAnimationClick() {
    Dialogs::SaveChoice choice;
    choice.label = tr("Exporter :");
    QList<Export> kinds{Export::Edited};
    choice.entries << tr("le message en cours d'édition");
    const int chosen = chosenRow();
    if (chosen >= 0) {
        kinds << Export::Row;
        choice.entries << tr("la ligne %1 de la liste").arg(playlist().row(chosen).item.trimmed());
        choice.chosen = 1;
    }
    if (!playlist().isEmpty()) {
        kinds << Export::List;
        const int count = playlist().count();
        choice.entries
            << tr("toute la liste (%1)").arg(count == 1 ? tr("1 message") : tr("%1 messages").arg(count));
    }
    QString name = Dialogs::current().saveFileWithChoice(this, tr("Animation GIF (*.gif)"), choice);
    if (name.isEmpty()) return;
    if (!name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) name += QLatin1String(".gif");
    if (refuseToReplace(tr("Exporter l'animation"), name)) return;

    QList<borv::PreviewMessage> messages;
    switch (kinds.value(choice.chosen, Export::Edited)) {
    case Export::Edited:
        messages << editedMessage();
        break;
    case Export::Row:
        messages << borv::previewMessage(playlist().row(chosen));
        break;
    case Export::List:
        messages = borv::previewMessages(rows());
        break;
    }

    // A long list takes seconds: the window is repainted meanwhile, and what is typed or clicked
    // then is dropped rather than replayed on a list the export did not see; Escape stops it.
    const InputGuard busy(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    borv::AnimationPictureOptions options;
    options.at = borv::localNow();
    options.progress = [this, &busy](qint64 ticks) {
        showStatus(tr("Exportation de l'animation : %1 s jouées… (Echap : annuler)")
                       .arg(ticks * borv::TickMs / 1000),
                   5000);
        QCoreApplication::processEvents();
        return !busy.cancelAsked();
    };
    const QString error = borv::writeAnimationPicture(name, messages, options);
    QGuiApplication::restoreOverrideCursor();
    if (!error.isEmpty() && busy.cancelAsked()) {
        showStatus(tr("Exportation de l'animation annulée : aucun fichier écrit"), 5000);
        return;
    }
    if (!error.isEmpty()) {
        showStatus(QString(), 0);
        Dialogs::fileError(this, tr("L'animation n'a pas été exportée :\n%1").arg(error));
        return;
    }
    showStatus(tr("Animation : %1 exportée").arg(name), 5000);
}
