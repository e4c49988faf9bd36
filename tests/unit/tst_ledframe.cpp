// The dot frame, the 5 x 7 font and drawTextLine.
#include "core/display/ledframe.h"
#include "core/fonts/font5x7.h"
#include "core/fonts/font8x8.h"

#include "ledpicture.h"

#include <optional>

#include <QTest>

namespace {

// Column bytes of the 5 x 7 font as published for the sign, codes 0x20..0x80.
constexpr const char* ReferenceHex[] = {
    "00 00 00 00 00 00 00 4F 00 00 00 07 00 07 00 14 7F 14 7F 14 24 2A 7F 2A 12 23 13 08 64 62 36 49 55 22 "
    "50 00 05 03 00 00 ", // 20..27
    "1C 22 41 00 00 00 00 41 22 1C 14 08 3E 08 14 08 08 3E 08 08 00 50 30 00 00 08 08 08 08 08 00 60 60 00 "
    "00 20 10 08 04 02 ", // 28..2F
    "3E 51 49 45 3E 00 42 7F 40 00 42 61 51 49 46 21 41 45 4B 31 18 14 12 7F 10 27 45 45 45 39 3C 4A 49 49 "
    "30 01 71 09 05 03 ", // 30..37
    "36 49 49 49 36 06 49 49 29 1E 00 36 36 00 00 00 56 36 00 00 08 14 22 41 00 14 14 14 14 14 00 41 22 14 "
    "08 02 01 51 09 06 ", // 38..3F
    "32 49 79 41 3E 7E 11 11 11 7E 7F 49 49 49 36 3E 41 41 41 22 7F 41 41 22 1C 7F 49 49 49 41 7F 09 09 09 "
    "01 3E 41 49 49 7A ", // 40..47
    "7F 08 08 08 7F 00 41 7F 41 00 20 40 41 3F 01 7F 08 14 22 41 7F 40 40 40 40 7F 02 0C 02 7F 7F 04 08 10 "
    "7F 3E 41 41 41 3E ", // 48..4F
    "7F 09 09 09 06 3E 41 51 21 5E 7F 09 19 29 46 46 49 49 49 31 01 01 7F 01 01 3F 40 40 40 3F 1F 20 40 20 "
    "1F 3F 40 38 40 3F ", // 50..57
    "63 14 08 14 63 07 08 70 08 07 61 51 49 45 43 7F 41 41 00 00 02 04 08 10 20 00 00 41 41 7F 04 02 01 02 "
    "04 40 40 40 40 40 ", // 58..5F
    "00 01 02 04 00 20 54 54 54 78 7F 48 44 44 38 38 44 44 44 20 38 44 44 48 7F 38 54 54 54 18 08 7E 09 01 "
    "02 0C 52 52 52 3E ", // 60..67
    "7F 08 04 04 78 00 44 7D 40 00 00 20 40 44 3D 7F 10 28 44 00 00 41 7F 40 00 7C 04 18 04 78 7C 08 04 04 "
    "78 38 44 44 44 38 ", // 68..6F
    "7C 14 14 14 08 08 14 14 18 7C 7C 08 04 04 08 48 54 54 54 20 04 3F 44 40 20 3C 40 40 20 7C 1C 20 40 20 "
    "1C 3C 40 30 40 3C ", // 70..77
    "44 28 10 28 44 0C 50 50 50 3C 44 64 54 4C 44 08 36 41 00 00 00 00 7F 00 00 00 00 41 36 08 00 08 04 08 "
    "04 03 03 38 44 44 ", // 78..7F
    "14 3E 55 41 22 ",    // 80
};

// Parses the hex strings into one flat list, five column bytes per character with code 0x20 first.
// Each string ends in a blank, so splitting it yields an empty last piece; were that not skipped,
// it would convert to 0 and push every later character out of place.
QList<std::uint8_t> referenceFont5x7() {
    QList<std::uint8_t> bytes;
    for (const char* line : ReferenceHex)
        for (const QByteArray& hex : QByteArray(line).split(' '))
            if (!hex.isEmpty()) bytes.append(static_cast<std::uint8_t>(hex.toUInt(nullptr, 16)));
    return bytes;
}

// Character c starts at 5 * (c - 0x20): for 'A' (0x41) that is index 165, the byte 0x7E.
// QList::value gives 0 for an index outside the list, so a code outside 0x20..0x80 would read as
// dark columns; expectedRun replaces such codes before it asks.
std::uint8_t referenceColumn5x7(std::uint8_t code, int j) {
    static const auto table = referenceFont5x7();
    return table.value(5 * (code - 0x20) + j);
}

// Gathers a column back into the form the font tables use, row 0 in bit 0 and row 7 in bit 7, so
// that it can be compared with a font byte directly.
std::uint8_t columnOf(const borv::LedFrame& frame, int column) {
    std::uint8_t bits = 0;
    for (int row = 0; row < borv::LedFrame::Rows; ++row)
        if (frame.dot(row, column)) bits |= std::uint8_t(1u << row);
    return bits;
}

// A dark frame cannot tell a dot written dark from one not written at all. Tests that start from
// this frame as well catch both columns that should have been cleared and columns that should have
// been left alone.
borv::LedFrame allLit() {
    borv::LedFrame frame;
    frame.bits.fill(0xFF);
    return frame;
}

using Columns = std::array<std::optional<std::uint8_t>, 96>;

// base with the given columns replaced.
borv::LedFrame fromColumns(const Columns& columns, const borv::LedFrame& base) {
    borv::LedFrame frame = base;
    for (int x = 0; x < 96; ++x) {
        // An empty entry and a zero byte mean different things: the first keeps the base's dots,
        // the second switches all eight rows off.
        if (!columns[x]) continue;
        for (int row = 0; row < 8; ++row) {
            // A row takes 12 bytes, with the leftmost dot in the high bit. Column 9 of row 2 is
            // therefore byte 12 * 2 + 1 = 25, mask 0x40, the same figures bitLayout checks.
            std::uint8_t& cell = frame.bits[12 * row + x / 8];
            const std::uint8_t mask = 0x80 >> (x % 8);
            cell = (*columns[x] >> row & 1) ? (cell | mask) : (cell & ~mask);
        }
    }
    return frame;
}

// The expected run, worked out column by column: which character and which of its columns lands on
// each display column; columns no character covers keep what the frame held.
borv::LedFrame expectedRun(const QByteArray& text, int start, int first, int font,
                           const borv::LedFrame& base) {
    // The counts are one character more than the 96 columns hold: 17 * 6 = 102, 13 * 8 = 104 and 7
    // * 16 = 112. The extra one fills the right edge when a run starts up to one character width
    // left of the display.
    const int width = font == 0 ? 6 : font == 1 ? 8 : 16;
    const int count = font == 0 ? 17 : font == 1 ? 13 : 7;
    Columns columns{};
    for (int x = 0; x < 96; ++x) {
        const int offset = x - start;
        // Left empty rather than 0, so the base shows through where the run does not reach. From
        // -17 in font 0 the run ends at column 84, and 85 to 95 keep what they held.
        if (offset < 0 || offset >= count * width) continue;
        // With start -7, first 0 and font 0, column 0 has offset 7: character 1 and its column 1,
        // so the first character lies wholly off the display.
        const int i = first + offset / width;
        const int j = offset % width;
        // An index before or after the text draws as a blank that overwrites the frame. With "AB",
        // start 3, first -4 and font 0, four blanks come first and the A begins at column 27.
        const std::uint8_t code = (i < 0 || i >= text.size()) ? 0x20 : std::uint8_t(text[i]);
        if (font == 0) {
            std::uint8_t shown = code;
            // The 5 x 7 table ends at 0x80. The degree sign 0xB0 borrows the glyph at 0x7F, and
            // any other code outside the table shows as a question mark.
            if (code < 0x20 || code > 0x80) shown = code == 0xB0 ? 0x7F : 0x3F;
            columns[x] = j < 5 ? referenceColumn5x7(shown, j) : 0;
        } else {
            // This font has eight bytes for a code and needs no substitution. From font 2 on, j /
            // 2 uses each byte for two neighbouring display columns, which makes the character 16
            // wide.
            columns[x] = borv::Font8x8[8 * code + (font == 1 ? j : j / 2)];
        }
    }
    return fromColumns(columns, base);
}

} // namespace

