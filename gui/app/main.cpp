/*
 * Answers the information options first, then builds the window and runs the event loop; declared
 * after the application, the window is destroyed before it.
 */
#include "gui/app/ruzirewindow.h"
#include "gui/app/startup.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    // Answered before the toolkit looks for a display.
    if (const std::optional<int> done = borv::answerInfoOptions(argc, argv)) return *done;

    QApplication app(argc, argv);
    const std::unique_ptr<RUZireWindow> window = borv::startProgram(QApplication::arguments());
    if (!window) return EXIT_FAILURE;
    return app.exec();
}
