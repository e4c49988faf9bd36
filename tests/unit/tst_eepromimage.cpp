#include "core/playlist/eepromimage.h"
#include "testrows.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

// The defaults are those that the byte strings below spell as D, 03, 01, 0F, 01. The columns are
// texts, as in the list, and the item is left empty for numbered to fill in.
borv::MessageRow row(const QString& text, const QString& mode = "D", const QString& speed = "3",
                     const QString& passes = "1", const QString& duration = "15", const QString& font = "1") {
    return borv::MessageRow{QString(), text, mode, speed, passes, duration, font};
}

// A zero image with the header of a list of `count` messages.
QByteArray header(int count) {
    QByteArray bytes(borv::kEepromImageSize, '\0');
    // The count has a single byte, so 255 is the largest it can hold.
    bytes[2] = char(count);
    bytes.replace(3, 7, "PROGBRV");
    return bytes;
}

// Writes over the zero image without changing its size. Record 1 starts at 2 * 128 = 256 and its
// text at 263. A text may have at most 121 codes; a longer one would run into the next record.
void putRecord(QByteArray& bytes, int k, const QByteArray& fields, const QByteArray& text) {
    bytes.replace((k + 1) * borv::kEepromBlockSize, fields.size(), fields);
    bytes.replace((k + 1) * borv::kEepromBlockSize + 7, text.size(), text);
}

QByteArray bytesOf(const borv::EepromImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), image.size());
}

// Builds on the heap, as an image takes 64 KB.
std::unique_ptr<borv::EepromImage> built(const borv::MessageRows& rows) {
    auto image = std::make_unique<borv::EepromImage>();
    image->fill(0xEE); // building must clear what was there
    borv::buildImage(rows, *image);
    return image;
}

} // namespace

// The macro specialises a Qt template, so it stands outside the unnamed namespace and before the
// first use of the type as a table column.
Q_DECLARE_METATYPE(borv::MessageRows)

class TestEepromImage : public QObject {
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void overfullList_data();
    void overfullList();
    void numericColumns_data();
    void numericColumns();
    void parseGivesRowsBack_data();
    void parseGivesRowsBack();
    void parse_data();
    void parse();
    void parseTruncatedBytes();
    void moreRowsThanTheBufferHolds();
    void randomBytesNeverCrash();
    void fileSizes();
    void countedRecordsChecked_data();
    void countedRecordsChecked();
};

void TestEepromImage::build_data() {
    QTest::addColumn<borv::MessageRows>("rows");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty list: header alone") << borv::MessageRows{} << header(0);

    QByteArray two = header(2);
    // The literal is split after the two number bytes because a hexadecimal escape takes all the
    // hex digits that follow: written together, the D would become part of the escape. The length
    // 7 is given because a zero would otherwise end the string.
    putRecord(two, 0,
              QByteArray("\x00\x00"
                         "D\x03\x01\x0F\x01",
                         7),
              "Hello");
    // Both number bytes hold 1 for the second record. Speed 200 is C8, 255 passes are FF, and the
    // text takes one byte a character, with E9 for the accented letter and 80 for the euro.
    putRecord(two, 1,
              QByteArray("\x01\x01"
                         "F\xC8\xFF\x01\x00",
                         7),
              "\xE9t\xE9 5\x80");
    QTest::newRow("two messages, speed 200, euro")
        << borv::MessageRows{row("Hello"), row(QString::fromUtf8("été 5€"), "F", "200", "255", "1", "0")}
        << two;

    QByteArray full = header(1);
    putRecord(full, 0,
              QByteArray("\x00\x00"
                         "b\x00\x01\x01\x03",
                         7),
              QByteArray(84, 'x'));
    QTest::newRow("84 codes at offsets 7 to 90")
        << borv::MessageRows{row(QString(84, 'x'), "b", "0", "1", "1", "3")} << full;

    // A block leaves 128 - 7 = 121 bytes for the text, so the cut text runs up to the last byte of
    // its block. The second message shows that nothing spills into the record after it.
    QByteArray cut = header(2);
    putRecord(cut, 0,
              QByteArray("\x00\x00"
                         "D\x03\x01\x0F\x01",
                         7),
              QByteArray(121, 'y'));
    putRecord(cut, 1,
              QByteArray("\x01\x01"
                         "D\x03\x01\x0F\x01",
                         7),
              "z");
    QTest::newRow("longer text cut to 121, no zero after it")
        << borv::MessageRows{row(QString(130, 'y')), row("z")} << cut;

    QByteArray arabic = header(1);
    // Four letters typed become three codes, last letter first: meem is B1, the lam alef ligature
    // BC and seen A2.
    putRecord(arabic, 0,
              QByteArray("\x00\x00"
                         "D\x03\x01\x0F\x02",
                         7),
              "\xB1\xBC\xA2");
    QTest::newRow("font 2 shaped") << borv::MessageRows{row(QString::fromUtf8("سلام"), "D", "3", "1", "15",
                                                            "2")}
                                   << arabic;

    QByteArray unconvertible = header(1);
    // An empty mode is written as 0. The Chinese character becomes a question mark, the tab a
    // space and the null character a question mark, since a zero in the text would end it when it
    // is read.
    putRecord(unconvertible, 0, QByteArray("\x00\x00\x00\x03\x01\x0F\x01", 7), "a?b ?");
    QTest::newRow("empty mode, unconvertible and controls")
        << borv::MessageRows{row(QString::fromUtf8("a中b\t") + QChar(0), "")} << unconvertible;
}

