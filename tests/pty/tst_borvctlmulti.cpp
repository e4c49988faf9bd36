// borvctl on several signs at once, run as a program against four emulated signs on their own
// pseudo-terminals: every sign written and reported, a failing sign beside working ones, one file
// per sign for a read, ports refused before anything starts, Ctrl+C stopping them all, a hundred
// signs read under a low descriptor limit, and signs behind network ports found by name. borvctl is
// started with posix_spawn, not QProcess, so that the test also runs under the thread sanitizer.

#include "borvctlfixture.h"
#include "core/playlist/eepromimage.h"
#include "signemulator.h"
#include "signframes.h"
#include "socketpeer.h"
#include "testsign.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSigns = 4;

// An 8 KB image that the transfer takes as it is: three messages in its header, a pattern after;
// not a list of messages, so written with --force.
QByteArray patternImage() {
    QByteArray bytes(8192, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    bytes[borv::kHeaderCountOffset] = 3;
    return bytes;
}

// The result line of `port`: its code, its text.
struct Line {
    int code = -1;
    QString text;
};
Line lineFor(const QString& out, const QString& port) {
    static const QRegularExpression shape(QStringLiteral("^(\\S+) +(\\d+) +\\d+\\.\\d s  (.*)$"));
    for (const QString& l : out.split(u'\n', Qt::SkipEmptyParts)) {
        const auto m = shape.match(l);
        if (m.hasMatch() && m.captured(1) == port) return {m.captured(2).toInt(), m.captured(3)};
    }
    return {};
}

// borvctl running, with the read ends of its outputs.
struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;
};

} // namespace

class TstBorvctlMulti : public QObject, public BorvctlFixture {
    Q_OBJECT

    std::unique_ptr<signsim::SignEmulator> signs[kSigns];
    QStringList ports;

