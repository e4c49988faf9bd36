// The font table against what the program does with each font: the engine's lines and their
// geometry, the temperature text, Arabic text, and the names through the text playlist, the binary
// image and borvctl's way of reading them.
#include "core/base/seams.h"
#include "core/display/animation.h"
#include "core/fonts/fonts.h"
#include "core/playlist/signtext.h"
#include "core/playlist/textplaylist.h"

#include "ledpicture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The record the engine plays for an editor font code, as the editor hands a message over.
borv::AnimationState played(const QByteArray& text, char mode, int code) {
    borv::AnimationState s;
    borv::setMessage(s, text.constData(), mode, 3, 15, 3, code);
    borv::animationTick(s);
    return s;
}

bool isDark(const borv::LedFrame& frame) {
    return frame.bits == borv::LedFrame{}.bits;
}

borv::LedFrame drawnAlone(char code, std::uint8_t simulatorFont) {
    const char text[] = {code, 0};
    borv::LedFrame frame;
    borv::drawTextLine(frame, text, 0, 0, simulatorFont);
    return frame;
}

bool columnLit(const borv::LedFrame& frame, int column) {
    for (int row = 0; row < borv::LedFrame::Rows; ++row)
        if (frame.dot(row, column)) return true;
    return false;
}

using Table = std::array<borv::SignFont, borv::kFonts.size()>;

// Made-up tables, each the program's own with one thing wrong, and the rule it breaks.
struct BrokenTable {
    const char* what;
    borv::FontRule broken;
    void (*change)(Table&, int& defaultFont, int& fallbackFont);
};

using borv::FontRule;
const BrokenTable kBrokenTables[] = {
    {"default font past the table", FontRule::ChoicesInTable,
     [](Table&, int& d, int&) { d = borv::kFontCount; }},
    {"no fallback font", FontRule::ChoicesInTable, [](Table&, int&, int& f) { f = -1; }},
    {"a simulator font number skipped", FontRule::SimulatorFontsNumbered,
     [](Table& t, int&, int&) { t[3].simulatorFont = 3; }},
    {"shared simulator font with another degree glyph", FontRule::SharedFontsDrawAlike,
     [](Table& t, int&, int&) { t[2].celsiusCode = 0x7F; }},
    {"shared simulator font with another line end", FontRule::SharedFontsDrawAlike,
     [](Table& t, int&, int&) { t[1].leftScrollEnd = -16; }},
    {"glyph wider than its character", FontRule::GlyphFitsCharacter,
     [](Table& t, int&, int&) { t[0].glyphColumns = 7; }},
    {"glyph never drawn", FontRule::GlyphFitsCharacter, [](Table& t, int&, int&) { t[3].widening = 0; }},
    {"7 columns a character", FontRule::WidthDividesDisplay,
     [](Table& t, int&, int&) { t[0].columnsPerCharacter = 7; }},
    {"run one character short", FontRule::LineCoversDisplay,
     [](Table& t, int&, int&) { t[0].charactersPerLine = 16; }},
    {"run one character long", FontRule::LineCoversDisplay,
     [](Table& t, int&, int&) { t[3].charactersPerLine = 8; }},
    {"new pass before the text reaches the right edge", FontRule::ScrollEndsPastText,
     [](Table& t, int&, int&) { t[0].leftScrollEnd = -17; }},
    {"new pass never reached", FontRule::ScrollEndsPastText,
     [](Table& t, int&, int&) { t[3].leftScrollEnd = -129; }},
    {"glyphs read past the table", FontRule::GlyphForEveryCode,
     [](Table& t, int&, int&) { t[0].glyphIndex = borv::font8x8Glyph; }},
    {"blank degree glyph", FontRule::TemperatureShown, [](Table& t, int&, int&) { t[3].celsiusCode = 0xC5; }},
    {"degree glyph the font lacks", FontRule::TemperatureShown,
     [](Table& t, int&, int&) { t[0].celsiusCode = 0x81; }},
    {"no Arabic font", FontRule::ArabicFormsShown, [](Table& t, int&, int&) { t[2].shapesArabic = false; }},
    {"Arabic shaped for a font without its forms", FontRule::ArabicFormsShown,
     [](Table& t, int&, int&) { t[0].shapesArabic = true; }},
    {"default font shapes Arabic", FontRule::UnshapedChoices,
     [](Table&, int& d, int&) { d = borv::kArabicFont; }},
    {"fallback font shapes Arabic", FontRule::UnshapedChoices,
     [](Table&, int&, int& f) { f = borv::kArabicFont; }},
    {"two fonts of one name", FontRule::NamesDistinct, [](Table& t, int&, int&) { t[3].name = t[0].name; }},
    {"upper-case name", FontRule::NamesDistinct, [](Table& t, int&, int&) { t[1].name = "8X8"; }},
    {"name that is a code", FontRule::NamesDistinct, [](Table& t, int&, int&) { t[1].name = "2"; }},
    {"empty name", FontRule::NamesDistinct, [](Table& t, int&, int&) { t[1].name = ""; }},
    {"two fonts of one title", FontRule::NamesDistinct,
     [](Table& t, int&, int&) { t[2].title = t[1].title; }},
    {"empty title", FontRule::NamesDistinct, [](Table& t, int&, int&) { t[0].title = ""; }},
};

