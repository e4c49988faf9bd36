#pragma once
// What several commands do alike: names of counts and addresses, the EEPROM type of a file, the
// checks of a playlist against the type and the sign's fonts, a download with its progress.

#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "ctl/context.h"

#include <QString>

class ProgressLine;
namespace borv {
class SignTransfer;
}

QString messagesText(int count);
QString hex4(quint32 address);
// A file as the user named it, "-" for standard input or output.
QString shownPath(const QString& path);
// A text as a terminal can show it: a control or format character as its code point (U+001B),
// never the raw character that would act on the terminal.
QString visibleText(const QString& text);

// A decimal number from low to high.
bool parseByte(const QString& text, int low, int high, int* value);
// The font as the editor's combo box lists it, or its code; -1 for neither.
int fontCode(const QString& text);

// A text playlist names the type it was counted for; a binary image goes by the settings. --type,
// when given, holds over both.
int typeOfFile(const Settings& settings, int textType);
// For a conversion, an image file of a type's size is of that type, so that .bin -> .json -> .bin
// gives the same bytes; --type, when given, holds (it resizes a .bin).
int typeOfConverted(const Settings& settings, qint64 size, int textType);

// The arguments as main decoded them from the bytes given (see decodeFileName), which
// QCoreApplication::arguments() would have turned into U+FFFD where they are not UTF-8.
void setGivenArguments(const QStringList& arguments);

// The command as the user gave it, options included, to be run again in a shell; for one sign of
// several, with that sign alone (by its name when it was named). A word with bytes that are not
// UTF-8 is written $'caf\xE9.json', which bash, zsh and ksh turn back into those bytes.
QString commandAgain(const QString& onlyPort = {}, const QString& onlySign = {});

// A list whose header counts more messages than the type holds would have records cut off.
bool fitsType(const Context& context, const QString& path, const borv::EepromImage& image, int type);

// One warning per message with characters the sign does not show (with --quiet only when they are
// why --strict refuses); false, with --strict, when there is one: the command then stops before the
// port is opened or the output written.
bool warnUnshown(const Context& context, const borv::Playlist& playlist, bool strict);
// A loaded file's texts: a text playlist's as written, an image's as its codes read.
bool warnUnshownInFile(const Context& context, int textType, const borv::Playlist& text,
                       const borv::EepromImage& image, int type, bool strict);

// The sign's EEPROM into `image`, with its progress; a failure already reported. With verify, each
// block is read until two copies agree.
int download(const Context& context, SignLine& sign, borv::EepromImage& image, ProgressLine& progress,
             bool verify = false);
// The progress of a transfer's passes on the progress line.
void showProgress(borv::SignTransfer& transfer, ProgressLine& progress);

// The file, its EEPROM type and its messages, for --json.
void answerFile(const Context& context, const QString& path, int type, int messages);

// The playlist file a command sends or compares, checked against the EEPROM type it goes by, which
// becomes the context's; false when refused (told).
bool loadSignFile(Context& context, const QString& path, borv::EepromImage& image, int* textType,
                  borv::Playlist* text);
