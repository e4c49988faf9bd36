// The simulator widget: the picture of the dot frame and when the label gets it.
#include "gui/widgets/simuborvane.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Checks a 96 by 8 dot display widget pixel by pixel and tick by tick. Picture tests call
// composePicture() directly and compare it with a separate calculation of each pixel. The other
// tests mostly share a fixture that builds a fresh record, label and simulator per test and stops
// the timer, so that updateCaption() is the only source of ticks. A tick advances the record,
// through the engine or a driver, then renders; rendering consumes the frame's changed flag, and
// the pixmap's cache key tells whether the label was given anything new.
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Black = 0xFF000000;

// Each dot owns a 4 x 4 pixel cell whose first row and first column are grid lines, leaving 3 x 3
// = 9 pixels to light.
bool onGrid(int x, int y) {
    return x % 4 == 0 || y % 4 == 0;
}

// The colour every pixel must have for a frame shown with the given shift and shutter.
QString firstWrongPixel(const QImage& image, const borv::LedFrame& frame, int rowShift, int shutterRows) {
    // Comes first because the loops below read fixed coordinates, which a smaller image would not
    // have.
    if (image.size() != QSize(384, 32))
        return QStringLiteral("size %1 x %2").arg(image.width()).arg(image.height());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 384; ++x) {
            const int row = y / 4;
            // The shift picks which frame row a picture row shows: with -1, picture row 0 looks
            // for row -1 and stays dark, and row 1 shows frame row 0, so the dots move down.
            const int source = row + rowShift;
            // A shutter of 3 hides picture rows 0 to 2; a negative one hides none, and 50 or more
            // switches it off. The range tests on source must stay ahead of frame.dot(), so that
            // it is asked only for rows 0 to 7.
            const bool lit = !onGrid(x, y) && !(shutterRows < 50 && row < shutterRows) && source >= 0 &&
                             source < 8 && frame.dot(source, x / 4);
            if (image.pixel(x, y) != (lit ? Red : Black))
                return QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16);
        }
    return {};
}

int redPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == Red;
    return n;
}

borv::LedFrame pattern() {
    borv::LedFrame frame;
    // The cast keeps the low 8 bits. As 37 is odd, the 96 bytes all differ, so a swapped or
    // repeated column shows up as a wrong pixel.
    for (int i = 0; i < 96; ++i)
        frame.bits[i] = std::uint8_t(37 * i + 11);
    return frame;
}

} // namespace

class TestSimuBorvane : public QObject {
    Q_OBJECT

    QLabel* label = nullptr;
    borv::AnimationState state;
    SimuBorvane* simu = nullptr;

    // Copies of a pixmap share the key, and new content brings a new one, so equal keys mean the
    // label was not given another picture, even one that looks the same.
    qint64 labelPicture() const { return label->pixmap().cacheKey(); }

private slots:
    void init() {
        // Reset before the simulator is built, because the constructor writes its start-up text
        // into the record it is given.
        state = borv::AnimationState{};
        label = new QLabel;
        simu = new SimuBorvane(label, state);
        simu->timer()->stop(); // the tests tick by hand
    }
    void cleanup() {
        delete simu;
        delete label;
    }

    void metaObject() {
        const QMetaObject* meta = simu->metaObject();
        QCOMPARE(meta->className(), "SimuBorvane");
        QCOMPARE(meta->superClass()->className(), "QWidget");
        // Counts only what the class itself adds to QWidget, so one more signal, slot or invokable
        // method fails here.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 1);
        const int slot = meta->indexOfSlot("updateCaption()");
        QVERIFY(slot >= 0);
        QCOMPARE(meta->method(slot).access(), QMetaMethod::Public);
    }

