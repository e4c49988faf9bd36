#include "core/fonts/font8x8.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

namespace {

// Code 0x41 is 65, so its columns are bytes 520 to 527. Nothing checks the code, which must stay
// between 0 and 255.
std::span<const std::uint8_t, 8> glyph(int code) {
    return std::span<const std::uint8_t, 8>(borv::Font8x8.data() + 8 * code, 8);
}

// The text lives in one static buffer, so the pointer is good only until the next call; two
// results cannot be kept side by side.
const char* hex(int code) {
    static QByteArray text;
    text = "code 0x" + QByteArray::number(code, 16);
    return text.constData();
}

bool isBlank(int code) {
    const auto g = glyph(code);
    return std::all_of(g.begin(), g.end(), [](std::uint8_t column) { return column == 0; });
}

// These are the only codes from 0xC8 up that have a drawing. blankCodes and listedCodesDrawn use
// the list from both sides, so a code missing here fails as surely as one too many.
constexpr std::initializer_list<int> latin1Letters = {0xD7, 0xE0, 0xE2, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEE,
                                                      0xEF, 0xF4, 0xF7, 0xF9, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

// Arabic codes by the sides on which their glyph joins its neighbour: "left" forms (initial, medial)
// touch the glyph drawn to their left, "right" forms (final, medial) the one to their right.
constexpr std::initializer_list<int> isolatedOrFinal = {0x81, 0x82, 0x84, 0x86, 0x88, 0x8A, 0x97, 0x99, 0x9B,
                                                        0x9D, 0x9E, 0xA0, 0xA3, 0xA5, 0xA7, 0xAA, 0xAB, 0xAD,
                                                        0xB1, 0xB3, 0xB6, 0xB9, 0xBB, 0xBC, 0xBD, 0xC2, 0xC4};
constexpr std::initializer_list<int> finalOnly = {0x8C, 0x90, 0x94, 0xBE};
constexpr std::initializer_list<int> isolatedOnly = {0x8D, 0x91, 0x95, 0xB8, 0xC1};
constexpr std::initializer_list<int> initialOnly = {0x8E, 0x92};
constexpr std::initializer_list<int> medialOnly = {0x8F, 0x93};
constexpr std::initializer_list<int> initialOrMedial = {0x83, 0x85, 0x87, 0x89, 0x8B, 0x96, 0x98,
                                                        0x9A, 0x9C, 0x9F, 0xA2, 0xA4, 0xA6, 0xA8,
                                                        0xAC, 0xAF, 0xB2, 0xB4, 0xB7};
constexpr std::initializer_list<int> everyForm = {0xB5, 0xC3};

// The sixth dot from the top, the row on which joined Arabic letters touch.
constexpr int baseline = 1 << 5;

} // namespace

class TestFont8x8 : public QObject {
    Q_OBJECT
private slots:
    void sampleGlyphs_data();
    void sampleGlyphs();
    void blankCodes();
    void listedCodesDrawn();
    void latinLettersLeaveFirstColumnBlank();
    void arabicFormsJoinOnTheirSides();
};

void TestFont8x8::sampleGlyphs_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("columns");
    // The two columns of 13, binary 00010011, light dots 0, 1 and 4: the top of the letter and its
    // bar. The leading 00 is the blank left column.
    QTest::newRow("A") << 0x41 << QByteArray::fromHex("007C7E13137E7C00");
    QTest::newRow("B") << 0x42 << QByteArray::fromHex("00417F7F49497F36");
    QTest::newRow("0") << 0x30 << QByteArray::fromHex("003E7F4149417F3E");
    QTest::newRow("a") << 0x61 << QByteArray::fromHex("00207454543C7840");
    QTest::newRow("euro") << 0x80 << QByteArray::fromHex("0000143E55554122");
    QTest::newRow("degree") << 0xB0 << QByteArray::fromHex("0000060F090F0600");
    QTest::newRow("e acute") << 0xE9 << QByteArray::fromHex("00387C54555D1900");
    QTest::newRow("0xC7") << 0xC7 << QByteArray::fromHex("000000FF00000000");
}

