#include "ctl/context.h"

#include "core/base/filename.h"
#include "core/sign/comportqt.h"
#include "core/sign/settingsfile.h"
#include "core/sign/signsession.h"
#include "ctl/commands/command.h"
#include "ctl/commands/commandtable.h"
#include "ctl/exitcode.h"
#include "ctl/interrupt.h"
#include "ctl/linetrace.h"
#include "ctl/progressline.h"
#include "ctl/serviceclient.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"
#include "link/comport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QCommandLineParser>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <thread>

QString Settings::label(qsizetype index) const {
    const QString name = signs.value(index);
    return name.isEmpty() ? ports.value(index) : name;
}

bool Settings::mixedTypes() const {
    return std::any_of(signTypes.cbegin(), signTypes.cend(), [&](int t) { return t != signTypes.first(); });
}

SignLine::SignLine() = default;
SignLine::~SignLine() = default;

Context::Context(RunState& state) : run(&state) {}

const Command& Context::command() const {
    return *run->command;
}

bool Context::isSet(const QString& option) const {
    return run->parser->isSet(option);
}

QString Context::value(const QString& option) const {
    return run->parser->value(option);
}

PlaylistFormat Context::formatOf(const QString& file) const {
    return !run->anyStream || isStream(file) ? settings.format : PlaylistFormat::Unknown;
}

void Context::say(const QString& text) const {
    if (run->quiet) return;
    if (run->json)
        printError(text);
    else
        printOutput(text + u'\n');
}

void Context::fail(const QString& text) const {
    if (answer) {
        const QString before = answer->value(QStringLiteral("error")).toString();
        answer->insert(QStringLiteral("error"),
                       before.isEmpty() ? text : before + QStringLiteral(" ; ") + text);
    }
    if (report) {
        report->problems << text;
        return;
    }
    if (!answer) run->earlyErrors << text;
    printError(Texts::tr("borvctl : %1").arg(text));
}

void Context::fail(const char* kind, const QString& text) const {
    const QString name = QString::fromLatin1(kind);
    if (answer && !answer->contains(QStringLiteral("error_kind")))
        answer->insert(QStringLiteral("error_kind"), name);
    if (!answer && run->earlyKind.isEmpty()) run->earlyKind = name;
    fail(text);
}

QString errorKindOf(int code) {
    switch (code) {
    case ExitOk:
        return {};
    case ExitUsage:
        return QStringLiteral("usage");
    case ExitPort:
        return QStringLiteral("port");
    case ExitNoSign:
        return QStringLiteral("no-answer");
    case ExitTransfer:
        return QStringLiteral("bad-reply");
    case ExitDifferent:
        return QStringLiteral("verify");
    case ExitFile:
        return QStringLiteral("file");
    case ExitDiffers:
        return QStringLiteral("differs");
    default:
        return QStringLiteral("interrupted");
    }
}

int Context::usage(const QString& text) const {
    fail(text + Texts::tr(" (borvctl --help pour l'aide)"));
    return ExitUsage;
}

void Context::done(const QString& summary) const {
    if (report) report->summary = summary;
    if (answer) answer->insert(QStringLiteral("result"), summary);
}

void Context::answerWith(const QString& key, const QJsonValue& value) const {
    Q_ASSERT_X(run->command && (run->command->definition().jsonKeys.contains(key) ||
                                Command::commonJsonKeys().contains(key)),
               "answerWith", "a key the command's row does not declare");
    if (answer) answer->insert(key, value);
}

void Context::printJson(const QJsonValue& value) const {
    run->jsonPrinted = true;
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    writeOutput(document.toJson(QJsonDocument::Indented));
}

QJsonObject Context::resultObject(const QString& port, int code, double seconds,
                                  const QJsonObject& found) const {
    QJsonObject o = found;
    o.insert(QStringLiteral("port"), port);
    if (const QString name = settings.signs.value(settings.ports.indexOf(port)); !name.isEmpty())
        o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("exit_code"), code);
    o.insert(QStringLiteral("seconds"), qRound(seconds * 1000) / 1000.0);
    if (!o.contains(QStringLiteral("result"))) o.insert(QStringLiteral("result"), QJsonValue());
    if (code != ExitOk && !o.contains(QStringLiteral("error_kind")))
        o.insert(QStringLiteral("error_kind"), errorKindOf(code));
    if (run->warnings) o.insert(QStringLiteral("warnings"), *run->warnings);
    return o;
}

