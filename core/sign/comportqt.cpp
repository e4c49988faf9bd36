#include "core/sign/comportqt.h"

#include "link/comport.h"

#include <QCoreApplication>

namespace {
// The open failures, under the port's translation context.
struct ComPortTexts {
    Q_DECLARE_TR_FUNCTIONS(ComPort)
};

QString local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

namespace borv {

QByteArray portDevice(const QByteArray& name) {
    return QByteArray::fromStdString(ComPort::deviceForName(name.toStdString()));
}

void setPortDevice(int n, const QByteArray& path) {
    ComPort::setPortDevice(n, path.toStdString());
}

QString openErrorText(const ComPort& port) {
    const QString name = local(port.openedDevice());
    const ComPort::OpenError error = port.openError();
    if (name.isEmpty() && error != ComPort::OpenError::None) {
        if (port.requestedName().empty()) return ComPortTexts::tr("Aucun périphérique n'est indiqué.");
        return ComPortTexts::tr("Aucun périphérique n'est associé à %1.").arg(local(port.requestedName()));
    }
    const qint64 holder = port.holderPid();
    const QString holderProgram = local(port.holderName());
    const QString serialGroup = local(port.deniedGroup());
    const QString systemReason = local(port.failureReason());
    switch (error) {
    case ComPort::OpenError::None:
        return {};
    case ComPort::OpenError::NotFound:
        return ComPortTexts::tr("Le périphérique %1 n'existe pas.").arg(name);
    case ComPort::OpenError::InUse:
        if (holder == QCoreApplication::applicationPid())
            return ComPortTexts::tr("Le périphérique %1 est déjà ouvert par ce programme.").arg(name);
        if (holder > 0 && !holderProgram.isEmpty())
            return ComPortTexts::tr("Le périphérique %1 est utilisé par un autre programme : %2 (PID %3).")
                .arg(name, holderProgram)
                .arg(holder);
        if (holder > 0)
            return ComPortTexts::tr("Le périphérique %1 est utilisé par un autre programme (PID %2).")
                .arg(name)
                .arg(holder);
        return ComPortTexts::tr("Le périphérique %1 est utilisé par un autre programme.").arg(name);
    case ComPort::OpenError::AccessDenied:
        if (!serialGroup.isEmpty())
            return ComPortTexts::tr(
                       "Accès refusé à %1 : ajoutez votre compte au groupe %2, puis reconnectez-vous.")
                .arg(name, serialGroup);
        return ComPortTexts::tr("Accès refusé à %1.").arg(name);
    case ComPort::OpenError::NotSerial:
        return ComPortTexts::tr("%1 n'est pas un port série.").arg(name);
    case ComPort::OpenError::Failed:
        if (ComPort::isNetworkName(name.toStdString()))
            return ComPortTexts::tr("La connexion au serveur série %1 a échoué : %2.")
                .arg(name, systemReason);
        if (!systemReason.isEmpty())
            return ComPortTexts::tr("Le périphérique %1 ne s'ouvre pas : %2.").arg(name, systemReason);
        return ComPortTexts::tr("Le périphérique %1 ne s'ouvre pas.").arg(name);
    }
    return {};
}

} // namespace borv