void TestFont8x8::sampleGlyphs() {
    QFETCH(int, code);
    QFETCH(QByteArray, columns);
    const auto g = glyph(code);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(g.data()), 8), columns);
}

void TestFont8x8::blankCodes() {
    for (int code : {0x20, 0xA1, 0xC5, 0xC6})
        QVERIFY2(isBlank(code), hex(code));
    for (int code = 0xC8; code <= 0xFF; ++code) {
        if (std::find(latin1Letters.begin(), latin1Letters.end(), code) == latin1Letters.end())
            QVERIFY2(isBlank(code), hex(code));
    }
}

void TestFont8x8::listedCodesDrawn() {
    // The four codes left out are the ones blankCodes wants empty, so the two tests together
    // settle the whole range up to 0xC7.
    for (int code = 0x00; code <= 0xC7; ++code) {
        if (code != 0x20 && code != 0xA1 && code != 0xC5 && code != 0xC6) QVERIFY2(!isBlank(code), hex(code));
    }
    for (int code : latin1Letters)
        QVERIFY2(!isBlank(code), hex(code));
}

// A letter may fill its last column, as B does with 36, so the gap between two letters depends on
// the first column of the next one.
void TestFont8x8::latinLettersLeaveFirstColumnBlank() {
    for (int code = 0x21; code <= 0x7E; ++code)
        QVERIFY2(glyph(code)[0] == 0, hex(code));
    for (int code : latin1Letters)
        QVERIFY2(glyph(code)[0] == 0, hex(code));
    // This code is in neither the ASCII range nor the list, so it is checked by itself.
    QCOMPARE(glyph(0xC0)[0], std::uint8_t(0));
}

void TestFont8x8::arabicFormsJoinOnTheirSides() {
    // Column 0 is the left edge and column 7 the right. Two glyphs side by side join when both
    // have the baseline dot lit on the edge they share.
    const auto joinsLeft = [](int code) { return (glyph(code)[0] & baseline) != 0; };
    const auto joinsRight = [](int code) { return (glyph(code)[7] & baseline) != 0; };

    // Text runs from right to left, so a final form meets the letter before it on its right. Its
    // left column must be empty from top to bottom, not only on the baseline.
    for (auto forms : {isolatedOrFinal, finalOnly})
        for (int code : forms)
            QVERIFY2(joinsRight(code) && glyph(code)[0] == 0, hex(code));
    for (int code : isolatedOnly)
        QVERIFY2(glyph(code)[0] == 0 && !joinsRight(code), hex(code));
    for (int code : initialOnly)
        QVERIFY2(joinsLeft(code) && !joinsRight(code), hex(code));
    for (auto forms : {medialOnly, initialOrMedial, everyForm})
        for (int code : forms)
            QVERIFY2(joinsLeft(code) && joinsRight(code), hex(code));

    // The lists name every letter code of the range once; the rest are signs and the space.
    std::array<int, 256> seen{};
    // Counting, rather than marking, makes a code that stands in two lists show up as 2.
    for (auto forms :
         {isolatedOrFinal, finalOnly, isolatedOnly, initialOnly, medialOnly, initialOrMedial, everyForm})
        for (int code : forms)
            ++seen[std::size_t(code)];
    for (int code = 0x81; code <= 0xC4; ++code) {
        // These codes are expected in no list; any other in the range must have been counted
        // exactly once.
        const bool sign = code == 0xA1 || code == 0xA9 || code == 0xAE || code == 0xB0 || code == 0xBA ||
                          code == 0xBF || code == 0xC0;
        QVERIFY2(seen[std::size_t(code)] == (sign ? 0 : 1), hex(code));
    }
}

// The tests only read a constant table, so no application object is created.
QTEST_APPLESS_MAIN(TestFont8x8)
#include "tst_font8x8.moc"