void TestEepromImage::build() {
    QFETCH(borv::MessageRows, rows);
    QFETCH(QByteArray, expected);
    const auto image = built(numbered(rows));
    const QByteArray actual = bytesOf(*image);
    // Goes byte by byte to name the first offset that differs, and stops there. The expected bytes
    // must be as long as the image, which header sees to.
    for (qsizetype i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            QFAIL(qPrintable(QString("offset %1: 0x%2, expected 0x%3")
                                 .arg(i)
                                 .arg(quint8(actual[i]), 2, 16, QChar('0'))
                                 .arg(quint8(expected[i]), 2, 16, QChar('0'))));
}

void TestEepromImage::numericColumns_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("byte");
    QTest::newRow("decimal") << "200" << 200;
    // 300 is 256 + 44, so 44 is left in the byte; -1 in the next row has all its low bits set and
    // gives 255.
    QTest::newRow("low 8 bits") << "300" << 44;
    QTest::newRow("negative") << "-1" << 255;
    QTest::newRow("blanks around") << " 42 " << 42;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("trailing garbage") << "12x" << 0;
    QTest::newRow("hexadecimal") << "0x10" << 0;
}

// A column that is not a decimal integer is written as 0.
void TestEepromImage::numericColumns() {
    QFETCH(QString, column);
    QFETCH(int, byte);
    // The same text goes into all four numeric columns; offsets 3 to 5 of the first record are
    // speed, passes and duration.
    const auto image = built(numbered({row("t", "D", column, column, column, column)}));
    for (int offset = 3; offset <= 5; ++offset)
        QCOMPARE(int((*image)[borv::kEepromBlockSize + offset]), byte);
}

// Only rows that the image can hold unchanged come back equal: numbers from 0 to 255 written
// plainly, and texts of at most 84 codes.
void TestEepromImage::parseGivesRowsBack_data() {
    QTest::addColumn<borv::MessageRows>("rows");
    QTest::newRow("empty") << borv::MessageRows{};
    QTest::newRow("ascii texts, every mode") << borv::MessageRows{row("Bonjour"),
                                                                  row("", "G", "0", "255", "255", "0"),
                                                                  row("x", "B", "255", "1", "1", "3"),
                                                                  row("Hi!", "H"),
                                                                  row("Fixe", "F"),
                                                                  row("C", "C"),
                                                                  row("W", "W"),
                                                                  row("P", "P"),
                                                                  row("p", "p"),
                                                                  row("b", "b")};
    QTest::newRow("latin-1, euro, speed 200")
        << borv::MessageRows{row(QString::fromUtf8("Crème à 3€"), "D", "200", "7", "30", "0")};
    QTest::newRow("arabic in typed order")
        << borv::MessageRows{row(QString::fromUtf8("مرحبا بكم"), "D", "3", "1", "15", "2"),
                             row(QString::fromUtf8("سلام"), "G", "9", "2", "15", "2")};
    borv::MessageRows many;
    // The speed differs from row to row, so records exchanged by mistake would show, and at 253 it
    // still fits its byte.
    for (int i = 0; i < 254; ++i)
        many.append(row(QString("Message %1").arg(i), "D", QString::number(i)));
    QTest::newRow("254 messages") << many;
}

void TestEepromImage::parseGivesRowsBack() {
    QFETCH(borv::MessageRows, rows);
    rows = numbered(rows);
    const auto image = built(rows);
    QCOMPARE(borv::parseImage(*image), rows);
}

