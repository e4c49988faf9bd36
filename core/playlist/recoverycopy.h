#pragma once
// The recovery copy of the message list. While the list has unsaved changes the editor keeps a copy
// of it in the user's state folder, so that a crash or a power cut loses nothing. Each running
// program has its own copy, named by its process id and a random token (a program started again
// under the same id, in a container, must not take the name of the copy it is to be offered) and
// held by a lock for the program's life. The lock is the system's own (flock), which a program that
// ends in any way lets go of, whatever id it had: two programs running at once never take each
// other's copy, and a copy whose lock is free was left by a session that did not end normally.

#include "core/playlist/messagerow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <memory>

namespace borv {

class CopyLock;

// $XDG_STATE_HOME/<application> (~/.local/state/<application> without it) on Linux and the other
// free Unixes; the application's local data folder elsewhere.
QString recoveryFolder();

struct RecoveredList {
    MessageRows rows;
    int eepromType = 0;
    QString error; // empty when the copy was read
    bool ok() const { return error.isEmpty(); }
};

// The copy's bytes: the JSON text playlist, which keeps every text as typed. A list the text form
// refuses (more rows than the type holds, values out of range after loading an image) is kept as
// "Sauvegarder BIN" would keep it: one byte of EEPROM type, then the binary image up to its last
// record, so that no list goes without a copy.
QByteArray recoveryBytes(const MessageRows& rows, int eepromType);
RecoveredList readRecoveryBytes(QByteArrayView bytes);

// This program's own copy.
class RecoveryCopy {
public:
    explicit RecoveryCopy(const QString& folder = recoveryFolder());
    // Leaves the copy where it is: only a normal end removes it, with remove().
    ~RecoveryCopy();

    // Atomically, so that a copy is always whole. Empty on success, else the reason in French.
    QString write(const MessageRows& rows, int eepromType);
    void remove();
    QString fileName() const;

private:
    QString folder;
    QString name; // playlist-<pid>-<token>, without its suffix
    std::unique_ptr<CopyLock> lock;
};

// A copy left by a session that is gone, held while it is offered so that no other program starting
// at the same time offers it too.
class LeftCopy {
public:
    // The newest copy whose owner is gone, or nothing.
    static std::unique_ptr<LeftCopy> claim(const QString& folder = recoveryFolder());
    // Releases the claim; the copy stays for a later start unless it was removed.
    ~LeftCopy();

    QString fileName() const { return file; }
    QDateTime written() const;
    RecoveredList read() const;
    // The copy and its lock.
    void remove();
    // A copy that cannot be read is kept for whoever wants to look at it, under a name no later
    // start offers again. The name it now has, empty when it could not be renamed.
    QString setAside();

private:
    LeftCopy(QString file, std::unique_ptr<CopyLock> lock);
    QString file;
    std::unique_ptr<CopyLock> lock;
};

} // namespace borv
