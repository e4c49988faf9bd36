#pragma once
// Every message box, question, file dialog and print set-up dialog of the program goes through
// this one interface, so that tests can answer them. The real implementation is the default.

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

class Dialogs {
public:
    enum class Icon { NoIcon, Information, Warning, Critical };

    struct Box {
        QWidget* parent = nullptr;
        QString caption;
        QString text;
        Icon icon = Icon::Information;
        QStringList buttons{QStringLiteral("OK")};
        int defaultButton = 0;
        int escapeButton = 0; // also the answer when the box is closed
        bool topLeft = true;  // placed at the top-left corner of the screen
    };

    virtual ~Dialogs() = default;

    // The index in box.buttons of the button chosen.
    virtual int message(const Box& box) = 0;
    // The chosen file name, or an empty string when the dialog was cancelled.
    virtual QString openFileName(QWidget* parent, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& filter) = 0;

    // A choice the file dialog shows beside the file name: a label and its entries; chosen is the
    // entry shown first, and the one picked once the dialog is accepted.
    struct SaveChoice {
        QString label;
        QStringList entries;
        int chosen = 0;
    };
    // The save dialog with that choice; empty when cancelled (choice.chosen is then unchanged).
    // Without a dialog of its own, the plain one and the entry shown first.
    virtual QString saveFileWithChoice(QWidget* parent, const QString& filter, SaveChoice& choice) {
        Q_UNUSED(choice);
        return saveFileName(parent, filter);
    }
    // True when the user accepted the printer set-up.
    virtual bool printSetup(QPrinter* printer, QWidget* parent) = 0;
    virtual void about(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A line of text typed by the user, starting from `initial`; empty when cancelled (what a
    // double that does not answer it gives).
    virtual QString askText(QWidget* parent, const QString& caption, const QString& label,
                            const QString& initial) {
        Q_UNUSED(parent);
        Q_UNUSED(caption);
        Q_UNUSED(label);
        Q_UNUSED(initial);
        return {};
    }

    static Dialogs& current();
    // Replaces the dialogs in use (not owned); nullptr restores the real ones.
    static void install(Dialogs* dialogs);

    // The program's usual boxes.
    static QString signCaption(); // "Borvane Didaduze"
    // Information box captioned "Borvane Didaduze" with one "OK" button, at the top-left corner.
    static void inform(QWidget* parent, const QString& text);
    // The same with the critical icon.
    static void critical(QWidget* parent, const QString& text);
    // The standard warning box captioned "Erreur" for file errors.
    static void fileError(QWidget* parent, const QString& text);
    // A warning box captioned "Borvane Didaduze" with these buttons; the index chosen (Escape gives
    // escapeButton).
    static int warn(QWidget* parent, const QString& text, const QStringList& buttons, int defaultButton,
                    int escapeButton);
    // "Borvane Didaduze" asks before changes are lost: "Sauvegarder" (default, 0), "Annuler"
    // (Escape, 1) or the given way on (2). Returns the index chosen.
    static int askToSave(QWidget* parent, const QString& text, const QString& goOn);
};

// The implementation on the toolkit's own dialogs.
class WidgetDialogs : public Dialogs {
public:
    int message(const Box& box) override;
    QString openFileName(QWidget* parent, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& filter) override;
    QString saveFileWithChoice(QWidget* parent, const QString& filter, SaveChoice& choice) override;
    bool printSetup(QPrinter* printer, QWidget* parent) override;
    void about(QWidget* parent, const QString& caption, const QString& text) override;
    QString askText(QWidget* parent, const QString& caption, const QString& label,
                    const QString& initial) override;
};