void TestEepromImage::parse_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<borv::MessageRows>("rows");

    QTest::newRow("count 0") << header(0) << borv::MessageRows{};

    // The count alone decides how many rows come out. The two records left at zero give rows with
    // an empty text, an empty mode and 0 in each number.
    QByteArray missing = header(3);
    putRecord(missing, 0,
              QByteArray("\x00\x00"
                         "D\x03\x01\x0F\x01",
                         7),
              "A");
    QTest::newRow("count larger than the records present")
        << missing
        << borv::MessageRows{row("A"), row("", "", "0", "0", "0", "0"), row("", "", "0", "0", "0", "0")};

    // These bytes are all above 127: read through a signed char, C8 would give -56 instead of 200.
    QByteArray unsignedBytes = header(1);
    putRecord(unsignedBytes, 0,
              QByteArray("\x00\x00"
                         "p\xC8\xFF\x80\x02",
                         7),
              "\x80");
    QTest::newRow("unsigned bytes") << unsignedBytes
                                    << borv::MessageRows{
                                           row(QString::fromUtf8("€"), "p", "200", "255", "128", "2")};

    // Building writes up to 121 codes but reading stops at 84, so a longer text does not come back
    // whole.
    QByteArray longText = header(1);
    putRecord(longText, 0,
              QByteArray("\x00\x00"
                         "D\x03\x01\x0F\x01",
                         7),
              QByteArray(121, 'q'));
    QTest::newRow("text read as its first 84 codes") << longText << borv::MessageRows{row(QString(84, 'q'))};

    QByteArray ligatures = header(1);
    putRecord(ligatures, 0,
              QByteArray("\x00\x00"
                         "D\x03\x01\x0F\x01",
                         7),
              QByteArray(84, '\xBC'));
    // Each BC code opens into alef then lam, the order in which it is stored, because only a font
    // 2 text is turned back into typed order.
    QString expanded;
    for (int i = 0; i < 84; ++i)
        expanded += QString::fromUtf8("ال");
    QTest::newRow("84 ligature codes give 168 characters") << ligatures << borv::MessageRows{row(expanded)};

    // Another name, a first byte that is not zero and wrong number bytes leave the result alone:
    // the row still gets the number of its position.
    QByteArray ignored = header(1);
    ignored.replace(3, 7, "XXXXXXX");
    ignored[0] = 'a';
    putRecord(ignored, 0,
              QByteArray("\x07\x09"
                         "D\x03\x01\x0F\x01",
                         7),
              "ok");
    QTest::newRow("name, addresses and numbers not examined") << ignored << borv::MessageRows{row("ok")};

    QByteArray all = header(255);
    QTest::newRow("count 255") << all << borv::MessageRows(255, row("", "", "0", "0", "0", "0"));
}

void TestEepromImage::parse() {
    QFETCH(QByteArray, bytes);
    QFETCH(borv::MessageRows, rows);
    const auto image = std::make_unique<borv::EepromImage>(borv::imageFromBytes(bytes));
    QCOMPARE(borv::parseImage(*image), numbered(rows));
}

// Fewer bytes than the count asks for read as zeros, never past the end.
void TestEepromImage::parseTruncatedBytes() {
    QByteArray bytes = header(4);
    putRecord(bytes, 0,
              QByteArray("\x00\x00"
                         "D\x03\x01\x0F\x01",
                         7),
              "Hello");
    // That leaves 128 + 9 = 137 bytes: the header, the seven fields of the first record and two
    // codes of its text, hence He.
    bytes.truncate(borv::kEepromBlockSize + 9); // cut inside the first text
    const borv::MessageRows rows = borv::parseImage(QByteArrayView(bytes));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), numbered({row("He")}).at(0));
    QCOMPARE(rows.at(3).text, QString());
    QCOMPARE(borv::parseImage(QByteArrayView()), borv::MessageRows{});
    // Three bytes are just enough to hold the count, so five rows come out, read wholly from
    // zeros.
    QCOMPARE(borv::parseImage(QByteArrayView("\x00\x00\x05", 3)).size(), 5);
}

// Rows past the buffer's 511 record slots are not written; the count keeps its low 8 bits.
void TestEepromImage::moreRowsThanTheBufferHolds() {
    borv::MessageRows rows;
    for (int i = 0; i < 600; ++i)
        rows.append(row(QString(130, 'm')));
    const auto image = built(numbered(rows));
    // 600 % 256 is 88.
    QCOMPARE(int((*image)[2]), 600 % 256);
    const qsizetype last = qsizetype(borv::kImageRecordSlots) * borv::kEepromBlockSize;
    // The last slot holds record 510, whose number byte is 510 % 256 = 254. Its text, cut to 121
    // codes, reaches the very last byte of the image.
    QCOMPARE(int((*image)[last]), (borv::kImageRecordSlots - 1) % 256);
    QCOMPARE(int((*image)[borv::kEepromImageSize - 1]), int('m'));
}

