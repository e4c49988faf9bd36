#pragma once
// The playlist as a UTF-8 JSON text that people can read, edit and keep under version control:
//
//   {"format": "borvqt-playlist", "version": 1, "eeprom": "24C64", "messages": [
//       {"text": "Bonjour à tous !", "mode": "D", "speed": 3, "passes": 1, "duration": 15, "font": "8x8"}]}
//
// Texts are as the editor shows them. A message whose text would not give back its sign codes (Arabic
// letters outside the Arabic font, codes the editor never writes, more than 84 codes) also carries the
// codes, "41 42 E9", so that a binary image goes to text and back byte for byte. Errors are French
// sentences naming the line and column, or the message (counted from 0, as the list's items) and field.

#include "core/playlist/eepromimage.h"
#include "core/playlist/filelayer.h"
#include "core/playlist/messagerow.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonParseError>
#include <QList>
#include <QString>
#include <QStringList>

namespace borv {

inline constexpr char kPlaylistFormat[] = "borvqt-playlist";
inline constexpr int kPlaylistVersion = 1;

// "24C64", "24C128", "24C256" for the type index; empty for any other.
QString eepromTypeName(int type);
// The type index of such a name, -1 for none.
int eepromTypeFromName(const QString& name);
// The fonts' names (fontName) as a sentence lists them: "5x7, 8x8, 8x8-arabe ou 16x8".
QString fontNameList();

struct PlaylistMessage {
    MessageRow row;                  // as the editor's list holds it
    std::optional<QByteArray> codes; // the record's exact codes, when the text does not give them

    // What the record holds: the codes, or the text converted for its font (at most 121).
    QByteArray signCodes() const;
    bool operator==(const PlaylistMessage&) const = default;
};

struct Playlist {
    int eepromType = 0;
    QList<PlaylistMessage> messages;

    MessageRows rows() const;
    bool operator==(const Playlist&) const = default;
};

struct PlaylistResult {
    Playlist playlist;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
    // Read from an image: the first message that is not one (-1: none, or the error is elsewhere),
    // with every record in `playlist` as read, so that the others can still be compared.
    int badMessage = -1;
};

// A message of a playlist whose text the sign does not show as written.
struct UnshownMessage {
    int number = 0;         // from 0, as the list's items
    QStringList characters; // each once, in the text's order
    int font = 0;
};
// The messages holding characters the sign shows blank, as "?" or not at all in their font: the text
// as written when it converts, else what the codes show.
QList<UnshownMessage> unshownMessages(const Playlist& playlist);

// ---- JSON

// Strict: any syntax error, unknown or missing field, value out of range or more messages than the
// type holds is refused, and nothing of the document is returned.
PlaylistResult playlistFromJson(QByteArrayView json);

// Indented, one message per line. Refuses a playlist the reader would refuse or read differently.
BytesResult playlistToJson(const Playlist& playlist);
// The editor's rows (numbers as decimal text) for an EEPROM type.
BytesResult playlistToJson(const MessageRows& rows, int eepromType);

// The rows checked and put in the playlist's form (numbered, numbers as plain decimals); a text longer
// than 84 characters, as reading lam-alef codes back gives, keeps its codes.
PlaylistResult playlistFromRows(const MessageRows& rows, int eepromType);

// ---- Binary images

// The image the playlist builds: the editor's build, with each message's own codes where it has them.
void buildImage(const Playlist& playlist, EepromImage& image);
// The bytes of its binary file (8,192, 16,384 or 32,768 by type).
QByteArray imageFileBytes(const Playlist& playlist);

// A binary image file; its size gives the EEPROM type. Refused when the text form would not give
// back the same bytes, saying at which byte.
PlaylistResult playlistFromImageFile(QByteArrayView fileBytes);
// An image read from the sign for a type. With exact, refused as above over the type's capacity;
// without, only the messages are checked (what the editor would show is what you get).
PlaylistResult playlistFromImage(const EepromImage& image, int eepromType, bool exact = true);

BytesResult imageFileToJson(QByteArrayView fileBytes);
BytesResult jsonToImageFile(QByteArrayView json);

// ---- Files. Error texts name the file and the reason.

// Reading and writing the bytes: core/playlist/filelayer.h.

// A text playlist file, whatever its name.
PlaylistResult readPlaylistJsonFile(const QString& fileName);
// By suffix, letter case ignored: ".json" is a text playlist, ".bin" a binary image file.
PlaylistResult readPlaylistFile(const QString& fileName);
QString writePlaylistFile(const QString& fileName, const Playlist& playlist);
// IN.bin to OUT.json or IN.json to OUT.bin, byte-exact. Empty on success; nothing written on error.
QString convertPlaylistFile(const QString& inName, const QString& outName);

// What the program's JSON documents share when they are read: a parse error in the user's words,
// the line and column (from 1, characters not bytes) of a byte offset, and the first name given
// twice in one object ("ligne L, colonne C : champ "x" en double"), which QJsonDocument keeps the
// last of without a word; `json` is known to be valid JSON.
QString jsonParseErrorText(QJsonParseError::ParseError error);
QString jsonSyntaxPosition(QByteArrayView bytes, qsizetype offset);
std::optional<QString> duplicateJsonName(QByteArrayView json);

} // namespace borv
