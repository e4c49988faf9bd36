#pragma once
// What the tests through the main window share: a working folder with an emulated sign on COM1,
// scripted dialogs, no protocol pauses, and the window shown and active as the program shows it.

#include "app/ruzirewindow.h"
#include "editor/borvqtdialog.h"
#include "link/seams.h"
#include "scripteddialogs.h"
#include "testsign.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct WindowTestBench {
    QTemporaryDir workDir;
    std::unique_ptr<TestSign> testSign;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RUZireWindow> window;
    BorvQtDialog* editor = nullptr;

    // initTestCase
    void prepare() {
        QVERIFY(QDir::setCurrent(workDir.path()));
        testSign = std::make_unique<TestSign>();
    }
    // init
    void open() {
        testSign->writeSettings();
        borv::setPauseFunction([](int) {});
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<RUZireWindow>();
        window->resize(780, 540);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        editor = window->editor;
    }
    // cleanup
    void close() {
        window.reset();
        editor = nullptr;
        dialogs.reset();
        borv::setPauseFunction({});
    }
};