void TestEepromImage::randomBytesNeverCrash() {
    // The seed is fixed, so a failing round comes back the same on the next run.
    QRandomGenerator random(20261220);
    QByteArray bytes(borv::kEepromImageSize, '\0');
    for (int round = 0; round < 3000; ++round) {
        // Only the first 256 blocks can be read; fill them, with fonts and zeros biased to hit every path.
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), 256 * borv::kEepromBlockSize / 4);
        for (int block = 1; block < 256; ++block) {
            const qsizetype at = qsizetype(block) * borv::kEepromBlockSize;
            // Odd rounds give all the records font 2, which sends the random codes through the
            // Arabic conversion.
            if (round % 2) bytes[at + 6] = char(2);
            // Puts a zero at a random place in the text, offsets 7 to 127, so that texts of many
            // lengths are read.
            if (round % 3 == 0) bytes[at + 7 + random.bounded(121)] = '\0';
        }
        // One round in five is cut at a random length from 0 to the whole image, as the upper
        // bound of bounded is excluded.
        const qsizetype length =
            round % 5 == 0 ? random.bounded(borv::kEepromImageSize + 1) : borv::kEepromImageSize;
        const QByteArrayView view(bytes.constData(), length);
        const borv::MessageRows rows = borv::parseImage(view);
        // With two bytes or fewer there is no count to read, and no rows.
        QCOMPARE(rows.size(), length > 2 ? qsizetype(quint8(bytes[2])) : 0);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const borv::MessageRow& r = rows.at(i);
            QCOMPARE(r.item, borv::itemNumberText(int(i)));
            // One code gives at most two characters, as the lam alef ligature does.
            QVERIFY(r.text.size() <= 2 * borv::kRecordTextReadLimit);
            QVERIFY(r.mode.size() <= 1);
            for (const QString* number : {&r.speed, &r.passes, &r.duration, &r.font}) {
                bool ok = false;
                const int value = number->toInt(&ok);
                QVERIFY(ok && value >= 0 && value <= 255);
            }
        }
        // What was parsed builds again without trouble.
        if (round % 50 == 0) built(rows);
    }
}

void TestEepromImage::fileSizes() {
    // Types 0, 1 and 2 are 8, 16 and 32 KB; any other number gives 0 as its size.
    QCOMPARE(borv::imageFileSize(0), 8192);
    QCOMPARE(borv::imageFileSize(1), 16384);
    QCOMPARE(borv::imageFileSize(2), 32768);
    QCOMPARE(borv::imageFileSize(3), 0);
    QCOMPARE(borv::imageFileSize(-1), 0);
    // A size can be loaded when it is a multiple of 128 from 0 to 65536: 129 is not a multiple and
    // 65664 is one block too many.
    QVERIFY(borv::isLoadableImageSize(0));
    QVERIFY(borv::isLoadableImageSize(128));
    QVERIFY(borv::isLoadableImageSize(65536));
    QVERIFY(!borv::isLoadableImageSize(129));
    QVERIFY(!borv::isLoadableImageSize(65664));
    QVERIFY(!borv::isLoadableImageSize(-128));

    const auto image = built(numbered({row("a")}));
    const QByteArray file = borv::imageFileBytes(*image, 2);
    QCOMPARE(file.size(), 32768);
    // One message fills only the first two blocks, so the end of the file must be zeros. The bytes
    // the file leaves out are zeros as well, which is why reading it gives back the whole image.
    QCOMPARE(file.right(128), QByteArray(128, '\0'));
    QCOMPARE(borv::imageFromBytes(file), *image);
    // Of 70000 bytes only the first 65536 are kept.
    QCOMPARE(borv::imageFromBytes(QByteArray(70000, '\x01'))[65535], quint8(1));
}

// A list fits up to the type's maximum; one row more is refused with both numbers named.
void TestEepromImage::overfullList_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << 0 << 0 << QString();
    // A 24C64 has 8192 / 128 = 64 blocks, one of them the header, which leaves 63 messages. A
    // 24C128 gives 127 in the same way.
    QTest::newRow("24C64 full") << 63 << 0 << QString();
    QTest::newRow("24C64 one more")
        << 64 << 0
        << QString("La liste compte 64 messages, une EEPROM 24C64 n'en contient que 63.\n"
                   "Rien n'a été écrit : veuillez changer d'EEPROM !");
    QTest::newRow("24C128 full") << 127 << 1 << QString();
    QTest::newRow("24C128 one more")
        << 128 << 1
        << QString("La liste compte 128 messages, une EEPROM 24C128 n'en contient que 127.\n"
                   "Rien n'a été écrit : veuillez changer d'EEPROM !");
    // The 24C256 has 256 blocks, yet its maximum is 254 and not 255, so the largest count that the
    // header byte can hold is already refused.
    QTest::newRow("24C256 full") << 254 << 2 << QString();
    QTest::newRow("24C256 a file's most") << 255 << 2
                                          << QString("La liste compte 255 messages, une EEPROM 24C256 n'en "
                                                     "contient que 254.\nRien n'a été écrit : veuillez "
                                                     "changer d'EEPROM !");
}

