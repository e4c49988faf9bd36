#include "windowtest.h"

#include "core/display/animation.h"

void WindowTestBench::open() {
    startTest();
    borv::setPauseFunction([this](int ms) {
        pauseForSign(sign(), ms);
        if (onPause) onPause(ms);
    });
    // Each window's preview starts afresh, as the program's one window does.
    borv::animationState() = borv::AnimationState{};
    window = std::make_unique<RUZireWindow>();
    window->resize(780, 540);
    window->move(0, 0);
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
