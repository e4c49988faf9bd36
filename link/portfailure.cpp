/*
 * Turns a failed open into a problem kind and a French sentence for the user. The errno value
 * decides first; only when it is 0 does the code look at the device's entry in the file system,
 * and a general reason is left for the rest.
 */
#include "link/portfailure.h"

#include <cerrno>
#include <cstring>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The reasons of this file, under one translation context.
struct PortFailureTexts {
    Q_DECLARE_TR_FUNCTIONS(PortFailure)
};

PortFailure missing() {
    return {PortProblem::Missing, PortFailureTexts::tr("port introuvable (appareil absent ou débranché)")};
}

QString deniedAdvice(const QFileInfo& device) {
    // QFileInfo gives an empty group when the file does not exist or the platform has no groups,
    // so dialout stands in and the advice still names one.
    const QString group = device.group().isEmpty() ? QStringLiteral("dialout") : device.group();
    return PortFailureTexts::tr("accès refusé : ajoutez votre compte au groupe %1 (dialout sous Debian), "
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
        return missing();
    case EACCES:
    case EPERM:
        return {PortProblem::Denied, deniedAdvice(file)};
    case EBUSY:
    case EWOULDBLOCK:
        return {PortProblem::Busy, PortFailureTexts::tr("port occupé par un autre programme")};
    case ENOTTY:
        return {PortProblem::NotSerial, PortFailureTexts::tr("ce n'est pas un port série")};
    default:
        break;
    }
    if (error != 0) return {PortProblem::Other, QString::fromLocal8Bit(std::strerror(error))};
    // No errno (another back end, or it was lost): what the file system shows.
    if (device.startsWith('/')) {
        // Existence comes before rights: a file that is absent is neither readable nor writable
        // and would be reported as denied.
        if (!file.exists()) return missing();
        if (!(file.isReadable() && file.isWritable())) return {PortProblem::Denied, deniedAdvice(file)};
    }
    return {PortProblem::Other, PortFailureTexts::tr("ouverture impossible")};
}
