// A settings file read from disk the way the editor starts, through to the device that its port
// would open: never a relative name (a file of the working folder), only a device line's absolute
// path or network name, or for COM1 .. COM4 the platform's default. What is written back from it
// must read as the same settings.

#include "core/sign/comportqt.h"
#include "core/sign/settingsfile.h"
#include "link/comport.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <QFile>
#include <unistd.h>

namespace {

QString scratch(const char* name) {
    const QString dir = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    return QStringLiteral("%1/fuzz_settingsport.%2.%3").arg(dir).arg(::getpid()).arg(QLatin1String(name));
}

const QString& readPath() {
    static const QString path = scratch("read.ini");
    return path;
}
const QString& writePath() {
    static const QString path = scratch("written.ini");
    return path;
}

void removeScratch() {
    QFile::remove(readPath());
    QFile::remove(writePath());
}

bool openableAsGiven(const QByteArray& device) {
    return device.startsWith('/') || device.startsWith("tcp://") || device.startsWith("rfc2217://");
}

// What the chosen port, or else the port number and the device lines, must open. Empty when it
// may be anything that is not a relative name (a chosen port that names a COM entry).
std::optional<QByteArray> expectedDevice(const borv::LinkSettings& settings) {
    if (!settings.portPath.isEmpty()) {
        if (openableAsGiven(settings.portPath)) return settings.portPath;
        return std::nullopt;
    }
    const int port = settings.comPort.value_or(borv::kDefaultComPort);
    if (port < 1 || port > borv::kMappedPorts) return {};
    const QByteArray& line = settings.devices[port - 1];
    if (line.isEmpty()) return "/dev/ttyS" + QByteArray::number(port - 1);
    return openableAsGiven(line) ? line : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool cleanup = std::atexit(removeScratch) == 0;
    Q_UNUSED(cleanup);
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(readPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            std::abort();
    }

    QString problem;
    const std::optional<borv::LinkSettings> read = borv::readSettingsFile(readPath(), &problem);
    if (!read) std::abort(); // a regular file always reads, at worst with lines refused
    if (content.size() <= borv::kMaxSettingsFileSize && *read != borv::parseSettings(content)) std::abort();

    applyPortDevices(*read);
    const QByteArray device = borv::portDevice(settingsPortName(*read));
    if (const auto expected = expectedDevice(*read); expected && device != *expected) std::abort();
    if (!device.isEmpty() && !openableAsGiven(device)) std::abort();
    const QByteArray chosen = borv::portDevice(read->portPath);
    if (!chosen.isEmpty() && !openableAsGiven(chosen)) std::abort();

    QFile::remove(writePath());
    if (!writeSettingsFile(writePath(), *read, &problem) || !problem.isEmpty()) std::abort();
    if (borv::readSettingsFile(writePath()) != settingsWithDefaults(*read)) std::abort();
    return 0;
}
