#pragma once
// The editor's files, printout and pictures: the binary image files, the JSON text playlist, the
// printer and its pages, and the animation exported as a GIF on a thread of its own. It reaches
// the list only through the editor's own operations on it (rows, replacing them, the clearing
// question, the unsaved-changes flag) and asks every question through the Dialogs seam, with the
// editor as the boxes' parent.

#include <memory>
#include <QObject>
#include <QString>

class BorvQtDialog;
class QPrinter;
namespace borv {
class AnimationExport;
}

class FileController : public QObject {
    Q_OBJECT
public:
    explicit FileController(BorvQtDialog& editor);
    ~FileController() override;

    // The printer kept for the run, as it starts: A4 at 600 dpi, the full page.
    static QPrinter* createPrinter();
    QPrinter* printer() const { return runPrinter.get(); }
    // Page units to printer dots, as the last print set it.
    double printScale() const { return scale; }

    // After the clearing question: the image file asked for, or the one named, into the list.
    void loadBin();
    void loadBin(const QString& name);
    // The list's image into a file asked for.
    void saveBin();
    // True when the file exists and the user did not agree to replace it.
    bool refuseToReplace(const QString& caption, const QString& name);
    void importText();
    void exportText();
    void print();

    // "Exporter l'animation…": asks what and where, then writes it on a worker; the progress and
    // the end are said in the status bar.
    void exportAnimation();
    // Stops the running export; nothing is written.
    void cancelAnimationExport();
    bool animationExportRunning() const;

signals:
    void statusMessage(const QString& text, int ms);
    void animationExportRunningChanged(bool running);

private:
    void readBinFile(const QString& name);
    void animationExportEnded(const QString& name, const QString& error, bool cancelled);

    BorvQtDialog& editor;
    std::unique_ptr<QPrinter> runPrinter;
    double scale = 10.0;
    borv::AnimationExport* animation = nullptr; // a child
    QString animationName;                      // the file being written
};