void Context::printLocalAnswer(int code, const QJsonObject& found) const {
    QJsonObject o = found;
    o.insert(QStringLiteral("exit_code"), code);
    if (!o.contains(QStringLiteral("result"))) o.insert(QStringLiteral("result"), QJsonValue());
    if (code != ExitOk) o.insert(QStringLiteral("error_kind"), errorKindOf(code));
    if (run->warnings) o.insert(QStringLiteral("warnings"), *run->warnings);
    printJson(o);
}

void Context::printRefusal(int code) const {
    if (code == ExitOk || run->jsonPrinted) return;
    QJsonObject refused{
        {QStringLiteral("exit_code"), code},
        {QStringLiteral("result"), QJsonValue()},
        {QStringLiteral("error"), run->earlyErrors.join(QStringLiteral(" ; "))},
        {QStringLiteral("error_kind"), run->earlyKind.isEmpty() ? errorKindOf(code) : run->earlyKind}};
    if (run->warnings) refused.insert(QStringLiteral("warnings"), *run->warnings);
    printJson(refused);
}

QString Context::signPort() const {
    return report ? report->port : QString();
}

QString Context::signName() const {
    return report ? report->sign : QString();
}

Context Context::forSign(QJsonObject* signAnswer, SignReport* signReport) const {
    Context one = *this;
    one.answer = signAnswer;
    one.report = signReport;
    return one;
}

namespace {

const char* openErrorKind(const QString& name, borv::ComPort::OpenError error) {
    using E = borv::ComPort::OpenError;
    if (borv::ComPort::isNetworkName(name.toStdString())) return "network";
    switch (error) {
    case E::NotFound:
    case E::None: // a COMn with no device
        return "port-missing";
    case E::InUse:
        return "port-busy";
    case E::AccessDenied:
        return "port-denied";
    case E::NotSerial:
    case E::Failed:
        break;
    }
    return "port-failed";
}

} // namespace

