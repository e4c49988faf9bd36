// borvctl preview run as the user runs it, without a sign or a display: the GIF it writes read back
// with giflib and played against the engine, one frame as a PNG, and every refusal with its exit
// code, never leaving a file behind.
#include "borvctlfixture.h"
#include "core/display/animationpicture.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "gifreadback.h"
#include "ledpicture.h"
#include "testrows.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

borv::MessageRow row(const QString& text, char mode, int speed, int passes, int duration, int font) {
    return messageRow(text, mode, speed, passes, duration, font);
}

// Rows are counted from 0 by --row, so --row 2 is the 'P' row, --row 3 the last and --row 4 one
// too many. Adding or moving a row shifts the numbers used in oneRow and refusals_data.
const borv::MessageRows kRows{row("Soldes d'hiver", 'D', 3, 1, 15, 1), row("Ouvert", 'C', 12, 1, 30, 0),
                              row("x", 'P', 3, 1, 45, 1), row("Café 5 €", 'H', 3, 1, 6, 3)};
// The same moment as the "2026-12-21 09:05:07" given to --at in the tests. The two must change
// together, or the clock row of the expected frames differs from the one the program draws.
const QDateTime kAt(QDate(2026, 12, 21), QTime(9, 5, 7));

// The expected frames, one per engine tick, worked out in this process at kAt and not taken from
// the program's output.
QList<borv::LedFrame> engineTicks(const borv::MessageRows& rows) {
    return previewTicks(borv::previewMessages(rows), kAt);
}

} // namespace

class BorvctlPreviewTest : public QObject, public BorvctlFixture {
    Q_OBJECT

