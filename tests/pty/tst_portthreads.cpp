// Several ports opened and closed at once, each on its own thread, as borvctl does with several
// signs: every port gets its own lock, and under ThreadSanitizer (the tsan preset) the state the
// threads share in the port layer is seen to be guarded.
#include "link/comport.h"
#include "pty.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class TstPortThreads : public QObject {
    Q_OBJECT

private slots:
    void portsOpenedAtOnce() {
        constexpr int kPorts = 6;
        constexpr int kRounds = 20;
        std::vector<std::unique_ptr<signsim::Pty>> ptys;
        for (int i = 0; i < kPorts; ++i) {
            ptys.push_back(signsim::Pty::create());
            QVERIFY(ptys.back());
        }
        std::atomic<int> opened{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < kPorts; ++i)
            threads.emplace_back([&, device = ptys[size_t(i)]->slavePath().toStdString()] {
                while (!go.load())
                    std::this_thread::yield();
                for (int round = 0; round < kRounds; ++round) {
                    borv::ComPort port;
                    if (port.openForSign(device.c_str()) == 1) ++opened;
                    port.closePort();
                }
            });
        go = true;
        for (std::thread& t : threads)
            t.join();
        QCOMPARE(opened.load(), kPorts * kRounds);
    }
};

QTEST_GUILESS_MAIN(TstPortThreads)
#include "tst_portthreads.moc"
