/*
 * Checks the conversion between typed Unicode text and the one-byte codes of the sign, step by
 * step and as a whole. accent2Pic rewrites a string in place so that its characters stand for
 * codes, and toSignCodes turns such a string into bytes; fromSignCodes and pic2Accent are the
 * steps back, and encodeSignText and decodeSignText are tested as the full way out and home. The
 * font decides the treatment: font 2 shapes Arabic letters and reverses the text, while the other
 * fonts drop typed Arabic letters. Tables fix single conversions, and loops over whole character
 * ranges check the rules that hold between them.
 */
#include "core/playlist/signtext.h"

#include <QTest>
#include <unicode/ushape.h>

namespace {

// Units are appended as given, so a test can hold what a valid UTF-8 literal cannot, such as the
// lone surrogate 0xD800, and Arabic text keeps a visible order in the source.
QString chars(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units)
        s += QChar(u);
    return s;
}

// Sign codes written as bytes, taken as one character each.
QString codes(const char* bytes) {
    // Latin-1 maps byte 0x80 to U+0080 and so on, which is the form accent2Pic leaves in its
    // string. The length is found by the terminating zero, so code 0 cannot be passed this way.
    return QString::fromLatin1(bytes);
}

// ICU's base letter for one presentation form.
QString icuBase(char16_t form) {
    UChar source = form;
    // Room for more than one unit, because a ligature such as lam-alef unshapes to two letters. A
    // failed call yields a null string, which no non-empty reading equals.
    UChar dest[4];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n = u_shapeArabic(&source, 1, dest, 4, U_SHAPE_LETTERS_UNSHAPE, &error);
    return U_SUCCESS(error) ? QString(reinterpret_cast<const QChar*>(dest), n) : QString();
}

// Seen, lam, alef, meem in typed order. Lam and alef share one code on the sign, so these four
// letters become three codes in font 2.
const QString kSalam = chars({0x0633, 0x0644, 0x0627, 0x0645});

} // namespace

class TestSignText : public QObject {
    Q_OBJECT
private slots:
    void accent2Pic_data();
    void accent2Pic();
    void pic2Accent_data();
    void pic2Accent();
    void roundTrip_data();
    void roundTrip();
    void everyFormReadsBackAsItsLetter();
    void toSignCodes_data();
    void toSignCodes();
    void noCharacterGivesZeroOrControl();
    void fromSignCodesKeepsEveryByte();
    void typedLatin1StaysClearOfArabicCodes();
    void secondSaveIsByteExact_data();
    void secondSaveIsByteExact();
};

