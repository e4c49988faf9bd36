#pragma once
// Every file the program reads or writes (playlists, images, settings, the recovery copy, the
// command-line tool's outputs) goes through here, so that the window and borvctl keep the same
// guards: only regular files are read or replaced, a read never blocks and is bounded, a write is
// whole or not at all, and an error names the file and the system's reason in the user's language.

#include <functional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace borv {

struct BytesResult {
    QByteArray bytes;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

// The system's reason for an errno value, in the program's language.
QString systemReason(int error);
// "« file » : reason"
QString fileError(const QString& fileName, const QString& reason);

// A regular file (or a link to one) of at most maxBytes. A FIFO, device, socket or folder is
// refused at once, without waiting for a writer.
BytesResult readFileBytes(const QString& fileName, qint64 maxBytes);
// The same, but a longer file gives its first maxBytes bytes instead of an error.
BytesResult readFileHead(const QString& fileName, qint64 maxBytes);

// Why the name may not be written, empty when it may: it must be a regular file, a missing name in
// an existing folder, or a link to a regular file that belongs to the user (or, for a user other
// than root, that the user may write anyway). A link in a sticky or world-writable folder is
// followed only when it is the user's or the folder owner's, whatever the system allows.
QString writeRefusal(const QString& fileName);

// A test's hook, called with the name of a file readFileBytes or readFileHead has opened and
// found regular, before it reads a byte: there the test can change the file under the reader. None
// by default; an empty function removes it.
void setFileReadHook(std::function<void(const QString& fileName)> hook);

// Through a temporary file in the same folder that replaces the old one only once every byte is
// written and synced; on any failure (the sync and the close included) the old file is untouched
// and no temporary is left. Through a link, the link's target is written. What is checked is what
// is written: the folder is opened once and every step acts on it or on the opened descriptor, so
// that a name swapped for a link meanwhile is replaced, never written through. Empty on success.
QString writeFileAtomically(const QString& fileName, QByteArrayView bytes);

// How long a named pipe is given for its first bytes (or its writer's close): a script may start
// the program that fills it after the one that reads it.
inline constexpr int kPipeWriterWaitMs = 10'000;

// Standard input (fileName empty) or a named pipe, read to its end or to maxBytes. A named pipe is
// opened without blocking, then waited on for up to writerWaitMs until a writer has written or
// closed it; nothing by then is refused, naming the wait. A writer that closes without a byte
// gives an empty stream. name is what an error calls the stream.
BytesResult readStream(const QString& fileName, qint64 maxBytes, const QString& name,
                       int writerWaitMs = kPipeWriterWaitMs);
// Every byte into a named pipe, opened without waiting for a reader: one nobody reads is refused at
// once. Empty on success.
QString writePipe(const QString& fileName, QByteArrayView bytes);
// A named pipe (a FIFO, a shell's process substitution): read or written as a stream, never
// replaced. Always false where the system has none.
bool isNamedPipe(const QString& fileName);

// Every byte to an open descriptor (standard output, a pipe), each write checked. name is what an
// error calls the stream. Empty on success.
QString writeStream(int fd, QByteArrayView bytes, const QString& name);

} // namespace borv
