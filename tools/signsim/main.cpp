// signsim: a sign for those who have none. Serves on a new pseudo-terminal (or on the serial device
// given) until interrupted, and prints the device to connect to.

#include "borv/version.h"
#include "control.h"
#include "signemulator.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace {

// Wants exactly one colon: "3:5" gives 3 and 5, while "3" and "1:2:3" are refused before anything
// is stored. Negative numbers pass, so a caller with limits checks them itself.
bool parsePair(const QString& text, int* a, int* b) {
    const QStringList parts = text.split(':');
    if (parts.size() != 2) return false;
    bool ok1 = false, ok2 = false;
    *a = parts[0].toInt(&ok1);
    *b = parts[1].toInt(&ok2);
    return ok1 && ok2;
}

// The backslash is escaped like the control bytes, so that \x in the output can only be an escape:
// a line feed shows as \x0a, a backslash as \x5c. The unsigned copy keeps bytes from 0x80 up
// positive for the comparison and for the number.
QByteArray printable(const QByteArray& bytes) {
    QByteArray out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '\\')
            out += c;
        else
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return out;
}

// Written whole or not at all, so that a script waiting for the file never reads half a path.
bool writePath(const QString& fileName, const QByteArray& path) {
    // The bytes go to a temporary file that commit() renames to the final name; if opening or
    // writing fails, commit() is not reached and a former file stays as it was.
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(path + '\n') >= 0 && file.commit();
}

