#pragma once
// What the tests through the main window share: a working folder with an emulated sign on COM1,
// scripted dialogs, no protocol pauses, and the window shown and active as the program shows it.

#include "core/sign/seams.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "signfoldertest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct WindowTestBench : SignFolder<> {
    std::unique_ptr<RUZireWindow> window;
    BorvQtDialog* editor = nullptr;

    // initTestCase
    void prepare() { startSign(); }
    // init
    void open();
    // cleanup
    void close();
};
