#pragma once
// The master side of a pseudo-terminal in raw mode. The slave is never opened here, so whoever
// connects to slavePath() can open it exclusively.

#include <memory>
#include <QByteArray>

namespace signsim {

class Pty {
public:
    // Empty when no pseudo-terminal could be made.
    static std::unique_ptr<Pty> create();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int masterFd() const { return fd; }
    QByteArray slavePath() const { return path; }
    bool isOpen() const { return fd >= 0; }
    // Closing the master hangs up the slave side.
    void close();

    // Up to `count` bytes, collecting until they are there or timeoutMs has passed.
    QByteArray read(int count, int timeoutMs);
    // Everything written within timeoutMs; the number of bytes taken.
    int write(const QByteArray& bytes, int timeoutMs = 1000);

private:
    Pty() = default;
    int fd = -1;
    QByteArray path;
};

} // namespace signsim
