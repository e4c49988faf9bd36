// The animation engine and the clock, date and temperature texts, driven tick by tick on a record
// of the test's own, with a fixed clock.
#include "core/base/seams.h"
#include "core/display/animation.h"
#include "core/display/clocktexts.h"

#include "ledpicture.h"

#include <QTest>
#include <set>
#include <vector>

namespace {

// Drives borv::animationTick by hand on a record and compares the frame it leaves with one drawn
// directly through drawTextLine or built column by column. A test first stores a message, which
// only marks the record for a restart; the next tick starts the mode, and later ticks move it. The
// record and the fixed time are renewed before each test, and the clock source, which is shared
// with the code under test, is removed after it. Fonts passed to the drawing helpers are the
// record's numbers 0 to 2, not the editor's choices 0 to 3.
borv::LedFrame drawn(const char* text, int startColumn, int firstIndex, int font) {
    borv::LedFrame frame;
    borv::drawTextLine(frame, text, std::int8_t(startColumn), std::int8_t(firstIndex), std::uint8_t(font));
    return frame;
}

// A run long enough to reach column 95 from any start column: two lines' worth of characters.
borv::LedFrame drawnToTheRightEdge(const char* text, int startColumn, int firstIndex, int font) {
    // One line's worth of characters falls short when it starts left of column 0. In the 16-column
    // font six characters from column -2 end at column 93; the second call goes on at column 94
    // with the seventh character.
    borv::LedFrame frame = drawn(text, startColumn, firstIndex, font);
    const int count = borv::fontCharactersPerLine(std::uint8_t(font));
    borv::drawTextLine(frame, text,
                       std::int8_t(startColumn + count * borv::fontColumnsPerCharacter(std::uint8_t(font))),
                       std::int8_t(firstIndex + count), std::uint8_t(font));
    return frame;
}

// True when every column of after is the column left of it in before: one step right.
bool movedRightByOne(const borv::LedFrame& before, const borv::LedFrame& after) {
    // Column 0 of after is not compared: what enters there was outside the display before, so the
    // old frame cannot tell it. Callers check it against a drawn picture.
    for (int row = 0; row < 8; ++row)
        for (int column = 1; column < 96; ++column)
            if (after.dot(row, column) != before.dot(row, column - 1)) return false;
    return true;
}

// The mirror of movedRightByOne; here column 95 is the one that goes unchecked.
bool movedLeftByOne(const borv::LedFrame& before, const borv::LedFrame& after) {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 95; ++column)
            if (after.dot(row, column) != before.dot(row, column + 1)) return false;
    return true;
}

// "A" of the 5 x 7 font with its left column at x; the rest of the display dark.
borv::LedFrame letterA(int x) {
    // The letter is written out as bytes, so the scroll test does not depend on drawTextLine for
    // its expected picture.
    constexpr std::uint8_t A[] = {0x7E, 0x11, 0x11, 0x11, 0x7E};
    borv::LedFrame frame;
    // Columns outside the display are skipped before the cast, which would turn -4 into 252. With
    // x = 95 only the first column is set, with x = -4 only the last.
    for (int j = 0; j < 5; ++j)
        if (x + j >= 0 && x + j < 96) borv::setColumn(frame, std::uint8_t(x + j), A[j]);
    return frame;
}

// Reads up to the first zero byte, so the text needs a terminator and whatever follows it in the
// buffer is not compared.
QByteArray textOf(const borv::AnimationState& s) {
    return QByteArray(s.text.data());
}

} // namespace

// Each test works on the member record s, except the first, which checks the program-wide one and
// puts it back to its defaults.
class TestAnimation : public QObject {
    Q_OBJECT

    borv::AnimationState s;
    // The clock source reads this member at each call, so a test moves time by assigning to it
    // between two ticks.
    QDateTime now{QDate(2004, 2, 29), QTime(12, 34, 56)};