void TestSignText::accent2Pic_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("converted");
    QTest::newRow("euro at the end") << QString::fromUtf8("Prix 5€") << 1 << codes("Prix 5\x80");
    QTest::newRow("euro with font 0") << QString::fromUtf8("€€") << 0 << codes("\x80\x80");
    QTest::newRow("latin-1 unchanged, font 0")
        << QString::fromUtf8("été à ça ÀÿØ") << 0 << QString::fromUtf8("été à ça ÀÿØ");
    QTest::newRow("latin-1 unchanged, font 3") << QString::fromUtf8("ÉÈç°") << 3 << QString::fromUtf8("ÉÈç°");
    // Outside font 2 the base letters are not shaped, so they have no code and vanish without
    // leaving a space or a question mark. Hamza, the semicolon and the question mark are
    // exceptions, as a row below shows.
    QTest::newRow("arabic typed in font 1 removed") << kSalam << 1 << QString();
    QTest::newRow("arabic removed, latin kept") << (QString("ab ") + kSalam + " c") << 1 << QString("ab  c");
    QTest::newRow("vowel marks and digits removed") << chars({0x064E, 0x0661, 0x06D3}) << 0 << QString();
    QTest::newRow("hamza, semicolon, question mark to their codes")
        << chars({0x0621, 0x061B, 0x061F}) << 1 << codes("\xB8\xBA\xBF");
    QTest::newRow("font 2: hamza, semicolon, question mark reversed")
        << chars({0x0621, 0x061B, 0x061F}) << 2 << codes("\xBF\xBA\xB8");
    QTest::newRow("presentation forms in font 1")
        << chars({0xFEFB, 0xFE8F, 0xFE92}) << 1 << codes("\xBC\xA5\xA6");
    QTest::newRow("vowel mark forms left out")
        << chars({0x61, 0xFE70, 0xFE76, 0xFE7F, 0x62}) << 1 << QString("ab");
    // Isolated and final forms share a code: U+FEA9 and U+FEAA both give 0x9D, U+FEAB and U+FEAC
    // both give 0x81.
    QTest::newRow("dal and thal forms")
        << chars({0xFEA9, 0xFEAA, 0xFEAB, 0xFEAC}) << 1 << codes("\x9D\x9D\x81\x81");
    QTest::newRow("space stays a space") << QString(" a b ") << 1 << QString(" a b ");
    // The codes run from the last letter to the first. The last beh comes out first as 0xA5, the
    // joined teh as 0xAC, and the first beh last as 0xA6, so one letter has different codes
    // depending on its neighbours.
    QTest::newRow("font 2: beh teh beh") << chars({0x0628, 0x062A, 0x0628}) << 2 << codes("\xA5\xAC\xA6");
    QTest::newRow("font 2: seen lam alef meem") << kSalam << 2 << codes("\xB1\xBC\xA2");
    QTest::newRow("font 2: latin reversed") << QString("ABC 1") << 2 << QString("1 CBA");
    // The result is that of beh and teh typed alone: the mark neither takes a code nor breaks the
    // join between the letters around it.
    QTest::newRow("font 2: fatha left out") << chars({0x0628, 0x064E, 0x062A}) << 2 << codes("\xAB\xA6");
    QTest::newRow("font 2: tatweel left out") << chars({0x0628, 0x0640, 0x062A}) << 2 << codes("\xAB\xA6");
    QTest::newRow("font 2: shadda and sukun left out")
        << chars({0x0633, 0x0651, 0x0644, 0x0652, 0x0645}) << 2 << codes("\xB1\xA8\xA2");
    QTest::newRow("guillemets to double quotes") << QString::fromUtf8("«Salut»") << 1 << QString("\"Salut\"");
    // À is missing here on purpose of the rule: its code 0xC0 also means À on the sign, so it
    // stays, while its neighbours 0xC1 to 0xC4 fall among the Arabic codes and must become plain
    // letters.
    QTest::newRow("letters lose their marks") << QString::fromUtf8("ÁÂÃÄ ª º") << 0 << QString("AAAA a o");
    QTest::newRow("no-break space, soft hyphen")
        << QString::fromUtf8("5\u00A0€ in\u00ADfo") << 3 << codes("5 \x80 info");
    QTest::newRow("superscript digits") << QString::fromUtf8("m² m³ 1¹") << 1 << QString("m2 m3 11");
    QTest::newRow("other signs to question marks")
        << QString::fromUtf8("£§±µ·¼½¾¿¡") << 1 << QString("??????????");
    // U+0080 has the number of the sign's euro code but is not the euro sign U+20AC. Passing it
    // through would make a control character appear as a euro.
    QTest::newRow("control code 0x80 is no euro sign") << chars({0x80, 0x9F}) << 1 << QString("??");
    QTest::newRow("signs the sign shares with latin-1")
        << QString::fromUtf8("©®°À") << 1 << QString::fromUtf8("©®°À");
    QTest::newRow("font 2: plain forms reversed too") << QString::fromUtf8("«Ä½") << 2 << QString("?A\"");
    // The literal is split because a hex escape takes as many hex digits as follow: "\x805" would
    // be read as one escape instead of code 0x80 and the digit 5.
    QTest::newRow("font 2: euro reversed too") << QString::fromUtf8("5€") << 2
                                               << codes("\x80"
                                                        "5");
    QTest::newRow("empty") << QString() << 2 << QString();
}

