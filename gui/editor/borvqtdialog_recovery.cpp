// The question at start about a list left by a session that did not end normally.
#include "gui/editor/borvqtdialog.h"

#include "core/playlist/recoverycopy.h"
#include "gui/widgets/dialogs.h"

#include <QComboBox>

void BorvQtDialog::offerRecoveryCopy() {
    const std::unique_ptr<borv::LeftCopy> left = borv::LeftCopy::claim();
    if (!left) return;
    const borv::RecoveredList list = left->read();
    if (!list.ok()) {
        // Said once: the copy is put aside rather than offered again at every start.
        const QString aside = left->setAside();
        QString text = tr("La copie de secours ne peut pas être restaurée :\n%1").arg(list.error);
        if (!aside.isEmpty()) text += tr("\nElle est gardée sous le nom %1.").arg(aside);
        Dialogs::fileError(this, text);
        return;
    }
    if (list.rows.isEmpty()) {
        left->remove();
        return;
    }

    Dialogs::Box box;
    box.parent = this;
    box.caption = Dialogs::signCaption();
    const QString count = list.rows.size() == 1 ? tr("1 message") : tr("%1 messages").arg(list.rows.size());
    box.text = tr("BorvQt ne s'est pas terminé normalement : la liste qu'il n'avait pas sauvée (%1) est "
                  "gardée dans une copie de secours du %2.\nVoulez-vous la restaurer ?")
                   .arg(count, left->written().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    box.buttons = {tr("Restaurer"), tr("Plus tard"), tr("Supprimer")};
    box.defaultButton = 0;
    box.escapeButton = 1; // asked again at the next start
    switch (Dialogs::current().message(box)) {
    case 0:
        break;
    case 2:
        left->remove();
        return;
    default:
        return;
    }

    {
        const ListEdit edit(this, tr("Restaurer"));
        delAllClick();
        if (hasUnsavedChanges()) return;
        replaceRows(list.rows, list.eepromType);
        // Restored, not saved: the list is in no file yet.
        playlist().setModified(true);
    }
    // This program's own copy first, so that the list is never without one.
    writeRecoveryCopy();
    left->remove();
    showStatus(tr("Copie de secours restaurée : %1").arg(count), 5000);
}
