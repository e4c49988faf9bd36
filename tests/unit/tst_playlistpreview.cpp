// The whole playlist played on an animation record, tick by tick: the order of the messages, how
// long each plays (passes or duration), and what the record is handed from the rows.
#include "core/base/seams.h"
#include "core/display/playlistpreview.h"
#include "core/playlist/signtext.h"

#include "ledpicture.h"
#include "testrows.h"

#include <QTest>

namespace {

borv::MessageRow row(const QString& text, char mode, int speed, int passes, int duration, int font) {
    return messageRow(text, mode, speed, passes, duration, font);
}

bool dark(const borv::AnimationState& s) {
    return borv::shownFrame(s.frame, s.rowShift, s.shutterRows).bits == borv::LedFrame{}.bits;
}

// What one message did from its start to the tick on which the next one was handed over.
struct Run {
    int ticks = 0;        // ticks it played
    int appearances = 0;  // times the display went from dark to showing something
    int lastDarkTick = 0; // the tick on which the display last went dark
    bool darkAtTheEnd = false;
};

// Plays the current message to its end (at most limit ticks).
Run playOne(borv::PlaylistPreview& preview, borv::AnimationState& s, int limit = 100000) {
    Run run;
    bool wasDark = true;
    while (run.ticks < limit) {
        const bool over = preview.tick(s);
        ++run.ticks;
        const bool isDark = dark(s);
        if (wasDark && !isDark) ++run.appearances;
        if (!wasDark && isDark) run.lastDarkTick = run.ticks;
        wasDark = isDark;
        if (over) {
            run.darkAtTheEnd = isDark;
            break;
        }
    }
    return run;
}

} // namespace

class TestPlaylistPreview : public QObject {
    Q_OBJECT

    borv::AnimationState s;

private slots:
    void init() {
        s = borv::AnimationState{};
        borv::setClockSource([] { return QDateTime(QDate(2004, 2, 29), QTime(12, 34, 56)); });
    }
    void cleanup() { borv::setClockSource({}); }

    void playsTheRowsInOrderThenFromTheFirstAgain() {
        borv::PlaylistPreview preview(borv::previewMessages(
            {row("Un", 'F', 0, 1, 15, 1), row("Deux", 'F', 0, 1, 30, 1), row("Trois", 'F', 0, 1, 1, 0)}));
        QCOMPARE(preview.current(), -1);
        QVERIFY(preview.start(s));
        QCOMPARE(preview.count(), 3);

        const struct {
            int row;
            const char* text;
            int ticks;
        } expected[] = {{0, "Un", 40}, {1, "Deux", 80}, {2, "Trois", 3}, {0, "Un", 40}, {1, "Deux", 80}};
        for (const auto& e : expected) {
            QCOMPARE(preview.current(), e.row);
            QCOMPARE(QByteArray(s.text.data()), QByteArray(e.text));
            QCOMPARE(s.mode, std::uint8_t('F'));
            QCOMPARE(s.previousMode, std::uint8_t(255)); // the mode starts afresh at the next tick
            const Run run = playOne(preview, s);
            QCOMPARE(run.ticks, e.ticks);
        }
    }

    void theDisplayShowsEachMessageAsTheEngineDoes() {
        borv::PlaylistPreview preview(
            borv::previewMessages({row("Un", 'F', 0, 1, 1, 1), row("Deux", 'F', 0, 1, 1, 3)}));
        QVERIFY(preview.start(s));
        borv::AnimationState alone;
        borv::setMessage(alone, "Un", 'F', 0, 1, 0, 1);
        preview.tick(s);
        borv::animationTick(alone);
        QCOMPARE(picture(s.frame), picture(alone.frame));
        playOne(preview, s);
        setMessage(alone, "Deux", 'F', 0, 1, 0, 3);
        preview.tick(s);
        animationTick(alone);
        QCOMPARE(picture(s.frame), picture(alone.frame));
    }

