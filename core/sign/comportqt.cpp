#include "core/sign/comportqt.h"

#include "core/playlist/filelayer.h"
#include "link/comport.h"

#include <QCoreApplication>

namespace {
// The open failures, under the port's translation context.
struct ComPortTexts {
    // The context name, not the struct's name, is the key under which translations are looked up:
    // changing it loses them.
    Q_DECLARE_TR_FUNCTIONS(ComPort)
};
struct NetPortTexts {
    Q_DECLARE_TR_FUNCTIONS(NetPort)
};

// Decodes the system's 8-bit encoding; the explicit size lets a zero byte inside the text pass.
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

namespace {
QString seconds(qint64 ms) {
    // Tenths of a second, with the language's decimal mark.
    const qint64 tenths = (ms + 50) / 100;
    return tenths % 10 == 0 ? QString::number(tenths / 10)
                            : QString::number(tenths / 10) + NetPortTexts::tr(",", "decimal mark") +
                                  QString::number(tenths % 10);
}

QString netFailureWords(const NetFailure& f);
} // namespace

QString netFailureText(const NetFailure& f) {
    const QString text = netFailureWords(f);
    if (f.tried.empty()) return text;
    return NetPortTexts::tr("%1 (adresses essayées : %2)").arg(text, QString::fromStdString(f.tried));
}

namespace {
QString netFailureWords(const NetFailure& f) {
    using R = NetFailure::Reason;
    const QString where = local(f.where);
    const QString host = local(f.host);
    switch (f.reason) {
    case R::None:
        return {};
    case R::BadName:
        return NetPortTexts::tr("nom de port réseau mal formé : « %1 » (attendu tcp://HÔTE:PORT ou "
                                "rfc2217://HÔTE:PORT)")
            .arg(local(f.name));
    case R::UnknownHost:
        return NetPortTexts::tr("hôte inconnu : %1").arg(host);
    case R::Unresolved:
        return NetPortTexts::tr("le nom %1 ne se résout pas : %2").arg(host, local(f.system));
    case R::Refused:
        return NetPortTexts::tr("connexion refusée par %1 (aucun serveur n'écoute sur ce port)").arg(where);
    case R::NoAnswer: {
        // Tenths of a second, with the language's decimal mark.
        const qint64 tenths = (f.timeoutMs + 50) / 100;
        const QString seconds = tenths % 10 == 0
                                    ? QString::number(tenths / 10)
                                    : QString::number(tenths / 10) + NetPortTexts::tr(",", "decimal mark") +
                                          QString::number(tenths % 10);
        return NetPortTexts::tr("pas de réponse de %1 en %2 s").arg(where, seconds);
    }
    case R::HostUnreachable:
        return NetPortTexts::tr("hôte %1 injoignable").arg(host);
    case R::NetworkUnreachable:
        return NetPortTexts::tr("réseau injoignable pour %1").arg(host);
    case R::ConnectFailed:
        return NetPortTexts::tr("connexion à %1 impossible : %2").arg(where, local(f.system));
    case R::Closed: {
        QString text;
        switch (f.stage) {
        case NetFailure::Stage::Connecting:
            text = NetPortTexts::tr("%1 a fermé la connexion").arg(where);
            break;
        case NetFailure::Stage::Negotiating:
            text = NetPortTexts::tr("%1 a fermé la connexion pendant la négociation Telnet").arg(where);
            break;
        case NetFailure::Stage::SettingLine:
            text = NetPortTexts::tr("%1 a fermé la connexion pendant le réglage de la ligne").arg(where);
            break;
        }
        if (!f.said.empty())
            text = NetPortTexts::tr("%1 en disant « %2 »").arg(text, QString::fromLatin1(f.said));
        return text;
    }
    case R::NotTelnet:
        return NetPortTexts::tr(
                   "%1 ne répond pas en Telnet (RFC 2217) : pour un port TCP brut, écrivez tcp://")
            .arg(where);
    case R::NoPortControl:
        return NetPortTexts::tr("%1 n'accepte pas le contrôle du port série (RFC 2217) : côté ser2net, "
                                "l'accepteur doit être telnet(rfc2217)")
            .arg(where);
    case R::NoRateConfirmation:
        return NetPortTexts::tr("%1 ne confirme pas le débit de la ligne (RFC 2217)").arg(where);
    case R::OtherRate:
        return NetPortTexts::tr("%1 règle la ligne à %2 bit/s au lieu de %3")
            .arg(where)
            .arg(f.rateGot)
            .arg(f.rate);
    case R::NotOnThisSystem:
        return NetPortTexts::tr("tcp:// et rfc2217:// ne s'ouvrent que sous Linux");
    case R::ResolveTimedOut:
        return NetPortTexts::tr("le nom %1 ne se résout pas en %2 s : le serveur de noms ne répond pas")
            .arg(host, seconds(f.timeoutMs));
    case R::Flooded:
        return NetPortTexts::tr("%1 envoie des données sans fin (plus de %2 octets sans demande) : ce n'est "
                                "pas une enseigne qui répond")
            .arg(where)
            .arg(qulonglong(f.pendingLimit));
    }
    return {};
}
} // namespace

QString openErrorText(const ComPort& port) {
    const QString name = local(port.openedDevice());
    const ComPort::OpenError error = port.openError();
    if (name.isEmpty() && error != ComPort::OpenError::None) {
        if (port.requestedName().empty()) return ComPortTexts::tr("Aucun périphérique n'est indiqué.");
        return ComPortTexts::tr("Aucun périphérique n'est associé à %1.").arg(local(port.requestedName()));
    }
    const qint64 holder = port.holderPid();
    const QString holderProgram = local(port.holderName());
    const QString lockFile = local(port.lockFile());
    const QString serialGroup = local(port.deniedGroup());
    // The system's reason in the program's language where the core words it, else as it came.
    const QString systemReason =
        port.failureErrno() != 0 ? borv::systemReason(port.failureErrno()) : local(port.failureReason());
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
        if (!lockFile.isEmpty())
            return ComPortTexts::tr("Le périphérique %1 est réservé par le fichier de verrou %2, dont le "
                                    "détenteur est inconnu.")
                .arg(name, lockFile);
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
                .arg(name, netFailureText(port.netFailure()));
        if (!systemReason.isEmpty())
            return ComPortTexts::tr("Le périphérique %1 ne s'ouvre pas : %2.").arg(name, systemReason);
        return ComPortTexts::tr("Le périphérique %1 ne s'ouvre pas.").arg(name);
    }
    return {};
}

} // namespace borv
