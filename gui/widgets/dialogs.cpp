/*
 * Gives the program one place for its modal questions, so that they can be answered by something
 * other than real windows. The static helpers fill a Box and pass it to message() of the current
 * Dialogs object: the installed one, or else the WidgetDialogs that opens toolkit windows. A
 * message answers with the position of the chosen button in the box's list, while the file and
 * text questions answer with an empty string on cancel.
 */
#include "gui/widgets/dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>

namespace {
// Not owned: whoever installs an object keeps it alive until another, or null, is installed.
Dialogs* installedDialogs = nullptr;

// The NoIcon case leaves the switch for the final return, which also covers a value outside the
// enumeration.
QMessageBox::Icon toolkitIcon(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Dialogs& Dialogs::current() {
    // Built at the first call, even when another object is installed.
    static WidgetDialogs real;
    return installedDialogs ? *installedDialogs : real;
}

// Null brings the toolkit's dialogs back.
void Dialogs::install(Dialogs* dialogs) {
    installedDialogs = dialogs;
}

QString Dialogs::signCaption() {
    return QStringLiteral("Borvane Didaduze");
}

namespace {
// Names no buttons and drops the answer, so it suits plain notices only.
void signBox(QWidget* parent, const QString& text, Dialogs::Icon icon) {
    Dialogs::Box box;
    box.parent = parent;
    box.caption = Dialogs::signCaption();
    box.text = text;
    box.icon = icon;
    Dialogs::current().message(box);
}
} // namespace

void Dialogs::inform(QWidget* parent, const QString& text) {
    signBox(parent, text, Icon::Information);
}

void Dialogs::critical(QWidget* parent, const QString& text) {
    signBox(parent, text, Icon::Critical);
}

void Dialogs::fileError(QWidget* parent, const QString& text) {
    Box box;
    box.parent = parent;
    box.caption = QCoreApplication::translate("Dialogs", "Erreur");
    box.text = text;
    box.icon = Icon::Warning;
    // Leaves the placing of the box to the toolkit, which centres it over its parent.
    box.topLeft = false;
    current().message(box);
}

// Both button numbers are positions in buttons, as is the result; closing the box without a choice
// gives escapeButton.
int Dialogs::warn(QWidget* parent, const QString& text, const QStringList& buttons, int defaultButton,
                  int escapeButton) {
    Box box;
    box.parent = parent;
    box.caption = signCaption();
    box.text = text;
    box.icon = Icon::Warning;
    box.buttons = buttons;
    box.defaultButton = defaultButton;
    box.escapeButton = escapeButton;
    return current().message(box);
}

// The result follows the order of the labels: 0 to save, 1 to cancel, 2 to go on without saving.
// Callers depend on these positions, so the labels cannot be reordered alone; Enter saves and
// Escape cancels.
int Dialogs::askToSave(QWidget* parent, const QString& text, const QString& goOn) {
    Box box;
    box.parent = parent;
    box.caption = signCaption();
    box.text = text;
    box.icon = Icon::Information;
    box.buttons = {QCoreApplication::translate("Dialogs", "Sauvegarder"),
                   QCoreApplication::translate("Dialogs", "Annuler"), goOn};
    box.defaultButton = 0;
    box.escapeButton = 1;
    return current().message(box);
}

int WidgetDialogs::message(const Box& box) {
    QMessageBox mb(toolkitIcon(box.icon), box.caption, box.text, QMessageBox::NoButton, box.parent);
    QList<QAbstractButton*> buttons;
    // All buttons get the same role, so they are told apart by their position in this list, not by
    // their role.
    for (const QString& label : box.buttons)
        buttons << mb.addButton(label, QMessageBox::AcceptRole);
    // A number outside the list leaves the default button to the toolkit.
    if (box.defaultButton >= 0 && box.defaultButton < buttons.size())
        mb.setDefaultButton(static_cast<QPushButton*>(buttons[box.defaultButton]));
    // With several buttons and none in a reject role, the toolkit cannot work out by itself which
    // one Escape means.
    if (box.escapeButton >= 0 && box.escapeButton < buttons.size())
        mb.setEscapeButton(buttons[box.escapeButton]);
    if (box.topLeft) {
        // Moving before exec() keeps the toolkit from centring the box over its parent.
        const QScreen* screen = box.parent ? box.parent->screen() : QGuiApplication::primaryScreen();
        // The available area leaves out the space taken by task bars and panels.
        mb.move(screen ? screen->availableGeometry().topLeft() : QPoint(0, 0));
    }
    mb.exec();
    // When the box names no buttons, the toolkit adds its own OK, which is not in the list: the
    // search gives -1 and escapeButton is returned.
    const int chosen = buttons.indexOf(mb.clickedButton());
    return chosen >= 0 ? chosen : box.escapeButton;
}

QString WidgetDialogs::openFileName(QWidget* parent, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString WidgetDialogs::saveFileName(QWidget* parent, const QString& filter) {
    // The replace question is the editor's own, asked after the ".bin" suffix is settled.
    return QFileDialog::getSaveFileName(parent, QString(), QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString WidgetDialogs::saveFileWithChoice(QWidget* parent, const QString& filter, SaveChoice& choice) {
    // The toolkit's own dialog, so that the choice can sit in its layout under the file type.
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A native dialog has no Qt layout in which to put the extra widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    auto* entries = new QComboBox(&dialog);
    entries->setObjectName("save choice");
    entries->addItems(choice.entries);
    entries->setCurrentIndex(choice.chosen);
    auto* label = new QLabel(choice.label, &dialog);
    label->setBuddy(entries);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // Rows count from 0, so the row count is the first free row: a grid of 4 rows gets the
        // choice in row 4.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(entries, row, 1);
    } else if (dialog.layout()) {
        // In a layout that is no grid, the label and the list go after what is there.
        dialog.layout()->addWidget(label);
        dialog.layout()->addWidget(entries);
    }
    // On cancel the function leaves before writing choice.chosen, so the caller's selection stays
    // as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    choice.chosen = entries->currentIndex();
    return dialog.selectedFiles().constFirst();
}

// The dialog works on the caller's printer, which holds the user's settings once this returns
// true.
bool WidgetDialogs::printSetup(QPrinter* printer, QWidget* parent) {
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void WidgetDialogs::about(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::about(parent, caption, text);
}

QString WidgetDialogs::askText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial, &ok);
    // A blank entry also comes back empty, so a caller testing for emptiness treats it like a
    // cancel.
    return ok ? text.trimmed() : QString();
}
