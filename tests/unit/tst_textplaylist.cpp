// The playlist as JSON text: binary images through text and back byte for byte, the strict reader's
// refusals, the layout written, and the file helpers on real files in a temporary folder.
#include "core/fonts/fonts.h"
#include "core/playlist/signtext.h"
#include "core/playlist/textplaylist.h"
#include "testfiles.h"
#include "testrows.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace borv;

namespace {

// The first field, the item number, stays empty, as buildImage is given rows without one; use
// numbered() when rows are compared with what a reader returns. Numbers are stored as decimal
// text. The fonts 0 to 3 correspond to 5x7, 8x8, 8x8-arabe and 16x8 in the JSON.
MessageRow row(const QString& text, const QString& mode = "D", int speed = 3, int passes = 1,
               int duration = 15, int font = 1) {
    return MessageRow{QString(),
                      text,
                      mode,
                      QString::number(speed),
                      QString::number(passes),
                      QString::number(duration),
                      QString::number(font)};
}

// The file the editor saves for these rows, the type first as the cases read best.
QByteArray imageFile(int type, const MessageRows& rows) {
    return imageFileOf(rows, type);
}

// Record k's text field holding exactly these codes, as another writer or the sign may leave it.
QByteArray withCodes(QByteArray file, int k, const QByteArray& codes) {
    // Block 0 is the header, so record k starts one block later. With blocks of 128 bytes and the
    // text at offset 7, record 1 has its text at 2 * 128 + 7 = 263.
    const int text = (k + 1) * kEepromBlockSize + kRecordTextOffset;
    // The whole field is zeroed first, since bytes of the former text behind a shorter new one
    // would make the image refused. Both replacements keep the length, and codes must fit the
    // field's 121 bytes or they would run into the next record.
    file.replace(text, kRecordTextField, QByteArray(kRecordTextField, '\0'));
    file.replace(text, codes.size(), codes);
    return file;
}

QByteArray withByte(QByteArray file, int offset, char value) {
    file[offset] = value;
    return file;
}

// Varies each setting within its limits: speed covers 0 to 255, passes 1 to 255, duration 255 down
// to 1. Row 253, for instance, gets speed 253, passes 254 and duration 2. Rows that would fall on
// the Arabic font take font 0 instead. The accents, the ° and the € all survive a round trip, so
// these rows need no "codes" field.
MessageRows manyRows(int count) {
    MessageRows rows;
    for (int i = 0; i < count; ++i)
        rows << row(QString("Message n°%1 à 2 €").arg(i), QString(QChar(kModeLetters[i % kModeCount])),
                    i % 256, 1 + i % 255, 255 - i % 255, i % kFontCount == kArabicFont ? 0 : i % kFontCount);
    return rows;
}

// The document is one line with a fixed beginning, which the expected columns depend on: for a
// 24C64 the first message starts at column 77. Changing a space here or in kGood shifts them.
QByteArray json(const QByteArray& messages, const QByteArray& eeprom = "24C64") {
    return "{\"format\": \"borvqt-playlist\", \"version\": 1, \"eeprom\": \"" + eeprom +
           "\", \"messages\": [" + messages + "]}";
}

// A message that the reader accepts, 88 characters long. Each refusal row changes one thing in it,
// so the error can only come from that change.
const QByteArray kGood =
    R"({"text": "Bonjour", "mode": "D", "speed": 3, "passes": 1, "duration": 15, "font": "8x8"})";

// Replaces every occurrence, so the pattern must be unique in kGood; "}" is, which lets rows add a
// field at the end. A pattern that is not found leaves a valid message, and the refusal row then
// fails.
QByteArray message(const QByteArray& replaced, const QByteArray& by) {
    QByteArray m = kGood;
    return m.replace(replaced, by);
}

} // namespace

// Makes the type known to QVariant, which carries the rows of editorRows from its data table to
// the test. The macro specialises a template and therefore stands outside any namespace.
Q_DECLARE_METATYPE(MessageRows)