    // The folder's files, to see that a refused command left none.
    QStringList files(const QString& folder) const {
        // Hidden and system entries are included so that a leftover temporary shows up too.
        // Folders are not listed, and sorting by name lets two lists be compared directly.
        return QDir(path(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // A failed check here returns from this helper and not from the test that called it, so any
    // lines after the call still run although the test is marked failed.
    void checkAgainstEngine(const QString& gifName, const borv::MessageRows& rows, int scale) {
        const GifBack gif = readGif(readFile(gifName));
        QVERIFY2(gif.ok(), qPrintable(gif.error));
        // The display is 96 by 8 dots and each dot is a square of scale pixels: scale 4 gives 384
        // by 32.
        QCOMPARE(gif.width, 96 * scale);
        QCOMPARE(gif.height, 8 * scale);
        // In a GIF a loop count of 0 means repeat without end.
        QCOMPARE(gif.loopCount, 0);
        const QList<borv::LedFrame> expected = engineTicks(rows);
        // GIF times are whole hundredths of a second while a tick lasts 25 ms, so an odd number of
        // ticks cannot be stored exactly. For instance 101 ticks are 2525 ms, kept as 252 or 253
        // hundredths: 5 ms off, which is the margin allowed.
        QVERIFY(qAbs(gif.totalCs() * 10 - expected.size() * 25) <= 5);
        const QString difference = differenceFromTicks(gif, scale, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir.isValid());
        const borv::BytesResult json = borv::playlistToJson(kRows, 0);
        QVERIFY2(json.ok(), qPrintable(json.error));
        writeFile("playlist.json", json.bytes);
        borv::EepromImage image{};
        borv::buildImage(kRows, image);
        writeFile("playlist.bin", borv::imageFileBytes(image, 0));
        // Past 100 MB at a large scale: 63 long texts scrolling three times.
        borv::MessageRows huge;
        for (int i = 0; i < 63; ++i)
            huge << row(QString(84, 'M'), 'D', 3, 3, 15, 0);
        const borv::BytesResult hugeJson = borv::playlistToJson(huge, 0);
        QVERIFY2(hugeJson.ok(), qPrintable(hugeJson.error));
        writeFile("huge.json", hugeJson.bytes);
    }

    void theWholePlaylistAsAGif_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("scale");
        // No --scale is passed here, so the 4 expected is the program's default.
        QTest::newRow("json, simulator size") << "playlist.json" << QStringList{} << 4;
        QTest::newRow("bin, 2 pixels a dot") << "playlist.bin" << QStringList{"--scale", "2"} << 2;
    }
    void theWholePlaylistAsAGif() {
        QFETCH(QString, input);
        QFETCH(QStringList, options);
        QFETCH(int, scale);
        const Run r =
            run(QStringList{"preview", input, "-o", "sign.gif", "--at", "2026-12-21 09:05:07"} + options);
        // Compared before the exit code, so that a failed run shows its message in the test log.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        checkAgainstEngine("sign.gif", kRows, scale);
    }

    void oneRow() {
        const Run r =
            run({"preview", "playlist.json", "--row", "3", "-o", "row.gif", "--at", "2026-12-21 09:05:07"});
        QCOMPARE(r.code, 0);
        // The expected ticks come from a playlist holding just this row, so frames of the other
        // three in the GIF would count as a difference.
        checkAgainstEngine("row.gif", {kRows[3]}, 4);
        // The clock row shows the time given.
        QCOMPARE(
            run({"preview", "playlist.json", "--row", "2", "-o", "clock.png", "--at", "2026-12-21 09:05:07"})
                .code,
            0);
        QImage clock(path("clock.png"));
        QVERIFY(!clock.isNull());
        borv::LedFrame line;
        // The expected picture holds the time alone, with a point before the seconds, so the row's
        // own text "x" must not appear.
        borv::drawTextLine(line, "09:05.07", 0, 0, 1);
        QImage rgb = clock.convertToFormat(QImage::Format_RGB888);
        std::vector<unsigned char> pixels;
        // QImage may pad its lines to a multiple of four bytes, so 3 * width bytes are copied from
        // each line to get tightly packed RGB.
        for (int y = 0; y < rgb.height(); ++y)
            pixels.insert(pixels.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
        QString problem;
        QCOMPARE(picture(dotsOf(pixels, 4, &problem)), picture(line));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void oneFrameAsAPng() {
        const QList<borv::LedFrame> ticks = engineTicks(kRows);
        // Ticks count from 1 and wrap past the end of the playlist: 1 is index 0, 150 is index
        // 149, and size + 150 comes back to the same frame as 150.
        for (const int tick : {1, 150, int(ticks.size()) + 150}) {
            QCOMPARE(run({"preview", "playlist.json", "-o", "frame.png", "--tick", QString::number(tick),
                          "--scale", "3", "--at", "2026-12-21 09:05:07"})
                         .code,
                     0);
            QImage frame(path("frame.png"));
            QCOMPARE(frame.size(), QSize(288, 24));
            frame = frame.convertToFormat(QImage::Format_RGB888);
            std::vector<unsigned char> pixels;
            for (int y = 0; y < frame.height(); ++y)
                pixels.insert(pixels.end(), frame.constScanLine(y),
                              frame.constScanLine(y) + 3 * frame.width());
            QString problem;
            QCOMPARE(picture(dotsOf(pixels, 3, &problem)), picture(ticks[(tick - 1) % ticks.size()]));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    // Each refusal in a folder of its own that holds an older sign.gif: the exit code, a message
    // naming what is wrong, and the folder as it was.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing input")
            << QStringList{"preview", "none.json", "-o", "OUT/sign.gif"} << 6 << "none.json";
        QTest::newRow("input is a folder")
            << QStringList{"preview", "OUT", "-o", "OUT/sign.gif"} << 6 << "OUT";
        QTest::newRow("input not a playlist")
            << QStringList{"preview", "OUT/bad.json", "-o", "OUT/sign.gif"} << 6 << "bad.json";
        QTest::newRow("output folder missing")
            << QStringList{"preview", "playlist.json", "-o", "OUT/nowhere/sign.gif"} << 6 << "n'existe pas";
        QTest::newRow("output is a folder")
            << QStringList{"preview", "playlist.json", "-o", "OUT/folder.gif"} << 6 << "folder.gif";
        QTest::newRow("row past the last")
            << QStringList{"preview", "playlist.json", "--row", "4", "-o", "OUT/sign.gif"} << 1 << "--row 4";
        QTest::newRow("row not a number")
            << QStringList{"preview", "playlist.json", "--row", "x", "-o", "OUT/sign.gif"} << 1 << "--row";
        QTest::newRow("scale 0") << QStringList{"preview", "playlist.json", "--scale", "0",
                                                "-o",      "OUT/sign.gif"}
                                 << 1 << "--scale : 1 à 64";
        QTest::newRow("time not a time")
            << QStringList{"preview", "playlist.json", "--at", "demain", "-o", "OUT/sign.gif"} << 1 << "--at";
        QTest::newRow("tick with a gif")
            << QStringList{"preview", "playlist.json", "--tick", "5", "-o", "OUT/sign.gif"} << 1 << "--tick";
        QTest::newRow("tick 0") << QStringList{"preview", "playlist.json", "--tick", "0",
                                               "-o",      "OUT/sign.png"}
                                << 1 << "--tick";
        QTest::newRow("neither gif nor png")
            << QStringList{"preview", "playlist.json", "-o", "OUT/sign.jpg"} << 1 << "ni un .gif ni un .png";
        QTest::newRow("no output") << QStringList{"preview", "playlist.json"} << 1 << "-o";
        QTest::newRow("an option of another command")
            << QStringList{"preview", "playlist.json", "--verify", "-o", "OUT/sign.gif"} << 1 << "--verify";
        // Known from its estimate, before the encoding, which would take seconds to find it.
        QTest::newRow("far past the size limit")
            << QStringList{"preview", "huge.json", "--scale", "64", "-o", "OUT/sign.gif"} << 6
            << "l'animation dépasserait 100 Mo (plus de 1";
        QTest::newRow("output option elsewhere")
            << QStringList{"info", "-o", "OUT/sign.gif"} << 1 << "--output ne va pas avec info";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString folder = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(QDir(workDir.path()).mkpath(folder + "/folder.gif"));
        writeFile(folder + "/sign.gif", "older");
        writeFile(folder + "/bad.json", "{\"format\": \"autre chose\"}");
        const QStringList before = files(folder);
        for (QString& a : args)
            a.replace("OUT", folder);
        message.replace("OUT", folder);
        const Run r = run(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith("borvctl : ") && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(files(folder), before);
        QCOMPARE(readFile(folder + "/sign.gif"), QByteArray("older"));
    }

    // The estimate's refusal in English under an English locale.
    void sizeRefusalInEnglish() {
        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        env.insert("LANG", "en_US.UTF-8");
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(BORVCTL_PROGRAM),
                 {"preview", "huge.json", "--scale", "64", "-o", "english.gif"});
        const Run r = finish(p);
        QCOMPARE(r.code, 6);
        QVERIFY2(r.err.contains("the animation would exceed 100 MB (more than 1") &&
                     r.err.contains("MB estimated before encoding it): nothing was written"),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path("english.gif")));
    }

    void helpNamesIt() {
        const Run help = run({"--help"});
        QCOMPARE(help.code, 0);
        for (const char* text : {"preview FICHIER -o SORTIE.gif", "-o, --output <SORTIE>", "--row <N>",
                                 "--scale <S>", "--at <HEURE>", "--tick <T>"})
            QVERIFY2(help.out.contains(QString::fromUtf8(text)), text);
    }
};

// Runs on QCoreApplication, so no display is needed; QImage works without one. The .moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(BorvctlPreviewTest)
#include "tst_borvctlpreview.moc"