    // Fifteenths of a second in 25 ms ticks, to the nearest tick.
    void standingModesPlayTheirDuration_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("ticks");
        for (char mode : {'F', 'C', 'P', 'p', 'X'}) {
            const QByteArray m(1, mode);
            QTest::newRow(m + " 1") << mode << 1 << 3; // 2.67
            QTest::newRow(m + " 2") << mode << 2 << 5; // 5.33
            QTest::newRow(m + " 15") << mode << 15 << 40;
            QTest::newRow(m + " 45") << mode << 45 << 120;
            QTest::newRow(m + " 255") << mode << 255 << 680;
        }
        QTest::newRow("F 0") << 'F' << 0 << 1;
    }
    void standingModesPlayTheirDuration() {
        QFETCH(char, mode);
        QFETCH(int, duration);
        QFETCH(int, ticks);
        borv::PlaylistPreview preview(borv::previewMessages({row("Texte", mode, 15, 1, duration, 1)}));
        QVERIFY(preview.start(s));
        QCOMPARE(playOne(preview, s).ticks, ticks);
        QCOMPARE(preview.current(), 0); // one row: it plays again
        QCOMPARE(playOne(preview, s).ticks, ticks);
    }

    // Volet Bas: the duration is the time the text stays once it is wholly uncovered.
    void shutterCountsItsDurationFromTheUncoveredText_data() {
        QTest::addColumn<int>("speed");
        QTest::newRow("fast") << 0;
        QTest::newRow("normal") << 15;
        QTest::newRow("slow") << 80;
    }
    void shutterCountsItsDurationFromTheUncoveredText() {
        QFETCH(int, speed);
        borv::PlaylistPreview preview(
            borv::previewMessages({row("Volet", 'b', speed, 1, 20, 1), row("Suite", 'F', 0, 1, 15, 1)}));
        QVERIFY(preview.start(s));
        borv::AnimationState alone;
        borv::setMessage(alone, "Volet", 'F', 0, 1, 0, 1);
        borv::animationTick(alone);
        const borv::LedFrame whole = alone.frame;

        int uncoveredAt = 0, ticks = 0;
        while (preview.current() == 0) {
            preview.tick(s);
            ++ticks;
            QVERIFY2(ticks < 10000, "never ends");
            if (preview.current() != 0) break;
            if (!uncoveredAt && s.shutterRows == 0) uncoveredAt = ticks;
            if (uncoveredAt)
                QCOMPARE(picture(borv::shownFrame(s.frame, s.rowShift, s.shutterRows)), picture(whole));
        }
        QVERIFY(uncoveredAt > 0);
        // The uncovering takes its 8 steps at the message's speed first.
        QCOMPARE(uncoveredAt, 8 * std::max(1, speed / 3));
        QCOMPARE(ticks - uncoveredAt + 1, borv::standingTicks(20));
    }

    // A pass ends on the tick on which the text has wholly left the display, not before: the display
    // is dark then, the text has come through once a pass, and the end follows the display going dark
    // within one character's width of steps (a character's last column is often blank).
    void scrollingAndDroppingModesPlayTheirPasses_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("font");
        QTest::newRow("D 5x7 once") << 'D' << "A" << 3 << 1 << 1 << 0;
        QTest::newRow("D 8x8 three times") << 'D' << "Bonjour" << 3 << 3 << 1 << 1;
        QTest::newRow("D Arabe") << 'D' << "Bonjour" << 3 << 2 << 1 << 2;
        QTest::newRow("D 16x8 slow") << 'D' << "Bonjour" << 10 << 2 << 1 << 3;
        QTest::newRow("D long text") << 'D' << QString(40, 'M') << 0 << 2 << 1 << 0;
        QTest::newRow("D passes 0 plays once") << 'D' << "Zero" << 3 << 0 << 1 << 1;
        QTest::newRow("G 5x7") << 'G' << "Bonjour" << 3 << 2 << 1 << 0;
        QTest::newRow("G 8x8") << 'G' << "Bonjour" << 3 << 2 << 1 << 1;
        QTest::newRow("G 16x8") << 'G' << "Bonjour" << 6 << 2 << 1 << 3;
        QTest::newRow("G long text") << 'G' << QString(30, 'M') << 3 << 1 << 1 << 1;
        QTest::newRow("W date") << 'W' << "le texte du message, plus long que la date" << 3 << 2 << 1 << 1;
        QTest::newRow("H duration 1") << 'H' << "Haut" << 3 << 2 << 1 << 1;
        QTest::newRow("H slow") << 'H' << "Haut" << 60 << 1 << 3 << 0;
        QTest::newRow("B") << 'B' << "Bas" << 3 << 3 << 5 << 1;
        QTest::newRow("B 16x8") << 'B' << "Bas" << 15 << 1 << 20 << 3;
    }
    void scrollingAndDroppingModesPlayTheirPasses() {
        QFETCH(char, mode);
        QFETCH(QString, text);
        QFETCH(int, speed);
        QFETCH(int, passes);
        QFETCH(int, duration);
        QFETCH(int, font);
        borv::PlaylistPreview preview(
            borv::previewMessages({row(text, mode, speed, passes, duration, font)}));
        QVERIFY(preview.start(s));
        for (int round = 0; round < 2; ++round) { // and the same when the message comes round again
            const Run run = playOne(preview, s);
            QVERIFY2(run.ticks < 100000, "never ends");
            QCOMPARE(run.appearances, std::max(1, passes));
            QVERIFY(run.darkAtTheEnd);
            const int step = std::max(1, speed / 3);
            const int width = font == 0 ? 6 : font == 3 ? 16 : 8;
            QVERIFY2(run.ticks - run.lastDarkTick < width * step,
                     qPrintable(QString("dark at %1, over at %2").arg(run.lastDarkTick).arg(run.ticks)));
        }
    }

    void passEndsAtTheExpectedTick_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("ticks");
        // From column 99, a column a tick: the 6-column cell of "A" has left at column -6.
        QTest::newRow("D once") << 'D' << 1 << 3 << 1 << 99 + 6;
        // Then three blank characters (18 steps), back to column 99 and out again.
        QTest::newRow("D twice") << 'D' << 2 << 3 << 1 << 105 + 1 + 18 + 105;
        // The duration does not count in the scrolling modes.
        QTest::newRow("D duration 255") << 'D' << 1 << 3 << 255 << 99 + 6;
        // From column -6 on its first tick, a column a tick, out once its first column reaches 96.
        QTest::newRow("G once") << 'G' << 1 << 3 << 1 << 6 + 1 + 96;
        // Rising: -7 on the first tick, in place at 0 for duration + 1 steps, out at +8. The
        // duration counts steps of the speed, not fifteenths of a second: B 45 is 61 ticks
        // (1.525 s), not 3 s; H 30 is 46 (1.15 s).
        QTest::newRow("H once") << 'H' << 1 << 3 << 1 << 7 + 2 + 8;
        QTest::newRow("H 30") << 'H' << 1 << 3 << 30 << 7 + 31 + 8;
        QTest::newRow("B 45") << 'B' << 1 << 3 << 45 << 7 + 46 + 8;
        QTest::newRow("B 45 twice") << 'B' << 2 << 3 << 45 << 61 + 1 + 61;
        // Speed 60: a step every 20 ticks.
        QTest::newRow("H 30 speed 60") << 'H' << 1 << 60 << 30 << 46 * 20;
        QTest::newRow("B 255") << 'B' << 1 << 3 << 255 << 7 + 256 + 8;
    }
    void passEndsAtTheExpectedTick() {
        QFETCH(char, mode);
        QFETCH(int, passes);
        QFETCH(int, speed);
        QFETCH(int, duration);
        QFETCH(int, ticks);
        borv::PlaylistPreview preview(borv::previewMessages({row("A", mode, speed, passes, duration, 0)}));
        QVERIFY(preview.start(s));
        for (int t = 1; t < ticks; ++t)
            QVERIFY2(!preview.tick(s), qPrintable(QString("over at tick %1").arg(t)));
        QCOMPARE(preview.passesDone(), passes - 1);
        QVERIFY(preview.tick(s));
    }

    void messagesAreWhatTheImageGivesTheSign() {
        borv::MessageRow odd = row("abc", 'D', 0, 2, 7, 0);
        odd.speed = "vite";   // not a number: the image holds 0
        odd.duration = "300"; // its low 8 bits
        const borv::MessageRows rows = {row("Prix 5 €", 'F', 3, 1, 45, 1), row(QString(), 'C', 15, 1, 60, 3),
                                        odd, row(QStringLiteral("سلام"), 'D', 3, 1, 1, 2)};
        const QList<borv::PreviewMessage> messages = borv::previewMessages(rows);
        QCOMPARE(messages.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(messages[i].text, borv::encodeSignText(rows[i].text, rows[i].font.toInt()));
        QCOMPARE(messages[0].text.right(1), QByteArray("\x80"));
        QCOMPARE(messages[0].mode, 'F');
        QCOMPARE(int(messages[0].duration), 45);
        QCOMPARE(int(messages[0].font), 1);
        QVERIFY(messages[1].text.isEmpty()); // the sign shows nothing, and so does the preview
        QCOMPARE(int(messages[1].speed), 15);
        QCOMPARE(int(messages[2].speed), 0);
        QCOMPARE(int(messages[2].passes), 2);
        QCOMPARE(int(messages[2].duration), 300 & 0xFF);
        QCOMPARE(int(messages[3].font), 2);
        QVERIFY(!messages[3].text.isEmpty());
    }

    void anEmptyListDoesNotStart() {
        borv::PlaylistPreview preview(borv::previewMessages({}));
        const borv::AnimationState before = s;
        QVERIFY(!preview.start(s));
        QVERIFY(!preview.tick(s)); // the engine still ticks
        QCOMPARE(preview.current(), -1);
        QCOMPARE(QByteArray(s.text.data()), QByteArray(before.text.data()));
    }
};

QTEST_GUILESS_MAIN(TestPlaylistPreview)
#include "tst_playlistpreview.moc"