void TestSignText::accent2Pic() {
    QFETCH(QString, text);
    QFETCH(int, font);
    QFETCH(QString, converted);
    borv::accent2Pic(text, uchar(font));
    QCOMPARE(text, converted);
}

void TestSignText::pic2Accent_data() {
    QTest::addColumn<QString>("converted");
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("text");
    QTest::newRow("euro back") << codes("Prix 5\x80") << 1 << QString::fromUtf8("Prix 5€");
    QTest::newRow("latin-1 unchanged") << QString::fromUtf8("été à ça") << 1 << QString::fromUtf8("été à ça");
    // Alef comes before lam because the code is expanded in the order of the sign's picture. Only
    // the reversal in font 2 puts lam first again.
    QTest::newRow("0xBC to two characters") << codes("\xBC") << 1 << chars({0x0627, 0x0644});
    QTest::newRow("0xA1 to a space") << codes("a\xA1"
                                              "b")
                                     << 0 << QString("a b");
    QTest::newRow("signs among the letters")
        << codes("\xA9\xAE\xB0\xC0\xBA\xBF") << 1 << chars({0x00A9, 0x00AE, 0x00B0, 0x00C0, 0x061B, 0x061F});
    QTest::newRow("arabic codes in another font")
        << codes("\x81\x9D\xC4") << 3 << chars({0x0630, 0x062F, 0x0632});
    // 0xB1 0xBC 0xA2 expands to meem, alef, lam, seen; reversing that gives seen, lam, alef, meem.
    // The expansion of 0xBC must therefore match the reversal, or lam and alef would come back
    // swapped.
    QTest::newRow("font 2: seen lam alef meem in typed order") << codes("\xB1\xBC\xA2") << 2 << kSalam;
    QTest::newRow("font 2: latin back in order") << QString("1 CBA") << 2 << QString("ABC 1");
    QTest::newRow("ascii and high latin-1 unchanged") << codes("~ \xC5\xFF") << 2 << codes("\xFF\xC5 ~");
    QTest::newRow("empty") << QString() << 2 << QString();
}

void TestSignText::pic2Accent() {
    QFETCH(QString, converted);
    QFETCH(int, font);
    QFETCH(QString, text);
    borv::pic2Accent(converted, uchar(font));
    QCOMPARE(converted, text);
}

void TestSignText::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("font");
    QTest::newRow("font 2: salam") << kSalam << 2;
    QTest::newRow("font 2: marhaban bikum")
        << chars({0x0645, 0x0631, 0x062D, 0x0628, 0x0627, 0x0020, 0x0628, 0x0643, 0x0645}) << 2;
    QTest::newRow("font 2: dal and thal")
        << chars({0x062F, 0x0631, 0x0633, 0x0020, 0x0630, 0x0647, 0x0628}) << 2;
    QTest::newRow("font 2: teh marbuta, alef maksura, ghain, ain")
        << chars({0x063A, 0x0631, 0x0641, 0x0629, 0x0020, 0x0639, 0x0644, 0x0649}) << 2;
    QTest::newRow("font 2: mixed with latin and euro") << (QString::fromUtf8("Prix 5€ ") + kSalam) << 2;
    QTest::newRow("font 1: latin-1 and euro") << QString::fromUtf8("Crème brûlée 3,50 €") << 1;
    QTest::newRow("font 0: ascii") << QString("Hello, World! 123") << 0;
}

void TestSignText::roundTrip() {
    QFETCH(QString, text);
    QFETCH(int, font);
    // Equality with the typed text holds only for characters with a code of their own, so the rows
    // avoid vowel marks, alef variants and signs that take plain forms.
    const QByteArray signCodes = borv::encodeSignText(text, uchar(font));
    QCOMPARE(borv::decodeSignText(signCodes, uchar(font)), text);
}

