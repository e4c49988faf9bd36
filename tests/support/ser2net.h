#pragma once
// The real ser2net as a device server in front of serial devices (the emulators' pseudo-terminals),
// started with a generated configuration: a raw TCP accepter in front of one device and a Telnet
// accepter with RFC 2217 in front of another, each on a free port of 127.0.0.1, both at wire speed
// (no character delay, TCP_NODELAY). On a machine whose only network is the loopback, ser2net finds
// no address to listen on (it resolves with AI_ADDRCONFIG); it is then started again with that
// flag taken out of its look-ups.

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <unistd.h>

class Ser2Net {
public:
    // Empty when ser2net is not installed.
    static QString program() {
        const QString found = QStandardPaths::findExecutable("ser2net", {"/usr/sbin", "/usr/local/sbin"});
        return found.isEmpty() ? QStandardPaths::findExecutable("ser2net") : found;
    }

    ~Ser2Net() { stop(); }

    // ser2net with tcp:// in front of rawDevice and rfc2217:// in front of telnetDevice; false
    // (with why() set) when it does not come up.
    bool start(const QByteArray& rawDevice, const QByteArray& telnetDevice) {
        stop();
        for (int attempt = 0; attempt < 3; ++attempt) {
            rawPort = freePort();
            telnetPort = freePort();
            if (rawPort == telnetPort) continue;
            writeConfig(rawDevice, telnetDevice);
            if (run()) return true;
        }
        return false;
    }
    // Again on the same ports, as a server that comes back.
    bool restart() {
        stop();
        return run();
    }

    QByteArray rawName() const { return "tcp://127.0.0.1:" + QByteArray::number(rawPort); }
    QByteArray telnetName() const { return "rfc2217://127.0.0.1:" + QByteArray::number(telnetPort); }
    QString why() const { return reason; }
    qint64 pid() const { return process.processId(); }

    // Gone at once, as a server that crashed or lost power: safe to call from any thread.
    void killNow() const {
        const qint64 p = process.processId();
        if (p > 0) ::kill(static_cast<pid_t>(p), SIGKILL);
    }

    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

private:
    static int freePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    // ser2net does not exit over an accepter it cannot set up: it says so and listens nowhere.
    bool refusedConfig() {
        output += process.readAll();
        return output.contains("Invalid accepter") || process.state() == QProcess::NotRunning;
    }

    bool waitListening(int port) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline && !refusedConfig()) {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port));
            // Probing with a connection would open the device; a port that can no longer be bound
            // is one that ser2net listens on.
            const int one = 1;
            ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            const bool taken = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
            ::close(s);
            if (taken) return true;
            process.waitForReadyRead(10);
        }
        return false;
    }

    QString configPath() const { return dir.filePath("ser2net.yaml"); }

    bool run() {
        process.setProgram(program());
        // -n: stay in the foreground; -u: no UUCP lock, the test owns both ends of the line.
        process.setArguments({"-n", "-u", "-c", configPath(), "-P", dir.filePath("ser2net.pid")});
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifdef BORV_LOOPBACK_RESOLVE
        if (loopbackOnly) env.insert("LD_PRELOAD", BORV_LOOPBACK_RESOLVE);
#endif
        process.setProcessEnvironment(env);
        output.clear();
        process.start();
        if (!process.waitForStarted(5000)) {
            reason = process.errorString();
            return false;
        }
        if (waitListening(rawPort) && waitListening(telnetPort)) return true;
        stop();
        output += process.readAll();
        reason = QString::fromLocal8Bit(output.trimmed());
        if (reason.isEmpty()) reason = "ser2net did not listen on 127.0.0.1 within 5 s";
#ifdef BORV_LOOPBACK_RESOLVE
        if (!loopbackOnly && output.contains("Unable to find a valid name")) {
            loopbackOnly = true;
            return run();
        }
#endif
        return false;
    }

    void writeConfig(const QByteArray& rawDevice, const QByteArray& telnetDevice) {
        const auto connection = [](const QByteArray& name, const QByteArray& accepter,
                                   const QByteArray& device) {
            return "connection: &" + name + "\n    accepter: " + accepter + "\n    connector: serialdev," +
                   device + ",115200n81,local\n    options:\n      chardelay: false\n";
        };
        QFile f(configPath());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("%YAML 1.1\n---\n");
        f.write(connection("raw", "tcp(nodelay),127.0.0.1," + QByteArray::number(rawPort), rawDevice));
        f.write(connection("telnet",
                           "telnet(rfc2217),tcp(nodelay),127.0.0.1," + QByteArray::number(telnetPort),
                           telnetDevice));
    }

    QTemporaryDir dir;
    QProcess process;
    int rawPort = 0;
    int telnetPort = 0;
    QString reason;
    QByteArray output;
    bool loopbackOnly = false;
};