int fail(const QString& text) {
    std::fprintf(stderr, "signsim: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Block the stop signals before any thread starts, so that only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // sigwait needs the signals blocked, and threads inherit this mask. By default such a signal
    // would end the process at once, with no destructor run to take the symbolic link away.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("signsim");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Emulates a Borvane Didaduze sign on a pseudo-terminal or a serial device.");
    parser.addHelpOption();
    const QCommandLineOption version({"v", "version"}, "Print the version and exit.");
    parser.addPositionalArgument("device", "Serial device to serve instead of a new pseudo-terminal.",
                                 "[device]");
    const QCommandLineOption pathFile("path-file", "Write the device path to connect to into <file>.",
                                      "file");
    const QCommandLineOption eeprom("eeprom", "Keep the EEPROM in <file> (32,768 bytes).", "file");
    const QCommandLineOption temperature("temperature", "Raw temperature reading (default 610).", "raw");
    const QCommandLineOption firmware("firmware", "Version text of 4 characters (default 1.05).", "text");
    const QCommandLineOption pace("pace", "Pace replies to the wire time at 115200 bit/s.");
    const QCommandLineOption silent("silent", "Never answer.");
    const QCommandLineOption stopAfter("stop-after", "Answer no frame from number <n> on (from 0).", "n");
    const QCommandLineOption drop("drop", "Drop reply byte <index> of frame <n>.", "n:index");
    const QCommandLineOption corrupt("corrupt", "Replace reply byte <index> of frame <n> by '?'.", "n:index");
    const QCommandLineOption garbage("garbage", "Answer with replies that carry no number.");
    const QCommandLineOption split("split", "Send replies in pieces of <bytes> with <ms> gaps.", "bytes:ms");
    const QCommandLineOption hangUpAt("hang-up-at", "Hang up the line on receiving frame <n>.", "n");
    const QCommandLineOption verbose("verbose", "Print every frame and its reply.");
    const QCommandLineOption link("link", "Keep a symbolic link <path> to the line while it is up.",
                                  "path");
    const QCommandLineOption control("control-path-file",
                                     "Serve a control line too, a second pseudo-terminal to steer the "
                                     "emulator; write its path into <file>.",
                                     "file");
    parser.addOptions({version, pathFile, eeprom, temperature, firmware, pace, silent, stopAfter, drop,
                       corrupt, garbage, split, hangUpAt, verbose, link, control});
    // Leaves the program by itself for --help and for unknown options, so the code below sees only
    // options declared above.
    parser.process(app);
    if (parser.isSet(version)) {
        std::printf("borvqt-signsim %s\n", BORV_VERSION_TEXT);
        return 0;
    }

    signsim::SignEmulator sign;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) return fail("at most one device");
    if (positional.isEmpty() ? !sign.openPty() : !sign.openDevice(QFile::encodeName(positional[0])))
        return fail(positional.isEmpty() ? "cannot create a pseudo-terminal"
                                         : "cannot open " + positional[0]);

    if (parser.isSet(eeprom) && !sign.setEepromFile(parser.value(eeprom)))
        return fail("cannot open " + parser.value(eeprom));
    // Base 0 reads the notation from the prefix, so 610 and 0x262 mean the same.
    if (parser.isSet(temperature)) sign.setTemperatureRaw(parser.value(temperature).toInt(nullptr, 0));
    if (parser.isSet(firmware)) sign.setVersionText(parser.value(firmware).toLatin1());
    sign.setPaced(parser.isSet(pace));
    sign.setSilent(parser.isSet(silent));
    sign.setGarbage(parser.isSet(garbage));
    // With 3, frames 0 to 2 are answered; with 0, none is.
    if (parser.isSet(stopAfter)) sign.setStopAfter(parser.value(stopAfter).toInt());
    if (parser.isSet(hangUpAt)) sign.hangUpAtFrame(parser.value(hangUpAt).toInt());
    int a = 0, b = 0;
    // The option may be repeated. Drops are entered before corruptions, and the emulator applies
    // them in that order to the reply as it then stands: with --drop 2:0 --corrupt 2:1, a reply
    // ABCD to frame 2 goes out as B?D.
    for (const QString& v : parser.values(drop)) {
        if (!parsePair(v, &a, &b)) return fail("--drop wants n:index");
        sign.dropReplyByte(a, b);
    }
    for (const QString& v : parser.values(corrupt)) {
        if (!parsePair(v, &a, &b)) return fail("--corrupt wants n:index");
        sign.corruptReplyByte(a, b, '?');
    }
    if (parser.isSet(split)) {
        // A piece needs at least one byte, since 0 means an unsplit reply to the emulator; a gap
        // of 0 ms is allowed.
        if (!parsePair(parser.value(split), &a, &b) || a < 1 || b < 0) return fail("--split wants bytes:ms");
        sign.setSplit(a, b);
    }
    if (parser.isSet(verbose)) {
        // Runs on the emulator's thread. The flush shows each exchange at once even when stdout is
        // a pipe.
        sign.setFrameLogger([](const QByteArray& frame, const QByteArray& reply) {
            std::printf("<- %s\n-> %s\n", printable(frame).constData(), printable(reply).constData());
            std::fflush(stdout);
        });
    }

    // Started after the settings above, so that they hold from frame 0 on.
    if (!sign.start()) return fail("cannot start");
    const QByteArray device = sign.devicePath();
    if (parser.isSet(link) && !sign.setStableLink(QFile::encodeName(parser.value(link))))
        return fail("cannot write " + parser.value(link));
    // Built in any case but served only on request; as the later local it is destroyed before the
    // emulator it was given.
    signsim::Control steering(sign);
    if (parser.isSet(control)) {
        if (!steering.start()) return fail("cannot create the control line");
        if (!writePath(parser.value(control), steering.devicePath()))
            return fail("cannot write " + parser.value(control));
    }
    // Comes after the link and the control path, so whoever waits for this file finds those of
    // them that were asked for.
    if (parser.isSet(pathFile) && !writePath(parser.value(pathFile), device))
        return fail("cannot write " + parser.value(pathFile));
    std::printf("%s\n", device.constData());
    // A piped stdout is buffered, and its reader would not see the path while sigwait blocks.
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    // Joins the emulator's thread while `steering` still exists.
    sign.stop();
    return 0;
}
