#pragma once
// What the tests through the main window share: a working folder with an emulated sign on COM1,
// scripted dialogs, no protocol pauses but the sign's taking in what was sent (pauseForSign), and
// the window shown and active as the program shows it, with a fresh preview.

#include "core/base/seams.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "signfoldertest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

struct WindowTestBench : SignFolder<> {
    std::unique_ptr<RUZireWindow> window;
    BorvQtDialog* editor = nullptr;
    // Runs at each pause of a sign command while the window is open, once the sign has what the
    // command sent: a test's way into the middle of a command.
    std::function<void(int ms)> onPause;

    // initTestCase
    void prepare() { startSign(); }
    // init
    void open();
    // cleanup
    void close();
};
