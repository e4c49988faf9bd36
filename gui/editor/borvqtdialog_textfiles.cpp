// The playlist as a JSON text file: import and export beside the binary image files.
#include "gui/editor/borvqtdialog.h"

#include "core/playlist/textplaylist.h"
#include "gui/widgets/dialogs.h"

#include <QComboBox>
#include <QFile>

namespace {
QString textFilter() {
    return BorvQtDialog::tr("Script texte (*.json)");
}
} // namespace

void BorvQtDialog::importTextClick() {
    const ListEdit edit(this, tr("Importer un script (texte)"));
    delAllClick();
    if (modified) return;

    const QString name = Dialogs::current().openFileName(this, textFilter());
    if (!name.isEmpty()) {
        // Nothing of a refused file is used: the list stays as the clearing left it.
        const borv::PlaylistResult read = borv::readPlaylistJsonFile(name);
        if (!read.ok()) {
            Dialogs::fileError(this, tr("Le script n'a pas été importé :\n%1").arg(read.error));
        } else {
            // The file says which EEPROM its messages were counted for.
            replaceRows(read.playlist.rows(), read.playlist.eepromType);
            showStatus(tr("Script texte : %1 importé").arg(name), 5000);
            modified = 0;
        }
    }
    renumberRows();
}

void BorvQtDialog::exportTextClick() {
    if (!settlePendingEdit()) return;
    if (playlist().isEmpty()) {
        Dialogs::critical(this, tr("Pas d'item dans la liste\n"));
        return;
    }
    // A list the text cannot hold is said before a name is asked for.
    const borv::BytesResult text = borv::playlistToJson(rows(), currentEepromType());
    if (!text.ok()) {
        Dialogs::fileError(this, tr("Le script ne peut pas être exporté :\n%1").arg(text.error));
        return;
    }
    QString name = Dialogs::current().saveFileName(this, textFilter());
    if (name.isEmpty()) return;
    if (!name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) name += QLatin1String(".json");

    if (refuseToReplace(tr("Exporter le script (texte)"), name)) return;
    if (const QString error = borv::writeFileAtomically(name, text.bytes); !error.isEmpty()) {
        Dialogs::fileError(this, tr("Le script n'a pas été exporté :\n%1").arg(error));
        return;
    }
    // The unsaved-changes flag stays: saving, and the questions that offer it, are about the binary
    // image the sign takes, which a text export does not write.
    showStatus(tr("Script texte : %1 exporté").arg(name), 5000);
}