// Each letter form comes back as ICU's base letter; the alef variants share the plain alef's glyph.
void TestSignText::everyFormReadsBackAsItsLetter() {
    for (char16_t form = 0xFE80; form <= 0xFEF4; ++form) {
        QString text(QChar{form});
        borv::accent2Pic(text, 1);
        QCOMPARE(text.size(), 1);
        const char16_t code = text.at(0).unicode();
        QVERIFY(code >= 0x81 && code <= 0xC4);
        borv::pic2Accent(text, 1);
        // ICU keeps alef with madda (U+0622) and with hamza (U+0623, U+0625) apart, but the sign's
        // code cannot, so the expectation is reduced to the plain alef U+0627.
        QString expected = icuBase(form);
        if (expected == chars({0x0622}) || expected == chars({0x0623}) || expected == chars({0x0625}))
            expected = chars({0x0627});
        QVERIFY2(text == expected, qPrintable(QString::number(form, 16)));
    }
    for (char16_t ligature = 0xFEF5; ligature <= 0xFEFD; ++ligature) {
        QString text(QChar{ligature});
        borv::accent2Pic(text, 1);
        QCOMPARE(text, codes("\xBC"));
    }
}

void TestSignText::toSignCodes_data() {
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QString("Hello ~") << QByteArray("Hello ~");
    QTest::newRow("latin-1 keeps its codes") << QString::fromUtf8("éàçÿ") << QByteArray("\xE9\xE0\xE7\xFF");
    QTest::newRow("sign codes") << codes("\x80\x81\xBC\xC4") << QByteArray("\x80\x81\xBC\xC4");
    // toSignCodes does no Arabic conversion itself. Hamza gets its code 0xB8 from accent2Pic, so a
    // hamza still present at this point is just a character above 0xFF and becomes a question
    // mark.
    QTest::newRow("hamza") << chars({0x0621}) << QByteArray("?");
    QTest::newRow("arabic question mark") << chars({0x061F}) << QByteArray("?");
    QTest::newRow("cjk") << QString::fromUtf8("a中b") << QByteArray("a?b");
    QTest::newRow("emoji, one code point") << QString::fromUtf8("x\xF0\x9F\x98\x80y") << QByteArray("x?y");
    QTest::newRow("lone surrogate") << chars({0xD800, 0x41}) << QByteArray("?A");
    QTest::newRow("tab and carriage return to spaces") << QString("a\tb\rc\nd") << QByteArray("a b c d");
    // The zero is added as a QChar because a literal would end there. It must not reach the bytes,
    // where it would cut off the text behind it.
    QTest::newRow("nul") << (QString("a") + QChar(0) + "b") << QByteArray("a?b");
    QTest::newRow("other controls") << chars({0x01, 0x1B, 0x1F}) << QByteArray("???");
    QTest::newRow("0x7F kept") << chars({0x7F}) << QByteArray("\x7F");
}

void TestSignText::toSignCodes() {
    QFETCH(QString, converted);
    QFETCH(QByteArray, bytes);
    QCOMPARE(borv::toSignCodes(converted), bytes);
}

void TestSignText::noCharacterGivesZeroOrControl() {
    // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        for (uchar font : {uchar(1), uchar(2)}) {
            const QString character{QChar(char16_t(c))};
            const QByteArray bytes = borv::encodeSignText(character, font);
            // One code a character, but the ellipsis, which is three dots, and a character that NFC
            // writes as two (U+0958 is U+0915 U+093C).
            const qsizetype composed = character.normalized(QString::NormalizationForm_C).size();
            QVERIFY(bytes.size() <= std::max<qsizetype>(1, composed) || (c == 0x2026 && bytes == "..."));
            for (char byte : bytes)
                QVERIFY2(uchar(byte) >= 0x20, qPrintable(QString::number(c, 16)));
        }
    }
}

