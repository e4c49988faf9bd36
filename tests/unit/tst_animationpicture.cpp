// The sign's animation as a GIF and one frame as a PNG, read back (the GIF with giflib, played as a
// browser plays it) and compared dot for dot with the engine playing the same messages through the
// whole-playlist preview.
#include "core/base/seams.h"
#include "core/display/animationexport.h"
#include "core/display/animationpicture.h"
#include "core/playlist/signtext.h"

#include "gifreadback.h"
#include "ledpicture.h"
#include "testfiles.h"
#include "testrows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

namespace {

// Puts the columns in the order the tables below use; the item number is not among them.
borv::MessageRow row(const QString& text, char mode, int speed, int passes, int duration, int font) {
    return messageRow(text, mode, speed, passes, duration, font);
}

// The texts expected below, 09:05.07 and Dimanche 29 Fevrier 2004, are written out from this
// instant, so changing it means changing them too.
const QDateTime kAt(QDate(2004, 2, 29), QTime(9, 5, 7));

// Gives the reference frames, one for each 25 ms tick of one playing of the whole list. Its size
// therefore serves below both as the expected duration and as the length of the cycle.
QList<borv::LedFrame> engineTicks(const borv::MessageRows& rows) {
    return previewTicks(borv::previewMessages(rows), kAt);
}

// Draws the line expected of a clock or date message from dot 0,0 of a fresh frame. The font
// passed must be the one the tested row carries: 1 for the clock rows, 0 for the date row.
borv::LedFrame textLine(const char* text, std::uint8_t simulatorFont) {
    borv::LedFrame frame;
    borv::drawTextLine(frame, text, 0, 0, simulatorFont);
    frame.changed = false;
    return frame;
}

} // namespace

