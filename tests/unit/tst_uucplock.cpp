// What a lock file left by another serial program says about its holder: the three forms in use,
// and the contents that name no live process.

#include "link/uucplock.h"

#include <QtTest>

using borv::uucp::kNoPid;
using borv::uucp::kStalePid;
using borv::uucp::pidInLock;

namespace {

constexpr qint64 kPidMax = 4194304;

QByteArray fourBytes(std::int32_t pid) {
    return QByteArray(reinterpret_cast<const char*>(&pid), 4);
}

} // namespace

class TstUucpLock : public QObject {
    Q_OBJECT

private slots:
    void pid_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("pid");
        QTest::newRow("ten characters and a newline") << QByteArray("     12345\n") << qint64(12345);
        QTest::newRow("bare number") << QByteArray("777") << qint64(777);
        QTest::newRow("four digits, taken as text") << QByteArray("1234") << qint64(1234);
        QTest::newRow("four bytes") << fourBytes(4000) << qint64(4000);
        // Their bytes start with digits followed by zeros: as text they would name 90 and 1.
        QTest::newRow("four bytes of 12345") << fourBytes(12345) << qint64(12345);
        QTest::newRow("four bytes of 49") << fourBytes(49) << qint64(49);
        QTest::newRow("four bytes of the largest PID") << fourBytes(kPidMax) << qint64(kPidMax);
        QTest::newRow("PID 0") << QByteArray("         0\n") << qint64(kStalePid);
        QTest::newRow("negative") << QByteArray("        -1\n") << qint64(kStalePid);
        QTest::newRow("beyond pid_max") << QByteArray("   4194305\n") << qint64(kStalePid);
        QTest::newRow("4294967295") << QByteArray("4294967295\n") << qint64(kStalePid);
        QTest::newRow("out of range") << QByteArray("99999999999999999999\n") << qint64(kStalePid);
        QTest::newRow("four bytes, negative") << QByteArray("\xff\xff\xff\xff", 4) << qint64(kStalePid);
        QTest::newRow("four zero bytes") << QByteArray(4, '\0') << qint64(kStalePid);
        QTest::newRow("empty: being written") << QByteArray() << qint64(kNoPid);
        // The start of "     12345\n" while another program writes it.
        QTest::newRow("four blanks") << QByteArray("    ") << qint64(kNoPid);
        QTest::newRow("blanks and a newline") << QByteArray("   \n") << qint64(kNoPid);
        QTest::newRow("a word") << QByteArray("garbage\n") << qint64(kNoPid);
        QTest::newRow("a number and more") << QByteArray("123 abc\n") << qint64(kNoPid);
        QTest::newRow("digits then zero bytes, not four") << QByteArray("90\0\0\0", 5) << qint64(kNoPid);
    }
    void pid() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, pid);
        QCOMPARE(qint64(pidInLock(content.toStdString(), kPidMax)), pid);
    }
};

QTEST_APPLESS_MAIN(TstUucpLock)
#include "tst_uucplock.moc"