borv::MessageRow row(const QString& text, int font) {
    return borv::MessageRow{QString(), text, "F", "3", "1", "15", QString::number(font)};
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT

    static void everyFont() {
        QTest::addColumn<int>("code");
        for (int code = 0; code < borv::kFontCount; ++code)
            QTest::newRow(qPrintable(borv::fontName(code))) << code;
    }

private slots:
    void init() {
        borv::setClockSource([] { return QDateTime(QDate(2004, 2, 29), QTime(12, 34, 56)); });
    }
    void cleanup() { borv::setClockSource({}); }

    // One run covers the display from every column a scroll starts it at, each character's columns
    // rewritten whole; from one column further left it stops just short of the right edge, the
    // column mode G draws a second run for.
    void lineCoversTheDisplay_data() { everyFont(); }
    void lineCoversTheDisplay() {
        QFETCH(int, code);
        borv::AnimationState s = played("", 'F', code);
        const int width = borv::fontColumnsPerCharacter(s.font);
        for (int start = -width; start <= 0; ++start) {
            s.frame.bits.fill(0xFF);
            borv::drawTextLine(s.frame, "", std::int8_t(start), 0, s.font);
            QVERIFY2(isDark(s.frame), qPrintable(QStringLiteral("from %1\n").arg(start) + picture(s.frame)));
        }
        s.frame.bits.fill(0xFF);
        borv::drawTextLine(s.frame, "", std::int8_t(-(width + 1)), 0, s.font);
        QVERIFY(columnLit(s.frame, borv::LedFrame::Columns - 1));
        for (int column = 0; column < borv::LedFrame::Columns - 1; ++column)
            QVERIFY2(!columnLit(s.frame, column), qPrintable(picture(s.frame)));
    }

    // A standing line shows a whole number of characters, each as wide as the font says: one fewer
    // leaves a gap, more change nothing.
    void lineShowsWholeCharacters_data() { everyFont(); }
    void lineShowsWholeCharacters() {
        QFETCH(int, code);
        const QByteArray full(borv::TextCapacity, 'H');
        const borv::AnimationState longest = played(full, 'F', code);
        const int width = borv::fontColumnsPerCharacter(longest.font);
        QCOMPARE(borv::LedFrame::Columns % width, 0);
        const int shown = borv::LedFrame::Columns / width;
        for (int column = 0; column + width < borv::LedFrame::Columns; ++column)
            for (int row = 0; row < borv::LedFrame::Rows; ++row)
                QCOMPARE(longest.frame.dot(row, column + width), longest.frame.dot(row, column));
        QCOMPARE(picture(played(full.left(shown), 'F', code).frame), picture(longest.frame));
        QVERIFY(picture(played(full.left(shown - 1), 'F', code).frame) != picture(longest.frame));
    }

    // The program's table keeps every rule; a table with one thing wrong is caught by the rule that
    // thing breaks.
    void tableRules_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("the program's table") << -1;
        for (int i = 0; i < int(std::size(kBrokenTables)); ++i)
            QTest::newRow(kBrokenTables[i].what) << i;
    }
    void tableRules() {
        QFETCH(int, index);
        Table table = borv::kFonts;
        int defaultFont = borv::kDefaultFont;
        int fallbackFont = borv::kFallbackFont;
        const FontRule expected = index < 0 ? FontRule::None : kBrokenTables[index].broken;
        if (index >= 0) kBrokenTables[index].change(table, defaultFont, fallbackFont);
        QCOMPARE(int(borv::brokenFontRule(table, defaultFont, fallbackFont)), int(expected));
        QCOMPARE(borv::fontsAreConsistent(table, defaultFont, fallbackFont), index < 0);
    }

    // Codes an image may hold past the table, and simulator font numbers without a row, play as the
    // fallback font.
    void codesPastTheTableDrawAsTheFallbackFont_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("first past the table") << borv::kFontCount;
        QTest::newRow("255") << 255;
    }
    void codesPastTheTableDrawAsTheFallbackFont() {
        QFETCH(int, code);
        const QByteArray text("Bonjour 12:34");
        const int fallback = borv::kFallbackFont;
        QCOMPARE(picture(played(text, 'F', code).frame), picture(played(text, 'F', fallback).frame));
        QCOMPARE(QByteArray(played("", 'p', code).text.data()),
                 QByteArray(played("", 'p', fallback).text.data()));
        borv::LedFrame drawn;
        borv::drawTextLine(drawn, text.constData(), 0, 0, std::uint8_t(code));
        QCOMPARE(picture(drawn), picture(played(text, 'F', fallback).frame));
        QCOMPARE(borv::fontName(code), QString());
        QVERIFY(!borv::fontShapesArabic(code));
    }

    // The clock with temperature writes only codes the font draws: its "°C" is a glyph it has.
    void temperatureIsDrawn_data() { everyFont(); }
    void temperatureIsDrawn() {
        QFETCH(int, code);
        const borv::AnimationState s = played("", 'p', code);
        const QByteArray text(s.text.data());
        const qsizetype sign = text.indexOf('+');
        QVERIFY2(sign > 0, text.constData());
        for (const char c : text.mid(sign))
            QVERIFY2(!isDark(drawnAlone(c, s.font)),
                     qPrintable(QStringLiteral("code 0x%1").arg(quint8(c), 2, 16, QChar('0'))));
    }

    // In a font that shapes Arabic a word reaches the sign as letter forms the simulator draws as
    // such, not as its stand-in "?", and reads back as typed; any other font has no forms for it.
    void arabicTextFollowsTheFont_data() { everyFont(); }
    void arabicTextFollowsTheFont() {
        QFETCH(int, code);
        QVERIFY(borv::fontShapesArabic(borv::kArabicFont));
        const QString word = QStringLiteral("سلام عليكم");
        const QByteArray codes = borv::encodeSignText(word, quint8(code));
        int forms = 0;
        for (const char c : codes)
            if (quint8(c) >= 0x81 && quint8(c) <= 0xC4) ++forms;
        if (!borv::fontShapesArabic(code)) {
            QCOMPARE(forms, 0);
            return;
        }
        QCOMPARE(forms, codes.size() - 1); // one space
        QCOMPARE(borv::decodeSignText(codes, quint8(code)), word);
        const borv::AnimationState s = played(codes, 'F', code);
        const borv::LedFrame unknown = drawnAlone('?', s.font);
        for (const char c : codes) {
            if (c == ' ') continue;
            const borv::LedFrame form = drawnAlone(c, s.font);
            const QString shown = QStringLiteral("code 0x%1").arg(quint8(c), 2, 16, QChar('0'));
            QVERIFY2(!isDark(form) && form.bits != unknown.bits, qPrintable(shown));
        }
    }

    // A font's name goes into the text playlist, through a binary image and back to the same code;
    // borvctl, which lowers the case of what it is given, finds it too.
    void namesRoundTrip_data() { everyFont(); }
    void namesRoundTrip() {
        QFETCH(int, code);
        const QString name = borv::fontName(code);
        QVERIFY(!name.isEmpty());
        QCOMPARE(borv::fontFromName(name.toLower()), code);
        QVERIFY(!borv::fontTitle(code).isEmpty());

        const borv::BytesResult json = borv::playlistToJson({row("Bonjour", code)}, 0);
        QVERIFY2(json.ok(), qPrintable(json.error));
        const QJsonArray messages = QJsonDocument::fromJson(json.bytes).object().value("messages").toArray();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).toObject().value("font").toString(), name);

        const borv::BytesResult image = borv::jsonToImageFile(json.bytes);
        QVERIFY2(image.ok(), qPrintable(image.error));
        QCOMPARE(int(quint8(image.bytes.at(borv::kEepromBlockSize + borv::kRecordFontOffset))), code);
        const borv::BytesResult back = borv::imageFileToJson(image.bytes);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.bytes, json.bytes);
        const borv::PlaylistResult read = borv::playlistFromJson(back.bytes);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.playlist.rows().at(0).font, QString::number(code));
    }

    // The editor tells its fonts apart, and a name the table lacks is refused with every name listed.
    void namesAreDistinct() {
        QStringList titles;
        for (int code = 0; code < borv::kFontCount; ++code)
            titles << borv::fontTitle(code);
        QCOMPARE(titles.removeDuplicates(), 0);

        QByteArray json = borv::playlistToJson({row("Bonjour", 0)}, 0).bytes;
        json.replace("\"font\": \"" + borv::fontName(0).toLatin1() + "\"", "\"font\": \"9x9\"");
        const borv::PlaylistResult read = borv::playlistFromJson(json);
        QVERIFY(!read.ok());
        QVERIFY2(read.error.contains(QLatin1String("9x9")), qPrintable(read.error));
        for (int code = 0; code < borv::kFontCount; ++code)
            QVERIFY2(read.error.contains(borv::fontName(code)), qPrintable(read.error));
    }
};

QTEST_GUILESS_MAIN(TestFonts)
#include "tst_fonts.moc"
