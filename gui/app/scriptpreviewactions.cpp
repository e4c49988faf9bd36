#include "gui/app/scriptpreviewactions.h"

#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

void addScriptPreviewActions(RUZireWindow* window) {
    BorvQtDialog* editor = window->editor;
    const QString label = RUZireWindow::tr("Aperçu du script");
    auto* preview = new QAction(QIcon(QStringLiteral(":/icons/preview.xpm")),
                                RUZireWindow::tr("&Aperçu du script"), window);
    preview->setObjectName(QStringLiteral("script preview"));
    preview->setShortcut(QKeySequence(Qt::Key_F5));
    preview->setToolTip(label);
    preview->setWhatsThis(RUZireWindow::tr(
        "Cliquez sur ce bouton pour voir dans le simulateur tout le Script, message après message, "
        "comme le Borvane Didaduze le jouera.<br><br>F5 ou Echap pour arrêter ; toute modification "
        "de la liste ou des champs d'édition l'arrête aussi."));
    QObject::connect(preview, &QAction::triggered, window, [window, editor] {
        window->tabs->setCurrentIndex(0);
        editor->scriptPreviewClick();
    });
    window->signMenu->addAction(preview);
    // Just left of the simulator's display, the tool bar's last item.
    const QList<QAction*> tools = window->fileTools->actions();
    window->fileTools->insertAction(tools.isEmpty() ? nullptr : tools.last(), preview);
    if (QWidget* button = window->fileTools->widgetForAction(preview))
        button->setObjectName(preview->objectName());

    // Escape belongs to whoever has the focus, except while the list plays.
    auto* stop = new QAction(window);
    stop->setObjectName(QStringLiteral("end script preview"));
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setEnabled(false);
    window->addAction(stop);
    QObject::connect(stop, &QAction::triggered, editor, &BorvQtDialog::stopScriptPreview);
    QObject::connect(editor, &BorvQtDialog::scriptPreviewChanged, stop, &QAction::setEnabled);
}
