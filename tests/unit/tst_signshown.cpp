// What the sign shows of a typed text: the text as the conversion takes it, the characters it shows
// blank, as "?" or not at all, the text of the editor's lower box, and the character count; checked
// against the frames the simulator draws, for every Latin-1 character and Arabic letter form in every font.
#include "core/display/ledframe.h"
#include "core/fonts/fonts.h"
#include "core/playlist/signtext.h"

#include <QTest>

namespace {

// The frame the simulator draws for these codes in an editor font, from column 0.
borv::LedFrame drawn(const QByteArray& codes, int font) {
    // The frame starts from a default LedFrame and the text goes in at position 0, 0, so two calls
    // with the same codes and font can be compared bit for bit. The editor's font number is passed
    // through simulatorFontFor first, because drawTextLine takes the simulator's font and not the
    // editor's number.
    borv::LedFrame frame;
    borv::drawTextLine(frame, codes.constData(), 0, 0, borv::simulatorFontFor(std::uint8_t(font)));
    frame.changed = false;
    return frame;
}

// Two frames are equal when the same LEDs are lit; the changed flag plays no part. Qt's comparison
// templates would not find an operator declared in this unnamed namespace, so frames are compared
// with a plain == inside QVERIFY2.
bool operator==(const borv::LedFrame& a, const borv::LedFrame& b) {
    return a.bits == b.bits;
}

// Flattens the list to one string so that a whole result fits a data column, with entries
// separated by a space: two blank capitals read "É@5:0 É@7:0". An empty list gives an empty
// string. The look is written as its enum number, so reordering that enum breaks the expected
// strings.
QString looks(const borv::UnshownCharacters& unshown) {
    QStringList out;
    for (const borv::UnshownCharacter& c : unshown)
        out << QStringLiteral("%1@%2:%3").arg(c.character).arg(c.position).arg(int(c.look));
    return out.join(' ');
}

// Font 2 is the Arabic one, where signView returns the text in visual order, even for Latin
// letters.
constexpr int kLatinFonts[] = {0, 1, 3};

} // namespace