    // What the editor hands over: speed as blink speed and speed, the editor's font code.
    void play(const char* text, char mode, int speed = 3, int fontChoice = 0, int duration = 15) {
        // Blink speed and speed are separate arguments of setMessage with the duration between
        // them. A test that needs them to differ calls setMessage itself.
        borv::setMessage(s, text, mode, speed, duration, speed, fontChoice);
    }

private slots:
    void programWideRecordStartsAsTheSignDoes() {
        borv::AnimationState& record = borv::animationState();
        // Two calls must give the same object, or the message stored below would go into a record
        // nobody reads.
        QCOMPARE(&record, &borv::animationState());
        QCOMPARE(textOf(record), QByteArray(borv::StartupText.data(), qsizetype(borv::StartupText.size())));
        QCOMPARE(record.mode, std::uint8_t('D'));
        // 240 differs from the mode 'D', so the first tick sees a new mode and starts it.
        // setMessage uses 255 for the same purpose.
        QCOMPARE(record.previousMode, std::uint8_t(240));
        QCOMPARE(record.font, std::uint8_t(2));
        QCOMPARE(record.duration, std::uint8_t(15));
        QCOMPARE(record.blinkSpeed, std::uint8_t(249));
        QCOMPARE(record.speedTicks, std::uint8_t(0));
        QCOMPARE(record.stepTicks, std::uint8_t(0));
        QCOMPARE(record.startColumn, std::int8_t(99));
        QCOMPARE(record.firstIndex, std::int8_t(0));
        QCOMPARE(record.rowShift, std::int8_t(0));
        QCOMPARE(record.shutterRows, std::int8_t(0));
        QCOMPARE(record.holdCount, std::uint8_t(0));
        QCOMPARE(record.lastShown, std::uint8_t(0));
        QCOMPARE(record.cycleCounter, std::uint8_t(0));
        QCOMPARE(picture(record.frame), picture(borv::LedFrame{}));
        // The program-wide setMessage writes that record.
        borv::setMessage("Erreur Texte Vide", 'D', 3, 15, 3, 1);
        QCOMPARE(textOf(record), QByteArray("Erreur Texte Vide"));
        QCOMPARE(record.font, std::uint8_t(1));
        QCOMPARE(record.speedTicks, std::uint8_t(1));
        QCOMPARE(record.previousMode, std::uint8_t(255));
        // The record outlives this test, so the message stored above is wiped.
        record = borv::AnimationState{};
    }

    void init() {
        s = borv::AnimationState{};
        // Set again for each test because several of them move the time.
        now = QDateTime(QDate(2004, 2, 29), QTime(12, 34, 56));
        borv::setClockSource([this] { return now; });
    }
    // The lambda holds a pointer to this test object and must not stay installed in the
    // program-wide clock source.
    void cleanup() { borv::setClockSource({}); }

