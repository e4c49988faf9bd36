// borvctl writing a name that another process keeps swapping between a regular file, nothing and a
// link to another user's file: whatever moment each write lands on, that other file is never
// written, and every run either writes out.bin or says why not.
#include "borvctlfixture.h"
#include "core/playlist/eepromimage.h"
#include "testrows.h"
#include "toolskip.h"

#include <atomic>
#include <fcntl.h>
#include <QDir>
#include <QTest>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

QByteArray imageFile() {
    borv::MessageRow r;
    r.item = borv::itemNumberText(0);
    r.text = QStringLiteral("Message");
    r.mode = QStringLiteral("D");
    r.speed = QStringLiteral("3");
    r.passes = QStringLiteral("1");
    r.duration = QStringLiteral("15");
    r.font = QStringLiteral("0");
    return imageFileOf({r});
}

} // namespace

class BorvctlRaceTest : public QObject, public BorvctlFixture {
    Q_OBJECT

private slots:
    void flippedOutput() {
        if (::geteuid() != 0) BORV_SKIP_WHOLE_TEST("a file of another user needs root to make");
        QVERIFY(workDir.isValid());
        writeFile("in.bin", imageFile());
        // Another user's file that root could write, the target the swap aims at.
        const QByteArray victim = QFile::encodeName(path("victim.bin"));
        const QByteArray kept = "someone else's\n";
        writeFile("victim.bin", kept);
        QCOMPARE(::chown(victim.constData(), kOtherUser, kOtherUser), 0);
        QCOMPARE(::chmod(victim.constData(), 0666), 0);
        struct stat before {};
        QCOMPARE(::stat(victim.constData(), &before), 0);
        QVERIFY(QDir().mkdir(path("out")));
        const QByteArray out = QFile::encodeName(path("out/out.bin"));

        std::atomic<bool> stop{false};
        std::atomic<long> flips{0};
        std::thread flipper([&] {
            while (!stop.load()) {
                ::unlink(out.constData());
                ::symlink(victim.constData(), out.constData());
                ::unlink(out.constData());
                const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd >= 0) ::close(fd);
                flips.fetch_add(1);
            }
        });
        int written = 0, refused = 0;
        QStringList unexpected;
        for (int i = 0; i < 1000; ++i) {
            const Run r = run({"convert", "in.bin", "out/out.bin"});
            if (r.code == 0 && r.err.isEmpty())
                ++written;
            else if (r.code == 6 && r.err.startsWith("borvctl : « out/out.bin » : "))
                ++refused;
            else
                unexpected << QString("%1: %2").arg(r.code).arg(r.err);
        }
        stop = true;
        flipper.join();

        QCOMPARE(readFile("victim.bin"), kept);
        struct stat after {};
        QCOMPARE(::stat(victim.constData(), &after), 0);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
        // The swap went on all along, and the writes met it in every state.
        QVERIFY2(flips.load() > 1000, qPrintable(QString::number(flips.load())));
        QVERIFY2(written > 0 && refused > 0,
                 qPrintable(QString("%1 written, %2 refused").arg(written).arg(refused)));
        // No temporary is left behind, whichever way a write ended.
        const QStringList left =
            QDir(path("out"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QVERIFY2(left.filter(".tmp").isEmpty(), qPrintable(left.join(' ')));
    }
};

BORV_TEST_MAIN(BorvctlRaceTest)
#include "tst_borvctlrace.moc"