// The slots share no state, so each can be run alone. Qt Test pairs a slot with the one of the
// same name ending in _data and runs it once for each row.
class TestSignShown : public QObject {
    Q_OBJECT
private slots:
    void typedTextAsConverted_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalized");
        // Eight UTF-16 units go in and six characters come out: each combining accent merges with
        // the letter before it.
        QTest::newRow("decomposed accents")
            << QString::fromUtf16(u"Cafe\u0301 e\u0300") << QString::fromUtf8("Café è");
        QTest::newRow("apostrophes and primes")
            << QString::fromUtf16(u"jusqu\u2019\u00E0 \u2018a\u201A 5\u2032")
            << QString::fromUtf8("jusqu'à 'a' 5'");
        QTest::newRow("double quotes")
            << QString::fromUtf16(u"\u201Cx\u201D \u201Ey 6\u2033") << QString("\"x\" \"y 6\"");
        QTest::newRow("dashes and minus")
            << QString::fromUtf16(u"a\u2013b\u2014c\u2012d\u22125") << QString("a-b-c-d-5");
        QTest::newRow("ellipsis") << QString::fromUtf16(u"Soldes\u2026") << QString("Soldes...");
        QTest::newRow("no-break and narrow spaces")
            << QString::fromUtf16(u"50\u00A0%\u202F!\u2009?") << QString("50 % ! ?");
        // The joined emoji become a single replacement character, not one for each person in the
        // sequence.
        QTest::newRow("emoji sequence as one character")
            << QString::fromUtf8("a👨‍👩‍👧b")
            << (QString("a") + QChar(QChar::ReplacementCharacter) + "b");
        // Characters that already have a Latin-1 code must pass through untouched, or text read
        // back from codes would change each time it is converted.
        QTest::newRow("codes read back unchanged")
            << QString::fromLatin1("\xE9\xC0\xB0\xFF") << QString::fromLatin1("\xE9\xC0\xB0\xFF");
    }
    void typedTextAsConverted() {
        QFETCH(QString, typed);
        QFETCH(QString, normalized);
        QCOMPARE(borv::normalizeTypedText(typed), normalized);
        // The conversion takes the text so in every font.
        for (unsigned char font : {0, 1, 3})
            QCOMPARE(borv::encodeSignText(typed, font), borv::encodeSignText(normalized, font));
    }

    // The accented letter keeps its own code in font 0 too, although that font draws accents as
    // "?": what is shown depends on the font's glyphs, not on the encoding.
    void decomposedTextReachesTheSignComposed() {
        QCOMPARE(borv::encodeSignText(QString::fromUtf16(u"e\u0301te\u0301"), 1), QByteArray("\xE9t\xE9"));
        QCOMPARE(borv::encodeSignText(QString::fromUtf16(u"jusqu\u2019\u00E0"), 0), QByteArray("jusqu'\xE0"));
    }

    void charactersAsTheUserSeesThem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("ascii") << QString("Soldes") << 6;
        QTest::newRow("decomposed") << QString::fromUtf16(u"e\u0301te\u0301") << 3;
        QTest::newRow("line break counts") << QString("a\nb") << 3;
        // Each of these emoji is a surrogate pair, so the string holds 86 UTF-16 units but counts
        // as 43.
        QTest::newRow("43 emoji") << QString::fromUtf8("😀").repeated(43) << 43;
        QTest::newRow("family emoji") << QString::fromUtf8("👨‍👩‍👧") << 1;
        QTest::newRow("flag") << QString::fromUtf8("🇫🇷") << 1;
        // Counting follows normalization: six letters plus the three dots that replace the
        // ellipsis make 9.
        QTest::newRow("ellipsis, three dots on the sign") << QString::fromUtf16(u"Soldes\u2026") << 9;
    }
    void charactersAsTheUserSeesThem() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(borv::characterCount(text), qsizetype(count));
        // Cutting must use the same character boundaries as counting. A flag asked for two
        // characters still gives one, hence the minimum, and a decomposed "été" keeps its first
        // accent.
        QCOMPARE(borv::characterCount(borv::leftCharacters(text, 2)), qsizetype(std::min(count, 2)));
        // As many codes as characters counted: 84 of them always fit what a record reads back.
        if (!text.contains('\n')) QCOMPARE(borv::encodeSignText(text, 1).size(), qsizetype(count));
    }

    void unshownCharacters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("font");
        QTest::addColumn<QString>("unshown"); // character@position:look (0 blank, 1 "?", 2 missing)
        const QString ete = QString::fromUtf8("café ÉTÉ");
        QTest::newRow("capitals blank in 8x8") << ete << 1 << QString::fromUtf8("É@5:0 É@7:0");
        QTest::newRow("and in 16x8") << ete << 3 << QString::fromUtf8("É@5:0 É@7:0");
        QTest::newRow("every accent a ? in 5x7") << ete << 0 << QString::fromUtf8("é@3:1 É@5:1 É@7:1");
        // The entry quotes the character as it was typed, with its separate accent, and not the
        // composed letter it was normalized to.
        QTest::newRow("decomposed, as typed")
            << QString::fromUtf16(u"E\u0301t") << 1 << QString::fromUtf16(u"E\u0301@0:0");
        QTest::newRow("typographic signs show")
            << QString::fromUtf16(u"l\u2019\u00E9t\u00E9 \u2013 \u2026") << 1 << QString();
        QTest::newRow("a typed ? is shown") << QString("Quoi ?") << 0 << QString();
        QTest::newRow("emoji") << QString::fromUtf8("Hi 😀!") << 1 << QString::fromUtf8("😀@3:1");
        QTest::newRow("inverted exclamation")
            << QString::fromUtf8("¡Hola!") << 1 << QString::fromUtf8("¡@0:1");
        // Arabic letters in a Latin font are reported as missing, whereas an emoji is replaced by
        // a visible "?". Positions count from 0 in the typed text, so the first letter after "a "
        // is at 2.
        QTest::newRow("arabic in a latin font")
            << QString::fromUtf8("a سلام") << 1 << QString::fromUtf8("س@2:2 ل@3:2 ا@4:2 م@5:2");
        QTest::newRow("arabic in its font") << QString::fromUtf8("سلام 5") << 2 << QString();
        QTest::newRow("euro and degree in 5x7") << QString::fromUtf8("5 € 20°") << 0 << QString();
    }
    void unshownCharacters() {
        QFETCH(QString, typed);
        QFETCH(int, font);
        QFETCH(QString, unshown);
        QCOMPARE(looks(borv::unshownCharacters(typed, static_cast<unsigned char>(font))), unshown);
    }

    void fontThatShowsIt() {
        // The rows above have é shown in both 1 and 3, and 1 is the answer. Font 0 is passed over
        // because it draws a "?" there.
        QCOMPARE(borv::fontShowing(QString::fromUtf8("é")), 1);
        QCOMPARE(borv::fontShowing(QString::fromUtf8("É")), -1); // no font: the plain letter then
        QCOMPARE(borv::fontShowing(QString("A")), 0);
    }

    void signView_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("font");
        QTest::addColumn<QString>("view");
        // A blank character becomes a space and is not dropped, so the view keeps the length and
        // alignment of the typed text.
        QTest::newRow("8x8") << QString::fromUtf8("café ÉTÉ") << 1 << QString::fromUtf8("café  T ");
        QTest::newRow("5x7") << QString::fromUtf8("café ÉTÉ") << 0 << QString("caf? ?T?");
        QTest::newRow("plain signs") << QString::fromUtf16(
                                            u"Soldes \u221250\u00A0% jusqu\u2019\u00E0 samedi\u2026")
                                     << 1 << QString::fromUtf8("Soldes -50 % jusqu'à samedi...");
        QTest::newRow("degree as the 5x7 draws it")
            << QString::fromUtf8("20°") << 0 << QString::fromUtf8("20°C");
        QTest::newRow("emoji") << QString::fromUtf8("Hi 😀") << 1 << QString("Hi ?");
        QTest::newRow("line breaks out") << QString("a\nb") << 1 << QString("ab");
        // The letters come out in their joined forms, leftmost first: the final form of the last
        // letter typed, the medial one, then the initial form of the first.
        QTest::newRow("arabic in visual order")
            << QString::fromUtf8("بتب") << 2 << QString::fromUtf16(u"\uFE90\uFE98\uFE91");
        QTest::newRow("latin in the arabic font") << QString("abc") << 2 << QString("cba");
    }
    void signView() {
        QFETCH(QString, typed);
        QFETCH(int, font);
        QFETCH(QString, view);
        QCOMPARE(borv::signView(typed, static_cast<unsigned char>(font)), view);
    }

    // For every character of the Latin-1 range, the Arabic forms, the euro and typographic signs:
    // the frame the simulator draws for its codes is the "?" glyph exactly when it is listed as
    // shown as "?", dark exactly when listed as blank, and the lower box's text draws the same frame.
    void warningsAgreeWithTheSimulator() {
        QList<QString> characters;
        // Control codes and the soft hyphen are skipped, but the no-break space at 0xA0 stays in
        // and needs its own allowance in the dark check below.
        for (char16_t c = 0x21; c <= 0xFF; ++c)
            if (c != 0x7F && (c < 0x80 || c > 0x9F) && c != 0xAD) characters << QString(QChar(c));
        // The Arabic letter forms, each with its code.
        for (char16_t c = 0xFE80; c <= 0xFEFC; ++c)
            characters << QString(QChar(c));
        for (char16_t c : {0x20AC, 0x2019, 0x201C, 0x2013, 0x2026, 0x0152})
            characters << QString(QChar(c));
        characters << QString::fromUtf8("😀");
        const QByteArray question("?");
        for (int font : kLatinFonts) {
            // Both reference frames are drawn again for each font, since a "?" has a different
            // shape in each.
            const borv::LedFrame questionFrame = drawn(question, font);
            const borv::LedFrame dark = drawn(QByteArray(" "), font);
            for (const QString& c : characters) {
                const QByteArray codes = borv::encodeSignText(c, static_cast<unsigned char>(font));
                const borv::LedFrame frame = drawn(codes, font);
                const borv::UnshownCharacters unshown =
                    borv::unshownCharacters(c, static_cast<unsigned char>(font));
                const QString what = QStringLiteral("%1 in font %2").arg(c).arg(font);
                // The emptiness test must come first, as first() may not be called on an empty
                // list.
                const bool asQuestion =
                    !unshown.isEmpty() && unshown.first().look == borv::UnshownCharacter::Question;
                const bool asBlank =
                    !unshown.isEmpty() && unshown.first().look == borv::UnshownCharacter::Blank;
                // Comparing the two booleans checks both directions: a "?" that is drawn but not
                // listed fails, and so does one listed but not drawn. A typed "?" draws that glyph
                // legitimately without being listed.
                QVERIFY2((frame == questionFrame) == (asQuestion || c == "?"), qPrintable(what));
                const bool space = borv::normalizeTypedText(c).trimmed().isEmpty(); // a no-break space
                // É in font 1 is dark and listed as blank. A no-break space is dark too but is not
                // listed, because it normalizes to an ordinary space.
                QVERIFY2((frame == dark) == (asBlank || space), qPrintable(what));
                const QString view = borv::signView(c, static_cast<unsigned char>(font));
                // Encoding the view again must give the same picture: É in font 1 becomes a space,
                // which is dark as well. The 5x7 degree sign is exempt, because its glyph already
                // includes the C and encoding "°C" would draw another one.
                QVERIFY2(drawn(borv::encodeSignText(view, static_cast<unsigned char>(font)), font) == frame ||
                             view == QString::fromUtf8("°C"),
                         qPrintable(what + " shown as " + view));
            }
        }
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSignShown)
#include "tst_signshown.moc"