// The drawing tests work out the expected frame separately and compare whole pictures, so a stray
// dot anywhere fails them. They also check the changed flag, which a drawing call must set.
class TestLedFrame : public QObject {
    Q_OBJECT

private slots:
    // 97 characters, 0x20 to 0x80, times five columns make 485 bytes. The size is checked first
    // because the loop indexes both tables up to that figure. A mismatch at index 166 is reported
    // as code 0x41, column 1.
    void font5x7IsTheSignsTable() {
        const auto reference = referenceFont5x7();
        QCOMPARE(reference.size(), 485);
        for (int i = 0; i < 485; ++i) {
            if (borv::Font5x7[i] != reference[i])
                QFAIL(qPrintable(QStringLiteral("code 0x%1 column %2: 0x%3, expected 0x%4")
                                     .arg(0x20 + i / 5, 2, 16)
                                     .arg(i % 5)
                                     .arg(borv::Font5x7[i], 2, 16, QChar('0'))
                                     .arg(reference[i], 2, 16, QChar('0'))));
        }
    }

    // Bit 7 is row 7, the lowest, and a glyph of seven rows must not use it.
    void font5x7LeavesTheBottomRowDark() {
        for (std::uint8_t byte : borv::Font5x7)
            QVERIFY((byte & 0x80) == 0);
    }

