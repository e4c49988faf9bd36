#include "windowtest.h"

void WindowTestBench::open() {
    startTest();
    borv::setPauseFunction([](int) {});
    window = std::make_unique<RUZireWindow>();
    window->resize(780, 540);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    editor = window->editor;
    // The search for the sign runs once the window is up; the tests start from its result.
    waitForSign(editor);
}

void WindowTestBench::close() {
    window.reset();
    editor = nullptr;
    dialogs.reset();
    borv::setPauseFunction({});
}