    // The column number goes in as both blink speed and duration, which are stored modulo 256: 263
    // gives 7, -1 gives 255. The speed is cut to 8 bits first and then divided by 3: 256 becomes 0
    // and gives 0, whereas dividing first would give 85.
    void setMessageStoresLow8Bits_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("speedTicks");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << 0 << 0 << 0 << 0;
        QTest::newRow("2") << 2 << 0 << 1 << 1;
        QTest::newRow("3") << 3 << 1 << 15 << 15;
        QTest::newRow("6") << 6 << 2 << 255 << 255;
        QTest::newRow("254") << 254 << 84 << 256 << 0;
        QTest::newRow("255") << 255 << 85 << 263 << 7;
        QTest::newRow("256") << 256 << 0 << -1 << 255;
        QTest::newRow("-1") << -1 << 85 << 511 << 255;
    }
    void setMessageStoresLow8Bits() {
        QFETCH(int, speed);
        QFETCH(int, speedTicks);
        QFETCH(int, number);
        QFETCH(int, stored);
        borv::setMessage(s, "X", 'F', number, number, speed, 0);
        QCOMPARE(int(s.speedTicks), speedTicks);
        QCOMPARE(int(s.blinkSpeed), stored);
        QCOMPARE(int(s.duration), stored);
    }

    // The four choices of the editor fall on three fonts: both 8x8 choices use font 1, and choice
    // 3 is font 2.
    void setMessageMapsFontChoices_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("font");
        QTest::newRow("Font 5x7") << 0 << 0;
        QTest::newRow("Font 8x8") << 1 << 1;
        QTest::newRow("Font 8x8 Arabe") << 2 << 1;
        QTest::newRow("Font 16x8") << 3 << 2;
    }
    void setMessageMapsFontChoices() {
        QFETCH(int, choice);
        QFETCH(int, font);
        play("X", 'F', 3, choice);
        QCOMPARE(int(s.font), font);
    }

    // Ten ticks first bring the record away from its start values, the cycle counter to 250 for
    // instance, so that a field wrongly reset by setMessage would show.
    void setMessageTouchesNothingElse() {
        for (int i = 0; i < 10; ++i)
            borv::animationTick(s);
        const borv::AnimationState before = s;
        play("NEW", 'H', 9, 3, 4);
        QCOMPARE(s.mode, std::uint8_t('H'));
        QCOMPARE(s.previousMode, std::uint8_t(255));
        QCOMPARE(textOf(s), QByteArray("NEW"));
        QCOMPARE(s.startColumn, before.startColumn);
        QCOMPARE(s.firstIndex, before.firstIndex);
        QCOMPARE(s.rowShift, before.rowShift);
        QCOMPARE(s.stepTicks, before.stepTicks);
        QCOMPARE(s.cycleCounter, before.cycleCounter);
        QCOMPARE(picture(s.frame), picture(before.frame));
        QCOMPARE(s.frame.changed, before.frame.changed);
    }

    // A null text means "keep the text". The mode is the same 'F' as before, so only the 255 put
    // in previousMode makes the next tick start it again.
    void setMessageWithoutTextKeepsTheTextAndRestarts() {
        play("HELLO", 'F');
        borv::animationTick(s);
        QCOMPARE(s.previousMode, std::uint8_t('F'));
        borv::setMessage(s, nullptr, 'F', 3, 15, 3, 0);
        QCOMPARE(textOf(s), QByteArray("HELLO"));
        QCOMPARE(s.previousMode, std::uint8_t(255));
        // Calls without borv:: work because the argument's type lies in that namespace.
        animationTick(s);
        QCOMPARE(s.previousMode, std::uint8_t('F'));
        QCOMPARE(picture(s.frame), picture(drawn("HELLO", 0, 0, 0)));
    }

    // The text holds 84 characters at most, and index 84 is kept for the terminator; the last 16
    // of the 100 are dropped.
    void setMessageCutsALongText() {
        const QByteArray longText(100, 'x');
        play(longText.constData(), 'F');
        QCOMPARE(textOf(s), QByteArray(84, 'x'));
        QCOMPARE(s.text[84], '\0');
    }

    // From 0 the first tick goes to 241, the 15th reaches 255 and the 16th is back at 241. 31
    // ticks cover two whole rounds and the start of a third.
    void cycleCounterRunsThroughFifteenValues() {
        std::vector<int> seen;
        for (int i = 0; i < 31; ++i) {
            borv::animationTick(s);
            seen.push_back(s.cycleCounter);
        }
        for (int i = 0; i < 31; ++i)
            QCOMPARE(seen[i], 241 + i % 15);
    }

    // A mode steps once every speed / 3 ticks, rounded down, and never less often than speed 3
    // does when the result is 0: speed 8 gives 2, speed 2 gives 1.
    void stepGate_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("every");
        const std::pair<int, int> speeds[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1},    {4, 1},   {5, 1},
                                              {6, 2}, {8, 2}, {9, 3}, {254, 84}, {255, 85}};
        for (char mode : {'D', 'G', 'H', 'B', 'b'})
            for (auto [speed, every] : speeds)
                QTest::newRow(qPrintable(QStringLiteral("%1 speed %2").arg(mode).arg(speed)))
                    << mode << speed << every;
    }
    void stepGate() {
        QFETCH(char, mode);
        QFETCH(int, speed);
        QFETCH(int, every);
        play("ABCDEFGHIJ", mode, speed);
        // The entry or mode start happens in the first tick, before its step gate.
        borv::animationTick(s);
        // Each mode moves its own part of this tuple: 'D' and 'G' the column and the index, 'H'
        // and 'B' the row shift, 'b' the shutter. Comparing all four lets one test serve every
        // mode.
        const auto position = [this] {
            return std::tuple(s.startColumn, s.firstIndex, s.rowShift, s.shutterRows);
        };
        // Taken after the first tick, so a step made in that tick cannot be seen as a change and
        // is entered by hand below.
        auto last = position();
        std::vector<int> stepTicks;
        // The first tick's own step, if it came, shows against the start values.
        const bool firstTickStepped = every == 1;
        if (firstTickStepped) stepTicks.push_back(1);
        // Stops at the fourth step, or one tick after it was due. With every = 2 the list must
        // read 2, 4, 6, 8; a late or missing step makes it differ.
        for (int tick = 2; stepTicks.size() < 4 && tick <= 4 * every + 1; ++tick) {
            animationTick(s);
            if (position() != last) stepTicks.push_back(tick);
            last = position();
        }
        QCOMPARE(stepTicks, (std::vector<int>{every, 2 * every, 3 * every, 4 * every}));
    }

    // The frame starts fully lit, so any column the entry fails to clear shows in the first
    // picture.
    void scrollRightToLeftOneCharacter() {
        s.frame.bits.fill(0xFF);
        play("A", 'D', 3, 0);
        std::vector<borv::LedFrame> steps;
        for (int i = 0; i < 260; ++i) {
            // animationTick raises this flag but a test has to lower it. Here it must come up on
            // each step, even when the letter is outside the display.
            s.frame.changed = false;
            borv::animationTick(s);
            QVERIFY(s.frame.changed);
            steps.push_back(s.frame);
        }
        // The entry clears the frame: the first step draws at 98, off the display.
        QCOMPARE(picture(steps[0]), picture(borv::LedFrame{}));
        // Step n (counted from 1) shows the letter at column 99 - n...
        for (int n = 1; n <= 103; ++n)
            QCOMPARE(picture(steps[n - 1]), picture(letterA(99 - n)));
        QCOMPARE(picture(steps[4 - 1]), picture(letterA(95)));   // its first column at the fourth step
        QCOMPARE(picture(steps[103 - 1]), picture(letterA(-4))); // its last lit column at column 0
        // ...then 24 dark steps, and the next pass comes in again.
        for (int n = 104; n < 128; ++n)
            QCOMPARE(picture(steps[n - 1]), picture(borv::LedFrame{}));
        // A pass lasts 124 steps for one letter: 100 plus 6 columns for each of the letter and 3
        // blanks. The first column therefore shows at steps 4, 128 and 252.
        for (int n = 128; n <= 227; ++n)
            QCOMPARE(picture(steps[n - 1]), picture(letterA(95 - (n - 128))));
        for (int n = 228; n < 252; ++n)
            QCOMPARE(picture(steps[n - 1]), picture(borv::LedFrame{}));
        QCOMPARE(picture(steps[252 - 1]), picture(letterA(95)));
    }

    void scrollRightToLeftMovesTheRunSmoothly() {
        play("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 'D', 3, 0);
        // Unrolled: one column left each step, across the character boundary.
        // Up to the last step before the next pass: the text's 26 characters and 3 blanks have left.
        borv::LedFrame before;
        // The bound is 272: the run begins at column 99 and 29 characters of 6 columns must leave,
        // so step 273 would begin the next pass.
        for (int n = 1; n <= 99 + 6 * 29 - 1; ++n) {
            borv::animationTick(s);
            QVERIFY(movedLeftByOne(before, s.frame));
            before = s.frame;
            const int x = 99 - n;
            // Beyond -6 the column is brought back to between -6 and -1 by skipping whole
            // characters, which also keeps it within the 8 bits drawn() casts to. For x = -13 two
            // characters are skipped and drawing starts at -1.
            const int first = x >= -6 ? 0 : (-x - 1) / 6;
            const int start = x + 6 * first;
            QCOMPARE(picture(s.frame), picture(drawn("ABCDEFGHIJKLMNOPQRSTUVWXYZ", start, first, 0)));
        }
    }

    // The limit is the character index at which a pass ends; it is never reached, since the index
    // jumps back to the last character instead.
    void scrollLeftToRight_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("limit");
        QTest::newRow("Font 5x7") << 0 << 6 << -19;
        QTest::newRow("Font 8x8") << 1 << 8 << -15;
        QTest::newRow("Font 8x8 Arabe") << 2 << 8 << -15;
        QTest::newRow("Font 16x8") << 3 << 16 << -8;
    }
    void scrollLeftToRight() {
        QFETCH(int, choice);
        QFETCH(int, width);
        QFETCH(int, limit);
        const char* text = "AB";
        // The record's font number for the editor's choice, needed because drawn() takes the
        // former.
        const int font = choice == 3 ? 2 : choice == 0 ? 0 : 1;
        s.frame.bits.fill(0xFF);
        play(text, 'G', 3, choice);
        borv::animationTick(s);
        // Last character first, one column right of the start column.
        QCOMPARE(int(s.firstIndex), 1);
        QCOMPARE(int(s.startColumn), -width);
        QCOMPARE(picture(s.frame), picture(drawn(text, -width, 1, font)));
        // One pass is a character's width for each index from 1 down to limit + 1. For the 5 x 7
        // font that is 6 x 20 = 120 steps.
        const int period = width * (1 - limit);
        std::set<int> indices;
        int passes = 0;
        for (int n = 2; n <= 3 * period + 1; ++n) {
            const int before = s.firstIndex;
            const borv::LedFrame previous = s.frame;
            animationTick(s);
            // The start column takes exactly one character's width of values. After -2 the index
            // drops by one and the column returns to -(width + 1), which moves the picture by one
            // column like any other step.
            QVERIFY(s.startColumn >= -(width + 1) && s.startColumn <= -2);
            QVERIFY(s.firstIndex > limit);
            indices.insert(s.firstIndex);
            // The index goes back up to 1 only when a pass begins. The text has then left on the
            // right and its last character is still outside on the left, so the display is dark.
            if (s.firstIndex == 1 && before != 1) {
                ++passes;
                QCOMPARE(int(s.startColumn), -(width + 1));
                QCOMPARE(before, limit + 1);
                QCOMPARE(n % period, 0); // the start tick already made the first step
                QCOMPARE(picture(s.frame), picture(borv::LedFrame{}));
            } else {
                // No column stays behind, the right edge included.
                QVERIFY(movedRightByOne(previous, s.frame));
            }
            // Negative indices stand for blanks ahead of the text, which push it to the right;
            // they must draw as dark columns.
            QCOMPARE(picture(s.frame), picture(drawnToTheRightEdge(text, s.startColumn, s.firstIndex, font)));
        }
        QCOMPARE(passes, 3);
        // Each index from 1 down to limit + 1 was visited and none was skipped, 20 of them for the
        // 5 x 7 font.
        QCOMPARE(int(indices.size()), 1 - limit);
    }

    // The text comes in last character first, so B leads and its rightmost column shows first:
    // blank at the second tick, lit at the third.
    void scrollLeftToRightEntersAtTheLeftEdge() {
        play("AB", 'G', 3, 0);
        borv::animationTick(s); // B at -6: nothing shows
        QCOMPARE(picture(s.frame), picture(borv::LedFrame{}));
        animationTick(s);
        QCOMPARE(picture(s.frame), picture(borv::LedFrame{})); // B's blank column at 0
        animationTick(s);
        borv::LedFrame lastColumnOfB;
        borv::setColumn(lastColumnOfB, 0, 0x36);
        QCOMPARE(picture(s.frame), picture(lastColumnOfB));
    }

    // Duration 1 is the shortest rest tried and 255 the longest a byte holds.
    void verticalPasses_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("duration");
        for (char mode : {'H', 'B'})
            for (int duration : {1, 2, 15, 255})
                QTest::newRow(qPrintable(QStringLiteral("%1 duration %2").arg(mode).arg(duration)))
                    << mode << duration;
    }
    void verticalPasses() {
        QFETCH(char, mode);
        QFETCH(int, duration);
        // 'B' goes through the same row shifts as 'H' with the sign turned round.
        const int sign = mode == 'H' ? 1 : -1;
        std::vector<int> pass;
        // One pass written out: 8 steps in, the rest, 8 steps out, and one step for the jump back
        // to the far side. Duration 15 makes 32 steps.
        for (int r = -7; r <= 0; ++r)
            pass.push_back(sign * r);
        for (int i = 0; i < duration; ++i)
            pass.push_back(0); // with the arrival: duration + 1 in place
        for (int r = 1; r <= 8; ++r)
            pass.push_back(sign * r);
        pass.push_back(-8 * sign);
        QCOMPARE(int(pass.size()), duration + 17);

        play("HELLO", mode, 3, 0, duration);
        const borv::LedFrame firstLine = drawn("HELLO", 0, 0, 0);
        int previous = -8 * sign;
        for (int n = 0; n < 3 * int(pass.size()); ++n) {
            s.frame.changed = false;
            borv::animationTick(s);
            // The modulo runs the same list three times, so the return from the end of a pass to
            // its beginning is checked as well.
            QCOMPARE(int(s.rowShift), pass[n % pass.size()]);
            // The frame keeps the text in place throughout; only rowShift moves it.
            QCOMPARE(picture(s.frame), picture(firstLine));
            // A resting step must leave the flag down. The first tick is left out because it also
            // starts the mode.
            if (n > 0) QCOMPARE(s.frame.changed, s.rowShift != previous);
            previous = s.rowShift;
        }
    }

    // The arrival counts as one step in place and the duration adds its own, so duration 1 gives
    // two zeros within a pass of 18 steps.
    void restingTakesDurationPlusOneSteps() {
        play("HELLO", 'H', 3, 0, 1);
        int inPlace = 0;
        for (int n = 0; n < 18; ++n) {
            borv::animationTick(s);
            inPlace += s.rowShift == 0;
        }
        QCOMPARE(inPlace, 2);
        borv::animationTick(s);
        QCOMPARE(int(s.rowShift), -7); // the 19th step begins the second pass
    }

    // The rows fit one rule: the text goes dark when the cycle counter equals 256 - blinkSpeed and
    // comes back at the next counter above 248. Speed 12 goes dark at 244 and is lit again at 249;
    // speed 1 goes dark at 255 and stays so through 248. From 16 up, and for 0, the counter never
    // takes that value and the text stays lit.
    void blink_data() {
        QTest::addColumn<int>("blinkSpeed");
        QTest::addColumn<QList<int>>("darkCounters");
        QTest::newRow("0") << 0 << QList<int>{};
        QTest::newRow("1") << 1 << QList<int>{241, 242, 243, 244, 245, 246, 247, 248, 255};
        QTest::newRow("2") << 2 << QList<int>{254};
        QTest::newRow("3, the editor's default") << 3 << QList<int>{253};
        QTest::newRow("8") << 8 << QList<int>{248};
        QTest::newRow("9") << 9 << QList<int>{247, 248};
        QTest::newRow("12") << 12 << QList<int>{244, 245, 246, 247, 248};
        QTest::newRow("15") << 15 << QList<int>{241, 242, 243, 244, 245, 246, 247, 248};
        QTest::newRow("16") << 16 << QList<int>{};
        QTest::newRow("249") << 249 << QList<int>{};
        QTest::newRow("255") << 255 << QList<int>{};
    }
    void blink() {
        QFETCH(int, blinkSpeed);
        QFETCH(QList<int>, darkCounters);
        // Not through play(), which would make the step speed follow the blink speed.
        borv::setMessage(s, "HELLO", 'C', blinkSpeed, 15, 3, 0);
        const borv::LedFrame firstLine = drawn("HELLO", 0, 0, 0);
        // The first cycle starts lit; from the second on every cycle is alike.
        for (int i = 0; i < 15; ++i)
            borv::animationTick(s);
        for (int cycle = 0; cycle < 3; ++cycle) {
            QList<int> dark;
            for (int i = 0; i < 15; ++i) {
                borv::animationTick(s);
                // Dark means shifted by the full eight rows; the frame itself keeps the text, as
                // the comparison below confirms.
                QVERIFY(s.rowShift == 0 || s.rowShift == -8);
                if (s.rowShift == -8) dark.append(s.cycleCounter);
                QCOMPARE(picture(s.frame), picture(firstLine));
            }
            std::sort(dark.begin(), dark.end());
            QCOMPARE(dark, darkCounters);
        }
    }

    void shutterUncoversFromTheBottomRow_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("every");
        QTest::newRow("speed 3") << 3 << 1;
        QTest::newRow("speed 6") << 6 << 2;
    }
    void shutterUncoversFromTheBottomRow() {
        QFETCH(int, speed);
        QFETCH(int, every);
        // A leftover shift that the start of the mode has to clear, checked at each tick.
        s.rowShift = 5;
        play("\x80\x80\x80", 'b', speed, 1);
        std::vector<int> shutter;
        // Twelve steps where eight open the shutter fully: the last four must leave it at 0 and
        // not go below.
        for (int tick = 1; tick <= 12 * every; ++tick) {
            s.frame.changed = false;
            const int before = s.shutterRows;
            borv::animationTick(s);
            shutter.push_back(s.shutterRows);
            QCOMPARE(int(s.rowShift), 0);
            if (tick > 1) QCOMPARE(s.frame.changed, s.shutterRows != before);
            // The shutter hides rows only in the shown picture. Rows above shutterRows are dark
            // there, and the others are those of the frame.
            const borv::LedFrame shown = shownFrame(s.frame, s.rowShift, s.shutterRows);
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 96; ++column)
                    QCOMPARE(shown.dot(row, column), row >= s.shutterRows && s.frame.dot(row, column));
        }
        // 8 at the start, one row fewer a step: the bottom row (7) first, the top row (0) last.
        for (int tick = 1; tick <= 12 * every; ++tick)
            QCOMPARE(shutter[tick - 1], std::max(0, 8 - tick / every));
        // The frame holds the whole text although the shutter uncovered it row by row.
        QCOMPARE(picture(s.frame), picture(drawn("\x80\x80\x80", 0, 0, 1)));
    }

    // Speed 255 steps only every 85 ticks, so after one tick the shutter is still fully closed at
    // 8. Whichever mode follows must open it, or its text would stay hidden.
    void modeStartResetsShutterAndShift() {
        play("HELLO", 'b', 255, 0);
        borv::animationTick(s);
        QCOMPARE(int(s.shutterRows), 8);
        play("HELLO", 'F', 3, 0);
        animationTick(s);
        QCOMPARE(int(s.shutterRows), 0);
        QCOMPARE(int(s.rowShift), 0);
        play("HELLO", 'b', 255, 0);
        animationTick(s);
        play("HELLO", 'D', 3, 0);
        animationTick(s);
        QCOMPARE(int(s.shutterRows), 0);
    }

    // A mode the engine does not know, zero included, is shown like 'F'.
    void fixedAndUnknownModesStandStill_data() {
        QTest::addColumn<char>("mode");
        QTest::newRow("F") << 'F';
        QTest::newRow("unknown letter") << 'X';
        QTest::newRow("zero") << '\0';
    }
    void fixedAndUnknownModesStandStill() {
        QFETCH(char, mode);
        s.frame.bits.fill(0xFF);
        // The row shift a blink leaves when it is dark; without a reset the standing text would be
        // invisible.
        s.rowShift = -8;
        play("HELLO WORLD 1234567", mode, 3, 0);
        borv::animationTick(s);
        QCOMPARE(picture(s.frame), picture(drawn("HELLO WORLD 1234567", 0, 0, 0)));
        QCOMPARE(int(s.rowShift), 0);
        // Once drawn, a standing text gives no reason to redraw, so the flag must stay down.
        for (int i = 0; i < 100; ++i) {
            s.frame.changed = false;
            animationTick(s);
            QVERIFY(!s.frame.changed);
        }
        QCOMPARE(picture(s.frame), picture(drawn("HELLO WORLD 1234567", 0, 0, 0)));
    }

    void clockRedrawsEverySecond_data() {
        QTest::addColumn<int>("choice");
        QTest::newRow("Font 5x7") << 0;
        QTest::newRow("Font 16x8") << 3;
    }
    void clockRedrawsEverySecond() {
        QFETCH(int, choice);
        const int font = choice == 3 ? 2 : 0;
        // The clock mode overwrites the text it was given.
        play("never shown", 'P', 3, choice);
        borv::animationTick(s);
        QCOMPARE(textOf(s), QByteArray("12:34.56"));
        // lastShown holds the second on display; as long as the clock gives the same one, the
        // ticks below draw nothing.
        QCOMPARE(int(s.lastShown), 56);
        QCOMPARE(picture(s.frame), picture(drawn("12:34.56", 0, 0, font)));
        if (font == 2) // six characters: the seconds never reach the display
            QCOMPARE(picture(s.frame), picture(drawn("12:34.", 0, 0, font)));
        for (int i = 0; i < 30; ++i) {
            s.frame.changed = false;
            animationTick(s);
            QVERIFY(!s.frame.changed);
        }
        // One second on, a single tick is enough to renew both the text and the frame.
        now = now.addSecs(1);
        animationTick(s);
        QVERIFY(s.frame.changed);
        QCOMPARE(textOf(s), QByteArray("12:34.57"));
        QCOMPARE(picture(s.frame), picture(drawn("12:34.57", 0, 0, font)));
    }

    void clockWithTemperatureRedrawsEveryMinute_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("temperature");
        QTest::newRow("Font 5x7") << 0 << QByteArray("  +25\x7F");
        // The literal is split before the C because a hex escape takes in every hex digit that
        // follows, and C is one.
        QTest::newRow("Font 8x8") << 1
                                  << QByteArray("  +25\xB0"
                                                "C");
        QTest::newRow("Font 16x8") << 3
                                   << QByteArray("  +25\xB0"
                                                 "C");
    }
    void clockWithTemperatureRedrawsEveryMinute() {
        QFETCH(int, choice);
        QFETCH(QByteArray, temperature);
        const int font = choice == 3 ? 2 : choice;
        play("never shown", 'p', 3, choice);
        borv::animationTick(s);
        QCOMPARE(textOf(s), "12:34" + temperature);
        // In this mode lastShown holds the minute, not the second, so passing seconds cause no
        // redraw.
        QCOMPARE(int(s.lastShown), 34);
        QCOMPARE(picture(s.frame), picture(drawn(("12:34" + temperature).constData(), 0, 0, font)));
        for (int second = 57; second < 60; ++second) {
            now.setTime(QTime(12, 34, second));
            s.frame.changed = false;
            animationTick(s);
            QVERIFY(!s.frame.changed);
            QCOMPARE(textOf(s), "12:34" + temperature);
        }
        // The new minute differs from the 34 remembered, and the next tick writes the text again.
        now.setTime(QTime(12, 35, 0));
        animationTick(s);
        QVERIFY(s.frame.changed);
        QCOMPARE(textOf(s), "12:35" + temperature);
    }

    // The first tick writes the date, turns the mode into 'D' and draws nothing; the second starts
    // the scroll. From there it is an ordinary text.
    void dateScrollsTheDateOfTheMessage() {
        play("never shown", 'W', 3, 0);
        borv::animationTick(s);
        QCOMPARE(textOf(s), QByteArray("Dimanche 29 Fevrier 2004"));
        QCOMPARE(s.mode, std::uint8_t('D'));
        QCOMPARE(picture(s.frame), picture(borv::LedFrame{}));
        animationTick(s); // the scroll's entry and first step
        QCOMPARE(s.previousMode, std::uint8_t('D'));
        QCOMPARE(int(s.startColumn), 98);
        QCOMPARE(int(s.firstIndex), 0);
        // Midnight passes while the text scrolls, and the date must stay the old one, since mode
        // 'D' does not ask the clock.
        now = QDateTime(QDate(2004, 3, 1), QTime(0, 0, 1));
        // Step 200 is still within the first pass, which for 24 characters and 3 blanks runs to
        // step 260.
        for (int n = 2; n <= 200; ++n) {
            animationTick(s);
            const int x = 99 - n;
            const int first = x >= -6 ? 0 : (-x - 1) / 6;
            QCOMPARE(picture(s.frame), picture(drawn("Dimanche 29 Fevrier 2004", x + 6 * first, first, 0)));
        }
        QCOMPARE(textOf(s), QByteArray("Dimanche 29 Fevrier 2004"));
    }

    // Days carry no leading zero and month names no accents. The rows cover every month and every
    // weekday.
    void dateText_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("leap day") << QDate(2004, 2, 29) << QByteArray("Dimanche 29 Fevrier 2004");
        QTest::newRow("first of the month") << QDate(2004, 3, 1) << QByteArray("Lundi 1 Mars 2004");
        QTest::newRow("longest") << QDate(2004, 9, 29) << QByteArray("Mercredi 29 Septembre 2004");
        QTest::newRow("Janvier") << QDate(2025, 1, 7) << QByteArray("Mardi 7 Janvier 2025");
        QTest::newRow("Avril") << QDate(2023, 4, 15) << QByteArray("Samedi 15 Avril 2023");
        QTest::newRow("Mai") << QDate(2024, 5, 2) << QByteArray("Jeudi 2 Mai 2024");
        QTest::newRow("Juin") << QDate(2022, 6, 10) << QByteArray("Vendredi 10 Juin 2022");
        QTest::newRow("Juillet") << QDate(2021, 7, 31) << QByteArray("Samedi 31 Juillet 2021");
        QTest::newRow("Aout") << QDate(2020, 8, 12) << QByteArray("Mercredi 12 Aout 2020");
        QTest::newRow("Octobre") << QDate(2019, 10, 5) << QByteArray("Samedi 5 Octobre 2019");
        QTest::newRow("Novembre") << QDate(2018, 11, 22) << QByteArray("Jeudi 22 Novembre 2018");
        QTest::newRow("Decembre") << QDate(2026, 12, 20) << QByteArray("Dimanche 20 Decembre 2026");
        QTest::newRow("year 2000") << QDate(2000, 1, 1) << QByteArray("Samedi 1 Janvier 2000");
        // Outside the sign's century the year is written in full.
        QTest::newRow("1999") << QDate(1999, 12, 31) << QByteArray("Vendredi 31 Decembre 1999");
        QTest::newRow("2100") << QDate(2100, 1, 1) << QByteArray("Vendredi 1 Janvier 2100");
    }
    void dateText() {
        QFETCH(QDate, date);
        QFETCH(QByteArray, text);
        now = QDateTime(date, QTime(23, 59, 59));
        // The fill leaves no zero byte in the buffer, so the date has to bring its own terminator.
        s.text.fill('#');
        borv::dateText(s, 0);
        QCOMPARE(textOf(s), text);
        s.text.fill('#');
        // The second argument is the position to write at; the three characters before it must
        // survive.
        borv::dateText(s, 3);
        QCOMPARE(textOf(s), "###" + text);
    }

    void clockText_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("midnight") << QTime(0, 0, 0) << QByteArray("00:00.00");
        QTest::newRow("morning") << QTime(9, 5, 7) << QByteArray("09:05.07");
        QTest::newRow("last second") << QTime(23, 59, 59) << QByteArray("23:59.59");
    }
    // Besides the text, clockText leaves hour, minute and second in the record as numbers.
    void clockText() {
        QFETCH(QTime, time);
        QFETCH(QByteArray, text);
        now.setTime(time);
        s.text.fill('#');
        borv::clockText(s, 0);
        QCOMPARE(textOf(s), text);
        QCOMPARE(int(s.hour), time.hour());
        QCOMPARE(int(s.minute), time.minute());
        QCOMPARE(int(s.second), time.second());
        // Written again from index 2, the first two characters of the earlier text remain:
        // 09:05.07 becomes 0909:05.07.
        borv::clockText(s, 2);
        QCOMPARE(textOf(s), text.left(2) + text);
    }

    void temperatureText_data() {
        QTest::addColumn<int>("font");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("Font5x7") << 0 << QByteArray("12:34  +25\x7F");
        QTest::newRow("Font8x8") << 1
                                 << QByteArray("12:34  +25\xB0"
                                               "C");
        QTest::newRow("Font16x8") << 2
                                  << QByteArray("12:34  +25\xB0"
                                                "C");
    }
    void temperatureText() {
        QFETCH(int, font);
        QFETCH(QByteArray, text);
        // Set directly, so this is the record's font number and not the editor's choice. It
        // decides the ending: one character in font 0, two in the others.
        s.font = std::uint8_t(font);
        borv::clockText(s, 0);
        // Written from index 5, over the point and the seconds that clockText left, so the hour
        // and minute stay in front.
        borv::temperatureText(s, 5);
        QCOMPARE(textOf(s), text);
        QCOMPARE(text.size(), font == 0 ? 11 : 12);
    }

    // From index 80 only four characters fit before the terminator at 84. Index 84 leaves no room
    // at all and 255 lies past the buffer, so these two calls must leave the length at 84.
    void textsStopAtTheBufferEnd() {
        s.text.fill('#');
        borv::clockText(s, 80);
        QCOMPARE(textOf(s).mid(80), QByteArray("12:3"));
        borv::dateText(s, 255);
        borv::temperatureText(s, 84);
        QCOMPARE(s.text[84], '\0');
        QCOMPARE(textOf(s).size(), 84);
    }
};

// No application object is created: the tests call the ticks themselves and need no event loop.
QTEST_APPLESS_MAIN(TestAnimation)
#include "tst_animation.moc"
