// borvctl's options for scripts, run as a program against emulated signs: how long it waits for a
// sign (--timeout) and for a port another program holds (--wait), the trace of the line
// (--verbose), one command's help, and a preview on standard output.
#include "otherprogram.h"
#include "signemulator.h"
#include "testfiles.h"
#include "testsign.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

struct Run {
    int code = -1; // -1: crashed or did not end
    QByteArray out;
    QString err;
    qint64 ms = 0;
};

// The bytes as the trace shows them, for the frames the emulator saw.
QString shown(const QByteArray& bytes) {
    QString s;
    for (const char c : bytes)
        s += c == '\n'   ? QStringLiteral("\\n")
             : c == '\r' ? QStringLiteral("\\r")
                         : QString(QChar::fromLatin1(c));
    return s;
}

const QByteArray kPlaylist = R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C64", "messages": [
  {"text": "Bonjour", "mode": "D", "speed": 3, "passes": 1, "duration": 15, "font": "8x8"}]})";

} // namespace

class BorvctlOptionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<signsim::SignEmulator> signs[2];
    QString ports[2];
    std::unique_ptr<QTemporaryDir> dir; // each test's own

    QString path(const QString& name) const { return dir->filePath(name); }

    QProcess* start(const QStringList& args, bool english = false, int stdoutFd = -1) {
        auto* p = new QProcess(this);
        p->setWorkingDirectory(dir->path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        if (english) env.insert("LANG", "en_US.UTF-8");
        p->setProcessEnvironment(env);
        // Standard output on a terminal, as a user typing at one has it.
        if (stdoutFd >= 0) p->setChildProcessModifier([stdoutFd] { ::dup2(stdoutFd, STDOUT_FILENO); });
        p->start(QStringLiteral(BORVCTL_PROGRAM), args);
        p->waitForStarted();
        p->setProperty("started", QDateTime::currentMSecsSinceEpoch());
        return p;
    }
    static Run finish(QProcess* p) {
        Run r;
        if (p->waitForFinished(60000) && p->exitStatus() == QProcess::NormalExit) r.code = p->exitCode();
        r.ms = QDateTime::currentMSecsSinceEpoch() - p->property("started").toLongLong();
        r.out = p->readAllStandardOutput();
        r.err = QString::fromUtf8(p->readAllStandardError());
        p->deleteLater();
        return r;
    }
    Run run(const QStringList& args, bool english = false) { return finish(start(args, english)); }
    // Until stderr says `text`, kept for finish().
    static bool waitForError(QProcess* p, const QString& text, QByteArray* seen) {
        QElapsedTimer timer;
        timer.start();
        while (!seen->contains(text.toUtf8()) && timer.elapsed() < kSignWaitMs) {
            p->waitForReadyRead(200);
            *seen += p->readAllStandardError();
        }
        return seen->contains(text.toUtf8());
    }

private slots:
    void initTestCase() {
        for (int i = 0; i < 2; ++i) {
            signs[i] = std::make_unique<signsim::SignEmulator>();
            ports[i] = startOnPty(*signs[i]);
            QVERIFY(!ports[i].isEmpty());
        }
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        for (auto& s : signs)
            QVERIFY(readyForNextTest(*s));
    }

    // A sign whose replies come slowly (a far serial server) answers within --timeout, not within
    // the protocol's wait; one that never answers is given up after --timeout, not twice it.
    void timeout_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("atLeastMs");
        QTest::addColumn<int>("belowMs");
        QTest::newRow("slow replies, the protocol's wait")
            << QStringList{} << true << false << 3 << 0 << 60000;
        QTest::newRow("slow replies, --timeout 3")
            << QStringList{"--timeout", "3"} << true << false << 0 << 0 << 60000;
        QTest::newRow("silent, --timeout 2")
            << QStringList{"--timeout", "2"} << false << true << 3 << 1900 << 3900;
        QTest::newRow("silent, --timeout 1,5")
            << QStringList{"--timeout", "1,5"} << false << true << 3 << 1400 << 2900;
    }
    void timeout() {
        QFETCH(QStringList, options);
        QFETCH(bool, slow);
        QFETCH(bool, silent);
        QFETCH(int, code);
        QFETCH(int, atLeastMs);
        QFETCH(int, belowMs);
        // Each reply in pieces 0.4 s apart: far past the protocol's 0.15 s between two bytes.
        if (slow) signs[0]->setSplit(5, 400);
        signs[0]->setSilent(silent);
        const Run r = run(QStringList{"--json", "--port", ports[0]} + options + QStringList{"info"});
        QCOMPARE(r.code, code);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o["exit_code"].toInt(-1), code);
        if (code == 0) QCOMPARE(o["temperature_c"].toDouble(), 25.5);
        if (code == 3) QCOMPARE(o["error_kind"].toString(), QString("no-answer"));
        QVERIFY2(r.ms >= atLeastMs && r.ms < belowMs, qPrintable(QString::number(r.ms)));
    }

    // What the command line refuses before any port is touched.
    void refusedValues_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("--timeout below the protocol's")
            << QStringList{"--timeout", "0.1", "info"} << "--timeout";
        QTest::newRow("--timeout not a number") << QStringList{"--timeout", "vite", "info"} << "--timeout";
        QTest::newRow("--wait negative") << QStringList{"--wait", "-1", "info"} << "--wait";
        QTest::newRow("help of no command") << QStringList{"help", "erase"} << "commande inconnue « erase »";
        QTest::newRow("-o - with --json") << QStringList{"-j", "preview", "list.json", "-o", "-"} << "--json";
    }
    void refusedValues() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        writeFile(path("list.json"), kPlaylist);
        const Run r = run(QStringList{"--port", ports[0]} + args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY(signs[0]->waitForSentFrames(kSignWaitMs));
        QCOMPARE(signs[0]->frames().size(), 0);
    }

    // --wait: a port another program holds is taken once it lets go, the time running out fails
    // as a busy port does, and Ctrl+C stops the wait.
    void waitForBusyPort() {
        const QString locks = qEnvironmentVariable("BORVQT_LOCK_DIRS");
        OtherProgram other(ports[0].toLocal8Bit(), OtherProgram::LikeUs, locks);
        QVERIFY(other.started);

        Run r = run({"-j", "--wait", "0.5", "-p", ports[0], "info"});
        QCOMPARE(r.code, 2);
        QCOMPARE(QJsonDocument::fromJson(r.out).object()["error_kind"].toString(), QString("port-busy"));
        QVERIFY2(r.err.contains("minicom") && r.err.contains("toujours occupé après 0.5 s"),
                 qPrintable(r.err));
        QVERIFY(r.ms >= 450);

        QProcess* p = start({"--wait", "60", "-p", ports[0], "info"});
        QByteArray err;
        QVERIFY2(waitForError(p, "attente de sa libération, 60 s au plus", &err), err.constData());
        other.end();
        r = finish(p);
        QVERIFY2(r.code == 0, qPrintable(err + r.err));
        QVERIFY2(r.out.contains("Température : 25,5 °C"), r.out.constData());
        QVERIFY(r.ms < 30000);

        OtherProgram again(ports[0].toLocal8Bit(), OtherProgram::LikeUs, locks);
        QVERIFY(again.started);
        p = start({"--wait", "60", "-p", ports[0], "info"}, true);
        err.clear();
        QVERIFY2(waitForError(p, "60 s", &err), err.constData());
        ::kill(pid_t(p->processId()), SIGINT);
        r = finish(p);
        QCOMPARE(r.code, 130);
        QVERIFY2((err + r.err.toUtf8()).contains("interrupted"), (err + r.err.toUtf8()).constData());
        QVERIFY(r.ms < 30000);
    }

    // -v: every frame the sign got and every reply it sent, in order, one line each with the time
    // and the port; the JSON document stays alone on stdout; a reply that never came is said.
    void verboseTrace() {
        Run r = run({"-v", "-j", "-p", ports[0], "info"});
        QCOMPARE(r.code, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out).object()["temperature_c"].toDouble(), 25.5);
        QVERIFY(signs[0]->waitForSentFrames(kSignWaitMs));
        QStringList expected;
        const QList<QByteArray> frames = signs[0]->frames(), replies = signs[0]->replies();
        qsizetype reply = 0;
        for (const QByteArray& frame : frames) {
            expected << "> " + shown(frame);
            // d (the start-up frame) has no reply.
            if (!frame.startsWith('d')) expected << "< " + shown(replies.value(reply++));
        }
        QCOMPARE(reply, replies.size());
        static const QRegularExpression line(R"(^ *(\d+\.\d{3}) (\S+) ([<>] .*)$)");
        QStringList traced;
        double last = 0;
        for (const QString& l : r.err.split('\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = line.match(l);
            if (!m.hasMatch()) continue;
            QCOMPARE(m.captured(2), ports[0]);
            QVERIFY(m.captured(1).toDouble() >= last);
            last = m.captured(1).toDouble();
            traced << m.captured(3);
        }
        QCOMPARE(traced, expected);
        QVERIFY(expected.size() >= 5);

        signs[1]->setSilent(true);
        r = run({"--verbose", "--quiet", "-p", ports[1], "info"}, true);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(ports[1] + " > c\\n"), qPrintable(r.err));
        QVERIFY2(r.err.contains(ports[1] + " < (no reply, 11 bytes expected)"), qPrintable(r.err));
    }

    // help COMMAND and COMMAND --help: that command's usage, its own options and the common ones,
    // none of another command's own.
    void commandHelp_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("usage");
        QTest::newRow("help read") << QStringList{"help", "read"} << false
                                   << "Utilisation : borvctl [options] read FICHIER\n";
        QTest::newRow("read --help") << QStringList{"read", "--help"} << false
                                     << "Utilisation : borvctl [options] read FICHIER\n";
        QTest::newRow("-h read, in English")
            << QStringList{"-h", "read"} << true << "Usage: borvctl [options] read FILE\n";
    }
    void commandHelp() {
        QFETCH(QStringList, args);
        QFETCH(bool, english);
        QFETCH(QString, usage);
        const Run r = run(args, english);
        QCOMPARE(r.code, 0);
        const QString out = QString::fromUtf8(r.out);
        QVERIFY2(out.startsWith(usage), qPrintable(out));
        for (const char* option : {"--verify", "--format", "-p, --port", "--timeout", "-v, --verbose"})
            QVERIFY2(out.contains(option), option);
        for (const char* other : {"--dry-run", "--mode", "--tick"})
            QVERIFY2(!out.contains(other), other);
        QVERIFY(out.contains(english ? "Options of read:" : "Options de read :"));
    }

    // preview -o -: the same bytes as the file, GIF or with --tick PNG, on a pipe; refused on a
    // terminal, where they would only garble it.
    void previewToStdout() {
        writeFile(path("list.json"), kPlaylist);
        Run r = run({"preview", "list.json", "-o", "-"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("GIF89a"));
        QCOMPARE(run({"preview", "list.json", "-o", "same.gif"}).code, 0);
        QCOMPARE(r.out, readAll(path("same.gif")));

        r = run({"preview", "list.json", "--tick", "40", "-o", "-"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("\x89PNG\r\n"));
        QCOMPARE(run({"preview", "list.json", "--tick", "40", "-o", "same.png"}).code, 0);
        QCOMPARE(r.out, readAll(path("same.png")));

        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        QVERIFY(slave >= 0);
        r = finish(start({"preview", "list.json", "-o", "-"}, false, slave));
        ::close(slave);
        ::close(master);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("la sortie standard est un terminal"), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(BorvctlOptionsTest)
#include "tst_borvctloptions.moc"