class TestTextPlaylist : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // One temporary folder serves the whole test object, so files written by one test or data row
    // are still there for the next. It is deleted with the object.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // Every image the editor or the sign makes goes to text and back unchanged, and the text holds
    // what the editor shows on loading the image.
    void imageSurvivesText_data() {
        QTest::addColumn<QByteArray>("file");
        // A message carries codes when encoding its text again would not give the same bytes, or
        // when its text is longer than the 84 characters a message without codes may have.
        QTest::addColumn<int>("withCodes"); // messages that must carry their codes

        const QByteArray arabicFont1 = imageFile(0, {row("x")});
        QTest::newRow("empty 24C64") << imageFile(0, {}) << 0;
        QTest::newRow("empty 24C256") << imageFile(2, {}) << 0;
        QTest::newRow("latin-1 and euro")
            << imageFile(0, {row("Café à ç'est ÿ Ø ß Ü 10 €"), row("€", "F", 0, 1, 1, 0)}) << 0;
        // Codes of Latin-1 signs that the sign gives to Arabic forms (an image of an older editor, or
        // written by hand) read back as Arabic letters.
        QTest::newRow("latin-1 among the arabic codes")
            << withCodes(imageFile(0, {row("x"), row("x")}), 0, "\xBD \xBF \xA9 \xAE") << 1;
        // Typed today, the same signs take their plain forms and need no codes.
        QTest::newRow("typed latin-1 signs") << imageFile(0, {row("½ ¿ © ®"), row("x")}) << 0;
        // Uses each of the ten mode letters once, the four fonts, empty texts, and both ends of
        // the ranges: speed 0 and 255, passes and duration 1 and 255.
        QTest::newRow("every mode and font, extreme numbers")
            << imageFile(1, {row("a", "D", 0, 1, 1, 0), row("b", "G", 255, 255, 255, 1),
                             row("c", "B", 3, 1, 15, 3), row("d", "H"), row("e", "F"), row("f", "C"),
                             row("g", "W"), row("", "P"), row("", "p"), row("h", "b", 80, 1, 15, 2)})
            << 0;
        QTest::newRow("arabic font") << imageFile(0, {row("سلام عليكم", "C", 15, 1, 15, 2),
                                                      row("لا", "D", 3, 1, 15, 2)})
                                     << 0;
        // The longest text that needs no codes. The row with 85 codes below is the other side of
        // this limit.
        QTest::newRow("84 characters") << imageFile(0, {row(QString(84, 'x'))}) << 0;
        QTest::newRow("unconverted character") << imageFile(0, {row("ء?")}) << 0;
        // Arabic letter codes in a Latin font read back as letters that the Latin font then drops.
        QTest::newRow("arabic codes in font 8x8") << withCodes(arabicFont1, 0, "\xA5\xA6 ok") << 1;
        // 0xBC reads back as two Arabic letters, and encoding those in font 0 drops both. Without
        // the codes field the message would come back empty.
        QTest::newRow("lam-alef code in font 5x7")
            << withCodes(imageFile(0, {row("x", "D", 3, 1, 15, 0)}), 0, "\xBC") << 1;
        // Encoding the space that 0xA1 is read as gives 0x20, a different byte, so the code itself
        // has to be kept.
        QTest::newRow("code A1 reads as a space") << withCodes(arabicFont1, 0, "a\xA1z") << 1;
        QTest::newRow("control codes") << withCodes(arabicFont1, 0, "a\x01\x0A\x1F") << 1;
        // Fills the text field to its last byte, leaving no terminating zero inside it. A reader
        // must stop at the field's end as well as at a zero.
        QTest::newRow("121 codes") << withCodes(arabicFont1, 0, QByteArray(121, 'q')) << 1;
        QTest::newRow("85 codes") << withCodes(arabicFont1, 0, QByteArray(85, 'q')) << 1;
        QTest::newRow("84 lam-alef codes, 168 characters")
            << withCodes(imageFile(0, {row("x", "D", 3, 1, 15, 2)}), 0, QByteArray(84, '\xBC')) << 1;
        // The limits of the three types. A 24C64 has 8192 / 128 = 64 blocks, one of them the
        // header, which leaves 63 messages; a 24C128 holds 127 in the same way, and a 24C256 is
        // limited to 254.
        QTest::newRow("63 messages on a 24C64") << imageFile(0, manyRows(63)) << 0;
        QTest::newRow("127 messages on a 24C128") << imageFile(1, manyRows(127)) << 0;
        QTest::newRow("254 messages on a 24C256") << imageFile(2, manyRows(254)) << 0;
        QByteArray mixed = imageFile(2, manyRows(254));
        // Message 0 and message 253 are the first and last records, so an offset wrong by one
        // block would show in the header or behind the last message.
        mixed = withCodes(mixed, 0, "\x81\x82\x83");
        mixed = withCodes(mixed, 253, QByteArray(121, '\xFF'));
        QTest::newRow("full 24C256 with codes first and last") << mixed << 2;
    }
    void imageSurvivesText() {
        QFETCH(QByteArray, file);
        // This local number hides the helper function of the same name for the rest of the test.
        QFETCH(int, withCodes);

        const BytesResult text = imageFileToJson(file);
        QVERIFY2(text.ok(), qPrintable(text.error));
        // Counting the quoted name is exact, since a quote inside a message text is written with a
        // backslash and cannot form this sequence.
        QCOMPARE(text.bytes.count("\"codes\""), withCodes);
        // Qt's own parser must accept the text too, so that the output is ordinary JSON and not
        // just something the strict reader understands.
        QCOMPARE(QJsonDocument::fromJson(text.bytes).isObject(), true);

        const BytesResult back = jsonToImageFile(text.bytes);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.bytes.size(), file.size());
        // Compared as hex so that a failure prints readable bytes; the size is checked first
        // because a difference there is easier to understand.
        QCOMPARE(back.bytes.toHex(), file.toHex());

        const PlaylistResult read = playlistFromJson(text.bytes);
        QVERIFY(read.ok());
        QCOMPARE(read.playlist.rows(), parseImage(file));
    }

    // What a text playlist cannot carry is refused, naming where, rather than lost on the way back.
    void imagesRefused_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        // Two messages: bytes 128 to 255 belong to message 0 and bytes 256 to 383 to message 1.
        // The rows below change one byte at a time in this image.
        const QByteArray one = imageFile(0, {row("a"), row("b")});
        QTest::newRow("size of no type") << QByteArray(4096, '\0') << "image de 4096 octets";
        QTest::newRow("whole 64 KiB") << QByteArray(65536, '\0') << "image de 65536 octets";
        // Byte 2 of the header holds the number of messages. With 64 the last record would lie
        // behind the end of the 8192 bytes.
        QTest::newRow("count above the type")
            << withByte(imageFile(0, {}), 2, 64)
            << "l'en-tête annonce 64 messages, une EEPROM 24C64 en garde au plus 63";
        QTest::newRow("unknown mode")
            << withByte(one, 128 + 2, 'X')
            << "message 0, champ \"mode\" : mode « X » inconnu (une lettre parmi DGBHFCWPpb)";
        // Announced but never written: the editor shows an empty mode and zeros.
        QTest::newRow("record of zeros")
            << withByte(one, 2, 3) << "message 2, champ \"mode\" : mode absent (une lettre parmi DGBHFCWPpb)";
        // Within a record, byte 0 is the address, 2 the mode, 4 the passes and 6 the font, with
        // the text from byte 7. Offset 256 + 4 is thus the passes of message 1.
        QTest::newRow("passes 0") << withByte(one, 256 + 4, 0)
                                  << "message 1, champ \"passes\" : 0 hors limites (1 à 255)";
        QTest::newRow("font 4") << withByte(one, 256 + 6, 4)
                                << "message 1, champ \"font\" : police « 4 » inconnue";
        QTest::newRow("header option byte") << withByte(one, 1, 1) << "octet 1 (en-tête)";
        QTest::newRow("record address") << withByte(one, 256, 7) << "octet 256 (message 1)";
        // The text "a" takes byte 135, so byte 235 lies behind its terminating zero. JSON has no
        // place for it, and dropping it silently would change the image on the way back.
        QTest::newRow("bytes after the text's end")
            << withByte(one, 128 + 7 + 100, 'z') << "octet 235 (message 0)";
        QTest::newRow("after the last message")
            << withByte(one, 8191, 1) << "octet 8191 (après le dernier message)";
    }
    void imagesRefused() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const BytesResult text = imageFileToJson(file);
        QVERIFY(!text.ok());
        QVERIFY(text.bytes.isEmpty());
        QVERIFY2(text.error.contains(error), qPrintable(text.error));
    }

    // The sign's own image: only its type's capacity counts, whatever the rest of the buffer holds.
    void imageFromTheSign() {
        const MessageRows rows = numbered({row("Salut"), row("€", "P", 0, 1, 9, 3)});
        auto image = std::make_unique<EepromImage>();
        borv::buildImage(rows, *image);
        (*image)[eepromCapacity(0)] = 0x55;
        // The byte set above is the first one behind the 8192 bytes of type 0, so reading must
        // succeed despite it.
        const PlaylistResult read = playlistFromImage(*image, 0);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.playlist.rows(), rows);
        QCOMPARE(read.playlist.eepromType, 0);

        (*image)[128 + 100] = 0x55; // stale byte behind a text
        // Byte 228 is in message 0, behind "Salut", which ends at byte 139. By default such a
        // leftover is refused, like in a file.
        QVERIFY(playlistFromImage(*image, 0).error.contains("octet 228 (message 0)"));
        // With false as the third argument the same leftover byte is accepted, for callers that do
        // not need a byte-exact copy.
        QVERIFY(playlistFromImage(*image, 0, false).ok());
    }

    void readsTheDocumentedExample() {
        const QByteArray text =
            R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C128", "messages": [
            {"text": "Bonjour à tous !", "mode": "D", "speed": 3, "passes": 1, "duration": 15, "font": "8x8"},
            {"text": "سلام", "mode": "p", "speed": 0, "passes": 255, "duration": 1, "font": "8x8-arabe"},
            {"text": "", "mode": "b", "speed": 255, "passes": 2, "duration": 255, "font": "16x8"},
            {"text": "x", "mode": "F", "speed": 1, "passes": 1, "duration": 1, "font": "5x7", "codes": "78"}]})";
        const PlaylistResult read = playlistFromJson(text);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.playlist.eepromType, 1);
        QCOMPARE(read.playlist.rows(), numbered({row("Bonjour à tous !"), row("سلام", "p", 0, 255, 1, 2),
                                                 row("", "b", 255, 2, 255, 3), row("x", "F", 1, 1, 1, 0)}));
        QVERIFY(!read.playlist.messages.at(3).codes); // codes the text gives anyway are not kept
        // A UTF-8 byte order mark in front of the document is skipped and not treated as a syntax
        // error.
        QVERIFY(playlistFromJson("\xEF\xBB\xBF" + text).ok());
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray(" \n") << "document vide";
        QTest::newRow("missing comma")
            << QByteArray("{\n  \"format\": \"borvqt-playlist\"\n  \"version\": 1}")
            << "ligne 3, colonne 4 : objet non terminé, il manque une « } » ou une « , »";
        QTest::newRow("column counts characters")
            << QByteArray("{\"format\": \"é\"\n, \"x\": é}") << "ligne 2, colonne 8 : nombre incorrect";
        QTest::newRow("unterminated string") << QByteArray("{\"format\": \"borv") << "chaîne non terminée";
        QTest::newRow("invalid UTF-8") << QByteArray("{\"format\": \"\xC3\x28\"}")
                                       << "ligne 1, colonne 13 : texte qui n'est pas de l'UTF-8 valide";
        QTest::newRow("garbage after") << json("") + "x"
                                       << "texte en trop après la fin du document";
        QTest::newRow("name twice") << json(message("\"speed\": 3", "\"speed\": 3, \"sp\\u0065ed\": 9"))
                                    << "ligne 1, colonne 122 : champ \"speed\" en double";
        QTest::newRow("names alike in two objects")
            << json(kGood + "," + kGood).replace("24C64", "24C6") << "type « 24C6 »";
        QTest::newRow("not an object") << QByteArray("[1]") << "le document doit être un objet";
        QTest::newRow("wrong format") << json("").replace("borvqt-playlist", "playlist")
                                      << "champ \"format\" : « borvqt-playlist » attendu, pas « playlist »";
        QTest::newRow("newer version") << json("").replace("\"version\": 1", "\"version\": 2")
                                       << "champ \"version\" : version 2 non prise en charge (1 attendue)";
        QTest::newRow("unknown type")
            << json("", "24C32") << "champ \"eeprom\" : type « 24C32 » inconnu (24C64, 24C128 ou 24C256)";
        QTest::newRow("unknown top field")
            << json("").replace("\"version\"", "\"author\": \"moi\", \"version\"")
            << "champ \"author\" : champ inconnu";
        QTest::newRow("missing messages")
            << QByteArray(R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C64"})")
            << "champ \"messages\" : champ manquant";
        QTest::newRow("messages not a list")
            << json("").replace("[]", "{}") << "champ \"messages\" : tableau";
        QTest::newRow("message not an object")
            << json(kGood + ", 3") << "message 1 : objet { … } attendu, pas 3";
        QTest::newRow("unknown mode")
            << json(message("\"D\"", "\"Z\""))
            << "message 0, champ \"mode\" : mode « Z » inconnu (une lettre parmi DGBHFCWPpb)";
        QTest::newRow("two letters") << json(message("\"D\"", "\"DG\""))
                                     << "message 0, champ \"mode\" : mode « DG »";
        QTest::newRow("unknown font")
            << json(message("\"8x8\"", "\"8X8\""))
            << "message 0, champ \"font\" : police « 8X8 » inconnue (5x7, 8x8, 8x8-arabe ou 16x8)";
        QTest::newRow("speed 256") << json(message("\"speed\": 3", "\"speed\": 256"))
                                   << "message 0, champ \"speed\" : 256 hors limites (0 à 255)";
        QTest::newRow("speed -1") << json(message("\"speed\": 3", "\"speed\": -1"))
                                  << "-1 hors limites (0 à 255)";
        QTest::newRow("passes 0") << json(message("\"passes\": 1", "\"passes\": 0"))
                                  << "message 0, champ \"passes\" : 0 hors limites (1 à 255)";
        QTest::newRow("duration 0") << json(message("\"duration\": 15", "\"duration\": 0"))
                                    << "message 0, champ \"duration\" : 0 hors limites (1 à 255)";
        QTest::newRow("fraction") << json(message("\"speed\": 3", "\"speed\": 3.5"))
                                  << "message 0, champ \"speed\" : 3.5 n'est pas un nombre entier";
        QTest::newRow("number as text") << json(message("\"speed\": 3", "\"speed\": \"3\""))
                                        << "message 0, champ \"speed\" : nombre attendu, pas « 3 »";
        QTest::newRow("text not a string")
            << json(message("\"Bonjour\"", "12"))
            << "message 0, champ \"text\" : chaîne de caractères attendue, pas 12";
        QTest::newRow("85 characters") << json(message("Bonjour", QByteArray(85, 'a')))
                                       << "message 0, champ \"text\" : 85 caractères, 84 au plus";
        QTest::newRow("line feed") << json(message("Bonjour", "Bon\\njour"))
                                   << "message 0, champ \"text\" : saut de ligne (U+000A) au caractère 4";
        QTest::newRow("carriage return")
            << json(message("Bonjour", "\\rBonjour"))
            << "message 0, champ \"text\" : saut de ligne (U+000D) au caractère 1";
        QTest::newRow("paragraph separator") << json(message("Bonjour", "Été\\u2029"))
                                             << "champ \"text\" : saut de ligne (U+2029) au caractère 4";
        QTest::newRow("missing field") << json(kGood + "," + message(", \"duration\": 15", ""))
                                       << "message 1, champ \"duration\" : champ manquant";
        QTest::newRow("unknown field") << json(message("\"font\"", "\"police\": 1, \"font\""))
                                       << "message 0, champ \"police\" : champ inconnu";
        QTest::newRow("bad code") << json(message("}", ", \"codes\": \"41 4G\"}"))
                                  << "message 0, champ \"codes\" : « 4G » n'est pas un code";
        QTest::newRow("code 00") << json(message("}", ", \"codes\": \"42 00\"}"))
                                 << "message 0, champ \"codes\" : le code 00 finirait le texte";
        QTest::newRow("122 codes")
            << json(message("}", ", \"codes\": \"" + QByteArray(122, 'A').toHex(' ') + "\"}"))
            << "message 0, champ \"codes\" : 122 codes, un message en garde au plus 121";
        QTest::newRow("text edited beside its codes")
            << json(message("}", ", \"codes\": \"41 42\"}"))
            << "message 0, champ \"text\" : ne correspond pas au champ \"codes\"";
        QByteArray many;
        for (int i = 0; i < 64; ++i)
            many += (i ? "," : "") + kGood;
        QTest::newRow("64 messages on a 24C64")
            << json(many) << "message 63 : une EEPROM 24C64 garde au plus 63 messages, le script en a 64";
        // A field's error says where it is: at its name, at its message when it has none.
        QTest::newRow("position of a field")
            << json(kGood + "," + message("\"speed\": 3", "\"speed\": 256"))
            << "ligne 1, colonne 199 : message 1, champ \"speed\" : 256 hors limites";
        QTest::newRow("position of a missing field")
            << json(kGood + "," + message(", \"duration\": 15", ""))
            << "ligne 1, colonne 166 : message 1, champ \"duration\" : champ manquant";
        QTest::newRow("position on its own line") << json(kGood + ",\n  " + message("\"D\"", "\"Z\""))
                                                  << "ligne 2, colonne 23 : message 1, champ \"mode\"";
        QTest::newRow("position of a top field")
            << json("").replace("\"version\"", "\"author\": \"moi\", \"version\"")
            << "ligne 1, colonne 31 : champ \"author\" : champ inconnu";
        QTest::newRow("255 on a 24C256")
            << json(many.repeated(4).replace("}{", "},{") + "," + kGood, "24C256")
            << "message 254 : une EEPROM 24C256 garde au plus 254 messages";
    }
    void refusals() {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        const PlaylistResult read = playlistFromJson(document);
        QVERIFY2(read.error.contains(error), qPrintable(read.error));
        QVERIFY(read.playlist.messages.isEmpty());
        QVERIFY(!jsonToImageFile(document).ok());
    }

    // A record that holds the line feed code reads back as a break with its codes beside it: the
    // codes are what is written, so the image's bytes come back as they were.
    void lineBreakStandsBesideItsCodes() {
        const PlaylistResult read = playlistFromJson(
            json(message("\"Bonjour\"", "\"A\\nB\"").replace("}", ", \"codes\": \"41 0A 42\"}")));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.playlist.messages.size(), 1);
        QCOMPARE(read.playlist.messages[0].codes.value_or(QByteArray()), QByteArray("A\nB"));
    }

    // Readable: the document's fields in a fixed order, one message per line, accents as they are.
    void layout() {
        const BytesResult text =
            playlistToJson(numbered({row("Bonjour à tous !"), row("\"Été\" \\ 5 €", "C", 15, 1, 30, 3)}), 0);
        QVERIFY2(text.ok(), qPrintable(text.error));
        QCOMPARE(QString::fromUtf8(text.bytes),
                 QString::fromUtf8(
                     "{\n"
                     "    \"format\": \"borvqt-playlist\",\n"
                     "    \"version\": 1,\n"
                     "    \"eeprom\": \"24C64\",\n"
                     "    \"messages\": [\n"
                     "        {\"text\": \"Bonjour à tous !\", \"mode\": \"D\", \"speed\": 3, \"passes\": 1, "
                     "\"duration\": 15, \"font\": \"8x8\"},\n"
                     "        {\"text\": \"\\\"Été\\\" \\\\ 5 €\", \"mode\": \"C\", \"speed\": 15, "
                     "\"passes\": 1, \"duration\": 30, \"font\": \"16x8\"}\n"
                     "    ]\n"
                     "}\n"));
        // An empty playlist keeps its brackets on one line, and the reader must accept that result
        // again.
        const BytesResult none = playlistToJson(MessageRows{}, 2);
        QCOMPARE(none.bytes,
                 QByteArray("{\n    \"format\": \"borvqt-playlist\",\n    \"version\": 1,\n    \"eeprom\": "
                            "\"24C256\",\n    \"messages\": []\n}\n"));
        QVERIFY(playlistFromJson(none.bytes).ok());
    }

    // The editor's rows: what it holds comes back, and what the reader would refuse is not written.
    void editorRows_data() {
        QTest::addColumn<MessageRows>("rows");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("error");
        QTest::newRow("typed texts") << numbered({row("Tél. 01 € ç"), row("مرحبا", "b", 9, 1, 20, 2),
                                                  row("abc", "W")})
                                     << 0 << "";
        // A Latin font drops typed Arabic letters; the text is kept as typed all the same.
        QTest::newRow("arabic typed in font 8x8") << numbered({row("مرحبا hi")}) << 0 << "";
        // 60 codes read as 120 letters, more than the 84 a typed text may have. Rows loaded from
        // an image must still be writable as text.
        QTest::newRow("lam-alef read back, 120 characters")
            << parseImage(withCodes(imageFile(0, {row("x", "D", 3, 1, 15, 2)}), 0, QByteArray(60, '\xBC')))
            << 0 << "";
        // The count is raised to 2 while only one record was built, so message 1 consists of zeros
        // and has no mode letter.
        QTest::newRow("row of zeros") << parseImage(withByte(imageFile(0, {row("a")}), 2, 2)) << 0
                                      << "message 1, champ \"mode\" : mode absent";
        QTest::newRow("speed not a number")
            << numbered({row("a"), MessageRow{"  1", "b", "D", "x", "1", "1", "1"}}) << 0
            << "message 1, champ \"speed\" : « x » n'est pas un nombre entier";
        QTest::newRow("too many for the type")
            << numbered(manyRows(128)) << 1 << "message 127 : une EEPROM 24C128 garde au plus 127 messages";
        // Written as the escape \ud800, which reads back as the same character.
        QTest::newRow("lone surrogate") << numbered({row(QString("a") + QChar(0xD800))}) << 0 << "";
    }
    void editorRows() {
        QFETCH(MessageRows, rows);
        QFETCH(int, type);
        QFETCH(QString, error);
        const BytesResult text = playlistToJson(rows, type);
        if (!error.isEmpty()) {
            // Errors from rows begin with the message itself: unlike errors from a JSON document,
            // they have no line and column in front.
            QVERIFY2(text.error.startsWith(error), qPrintable(text.error));
            QVERIFY(text.bytes.isEmpty());
            return;
        }
        QVERIFY2(text.ok(), qPrintable(text.error));
        const PlaylistResult read = playlistFromJson(text.bytes);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.playlist.rows(), rows);
        QCOMPARE(read.playlist.eepromType, type);
        // The same image as the editor builds from its rows.
        QCOMPARE(imageFileBytes(read.playlist).toHex(), imageFile(type, rows).toHex());
    }

    void convertFiles() {
        // Message 5 is in font 1, where these codes do not all come back from their text, so the
        // conversion has to carry them in its codes field.
        const QByteArray file = withCodes(imageFile(1, manyRows(100)), 5, "\xA5\xA1\x80");
        writeFile(path("in.bin"), file);
        QCOMPARE(convertPlaylistFile(path("in.bin"), path("list.json")), QString());
        QVERIFY(readAll(path("list.json")).contains("\"eeprom\": \"24C128\""));
        // The suffix is recognised in capitals as well.
        QCOMPARE(convertPlaylistFile(path("list.json"), path("OUT.BIN")), QString());
        QCOMPARE(readAll(path("OUT.BIN")).toHex(), file.toHex());

        // The same image must result when reading and writing are called separately instead of
        // through convertPlaylistFile. This uses list.json from above, so the order of the steps
        // matters.
        const PlaylistResult read = readPlaylistFile(path("list.json"));
        QVERIFY(read.ok());
        QCOMPARE(writePlaylistFile(path("again.bin"), read.playlist), QString());
        QCOMPARE(readAll(path("again.bin")), file);
    }

    // Errors name the file and the reason, and an output file is left as it was.
    void fileErrors_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("error");
        // %1 stands for the temporary folder, known only at run time; arg() fills in each place
        // where it occurs.
        QTest::newRow("missing input") << "nothing.json"
                                       << "out.bin"
                                       << "« %1/nothing.json » : fichier introuvable";
        QTest::newRow("folder as input") << "folder.json"
                                         << "out.bin"
                                         << "« %1/folder.json » : c'est un dossier";
        QTest::newRow("syntax error") << "broken.json"
                                      << "kept.bin"
                                      << "« %1/broken.json » : ligne 1, colonne 3 : objet non terminé, il "
                                         "manque une « } » ou une « , »";
        QTest::newRow("refused image") << "odd.bin"
                                       << "kept.json"
                                       << "« %1/odd.bin » : image de 128 octets : celle d'une EEPROM 24C64, "
                                          "24C128 ou 24C256 en fait 8192, "
                                          "16384 ou 32768";
        QTest::newRow("unknown suffix")
            << "in.bin"
            << "out.txt"
            << "« %1/out.txt » : extension .json (script texte) ou .bin (image binaire) attendue";
        QTest::newRow("missing folder") << "in.bin"
                                        << "no/such/out.json"
                                        << "« %1/no/such/out.json » : le dossier « %1/no/such » n'existe pas";
        QTest::newRow("folder as output") << "in.bin"
                                          << "folder.json"
                                          << "« %1/folder.json » : ce n'est pas un fichier ordinaire";
        QTest::newRow("too big") << "big.json"
                                 << "out.bin"
                                 << "« %1/big.json » : fichier trop grand (plus de 4194304 octets)";
    }
    void fileErrors() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, error);
        // The files are created anew for each row, so "kept" files hold "old" and the wrong inputs
        // are in place whichever row runs alone.
        QDir(dir.path()).mkpath("folder.json");
        writeFile(path("in.bin"), imageFile(0, {row("a")}));
        writeFile(path("broken.json"), "{x");
        writeFile(path("odd.bin"), QByteArray(128, '\0'));
        // 4194305 bytes, one more than the limit, so a limit that is off by one shows up.
        writeFile(path("big.json"), QByteArray(4 * 1024 * 1024 + 1, ' '));
        writeFile(path("kept.bin"), "old");
        writeFile(path("kept.json"), "old");

        QCOMPARE(convertPlaylistFile(path(in), path(out)), error.arg(dir.path()));
        QCOMPARE(readAll(path("kept.bin")), QByteArray("old"));
        QCOMPARE(readAll(path("kept.json")), QByteArray("old"));
        QVERIFY(!QFile::exists(path("out.bin")));
        // Looks for names with something added after the suffix, as a temporary file next to the
        // output would have. None may be left behind by a refused conversion.
        QCOMPARE(QDir(dir.path()).entryList({"*.json.*", "*.bin.*"}, QDir::Files), QStringList());
    }

    // A FIFO is neither read (it would wait for a writer) nor replaced.
    void fifoIsRefused() {
        const QString fifo = path("pipe.json");
        // A FIFO left from an earlier run of this test in the same folder is used again, since
        // mkfifo fails on an existing name.
        QVERIFY(QFile::exists(fifo) || mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(readFileBytes(fifo, 100).error.endsWith("ce n'est pas un fichier ordinaire"));
        QVERIFY(writeFileAtomically(fifo, "x").endsWith("ce n'est pas un fichier ordinaire"));
        // After the refused write the path must still be there and still not be a regular file; a
        // write by renaming a new file over it would have replaced the FIFO.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    }

    // Temporary names made ahead by someone who guessed them, each a link to a file of theirs: the
    // writes pass them over, open none, and the planted links and their target stay as they were.
    void guessedTemporaryNames() {
        QTemporaryDir folder;
        const QString victim = folder.filePath("theirs.bin");
        writeFile(victim, "theirs");
        const QString pid = QString::number(::getpid());
        for (int n = 1; n <= 400; ++n)
            if (n % 10 != 0)
                QVERIFY(QFile::link(victim, folder.filePath(QString(".out.bin.%1-%2.tmp").arg(pid).arg(n))));
        const QStringList planted =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        const QString out = folder.filePath("out.bin");
        for (const QByteArray bytes : {"one", "two", "three", "four", "five"}) {
            QCOMPARE(writeFileAtomically(out, bytes), QString());
            QCOMPARE(readAll(out), bytes);
        }
        QCOMPARE(readAll(victim), QByteArray("theirs"));
        QStringList after = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        QCOMPARE(after.removeAll("out.bin"), 1);
        QCOMPARE(after, planted);
    }
};

QTEST_GUILESS_MAIN(TestTextPlaylist)
#include "tst_textplaylist.moc"