    void construction() {
        QLabel target;
        borv::AnimationState record;
        // Non-zero filling makes a missing terminator visible: the text is read back up to its
        // first zero byte, and leftover x's would lengthen it.
        record.text.fill('x');
        SimuBorvane simulator(&target, record);
        QCOMPARE(simulator.parent(), nullptr);
        QVERIFY(!simulator.isVisible());
        QCOMPARE(QByteArray(record.text.data()),
                 QByteArray(borv::StartupText.data(), qsizetype(borv::StartupText.size())));
        QCOMPARE(target.palette().color(target.backgroundRole()), QColor(Qt::black));
        QVERIFY(target.autoFillBackground());
        const auto timers = simulator.findChildren<QTimer*>();
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.front(), simulator.timer());
        QCOMPARE(timers.front()->interval(), 25);
        QVERIFY(timers.front()->isActive());
        QVERIFY(!timers.front()->isSingleShot());
        // The timer drives the engine.
        QTRY_VERIFY(record.cycleCounter != 0);
        // The label has never been shown here and still must get a picture; only hiding or
        // minimizing it later stops the drawing.
        QVERIFY(!target.pixmap().isNull());
    }

    void startsWithTheCreditLineInTheEditorsSettings() {
        // The record shared by the whole process, which the one-argument constructor uses. It is
        // put back to its defaults at the end so that no later test inherits this message.
        borv::AnimationState& record = borv::animationState();
        borv::setMessage("Erreur Texte Vide", 'D', 3, 15, 3, 1); // what the editor's construction leaves
        QLabel target;
        SimuBorvane simulator(&target);
        simulator.timer()->stop();
        QCOMPARE(QByteArray(record.text.data()),
                 QByteArray(borv::StartupText.data(), qsizetype(borv::StartupText.size())));
        for (int n = 1; n <= 5; ++n) {
            simulator.updateCaption();
            QCOMPARE(int(record.startColumn), 99 - n); // a column a tick, from the right
            QCOMPARE(int(record.font), 1);
        }
        record = borv::AnimationState{};
    }

    void picture_data() {
        QTest::addColumn<int>("rowShift");
        QTest::addColumn<int>("shutterRows");
        QTest::addColumn<int>("litRows");
        QTest::newRow("as it is") << 0 << 0 << 8;
        QTest::newRow("rowShift -8") << -8 << 0 << 0;
        QTest::newRow("rowShift +8") << 8 << 0 << 0;
        QTest::newRow("rowShift -1") << -1 << 0 << 7;
        QTest::newRow("rowShift +1") << 1 << 0 << 7;
        // The lowest value an std::int8_t can hold, to catch a row sum that wraps round instead of
        // leaving the frame.
        QTest::newRow("rowShift -128") << -128 << 0 << 0;
        QTest::newRow("shutterRows 8") << 0 << 8 << 0;
        QTest::newRow("shutterRows 1") << 0 << 1 << 7;
        QTest::newRow("shutterRows 0") << 0 << 0 << 8;
        QTest::newRow("shutterRows -1") << 0 << -1 << 8;
        // 49 is the last value that acts as a shutter and covers all 8 rows; 50, in the next row,
        // covers none.
        QTest::newRow("shutterRows 49") << 0 << 49 << 0;
        QTest::newRow("shutterRows 50") << 0 << 50 << 8;
        // The shutter hides picture rows 0 to 2, and the shift makes rows 3 to 7 show frame rows 2
        // to 6: 5 lit rows. The row darkened by the shift already lies under the shutter.
        QTest::newRow("both") << -1 << 3 << 5;
    }
    void picture() {
        QFETCH(int, rowShift);
        QFETCH(int, shutterRows);
        QFETCH(int, litRows);
        for (const borv::LedFrame& frame : {borv::LedFrame{}, pattern()}) {
            const QImage image =
                SimuBorvane::composePicture(frame, std::int8_t(rowShift), std::int8_t(shutterRows));
            const QString wrong = firstWrongPixel(image, frame, rowShift, shutterRows);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        borv::LedFrame lit;
        lit.bits.fill(0xFF);
        const QImage image =
            SimuBorvane::composePicture(lit, std::int8_t(rowShift), std::int8_t(shutterRows));
        // A count worked out by hand in the table, independent of the formula in
        // firstWrongPixel(): 5 lit rows give 5 * 96 * 9 = 4320 red pixels.
        QCOMPARE(redPixels(image), litRows * 96 * 9);
    }

    void pictureOfKnownFrames() {
        borv::LedFrame lit;
        lit.bits.fill(0xFF);
        const QImage all = SimuBorvane::composePicture(lit, 0, 0);
        QCOMPARE(all.size(), QSize(384, 32));
        for (int x : {0, 4, 380})
            for (int y : {0, 1, 17, 31})
                QCOMPARE(all.pixel(x, y), Black); // vertical lines
        for (int y : {0, 4, 28})
            for (int x : {1, 2, 3, 383})
                QCOMPARE(all.pixel(x, y), Black); // horizontal lines
        QCOMPARE(all.pixel(383, 31), Red);        // no line on the last column and row
        QCOMPARE(all.pixel(381, 29), Red);
        QCOMPARE(redPixels(SimuBorvane::composePicture(borv::LedFrame{}, 0, 0)), 0);

        // One dot: a red square of 3 x 3 pixels right and below its grid lines.
        borv::LedFrame one;
        // Bit 3 is row 3, whose cell starts at y = 12, and column 50 starts at x = 200; past the
        // grid lines the dot fills x 201 to 203 and y 13 to 15.
        borv::setColumn(one, 50, 0x08); // row 3
        const QImage dot = SimuBorvane::composePicture(one, 0, 0);
        QCOMPARE(redPixels(dot), 9);
        for (int y = 13; y <= 15; ++y)
            for (int x = 201; x <= 203; ++x)
                QCOMPARE(dot.pixel(x, y), Red);
        for (int x = 200; x <= 204; ++x) {
            QCOMPARE(dot.pixel(x, 12), Black);
            QCOMPARE(dot.pixel(x, 16), Black);
        }
        // Shifted a row down, it moves 4 pixels down.
        const QImage lower = SimuBorvane::composePicture(one, -1, 0);
        QCOMPARE(lower.pixel(202, 18), Red);
        QCOMPARE(lower.pixel(202, 14), Black);
    }

    void labelGetsAPictureOnlyWhenTheFrameChanged() {
        borv::setColumn(state.frame, 0, 0x01);
        QVERIFY(state.frame.changed);
        simu->renderFrame(0, 0);
        QVERIFY(!state.frame.changed);
        const QPixmap shown = label->pixmap();
        QCOMPARE(shown.size(), QSize(384, 32));
        // Converted first because a pixmap may hand back its image in another format, and images
        // of different formats do not compare equal.
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32), simu->picture());
        QCOMPARE(simu->picture().pixel(2, 2), Red);
        const qint64 key = labelPicture();

        simu->renderFrame(0, 0);
        simu->renderFrame(-8, 0); // without the changed flag a new shift waits for the flag
        QCOMPARE(labelPicture(), key);

        // Raised by hand, since no dot was written; this alone lets the shift of -8 reach the
        // label, and it leaves every row dark.
        state.frame.changed = true;
        simu->renderFrame(-8, 0);
        QVERIFY(labelPicture() != key);
        QCOMPARE(redPixels(label->pixmap().toImage()), 0);
    }

    void sameDotsGiveTheLabelNothingNew() {
        borv::setColumn(state.frame, 10, 0x7F);
        simu->renderFrame(0, 0);
        const qint64 key = labelPicture();
        setColumn(state.frame, 10, 0x7F); // written again, same dots
        simu->renderFrame(0, 0);
        // Holds whether or not the second write raised the flag: after a render it must be down,
        // and the label must keep its pixmap.
        QVERIFY(!state.frame.changed);
        QCOMPARE(labelPicture(), key);
        // Clears bit 0, so the dot in row 0 goes out and the picture really differs.
        setColumn(state.frame, 10, 0x7E);
        simu->renderFrame(0, 0);
        QVERIFY(labelPicture() != key);
    }

    void unchangedTicksLeaveTheLabelAlone_data() {
        QTest::addColumn<char>("mode");
        QTest::newRow("F") << 'F';
        QTest::newRow("C, lit phase") << 'C';
        QTest::newRow("P, same second") << 'P';
    }
    void unchangedTicksLeaveTheLabelAlone() {
        QFETCH(char, mode);
        borv::setMessage(state, "HELLO", mode, 20, 15, 20, 0);
        simu->updateCaption();
        QVERIFY(!label->pixmap().isNull());
        // Into the part of the blink cycle that marks the frame at every tick.
        for (int i = 0; i < 9; ++i)
            simu->updateCaption();
        // Guards the premise: with the counter elsewhere in its cycle, the two ticks compared
        // below would prove nothing about this stretch.
        QVERIFY(state.cycleCounter >= 249);
        const qint64 key = labelPicture();
        const QImage before = simu->picture();
        simu->updateCaption();
        simu->updateCaption();
        QCOMPARE(labelPicture(), key);
        QCOMPARE(simu->picture(), before);
    }

    void ticksShowTheScrollingText() {
        borv::setMessage(state, "A", 'D', 3, 15, 3, 0);
        // The text enters from the right, so four ticks put its start at 99 - 4 = 95, the last
        // column; x = 382 is the middle of that column's dots.
        for (int n = 1; n <= 4; ++n)
            simu->updateCaption();
        // The first column of the A (0x7E, rows 1 to 6) at column 95.
        const QImage shown = label->pixmap().toImage();
        QCOMPARE(shown.pixel(382, 2), Black);
        for (int row = 1; row <= 6; ++row)
            QCOMPARE(shown.pixel(382, 4 * row + 2), Red);
        QCOMPARE(shown.pixel(382, 30), Black);
        QCOMPARE(redPixels(shown), 6 * 9);
    }

    void worksWithoutALabel() {
        borv::AnimationState record;
        SimuBorvane headless(nullptr, record);
        headless.timer()->stop();
        borv::setMessage(record, "A", 'F', 3, 15, 3, 0);
        headless.updateCaption();
        // 18 dots of 9 pixels, 162 in all: without a label the picture is still composed and can
        // be read from the simulator.
        QCOMPARE(redPixels(headless.picture()), (6 + 2 + 2 + 2 + 6) * 9); // the dots of 7E 11 11 11 7E
    }

    // Minimized, hidden, or on a hidden tool bar: the engine goes on, no picture is made; seen
    // again, the first tick shows the frame as it is by then.
    void noPictureWhileUnseen_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("window minimized") << "minimized";
        QTest::newRow("window hidden") << "hidden";
        QTest::newRow("label hidden in its window") << "label hidden";
    }
    void noPictureWhileUnseen() {
        QFETCH(QString, how);
        // Declared before the simulator so that it is destroyed after it; the label is the
        // window's child and goes with the window.
        QWidget window;
        auto* shown = new QLabel(&window);
        borv::AnimationState record;
        SimuBorvane simulator(shown, record);
        simulator.timer()->stop();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        borv::setMessage(record, "Bonjour", 'D', 3, 15, 3, 0);
        for (int i = 0; i < 20; ++i)
            simulator.updateCaption();
        QVERIFY(simulator.pictureIsSeen());
        const qint64 key = shown->pixmap().cacheKey();
        const QImage before = simulator.picture();

        if (how == "minimized") window.showMinimized();
        if (how == "hidden") window.hide();
        if (how == "label hidden") shown->hide();
        QVERIFY(!simulator.pictureIsSeen());
        const int column = record.startColumn;
        for (int i = 0; i < 30; ++i)
            simulator.updateCaption();
        QCOMPARE(int(record.startColumn), column - 30); // the engine went on
        QCOMPARE(shown->pixmap().cacheKey(), key);
        QCOMPARE(simulator.picture(), before);
        // With nothing rendered the flag stays up, which is what makes the first tick after the
        // return draw the frame.
        QVERIFY(record.frame.changed);

        if (how == "label hidden")
            shown->show();
        else
            window.showNormal();
        QVERIFY(simulator.pictureIsSeen());
        simulator.updateCaption();
        // Compared with the record as it stands now, shift and shutter included, not with the
        // frame at the moment of hiding.
        QCOMPARE(simulator.picture(),
                 SimuBorvane::composePicture(record.frame, record.rowShift, record.shutterRows));
        QCOMPARE(shown->pixmap().toImage().convertToFormat(QImage::Format_RGB32), simulator.picture());
    }

    // Unseen, the timer wakes a tenth as often and each wake runs ten ticks; seen again, it is back
    // to a tick every 25 ms and the label gets the frame at once, before the next tick.
    void unseenTheTimerWakesLessOftenAndKeepsThePace() {
        QWidget window;
        auto* shown = new QLabel(&window);
        borv::AnimationState record;
        SimuBorvane simulator(shown, record);
        borv::setMessage(record, "Bonjour", 'D', 3, 15, 3, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTimer* timer = simulator.timer();
        const auto wake = [timer] {
            // Delivered straight to the timer, this fires its timeout at once without waiting. The
            // id is read at each call because changing the interval of a running timer gives it a
            // new one.
            QTimerEvent event(timer->timerId());
            QCoreApplication::sendEvent(timer, &event);
        };
        wake();
        QCOMPARE(timer->interval(), 25);
        // Read only now, because real ticks may have run while the test waited for the window.
        int column = record.startColumn;
        wake();
        QCOMPARE(int(record.startColumn), column - 1);

        window.showMinimized();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 250);
        const qint64 key = shown->pixmap().cacheKey();
        column = record.startColumn;
        wake();
        // Ten ticks in a wake that comes every 250 ms keep the pace of one tick every 25 ms, so
        // the text is where it would have been.
        QCOMPARE(int(record.startColumn), column - 10);
        QCOMPARE(shown->pixmap().cacheKey(), key);

        window.showNormal();
        QCOMPARE(timer->interval(), 25);
        // Checked before any further wake, so the picture must come from the window's return
        // itself.
        QCOMPARE(simulator.picture(), SimuBorvane::composePicture(record.frame, record.rowShift, record.shutterRows));
        QVERIFY(shown->pixmap().cacheKey() != key);
        column = record.startColumn;
        wake();
        QCOMPARE(int(record.startColumn), column - 1);
    }

    // A tick driver replaces the engine's own tick; the frame is rendered all the same.
    void aTickDriverRunsInsteadOfTheEngine() {
        int driven = 0;
        simu->setTickDriver([&](borv::AnimationState& record) {
            ++driven;
            borv::setColumn(record.frame, 0, 0xFF);
        });
        QVERIFY(simu->hasTickDriver());
        const std::uint8_t counter = state.cycleCounter;
        simu->updateCaption();
        QCOMPARE(driven, 1);
        QCOMPARE(state.cycleCounter, counter); // the engine's tick did not run
        QCOMPARE(simu->picture().pixel(2, 2), Red);
        // An empty function removes the driver, and the next tick moves the engine's counter
        // again.
        simu->setTickDriver({});
        simu->updateCaption();
        QCOMPARE(driven, 1);
        QVERIFY(state.cycleCounter != counter);
    }
};

QTEST_MAIN(TestSimuBorvane)
#include "tst_simuborvane.moc"
