#pragma once
// The master side of a pseudo-terminal in raw mode. We keep a slave descriptor of our own (an
// exclusive open only refuses later opens, so whoever connects can still take the line
// exclusively): the kernel keeps TIOCEXCL on the slave after its last user goes, killed or not, and
// only a descriptor on the slave can clear it for the next one.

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

    // Readable when someone opened or closed the slave.
    int peerWatchFd() const { return watch; }
    // Takes in those opens and closes; once the last peer is gone, the line is no longer exclusive.
    void notePeers();
    // Whether the line refuses new openers now, asked on our own descriptor: opening the line to
    // ask would make the asker a peer whose close the emulator has yet to take in.
    bool isExclusive() const;

    // Up to `count` bytes, collecting until they are there or timeoutMs has passed.
    QByteArray read(int count, int timeoutMs);
    // Everything written within timeoutMs; the number of bytes taken.
    int write(const QByteArray& bytes, int timeoutMs = 1000);

private:
    Pty() = default;
    int openersElsewhere() const;
    int fd = -1;
    int slave = -1;
    int watch = -1;
    int peers = 0;
    QByteArray path;
};

} // namespace signsim
