#pragma once
// borvctl's playlist files, chosen by their extension: the binary image (.bin) and the text playlist
// (.json), or standard input and output ("-"). Every file format goes through these functions and nowhere
// else.

#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"

#include <QString>

enum class PlaylistFormat { Bin, Json, Unknown };

// "-": standard input or output, whose format must be given.
bool isStandardStream(const QString& path);
// "-" or a pipe (a shell's process substitution, a FIFO): read to its end or written straight in,
// never replaced.
bool isStream(const QString& path);

// The format given (--format), else the file's extension.
PlaylistFormat playlistFormat(const QString& path, PlaylistFormat given = PlaylistFormat::Unknown);

// The image a file holds, zeros after its bytes. False with a message naming the file and why. A text
// playlist names its EEPROM type: it goes to fileType (-1 for a binary image).
// A text playlist also goes to `playlist` when one is given; a binary image's size to imageBytes.
bool loadPlaylistFile(const QString& path, borv::EepromImage& image, QString* error, int* fileType = nullptr,
                      PlaylistFormat given = PlaylistFormat::Unknown, borv::Playlist* playlist = nullptr,
                      qint64* imageBytes = nullptr);

// A playlist file being written: checked before the work that fills it (a transfer may take
// seconds; a file that cannot be written should say so first), then written whole by save()
// through the core's file layer, or not at all.
class PlaylistOutput {
public:
    explicit PlaylistOutput(const QString& path, PlaylistFormat given = PlaylistFormat::Unknown);
    bool open(QString* error);
    // The image as a file for the EEPROM type (a .bin holds the type's capacity in kilobytes). A text
    // playlist must give back the image's bytes exactly when `exact`; otherwise only its messages
    // (a sign's EEPROM keeps old bytes past its last record).
    // When the file is "-", false with no error after standard output refused the bytes. An image
    // whose messages do not make a text playlist is the fault of `source`, which the error names
    // (the sign, the file converted) and sourceFault() then tells.
    bool save(const borv::EepromImage& image, int eepromType, const QString& source, QString* error,
              bool exact = false);
    bool sourceFault() const { return badSource; }

private:
    QString path;
    PlaylistFormat format;
    bool badSource = false;
};