namespace {

// A device path is taken from the working folder, as any file name; COMn and network names as they are.
QByteArray openName(const QString& name) {
    const QByteArray bytes = borv::encodeFileName(name);
    if (!borv::portDevice(bytes).isEmpty() || borv::ComPort::isNetworkName(bytes.toStdString())) return bytes;
    static const QRegularExpression comName(QStringLiteral("^COM[0-9]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (comName.match(name).hasMatch() || QDir::isAbsolutePath(name)) return bytes;
    return borv::encodeFileName(QDir::current().absoluteFilePath(name));
}

// Why COMn has no device, which the port layer does not know: only COM1 to COM4 have one by
// default, and a COMn= line maps one from the settings file.
QString comWithoutDevice(const QString& name, const QString& settingsFile) {
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = comName.match(name);
    if (!m.hasMatch() || !borv::portDevice(name.toLatin1()).isEmpty()) return {};
    const QString file = settingsFile.isEmpty()
                             ? Texts::tr("aucun fichier de réglages n'a été lu")
                             : Texts::tr("réglages lus dans %1").arg(borv::shownFileName(settingsFile));
    return Texts::tr(
               "Seuls COM1 à COM%1 ont un appareil, par une ligne COMn= de borvQt.ini ou par défaut (%2).")
        .arg(borv::kMappedPorts)
        .arg(file);
}

} // namespace

namespace {

// How often a busy port is tried again: often enough to take it soon after it is let go, seldom
// enough to cost the other program nothing.
constexpr auto kBusyRetry = std::chrono::milliseconds(200);
constexpr auto kInterruptLook = std::chrono::milliseconds(20);

// Until the port another program holds is free, the time is up or Ctrl+C comes.
borv::SignSession::Opening waitForPort(borv::SignSession& session, const QByteArray& device,
                                       borv::SignSession::Opening opening, int waitMs) {
    InterruptGuard guard;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    while (!interrupted.load() && Clock::now() < end) {
        const auto next = std::min(end, Clock::now() + kBusyRetry);
        while (!interrupted.load() && Clock::now() < next)
            std::this_thread::sleep_for(std::min<Clock::duration>(kInterruptLook, next - Clock::now()));
        if (interrupted.load()) break;
        opening = session.openPort(device);
        if (opening.opened || session.port().openError() != borv::ComPort::OpenError::InUse) break;
    }
    return opening;
}

} // namespace

bool Context::openSign(const QString& name, SignLine& line, QString* problem, const char** kind) const {
    line.session = std::make_unique<borv::SignSession>();
    borv::ComPort& port = line.session->port();
    port.setWaits(settings.replyWaitMs, settings.connectWaitMs);
    if (lineTraceOn()) port.setTrace(lineTrace(name));
    const QByteArray device = openName(name);
    borv::SignSession::Opening opening = line.session->openPort(device);
    if (!opening.opened && port.openError() == borv::ComPort::OpenError::InUse && settings.busyWaitMs > 0) {
        if (!settings.quiet)
            printError(Texts::tr("borvctl : %1 ; attente de sa libération, %2 s au plus")
                           .arg(opening.reason, QString::number(settings.busyWaitMs / 1000.0)));
        opening = waitForPort(*line.session, device, opening, settings.busyWaitMs);
        if (interrupted.load()) {
            *problem = Texts::tr("interrompu pendant l'attente du port");
            if (kind) *kind = "interrupted";
            line.session.reset();
            return false;
        }
        if (!opening.opened && port.openError() == borv::ComPort::OpenError::InUse)
            opening.reason += u' ' + Texts::tr("(toujours occupé après %1 s d'attente)")
                                         .arg(QString::number(settings.busyWaitMs / 1000.0));
    }
    if (opening.opened) return true;
    *problem = opening.reason;
    if (const QString why = comWithoutDevice(name, settings.file); !why.isEmpty())
        *problem += QStringLiteral(" ") + why;
    if (kind) *kind = openErrorKind(name, line.session->port().openError());
    line.holderPid = line.session->port().holderPid();
    line.holderName = QString::fromStdString(line.session->port().holderName());
    line.session.reset();
    return false;
}

QString Context::serviceConfig() const {
    return serviceConfigFile(*run->parser);
}

bool Context::heldByService(const QString& port, const char* kind, const SignLine& line) const {
    const QString sign = settings.signs.value(settings.ports.indexOf(port));
    if (sign.isEmpty() || !kind || qstrcmp(kind, "port-busy") != 0) return false;
    return serviceHolds(serviceConfig(), sign, line.holderPid, line.holderName);
}

int Context::findSign(SignLine& sign) const {
    bool anyOpened = false;
    QStringList problems;
    const char* kind = nullptr;
    for (const QString& name : settings.ports) {
        const QByteArray device = borv::portDevice(name.toLocal8Bit());
        const char* openKind = nullptr;
        if (QString why; !openSign(name, sign, &why, &openKind)) {
            if (heldByService(name, openKind, sign)) {
                sign.heldByService = true;
                return ExitPort;
            }
            if (!kind) kind = openKind;
            problems << Texts::tr("impossible d'ouvrir %1 : %2").arg(name, why);
            if (interrupted.load()) break;
            continue;
        }
        anyOpened = true;
        if (const std::optional<int> raw = sign.session->searchByTemperature()) {
            sign.temperatureRaw = *raw;
            sign.device = device;
            return ExitOk;
        }
        const bool lost = sign.session->port().hasHungUp();
        sign.session.reset();
        if (lost)
            problems << Texts::tr("la ligne de %1 a été coupée : vérifiez le câble, l'adaptateur ou le "
                                  "serveur série")
                            .arg(QString::fromLocal8Bit(device));
        else
            problems << Texts::tr("aucune enseigne ne répond sur %1 : vérifiez la connexion et "
                                  "l'alimentation")
                            .arg(QString::fromLocal8Bit(device));
        if (interrupted.load()) break;
    }
    // A port nobody gave: say where it came from.
    if (settings.portFromFile && settings.signs.isEmpty())
        problems << (settings.file.isEmpty()
                         ? Texts::tr("aucun fichier de réglages n'a été lu (%1 absent) : port par défaut %2")
                               .arg(borv::shownFileName(borv::settingsFilePath()), settings.ports.value(0))
                         : Texts::tr("port %1 pris dans %2")
                               .arg(settings.ports.value(0), borv::shownFileName(settings.file)));
    for (const QString& p : problems)
        if (anyOpened || !kind)
            fail(p);
        else
            fail(kind, p);
    // Ctrl+C while a busy port was waited for.
    if (interrupted.load()) return exitInterrupted();
    return anyOpened ? ExitNoSign : ExitPort;
}