void TestSignText::fromSignCodesKeepsEveryByte() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = borv::fromSignCodes(all);
    QCOMPARE(text.size(), 256);
    for (int b = 0; b < 256; ++b)
        QCOMPARE(int(text.at(b).unicode()), b);
}

// Every Latin-1 character typed in any font either keeps its code or gives a plain ASCII form: only the
// four signs the Arabic table shares with Latin-1 reach 0x80..0xC4, and a load gives back what the
// next save writes again.
void TestSignText::typedLatin1StaysClearOfArabicCodes() {
    const QString shared = QString::fromUtf8("©®°À");
    for (uchar font = 0; font <= 3; ++font) {
        int plainForms = 0;
        for (char16_t c = 0x20; c <= 0xFF; ++c) {
            const QString typed(QChar{c});
            const QByteArray bytes = borv::encodeSignText(typed, font);
            const QString where = QString("U+%1 font %2").arg(int(c), 4, 16, QChar('0')).arg(font);
            QVERIFY2(bytes.size() <= 1, qPrintable(where));
            const QString loaded = borv::decodeSignText(bytes, font);
            // What a load shows must encode to the same bytes, even if it differs from the typed
            // character. For ½ the first save writes a question mark, and saving that question
            // mark again changes nothing.
            QVERIFY2(borv::encodeSignText(loaded, font) == bytes, qPrintable(where));
            if (loaded == typed) continue;
            ++plainForms;
            QVERIFY2(c >= 0x80 && c <= 0xC4, qPrintable(where));
            QVERIFY2(bytes.isEmpty() || uchar(bytes.at(0)) < 0x80, qPrintable(where));
            QVERIFY2(!shared.contains(typed), qPrintable(where));
        }
        // The range 0x80 to 0xC4 has 69 characters; less the four shared signs, 65 must change in
        // each font. The exact count catches a character that wrongly starts to keep its code.
        QCOMPARE(plainForms, 0xC4 - 0x80 + 1 - int(shared.size()));
    }
}

void TestSignText::secondSaveIsByteExact_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("font 2: vowel marks keep the word whole")
        << chars({0x0643, 0x064E, 0x062A, 0x064E, 0x0628, 0x064E}) << 2 << chars({0x0643, 0x062A, 0x0628});
    QTest::newRow("font 2: hamza and arabic question mark")
        << chars({0x0633, 0x0645, 0x0627, 0x0621, 0x061F}) << 2
        << chars({0x0633, 0x0645, 0x0627, 0x0621, 0x061F});
    QTest::newRow("font 2: arabic semicolon between words")
        << chars({0x0644, 0x0627, 0x061B, 0x0020, 0x0646, 0x0639, 0x0645}) << 2
        << chars({0x0644, 0x0627, 0x061B, 0x0020, 0x0646, 0x0639, 0x0645});
    QTest::newRow("font 1: french quotes and accents")
        << QString::fromUtf8("«\u00A0Café Ã 5\u00A0€\u00A0»") << 1 << QString::fromUtf8("\" Café A 5 € \"");
    QTest::newRow("font 2: latin plain forms") << QString::fromUtf8("Á±") << 2 << QString("A?");
}

void TestSignText::secondSaveIsByteExact() {
    QFETCH(QString, text);
    QFETCH(int, font);
    QFETCH(QString, loaded);
    const QByteArray first = borv::encodeSignText(text, uchar(font));
    // A space in the codes must come from a typed space or no-break space. Dropped vowel marks
    // that left spaces behind would split the word, as in the first row, where six characters must
    // give three joined letters.
    QVERIFY(!first.contains(' ') || text.contains(' ') || text.contains(QChar(0xA0)));
    QCOMPARE(borv::decodeSignText(first, uchar(font)), loaded);
    QCOMPARE(borv::encodeSignText(loaded, uchar(font)), first);
}

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the moc output that a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestSignText)
#include "tst_signtext.moc"
