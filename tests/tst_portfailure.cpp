// What a failed open is called, from errno and, when errno tells nothing, from the file system.
#include "link/portfailure.h"

#include <cerrno>
#include <cstring>
#include <QTest>

// Hands describePortFailure a device path and an errno value and checks both the PortProblem and
// the exact French sentence it returns. The error is passed in as a number, so no row has to make
// a real open fail. reasons_data fills the table and reasons runs once for each row; the
// declaration here lets PortProblem be stored in a column of that table.
Q_DECLARE_METATYPE(PortProblem)

class PortFailureTest : public QObject {
    Q_OBJECT

private slots:
    void reasons_data() {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("error");
        QTest::addColumn<PortProblem>("problem");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such file") << QByteArray("/dev/ttyUSB7") << ENOENT << PortProblem::Missing
                                      << "port introuvable (appareil absent ou débranché)";
        QTest::newRow("no hardware behind") << QByteArray("/dev/ttyS3") << EIO << PortProblem::Missing
                                            << "port introuvable (appareil absent ou débranché)";
        // Two errno values share one answer: EWOULDBLOCK is what a lock held elsewhere gives,
        // EBUSY what a terminal in exclusive use gives.
        QTest::newRow("locked") << QByteArray("/dev/ttyUSB0") << EWOULDBLOCK << PortProblem::Busy
                                << "port occupé par un autre programme";
        QTest::newRow("exclusive") << QByteArray("/dev/ttyUSB0") << EBUSY << PortProblem::Busy
                                   << "port occupé par un autre programme";
        // The group is the device's own.
        QTest::newRow("no rights")
            << QByteArray("/dev/null") << EACCES << PortProblem::Denied
            << "accès refusé : ajoutez votre compte au groupe root (dialout sous Debian), "
               "puis reconnectez-vous";
        // /dev/null can be opened but is no terminal, hence ENOTTY.
        QTest::newRow("not a terminal")
            << QByteArray("/dev/null") << ENOTTY << PortProblem::NotSerial << "ce n'est pas un port série";
        // With errno 0 the path alone decides: this one does not exist, so Missing; /dev/null in
        // the next row does, so Other.
        QTest::newRow("errno lost, no file") << QByteArray("/nonexistent/tty") << 0 << PortProblem::Missing
                                             << "port introuvable (appareil absent ou débranché)";
        QTest::newRow("errno lost, a file")
            << QByteArray("/dev/null") << 0 << PortProblem::Other << "ouverture impossible";
        // The expected text comes from strerror at run time, so the row holds whatever wording the
        // C library uses.
        QTest::newRow("other") << QByteArray("/dev/ttyUSB0") << EMFILE << PortProblem::Other
                               << QString::fromLocal8Bit(std::strerror(EMFILE));
    }
    void reasons() {
        QFETCH(QByteArray, device);
        QFETCH(int, error);
        QFETCH(PortProblem, problem);
        QFETCH(QString, reason);
        const PortFailure f = describePortFailure(device, error);
        QCOMPARE(f.problem, problem);
        QCOMPARE(f.reason, reason);
    }
};

QTEST_MAIN(PortFailureTest)
#include "tst_portfailure.moc"