    // borvctl in the working folder; with fileLimit, under that RLIMIT_NOFILE (ulimit's
    // arguments, given to the shell that execs it).
    Child start(const QStringList& args, const QByteArray& fileLimit = {}) {
        Child c;
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return c;
        if (::pipe2(err, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return c;
        }
        QList<QByteArray> words;
        if (!fileLimit.isEmpty())
            words << "/bin/sh"
                  << "-c"
                  << "ulimit " + fileLimit + " && exec \"$0\" \"$@\"";
        words << BORVCTL_PROGRAM;
        for (const QString& a : args)
            words << a.toLocal8Bit();
        std::vector<char*> argv;
        for (QByteArray& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        const QByteArray folder = QFile::encodeName(workDir.path());
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
        if (::posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        c.out = out[0];
        c.err = err[0];
        return c;
    }
    // Its outputs until both close and its exit code (-1: killed at the time-out, or crashed).
    static Run finish(Child c, int timeoutMs = 60000) {
        Run r;
        QByteArray bytes[2];
        pollfd p[2] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}};
        const QDeadlineTimer deadline(timeoutMs);
        while ((p[0].fd >= 0 || p[1].fd >= 0) && !deadline.hasExpired()) {
            if (::poll(p, 2, int(std::min<qint64>(deadline.remainingTime(), 1000))) < 0 && errno != EINTR)
                break;
            for (int i = 0; i < 2; ++i) {
                if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    bytes[i].append(buffer, n);
                } else if (n == 0 || errno != EINTR) {
                    ::close(p[i].fd);
                    p[i].fd = -1;
                }
            }
        }
        for (const pollfd& f : p)
            if (f.fd >= 0) ::close(f.fd);
        if (c.pid < 0) return r;
        if (deadline.hasExpired()) ::kill(c.pid, SIGKILL);
        int status = 0;
        while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!deadline.hasExpired() && WIFEXITED(status)) r.code = WEXITSTATUS(status);
        r.out = QString::fromUtf8(bytes[0]);
        r.err = QString::fromUtf8(bytes[1]);
        return r;
    }
    Run run(const QStringList& args, const QByteArray& fileLimit = {}, int timeoutMs = 60000) {
        return finish(start(args, fileLimit), timeoutMs);
    }

    static QStringList portArgs(const QStringList& list) {
        QStringList args;
        for (const QString& p : list)
            args << QStringLiteral("--port") << p;
        return args;
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir.isValid());
        for (auto& s : signs) {
            s = std::make_unique<signsim::SignEmulator>();
            ports << startOnPty(*s);
            QVERIFY(!ports.last().isEmpty());
        }
    }

    void init() {
        for (auto& s : signs) {
            QVERIFY(readyForNextTest(*s));
            s->setEeprom(0, QByteArray(8192, char(0xFF)));
        }
    }

    void writesEverySignAndReportsEach() {
        writeFile("list.bin", patternImage());
        const Run r = run(portArgs(ports) + QStringList{"write", "list.bin", "--force"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.count(u'\n'), kSigns);
        for (int i = 0; i < kSigns; ++i) {
            const Line l = lineFor(r.out, ports[i]);
            QCOMPARE(l.code, 0);
            QCOMPARE(l.text, QString("list.bin écrit dans l'EEPROM 24C64 (3 messages)"));
            QCOMPARE(signs[i]->eeprom().left(8192), patternImage());
        }
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err)); // no progress lines mixed together
    }

    // A silent sign and one that stops answering mid-write do not stop the other two.
    void oneFailingSignLeavesTheOthers() {
        writeFile("list.bin", patternImage());
        signs[1]->setSilent(true);
        signs[2]->setStopAfter(signs[2]->frameCount() + 40);
        const Run r = run(portArgs(ports) + QStringList{"write", "list.bin", "--force"});
        QCOMPARE(r.code, 4); // the worst: the failed transfer, over the sign not found (3)
        QCOMPARE(lineFor(r.out, ports[0]).code, 0);
        QCOMPARE(lineFor(r.out, ports[3]).code, 0);
        const Line silent = lineFor(r.out, ports[1]);
        QCOMPARE(silent.code, 3);
        QVERIFY2(silent.text.startsWith("aucune enseigne ne répond sur " + ports[1]),
                 qPrintable(silent.text));
        const Line stopped = lineFor(r.out, ports[2]);
        QCOMPARE(stopped.code, 4);
        QVERIFY2(stopped.text.startsWith("l'écriture a échoué au bloc 0x"), qPrintable(stopped.text));
        QCOMPARE(signs[0]->eeprom().left(8192), patternImage());
        QCOMPARE(signs[3]->eeprom().left(8192), patternImage());
    }

    // read FILE on several signs: FILE with each port's short name before the extension.
    void readGivesOneFilePerSign() {
        const auto imageOf = [](int i) {
            QByteArray image = patternImage();
            image[200] = char(i);
            return image;
        };
        for (int i = 0; i < 2; ++i)
            signs[i]->setEeprom(0, imageOf(i));
        const QStringList two = ports.mid(0, 2);
        const Run r = run(portArgs(two) + QStringList{"read", "back.bin"});
        QCOMPARE(r.code, 0);
        for (int i = 0; i < 2; ++i) {
            const QString name = "back-" + ports[i].section(u'/', -1) + ".bin";
            QCOMPARE(readFile(name), imageOf(i));
            QCOMPARE(lineFor(r.out, ports[i]).text,
                     QString("EEPROM 24C64 lue dans %1 (3 messages)").arg(name));
        }
        QVERIFY(!QFile::exists(path("back.bin")));
    }

    // Refused before any port is touched: one device twice, two files of the same name.
    void portsRefusedBeforeStarting() {
        writeFile("borvQt.ini", "COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=" + ports[0].toLocal8Bit() + "\n");
        Run r = run(portArgs({"COM1", ports[0]}) + QStringList{"info"});
        QFile::remove(path("borvQt.ini"));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, "borvctl : le port " + ports[0] + " est donné deux fois\n");

        QVERIFY(QDir(workDir.path()).mkpath("a"));
        QVERIFY(QDir(workDir.path()).mkpath("b"));
        QVERIFY(QFile::link(ports[0], path("a/sign")));
        QVERIFY(QFile::link(ports[1], path("b/sign")));
        r = run(portArgs({path("a/sign"), path("b/sign")}) + QStringList{"read", "same.bin"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("deux ports donnent le même fichier same-sign.bin"), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("same-sign.bin")));
        for (auto& s : signs) {
            QVERIFY(s->waitForSentFrames(kSignWaitMs));
            QCOMPARE(s->frames(), QList<QByteArray>());
        }
    }

    void ctrlCStopsEverySign() {
        writeFile("list.bin", patternImage());
        for (auto& s : signs)
            s->setPaced(true); // a write then takes seconds
        const Child p = start(portArgs(ports) + QStringList{"write", "list.bin", "--force"});
        QVERIFY(p.pid > 0);
        for (auto& s : signs)
            QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(s->frames(), "W") >= 5, 20000);
        ::kill(p.pid, SIGINT);
        const Run r = finish(p, 90000);
        QCOMPARE(r.code, 130);
        for (int i = 0; i < kSigns; ++i) {
            const Line l = lineFor(r.out, ports[i]);
            QCOMPARE(l.code, 130);
            QVERIFY2(l.text.startsWith("écriture interrompue après "), qPrintable(l.text));
            QVERIFY(countStartingWith(signs[i]->frames(), "W") < 256);
        }
    }

    // With room for one port at a time, Ctrl+C stops the sign being written and the ports still
    // waiting their turn are never opened.
    void ctrlCLeavesWaitingPortsUntouched() {
        writeFile("list.bin", patternImage());
        for (auto& s : signs)
            s->setPaced(true);
        const Child p = start(portArgs(ports) + QStringList{"write", "list.bin", "--force"}, "-n 28");
        QVERIFY(p.pid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(signs[0]->frames(), "W") >= 5, 20000);
        ::kill(p.pid, SIGINT);
        const Run r = finish(p, 90000);
        QCOMPARE(r.code, 130);
        const Line first = lineFor(r.out, ports[0]);
        QCOMPARE(first.code, 130);
        QVERIFY2(first.text.startsWith("écriture interrompue après "), qPrintable(first.text));
        for (int i = 1; i < kSigns; ++i) {
            const Line l = lineFor(r.out, ports[i]);
            QCOMPARE(l.code, 130);
            QCOMPARE(l.text, QString("interrompu avant la commande"));
            QVERIFY(signs[i]->waitForSentFrames(kSignWaitMs));
            QCOMPARE(signs[i]->frames(), QList<QByteArray>());
        }
    }

    // Signs under a limit of descriptors that cannot hold them all open (down to room for one port
    // at a time): the ports wait their turn instead of failing, and every sign read gets its file.
    void manySignsFewDescriptors_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("fileLimit"); // as ulimit takes it
        QTest::newRow("100 signs, 64 descriptors") << 100 << QByteArray("-n 64");
        QTest::newRow("100 signs, 64 by default, more allowed") << 100 << QByteArray("-S -n 64");
        QTest::newRow("6 signs, room for one") << 6 << QByteArray("-n 28");
    }
    void manySignsFewDescriptors() {
        QFETCH(const int, count);
        QFETCH(const QByteArray, fileLimit);
        const int kMany = count;
        const auto imageOf = [](int i) {
            QByteArray image = patternImage();
            image[300] = char(i);
            image[8000] = char(255 - i);
            return image;
        };
        std::vector<std::unique_ptr<signsim::SignEmulator>> many;
        QStringList names;
        for (int i = 0; i < kMany; ++i) {
            many.push_back(std::make_unique<signsim::SignEmulator>());
            QVERIFY(many.back()->openPty());
            many.back()->setEeprom(0, imageOf(i));
            QVERIFY(many.back()->start());
            names << QString::fromLocal8Bit(many.back()->devicePath());
        }
        const Run r = run(portArgs(names) + QStringList{"read", "many.bin"}, fileLimit, 240000);
        QVERIFY2(!(r.out + r.err).contains("Too many open files"), qPrintable(r.out + r.err));
        QVERIFY2(r.code == 0, qPrintable(QString::number(r.code) + '\n' + r.out + r.err));
        QCOMPARE(r.out.count(u'\n'), kMany);
        for (int i = 0; i < kMany; ++i) {
            const QString name = "many-" + names[i].section(u'/', -1) + ".bin";
            QCOMPARE(lineFor(r.out, names[i]).text,
                     QString("EEPROM 24C64 lue dans %1 (3 messages)").arg(name));
            QCOMPARE(readFile(name), imageOf(i));
        }
    }

    // Network ports given by name: the names resolved, each sign reached through its own device
    // server on the loopback.
    void networkPortsByName() {
        constexpr int kServed = 2;
        SocketPeer servers[kServed];
        QStringList names;
        for (int i = 0; i < kServed; ++i) {
            QVERIFY(servers[i].port() > 0);
            const QByteArray device = signs[i]->devicePath();
            servers[i].serve([device](int fd) { SocketPeer::bridge(fd, device); });
            names << QStringLiteral("tcp://localhost:%1").arg(servers[i].port());
        }
        writeFile("list.bin", patternImage());
        const Run r = run(portArgs(names) + QStringList{"write", "list.bin", "--force"});
        QVERIFY2(r.code == 0, qPrintable(QString::number(r.code) + '\n' + r.out + r.err));
        for (int i = 0; i < kServed; ++i) {
            QCOMPARE(lineFor(r.out, names[i]).code, 0);
            QCOMPARE(signs[i]->eeprom().left(8192), patternImage());
        }
    }
};

QTEST_GUILESS_MAIN(TstBorvctlMulti)
#include "tst_borvctlmulti.moc"
