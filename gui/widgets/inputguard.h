#pragma once
// Opening a port the user picked holds the GUI thread (a network server may take its time to
// answer; the sign commands themselves run on the sign session's worker). Keys, clicks and close
// requests made meanwhile would be queued and replayed afterwards, acting on a screen the user no
// longer sees. An InputGuard, created at the start of a command's slot, drops
// that input instead; a close request is kept and made again once the command is over, so the
// window's usual question comes after the command, with the state it left.
// Timers, repaints and input to dialogs opened by the command itself go on.

class QWidget;

class InputGuard {
public:
    // Guards the window `widget` belongs to until the outermost guard ends.
    explicit InputGuard(QWidget* widget);
    ~InputGuard();
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

    // Escape was pressed in the guarded window while it was guarded: a long command that looks
    // now and then stops there. The key itself is dropped like the rest.
    bool cancelAsked() const;

    // The name of a property: an action carrying it true is a close request (Alt+F4 on "Quitter")
    // and is let through, so that the close it makes is kept for later like the title bar's.
    static const char* const closeRequestProperty;

private:
    bool engaged = false;
};
