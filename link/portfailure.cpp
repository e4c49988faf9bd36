#include "link/portfailure.h"

#include <cerrno>
#include <cstring>
#include <QFileInfo>

namespace {

QString deniedAdvice(const QFileInfo& device) {
    const QString group = device.group().isEmpty() ? QStringLiteral("dialout") : device.group();
    return QStringLiteral("accès refusé : ajoutez votre compte au groupe %1 (dialout sous Debian), "
                          "puis reconnectez-vous")
        .arg(group);
}

} // namespace

PortFailure describePortFailure(const QByteArray& device, int error) {
    const QFileInfo file(QString::fromLocal8Bit(device));
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
        return {PortProblem::Missing, QStringLiteral("port introuvable (appareil absent ou débranché)")};
    case EACCES:
    case EPERM:
        return {PortProblem::Denied, deniedAdvice(file)};
    case EBUSY:
    case EWOULDBLOCK:
        return {PortProblem::Busy, QStringLiteral("port occupé par un autre programme")};
    case ENOTTY:
        return {PortProblem::NotSerial, QStringLiteral("ce n'est pas un port série")};
    default:
        break;
    }
    // No telling errno (another back end, or it was lost): what the file system shows.
    if (device.startsWith('/')) {
        if (!file.exists())
            return {PortProblem::Missing, QStringLiteral("port introuvable (appareil absent ou débranché)")};
        if (!(file.isReadable() && file.isWritable())) return {PortProblem::Denied, deniedAdvice(file)};
    }
    if (error != 0) return {PortProblem::Other, QString::fromLocal8Bit(std::strerror(error))};
    return {PortProblem::Other, QStringLiteral("ouverture impossible")};
}