    void font5x7Code_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("glyph");
        QTest::newRow("space") << 0x20 << 0x20;
        QTest::newRow("A") << 0x41 << 0x41;
        QTest::newRow("tilde") << 0x7E << 0x7E;
        QTest::newRow("degree C") << 0x7F << 0x7F;
        QTest::newRow("euro") << 0x80 << 0x80;
        QTest::newRow("degree sign") << 0xB0 << 0x7F;
        QTest::newRow("0x00") << 0x00 << 0x3F;
        QTest::newRow("0x1F") << 0x1F << 0x3F;
        QTest::newRow("0x81") << 0x81 << 0x3F;
        QTest::newRow("0xAF") << 0xAF << 0x3F;
        QTest::newRow("0xB1") << 0xB1 << 0x3F;
        QTest::newRow("0xE9") << 0xE9 << 0x3F;
        QTest::newRow("0xFF") << 0xFF << 0x3F;
    }
    // Checks the substitution twice: as the function returns it, then as the dots that
    // drawTextLine really puts in the frame.
    void font5x7Code() {
        QFETCH(int, code);
        QFETCH(int, glyph);
        QCOMPARE(int(borv::font5x7Code(std::uint8_t(code))), glyph);
        borv::LedFrame frame;
        const char text[] = {char(code), 0};
        // For code 0 the array would be an empty string, so a blank is drawn instead and the test
        // returns after the mapping check above.
        borv::drawTextLine(frame, code ? text : "\x20", 0, 0, 0);
        if (code == 0) return; // a zero ends the text: nothing to draw
        for (int j = 0; j < 5; ++j)
            QCOMPARE(columnOf(frame, j), referenceColumn5x7(std::uint8_t(glyph), j));
        // The sixth column is the gap between characters and belongs to the run, although the font
        // table holds only five.
        QCOMPARE(columnOf(frame, 5), std::uint8_t(0));
    }

    // Looks at the stored bytes themselves, because dot() and setColumn() could share a wrong
    // layout and still agree with each other.
    void bitLayout() {
        borv::LedFrame frame;
        borv::setColumn(frame, 9, 0x04); // row 2
        QCOMPARE(int(frame.bits[12 * 2 + 1]), 0x40);
        for (int i = 0; i < 96; ++i)
            if (i != 25) QCOMPARE(int(frame.bits[i]), 0);
        QVERIFY(frame.dot(2, 9));
        QVERIFY(frame.changed);
    }

    void setColumn_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("inside");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("7") << 7 << true;
        QTest::newRow("8") << 8 << true;
        QTest::newRow("95") << 95 << true;
        QTest::newRow("96") << 96 << false;
        QTest::newRow("200") << 200 << false;
        QTest::newRow("255") << 255 << false;
    }
    // Columns 96 to 255 fit the argument's type but not the display, and writing there must leave
    // the frame untouched. The expectation is then empty throughout, which makes it equal to the
    // base.
    void setColumn() {
        QFETCH(int, column);
        QFETCH(bool, inside);
        for (const borv::LedFrame& base : {borv::LedFrame{}, allLit()}) {
            borv::LedFrame frame = base;
            borv::setColumn(frame, std::uint8_t(column), 0xA5);
            Columns expected{};
            if (inside) expected[column] = 0xA5;
            QCOMPARE(picture(frame), picture(fromColumns(expected, base)));
        }
    }

    void clearFrameSwitchesAllOff() {
        borv::LedFrame frame = allLit();
        borv::clearFrame(frame);
        QCOMPARE(picture(frame), picture(borv::LedFrame{}));
        QVERIFY(frame.changed);
    }

    // Starts and indexes include both ends of the signed eight-bit range the call takes. From 99,
    // 127 or -128 no font reaches the display; from -17 each run stops short of the right edge, so
    // the columns it must not touch are tested too.
    void drawTextLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("font");
        const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        for (int font : {0, 1, 2, 3}) {
            const QByteArray f = "font " + QByteArray::number(font) + ": ";
            QTest::newRow(f + "from 0") << alphabet << 0 << 0 << font;
            QTest::newRow(f + "from -1") << alphabet << -1 << 0 << font;
            QTest::newRow(f + "from -7") << alphabet << -7 << 0 << font;
            QTest::newRow(f + "from -17") << alphabet << -17 << 0 << font;
            QTest::newRow(f + "from 50") << alphabet << 50 << 0 << font;
            QTest::newRow(f + "from 95") << alphabet << 95 << 0 << font;
            QTest::newRow(f + "from 99") << alphabet << 99 << 0 << font;
            QTest::newRow(f + "from 127") << alphabet << 127 << 0 << font;
            QTest::newRow(f + "from -128") << alphabet << -128 << 0 << font;
            QTest::newRow(f + "negative index") << QByteArray("AB") << 3 << -4 << font;
            QTest::newRow(f + "past the end") << QByteArray("AB") << 0 << 2 << font;
            QTest::newRow(f + "index 127") << alphabet << 0 << 127 << font;
            QTest::newRow(f + "index -128") << alphabet << 0 << -128 << font;
            QTest::newRow(f + "empty") << QByteArray() << 0 << 0 << font;
            // None of these codes is 0, since the text is handed over as a zero-terminated string
            // and would end there.
            QTest::newRow(f + "codes") << QByteArray("\x01\x1F\x7F\x80\xB0\xC7\xE9\xFF") << 2 << 0 << font;
        }
    }
    void drawTextLine() {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, first);
        QFETCH(int, font);
        // Both bases are needed: on the dark one a missing blank would go unnoticed, on the lit
        // one a missing lit dot would.
        for (const borv::LedFrame& base : {borv::LedFrame{}, allLit()}) {
            borv::LedFrame frame = base;
            borv::drawTextLine(frame, text.constData(), std::int8_t(start), std::int8_t(first),
                               std::uint8_t(font));
            QCOMPARE(picture(frame), picture(expectedRun(text, start, first, font, base)));
            QVERIFY(frame.changed);
        }
    }

    // The column arithmetic spelled out once, independent of the helper above.
    void font5x7RunFromMinusOne() {
        borv::LedFrame frame;
        // The first A begins at -1, so its columns 1 to 4 fall on display columns 0 to 3 and its
        // gap on 4. Character k begins at 6 * k - 1, which puts the B, k = 16, on column 95 with
        // one column showing.
        borv::drawTextLine(frame, "AAAAAAAAAAAAAAAAB", -1, 0, 0);
        const std::uint8_t a[] = {0x7E, 0x11, 0x11, 0x11, 0x7E};
        for (int x = 0; x < 4; ++x)
            QCOMPARE(columnOf(frame, x), a[x + 1]);
        QCOMPARE(columnOf(frame, 4), std::uint8_t(0));
        for (int k = 1; k <= 15; ++k)
            for (int j = 0; j < 5; ++j)
                QCOMPARE(columnOf(frame, 6 * k - 1 + j), a[j]);
        QCOMPARE(columnOf(frame, 95), std::uint8_t(0x7F)); // first column of the 17th, a B
    }

    void font5x7RunFromZeroShowsSixteen() {
        borv::LedFrame frame = allLit();
        // From column 0, sixteen characters fill the 96 columns exactly and the Q would begin at
        // 96. A full stop lights only its columns 1 and 2, so with a lit frame underneath any
        // other lit column is either left over or part of the Q.
        borv::drawTextLine(frame, "................Q", 0, 0, 0);
        QCOMPARE(columnOf(frame, 91), std::uint8_t(0x60)); // the 16th character, a full stop
        for (int x = 0; x < 96; ++x)
            if (x % 6 != 1 && x % 6 != 2) QCOMPARE(columnOf(frame, x), std::uint8_t(0));
    }

    // The changed flag records that something was drawn, not that a dot differs, so it is set even
    // for a run wholly past the right edge.
    void drawingNothingStillMarksTheFrame() {
        borv::LedFrame frame;
        borv::drawTextLine(frame, "A", 99, 0, 0);
        QVERIFY(frame.changed);
        QCOMPARE(picture(frame), picture(borv::LedFrame{}));
    }

    void font16x8DrawsEveryColumnTwice() {
        borv::LedFrame wide = allLit();
        borv::drawTextLine(wide, "\x41\x42\x30\x61\x80\xB0", 0, 0, 2);
        for (int x = 0; x < 96; x += 2)
            QCOMPARE(columnOf(wide, x), columnOf(wide, x + 1));
        borv::LedFrame other = allLit();
        // A font number above the known ones draws exactly as font 2 does.
        borv::drawTextLine(other, "\x41\x42\x30\x61\x80\xB0", 0, 0, 9);
        QCOMPARE(picture(other), picture(wide));
    }

    // Shifts and shutters are varied separately, then combined once. The shutter values surround
    // 8, where the whole display is covered, and 50, where the shutter stops counting.
    void shownFrame_data() {
        QTest::addColumn<int>("rowShift");
        QTest::addColumn<int>("shutterRows");
        for (int shift : {-9, -8, -7, -1, 0, 1, 7, 8, 127, -128})
            QTest::newRow(qPrintable(QStringLiteral("shift %1").arg(shift))) << shift << 0;
        for (int shutter : {-128, -3, 0, 1, 7, 8, 9, 49, 50, 127})
            QTest::newRow(qPrintable(QStringLiteral("shutter %1").arg(shutter))) << 0 << shutter;
        QTest::newRow("shift -1, shutter 2") << -1 << 2;
    }
    void shownFrame() {
        QFETCH(int, rowShift);
        QFETCH(int, shutterRows);
        borv::LedFrame frame;
        // 37 is odd, so the 96 values all differ modulo 256; a row taken from the wrong place
        // cannot pass for the right one.
        for (int i = 0; i < 96; ++i)
            frame.bits[i] = std::uint8_t(37 * i + 11); // rows tell apart
        const borv::LedFrame shown = borv::shownFrame(frame, std::int8_t(rowShift), std::int8_t(shutterRows));
        for (int row = 0; row < 8; ++row) {
            // A shift of -1 makes row 1 show the frame's row 0, so the picture moves down and row
            // 0 goes dark.
            const int source = row + rowShift;
            // A shutter of 3 darkens rows 0 to 2, and 8 to 49 darken everything; negative values
            // and those from 50 up darken nothing. A source row outside the frame counts as dark,
            // which also keeps dot() below from being asked for it.
            const bool dark = (shutterRows < 50 && row < shutterRows) || source < 0 || source > 7;
            for (int column = 0; column < 96; ++column)
                QCOMPARE(shown.dot(row, column), !dark && frame.dot(source, column));
        }
    }
};

QTEST_APPLESS_MAIN(TestLedFrame)
#include "tst_ledframe.moc"
