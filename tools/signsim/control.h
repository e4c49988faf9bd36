#pragma once
// A second pseudo-terminal through which a test program, on this machine or under wine, steers the
// emulated sign and asks what it received. One command per line; the answer is zero or more lines
// and then "ok" (or one line "error ..."):
//   clear            forget the frames received so far
//   frames N         wait (up to 2 s) for N frames since the last clear, then one line of hex each
//   silent 0|1       answer nothing / answer again
//   garbage 0|1      replies of the right length that carry no number
//   split B MS       send replies in pieces of B bytes with MS gaps (0 0: in one piece)
//   drop I           the next frame's reply loses its byte I
//   flip-reads N     every Nth R reply carries a changed data digit under a good check (0: none)
//   hang-up-next     the next frame gets no reply: the line goes down
//   reopen           a new line (after a hang-up); answers its path (the stable link follows)
//   line             the line's settings: rate, data bits, parity, stop bits, flow control, raw

#include <atomic>
#include <memory>
#include <QByteArray>
#include <thread>

namespace signsim {

class Pty;
class SignEmulator;

class Control {
public:
    explicit Control(SignEmulator& sign);
    ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    bool start();
    QByteArray devicePath() const;

private:
    void run();
    QByteArray execute(const QByteArray& line);

    SignEmulator& sign;
    std::unique_ptr<Pty> pty;
    std::thread thread;
    std::atomic<bool> stopping{false};
};

} // namespace signsim
