#include "app/ruzirewindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The arguments are the toolkit's; the program reads none itself.
    QApplication app(argc, argv);
    applyPlatinumStyle();

    RUZireWindow window;
    window.setWindowTitle(RUZireWindow::caption());
    window.resize(780, 540);
    window.move(0, 0);
    window.show();
    return app.exec();
}