void TestEepromImage::overfullList() {
    QFETCH(int, rows);
    QFETCH(int, type);
    QFETCH(QString, text);
    // An empty text means that the list fits.
    QCOMPARE(borv::overfullListText(rows, type), text);
}

// The records a header counts are checked field by field and up to the end of their text field,
// the first bad one named; what lies after the last counted record is not looked at.
void TestEepromImage::countedRecordsChecked_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("problem"); // the start of the text; empty: accepted

    const borv::MessageRows rows =
        numbered({row("Café 5 €", "D", "3", "1", "15", "1"), row("abc", "p", "0", "255", "1", "0"),
                  row("مرحبا", "W", "9", "2", "30", "2"), row("", "b", "255", "1", "255", "3")});
    const QByteArray list = bytesOf(*built(rows));
    const auto changed = [&](std::initializer_list<std::pair<int, char>> bytes) {
        QByteArray b = list;
        for (const auto& [offset, value] : bytes)
            b[offset] = value;
        return b;
    };
    const int record = borv::kEepromBlockSize; // record k starts at (k + 1) * record

    QTest::newRow("the editor's list") << list << 0 << QString();
    QTest::newRow("24C256, every record")
        << bytesOf(*built(numbered(borv::MessageRows(254, row("x"))))) << 2 << QString();
    QByteArray full = header(1);
    putRecord(full, 0, QByteArray("\0\0D\3\1\17\1", 7), QByteArray(borv::kRecordTextField, 'A'));
    QTest::newRow("a text filling its field") << full << 0 << QString();
    QByteArray backup = list;
    QRandomGenerator garbage(7);
    for (int i = 5 * record; i < 8192; ++i)
        backup[i] = char(garbage.bounded(256));
    QTest::newRow("older records after the counted ones") << backup << 0 << QString();

    QTest::newRow("unknown mode") << changed({{3 * record + 2, 'x'}}) << 0
                                  << QString("message 2, champ \"mode\" : mode « x » inconnu");
    QTest::newRow("no mode") << changed({{2 * record + 2, 0}}) << 0
                             << QString("message 1, champ \"mode\" : mode absent");
    QTest::newRow("font 4") << changed({{record + 6, 4}}) << 0 << QString("message 0, champ \"font\"");
    QTest::newRow("no passes") << changed({{4 * record + 4, 0}}) << 0
                               << QString("message 3, champ \"passes\"");
    QTest::newRow("no duration") << changed({{record + 5, 0}}) << 0
                                 << QString("message 0, champ \"duration\"");
    QTest::newRow("a byte after the text")
        << changed({{2 * record + 100, 'Z'}}) << 0
        << QString("message 1 : l'octet 356 (0x5A) suit la fin du texte ; un message n'a là que des zéros");
    QTest::newRow("the last byte of a record")
        << changed({{5 * record - 1, 1}}) << 0 << QString("message 3 : l'octet 639 (0x01) suit");
    QTest::newRow("a stray byte before a bad mode")
        << changed({{2 * record + 120, 1}, {4 * record + 2, 'x'}}) << 0 << QString("message 1 : l'octet 376");
    QTest::newRow("a bad mode before a stray byte")
        << changed({{record + 2, 'x'}, {3 * record + 120, 1}}) << 0 << QString("message 0, champ \"mode\"");

    QByteArray random(8192, '\0');
    QRandomGenerator noise(32);
    for (char& c : random)
        c = char(noise.bounded(256));
    random[borv::kHeaderCountOffset] = 40;
    QTest::newRow("random bytes with a plausible count") << random << 0 << QString("message 0");
}

void TestEepromImage::countedRecordsChecked() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    QFETCH(QString, problem);
    const auto image = std::make_unique<borv::EepromImage>(borv::imageFromBytes(bytes));
    const QString found = borv::countedRecordsProblem(*image, type);
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.startsWith(problem), qPrintable(found));
}

QTEST_GUILESS_MAIN(TestEepromImage)
#include "tst_eepromimage.moc"
