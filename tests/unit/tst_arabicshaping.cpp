/*
 * Checks the two in-place conversions between Arabic text as typed and the joined presentation
 * forms, stored in the reverse order. Tables give shapeArabic and unshapeArabic each an input and
 * the exact result. The two are then chained to show that shaping, unshaping and shaping again is
 * stable, and a last test runs over a range of code points to check that shaping does not lengthen
 * a text.
 */
#include "core/playlist/arabicshaping.h"

#include <QTest>

namespace {

// Takes the units in memory order, which an Arabic literal displayed from right to left would not
// make plain.
QString chars(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units)
        s += QChar(u);
    return s;
}

} // namespace

class TestArabicShaping : public QObject {
    Q_OBJECT
private slots:
    void shape_data();
    void shape();
    void unshape_data();
    void unshape();
    void reshapeAfterUnshape_data();
    void reshapeAfterUnshape();
    void neverLonger();
};

void TestArabicShaping::shape_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shaped");
    // The result runs backwards: the beh typed last comes first in its final form FE90, and the
    // one typed first comes last in its initial form FE91.
    QTest::newRow("beh teh beh: final, medial, initial")
        << chars({0x0628, 0x062A, 0x0628}) << chars({0xFE90, 0xFE98, 0xFE91});
    QTest::newRow("lam alef: one ligature") << chars({0x0644, 0x0627}) << chars({0xFEFB});
    // Seen joins the lam, so the ligature takes its final form FEFC. Alef does not join the letter
    // after it, so meem stays isolated as FEE1.
    QTest::newRow("seen lam alef meem: three characters")
        << chars({0x0633, 0x0644, 0x0627, 0x0645}) << chars({0xFEE1, 0xFEFC, 0xFEB3});
    // The mark does not break the join: beh is still initial and teh still final on either side of
    // it.
    QTest::newRow("fatha isolated, joining kept")
        << chars({0x0628, 0x064E, 0x062A}) << chars({0xFE96, 0xFE76, 0xFE91});
    QTest::newRow("latin reversed letter by letter") << QString("Hello 12") << QString("21 olleH");
    QTest::newRow("mixed text reversed as a whole")
        << (QString("ab ") + chars({0x0628, 0x062A})) << (chars({0xFE96, 0xFE91}) + QString(" ba"));
    QTest::newRow("hamza and question mark not shaped") << chars({0x0621, 0x061F}) << chars({0x061F, 0x0621});
    // Both come in as isolated forms and leave joined, so the form found in the input does not
    // decide the one given out.
    QTest::newRow("presentation forms are reshaped") << chars({0xFE8F, 0xFE95}) << chars({0xFE96, 0xFE91});
    // Reversing unit by unit would put the low surrogate before the high one and spoil the
    // character.
    QTest::newRow("surrogate pair stays a pair") << (QString("a") + QString::fromUtf8("\xF0\x9F\x98\x80"))
                                                 << (QString::fromUtf8("\xF0\x9F\x98\x80") + "a");
    QTest::newRow("empty") << QString() << QString();
}

void TestArabicShaping::shape() {
    QFETCH(QString, typed);
    QFETCH(QString, shaped);
    borv::shapeArabic(typed);
    QCOMPARE(typed, shaped);
}

void TestArabicShaping::unshape_data() {
    QTest::addColumn<QString>("shaped");
    QTest::addColumn<QString>("typed");
    QTest::newRow("beh teh beh back") << chars({0xFE90, 0xFE98, 0xFE91}) << chars({0x0628, 0x062A, 0x0628});
    QTest::newRow("vowel mark form to the mark")
        << chars({0xFE96, 0xFE76, 0xFE91}) << chars({0x0628, 0x064E, 0x062A});
    QTest::newRow("base letters only reversed")
        << chars({0x0645, 0x0627, 0x0644, 0x0633}) << chars({0x0633, 0x0644, 0x0627, 0x0645});
    // FEFC stays one character here, so a text with lam alef does not come back as it was typed.
    QTest::newRow("ligature not expanded")
        << chars({0xFEE1, 0xFEFC, 0xFEB3}) << chars({0x0633, 0xFEFC, 0x0645});
    QTest::newRow("latin reversed") << QString("CBA") << QString("ABC");
    QTest::newRow("empty") << QString() << QString();
}

void TestArabicShaping::unshape() {
    QFETCH(QString, shaped);
    QFETCH(QString, typed);
    borv::unshapeArabic(shaped);
    QCOMPARE(shaped, typed);
}

// None of these words has a lam followed by an alef, since unshaping leaves that ligature whole
// and the comparison with the typed text would fail.
void TestArabicShaping::reshapeAfterUnshape_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("marhaban") << chars({0x0645, 0x0631, 0x062D, 0x0628, 0x0627});
    QTest::newRow("kitab") << chars({0x0643, 0x062A, 0x0627, 0x0628});
    QTest::newRow("two words") << chars({0x0634, 0x0643, 0x0631, 0x0627, 0x0020, 0x0644, 0x0643, 0x0645});
    QTest::newRow("madrasa") << chars({0x0645, 0x062F, 0x0631, 0x0633, 0x0629});
}

// Unshaping what was shaped, then shaping again, gives the same forms.
void TestArabicShaping::reshapeAfterUnshape() {
    QFETCH(QString, typed);
    QString shaped = typed;
    borv::shapeArabic(shaped);
    QString again = shaped;
    borv::unshapeArabic(again);
    QCOMPARE(again, typed);
    borv::shapeArabic(again);
    QCOMPARE(again, shaped);
}

void TestArabicShaping::neverLonger() {
    // Every Arabic letter around a lam, so all joining classes and ligatures meet.
    for (char16_t c = 0x0621; c <= 0x0652; ++c) {
        // When c is alef the five characters hold two lam alef pairs and come down to three; the
        // other letters test that joining alone adds nothing.
        QString text = chars({0x0644, c, 0x0644, c, 0x0627});
        const qsizetype before = text.size();
        borv::shapeArabic(text);
        QVERIFY2(text.size() <= before, qPrintable(QString::number(c, 16)));
    }
}

QTEST_GUILESS_MAIN(TestArabicShaping)
#include "tst_arabicshaping.moc"