class TestAnimationPicture : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test, even one that a failed comparison left early, so the
    // clock replaced in clockModesPlayTheTimeGiven never reaches the next test.
    void cleanup() { borv::setClockSource({}); }

    // Each row pairs a list with a number of pixels per dot. The last one plays five messages in
    // turn, so the passage from one message to the next is compared as well.
    void gifFramesAreTheEngines_data() {
        QTest::addColumn<borv::MessageRows>("rows");
        QTest::addColumn<int>("scale");
        QTest::newRow("D 8x8") << borv::MessageRows{row("Soldes -50%", 'D', 3, 1, 15, 1)} << 4;
        QTest::newRow("D 5x7 slow, 2 passes") << borv::MessageRows{row("Été", 'D', 7, 2, 15, 0)} << 2;
        QTest::newRow("G 16x8") << borv::MessageRows{row("Gauche", 'G', 3, 1, 15, 3)} << 4;
        QTest::newRow("B 5x7") << borv::MessageRows{row("Tombe", 'B', 6, 1, 4, 0)} << 3;
        QTest::newRow("H Arabic") << borv::MessageRows{row(QString::fromUtf8("سلام"), 'H', 3, 2, 2, 2)} << 4;
        QTest::newRow("F 8x8") << borv::MessageRows{row("Fixe", 'F', 3, 1, 20, 1)} << 1;
        QTest::newRow("C blinks") << borv::MessageRows{row("Clignote", 'C', 12, 1, 45, 1)} << 4;
        QTest::newRow("W date 5x7") << borv::MessageRows{row("x", 'W', 3, 1, 15, 0)} << 2;
        QTest::newRow("P clock 16x8") << borv::MessageRows{row("x", 'P', 3, 1, 60, 3)} << 4;
        QTest::newRow("p clock and temperature") << borv::MessageRows{row("x", 'p', 3, 1, 30, 0)} << 4;
        QTest::newRow("b shutter") << borv::MessageRows{row("Volet", 'b', 15, 1, 10, 1)} << 4;
        QTest::newRow("a whole playlist")
            << borv::MessageRows{row("Un", 'D', 3, 1, 15, 0), row("Deux", 'F', 3, 1, 8, 3),
                                 row("Trois", 'C', 10, 1, 30, 1), row("x", 'P', 3, 1, 20, 1),
                                 row("Quatre", 'H', 3, 1, 3, 2)}
            << 4;
    }
    void gifFramesAreTheEngines() {
        QFETCH(borv::MessageRows, rows);
        QFETCH(int, scale);
        borv::AnimationPictureOptions options;
        options.scale = scale;
        options.at = kAt;
        const borv::BytesResult gif = borv::animationGif(borv::previewMessages(rows), options);
        QVERIFY2(gif.ok(), qPrintable(gif.error));
        const GifBack back = readGif(gif.bytes);
        QVERIFY2(back.ok(), qPrintable(back.error));
        // The sign is 96 dots by 8, so a scale of 4 gives a picture of 384 by 32 pixels.
        QCOMPARE(back.width, 96 * scale);
        QCOMPARE(back.height, 8 * scale);
        QCOMPARE(back.colours, 2);
        // In a GIF a loop count of 0 means that the animation repeats for ever.
        QCOMPARE(back.loopCount, 0);

        // GIF delays count hundredths of a second and a tick lasts 25 ms, so an odd number of
        // ticks cannot be met exactly: 401 ticks make 10025 ms, and both 1002 and 1003 cs pass
        // with the 5 ms allowed. An even number must be met exactly.
        const QList<borv::LedFrame> expected = engineTicks(rows);
        QVERIFY(!expected.isEmpty());
        // The whole lasts what the preview plays, to 10 ms; no frame under the 20 ms browsers slow down.
        QVERIFY2(qAbs(back.totalCs() * 10 - (long long)expected.size() * 25) <= 5,
                 qPrintable(QStringLiteral("%1 cs for %2 ticks").arg(back.totalCs()).arg(expected.size())));
        for (const GifFrameBack& f : back.frames)
            QVERIFY(f.delayCs >= 2);
        // An empty answer means that the GIF and the ticks agree; any other text is printed as the
        // reason of the failure.
        const QString difference = differenceFromTicks(back, scale, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Merged: a frame is never the one before it again.
        for (qsizetype i = 1; i < back.frames.size(); ++i)
            QVERIFY2(back.frames[i].rgb != back.frames[i - 1].rgb, qPrintable(QString::number(i)));
        // Only the first frame is drawn whole when a later one changes less.
        QCOMPARE(back.frames.first().width, 96 * scale);
    }

    // The clock modes show the time asked for, moving on with the ticks, not the computer's.
    void clockModesPlayTheTimeGiven() {
        // This clock is far from kAt and stands still: a frame that took its time from here
        // instead of from the argument would show 23:59.59 and fail the comparisons.
        borv::setClockSource([] { return QDateTime(QDate(2030, 1, 1), QTime(23, 59, 59)); });
        const borv::MessageRows rows{row("x", 'P', 3, 1, 30, 1)};
        const QList<borv::PreviewMessage> messages = borv::previewMessages(rows);
        // Ticks count from 1 and forty of them make one second, so ticks 1 to 40 show second 07
        // and tick 41 is the first to show 08.
        QCOMPARE(picture(borv::frameAfterTicks(messages, kAt, 1)), picture(textLine("09:05.07", 1)));
        QCOMPARE(picture(borv::frameAfterTicks(messages, kAt, 40)), picture(textLine("09:05.07", 1)));
        QCOMPARE(picture(borv::frameAfterTicks(messages, kAt, 41)), picture(textLine("09:05.08", 1)));
        // The date is compared on its resting frame, and its month is expected without the accent.
        const QList<borv::PreviewMessage> date = borv::previewMessages({row("x", 'W', 3, 1, 15, 0)});
        QCOMPARE(picture(borv::restingFrame(date.first(), kAt)),
                 picture(textLine("Dimanche 29 Fevrier 2004", 0)));
        // Without a time, the computer's clock.
        QCOMPARE(picture(borv::frameAfterTicks(messages, {}, 1)), picture(textLine("23:59.59", 1)));
    }

    void pngIsTheFrameOfItsTick_data() {
        QTest::addColumn<qint64>("tick");
        QTest::addColumn<int>("scale");
        QTest::newRow("first tick") << qint64(1) << 4;
        QTest::newRow("mid-scroll, 1 pixel a dot") << qint64(60) << 1;
        QTest::newRow("second message, 5 pixels a dot") << qint64(400) << 5;
        QTest::newRow("the playlist again") << qint64(5000) << 2;
    }
    void pngIsTheFrameOfItsTick() {
        QFETCH(qint64, tick);
        QFETCH(int, scale);
        QTemporaryDir dir;
        const borv::MessageRows rows{row("Premier message", 'D', 3, 1, 15, 1),
                                     row("Second", 'B', 3, 1, 5, 0)};
        const QList<borv::LedFrame> ticks = engineTicks(rows);
        // Ticks count from 1 and the list from 0, and a tick past the end falls in a later
        // playing. With 1000 ticks in the list, tick 5000 would be index 4999 % 1000 = 999.
        const qsizetype index = qsizetype((tick - 1) % ticks.size());
        borv::AnimationPictureOptions options;
        options.scale = scale;
        options.at = kAt;
        const QString file = dir.filePath("frame.png");
        // The ending of the file name is what asks for a PNG. An empty string is the sign of
        // success.
        QCOMPARE(borv::writeAnimationPicture(file, borv::previewMessages(rows), options, tick), QString());
        QImage image(file);
        QCOMPARE(image.size(), QSize(96 * scale, 8 * scale));
        image = image.convertToFormat(QImage::Format_RGB888);
        std::vector<unsigned char> rgb;
        // QImage may pad a scan line to a multiple of four bytes, so lines are copied one at a
        // time, 3 bytes for each pixel, which gives dotsOf a buffer without gaps.
        for (int y = 0; y < image.height(); ++y)
            rgb.insert(rgb.end(), image.constScanLine(y), image.constScanLine(y) + 3 * image.width());
        QString problem;
        // A picture that cannot be turned back into dots is reported through problem, which is why
        // it is checked before the dots are compared.
        const borv::LedFrame dots = dotsOf(rgb, scale, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(picture(dots), picture(ticks[index]));
    }

    // Too large, a folder that is not there, an unknown kind: an error naming the file, and what was
    // there before stays as it was.
    void refusedWritesLeaveNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("reason");
        // The reason is only a piece of the French message. The other two rows keep the normal
        // limit, so that the name alone is the cause of the refusal.
        QTest::newRow("past the size limit") << "sign.gif" << qint64(4000) << "dépasserait";
        QTest::newRow("no such folder") << "missing/sign.gif" << borv::kMaxAnimationBytes << "n'existe pas";
        QTest::newRow("neither gif nor png") << "sign.jpg" << borv::kMaxAnimationBytes << ".gif ou .png";
    }
    void refusedWritesLeaveNothing() {
        QFETCH(QString, name);
        QFETCH(qint64, limit);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        // The earlier content can only be put there when the folder exists; in the missing folder
        // case the test must not create it.
        if (QFileInfo(file).absoluteDir().exists()) writeFile(file, "old");
        borv::AnimationPictureOptions options;
        options.maxBytes = limit;
        const QString error = borv::writeAnimationPicture(
            file, borv::previewMessages({row("Un texte qui défile longtemps", 'D', 3, 3, 15, 1)}), options);
        QVERIFY2(error.contains(file) && error.contains(reason), qPrintable(error));
        if (QFileInfo(file).absoluteDir().exists()) QCOMPARE(readAll(file), QByteArray("old"));
        // Hidden files are counted too, so a temporary file left beside the old one would make two
        // and fail. A folder that does not exist lists no files, hence 0.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(),
                 QFileInfo(file).absoluteDir().exists() ? 1 : 0);
    }

    // The size is known before the encoding: an animation well past the limit is refused by its
    // estimate (which names it), one near the limit is left to the encoder's exact count, and one
    // that fits is written whatever the estimate. Thousands of frames, so that the estimate samples.
    void sizeEstimatedBeforeEncoding_data() {
        QTest::addColumn<borv::MessageRows>("rows");
        QTest::addColumn<int>("scale");
        QTest::newRow("long scroll") << borv::MessageRows{row(QString(60, 'M'), 'D', 0, 4, 15, 0)} << 4;
        QTest::newRow("every mode") << borv::MessageRows{row("Soldes -50%", 'D', 3, 3, 15, 1),
                                                         row("Gauche", 'G', 3, 2, 15, 3),
                                                         row("Tombe", 'B', 3, 9, 45, 0),
                                                         row("Monte", 'H', 3, 9, 30, 1),
                                                         row("Clignote", 'C', 12, 1, 255, 1),
                                                         row("x", 'P', 3, 1, 255, 3),
                                                         row("Volet", 'b', 3, 1, 60, 1)}
                                    << 2;
        QTest::newRow("blinking only") << borv::MessageRows{row("Clignote", 'C', 12, 1, 255, 3)} << 8;
    }
    void sizeEstimatedBeforeEncoding() {
        QFETCH(borv::MessageRows, rows);
        QFETCH(int, scale);
        const QList<borv::PreviewMessage> messages = borv::previewMessages(rows);
        borv::AnimationPictureOptions options;
        options.at = kAt;
        options.scale = scale;
        const borv::BytesResult whole = borv::animationGif(messages, options);
        QVERIFY2(whole.ok(), qPrintable(whole.error));
        const qint64 size = whole.bytes.size();
        const struct {
            qint64 limit;
            const char* refusal; // empty: written
        } cases[]{{size, ""}, {size * 95 / 100, "dépasserait"}, {size / 2, "estimés avant de l'encoder"}};
        for (const auto& c : cases) {
            options.maxBytes = c.limit;
            const borv::BytesResult got = borv::animationGif(messages, options);
            const QString what = QStringLiteral("limit %1 of %2: %3").arg(c.limit).arg(size).arg(got.error);
            if (!*c.refusal) {
                QVERIFY2(got.ok() && got.bytes == whole.bytes, qPrintable(what));
            } else {
                QVERIFY2(!got.ok() && got.error.contains(QString::fromUtf8(c.refusal)), qPrintable(what));
                // Near the limit only the encoder knows: its refusal names no estimate.
                if (c.limit > size / 2) QVERIFY2(!got.error.contains("estimés"), qPrintable(what));
            }
        }
    }

    // On its worker: the same bytes as on the caller's thread, the ticks reported as they are played;
    // a stop, or the object going, leaves what was at the name as it was.
    void onAWorker_data() {
        QTest::addColumn<QString>("end"); // "played", "cancelled", "destroyed"
        QTest::newRow("played through") << "played";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("destroyed while running") << "destroyed";
    }
    void onAWorker() {
        QFETCH(QString, end);
        QTemporaryDir dir;
        const QString file = dir.filePath("sign.gif");
        writeFile(file, "old");
        // Played through: 20 s of scrolling; stopped: hours of it, which would end on the size limit.
        const borv::MessageRows rows =
            end == "played"
                ? borv::MessageRows{row("Un texte qui défile", 'D', 12, 4, 15, 1), row("x", 'P', 3, 1, 60, 3)}
                : borv::MessageRows{row(QString(80, 'x'), 'D', 255, 255, 15, 1)};
        borv::AnimationPictureOptions options;
        options.at = kAt;
        auto worker = std::make_unique<borv::AnimationExport>();
        QSignalSpy progressed(worker.get(), &borv::AnimationExport::progressed);
        QSignalSpy finished(worker.get(), &borv::AnimationExport::finished);
        QVERIFY(worker->start(file, borv::previewMessages(rows), options));
        QVERIFY(worker->running());
        QVERIFY(!worker->start(file, borv::previewMessages(rows), options));

        if (end == "played") {
            QVERIFY(finished.wait(20000));
            QCOMPARE(finished.at(0).at(0).toString(), QString());
            QCOMPARE(finished.at(0).at(1).toBool(), false);
            QCOMPARE(readAll(file), borv::animationGif(borv::previewMessages(rows), options).bytes);
            QVERIFY(progressed.size() > 0);
            for (qsizetype i = 0; i < progressed.size(); ++i)
                QCOMPARE(progressed.at(i).at(0).toLongLong(), 512 * (i + 1)); // two plays: measured, encoded
        } else {
            QVERIFY(progressed.wait(10000));
            QElapsedTimer clock;
            clock.start();
            if (end == "cancelled") {
                worker->cancel();
                QVERIFY(finished.wait(10000));
                QVERIFY2(finished.at(0).at(0).toString().contains(file),
                         qPrintable(finished.at(0).at(0).toString()));
                QCOMPARE(finished.at(0).at(1).toBool(), true);
            } else {
                worker.reset();
            }
            QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(readAll(file), QByteArray("old"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
        if (worker) QVERIFY(!worker->running());
    }

    void theDefaultLimitIsOneHundredMegabytes() {
        // The megabytes are decimal, 1,000,000 bytes each.
        QCOMPARE(borv::AnimationPictureOptions{}.maxBytes, 100'000'000);
        QCOMPARE(borv::AnimationPictureOptions{}.scale, 4);
    }
};

QTEST_GUILESS_MAIN(TestAnimationPicture)
#include "tst_animationpicture.moc"
