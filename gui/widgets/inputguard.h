#pragma once
// A long piece of work on the GUI thread that lets the window repaint now and then (an animation
// export) would otherwise see the keys, clicks and close requests made meanwhile replayed
// afterwards, acting on a screen the user no longer sees; the sign commands run on the sign
// session's worker instead. An InputGuard, created at the start of such a slot, drops that input;
// a close request is kept and made again once the work is over, so the window's usual question
// comes after it, with the state it left.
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
