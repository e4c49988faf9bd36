// borvd: the service that keeps every configured sign holding what its schedule gives it.
//
//   borvd [--config FILE] [--state-dir DIR]    follow the configuration
//   borvd --check [--config FILE]              validate it and print the coming week's changes
//
// Signals come into the event loop through a signalfd: SIGHUP (or a change of the configuration
// file) reloads, SIGTERM and SIGINT stop. Under systemd it tells its state with sd_notify and
// feeds the watchdog from the event loop, so that a loop stuck anywhere is caught.
#include "borv/version.h"
#include "core/base/seams.h"
#include "core/language/translations.h"
#include "core/schedule/serviceload.h"
#include "link/comport.h"
#include "service/check.h"
#include "service/http/apiserver.h"
#include "service/log.h"
#include "service/mqtt/mqttbridge.h"
#include "service/service.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <string>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>
#include <vector>

namespace {

using borv::service::log;
using borv::service::Priority;

// A thousand signs take about three descriptors each.
void raiseFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

void notify(const QByteArray& state) {
    sd_notify(0, state.constData());
}

QByteArray monotonicUsec() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return QByteArray::number(qulonglong(ts.tv_sec) * 1000000ULL + qulonglong(ts.tv_nsec) / 1000ULL);
}

// What tells a new file from the one read: its time, size and change of metadata.
QByteArray stampOf(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return {};
    return QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ':' +
           QByteArray::number(info.size()) + ':' +
           QByteArray::number(info.fileTime(QFile::FileMetadataChangeTime).toMSecsSinceEpoch());
}

class Daemon : public QObject {
public:
    Daemon(QString file, borv::service::Service& service) : configFile(std::move(file)), service(service) {
        settle.setSingleShot(true);
        settle.setInterval(300); // an editor's save is a burst of events
        connect(&settle, &QTimer::timeout, this,
                [this] { reload(QCoreApplication::translate("borvd", "le fichier a changé")); });
        connect(&watcher, &QFileSystemWatcher::fileChanged, this, [this] { settle.start(); });
        connect(&watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            // Only the file's own change, or its replacement under the same name.
            const QByteArray stamp = stampOf(configFile);
            if (stamp != fileStamp) settle.start();
        });
        watch();
    }

    bool loadFirst() {
        borv::schedule::LoadedService loaded = borv::service::loadConfiguration(configFile);
        if (!loaded.ok()) {
            QTextStream err(stderr);
            for (const QString& e : loaded.errors)
                err << QCoreApplication::translate("borvd", "borvd : %1").arg(e) << '\n';
            return false;
        }
        service.apply(loaded.config, loaded.playlists);
        log(Priority::Notice,
            QCoreApplication::translate("borvd", "configuration chargée : %1 (%2 enseignes)")
                .arg(configFile)
                .arg(loaded.config.signs.size()));
        return true;
    }

    void reload(const QString& why) {
        notify("RELOADING=1\nMONOTONIC_USEC=" + monotonicUsec());
        watch();
        borv::schedule::LoadedService loaded = borv::service::loadConfiguration(configFile);
        if (!loaded.ok()) {
            log(Priority::Error,
                QCoreApplication::translate("borvd", "configuration refusée (%1), l'ancienne est gardée : %2")
                    .arg(why, loaded.errors.join(QStringLiteral(" ; "))));
        } else {
            service.apply(loaded.config, loaded.playlists);
            log(Priority::Notice, QCoreApplication::translate(
                                      "borvd", "configuration chargée de nouveau (%1) : %2 (%3 enseignes)")
                                      .arg(why, configFile)
                                      .arg(loaded.config.signs.size()));
        }
        notify("READY=1\nSTATUS=" + service.statusLine().toUtf8());
        if (afterReload) afterReload();
    }

    std::function<void()> afterReload;

private:
    // The file and its folder: an editor that writes a new file and renames it over the old one
    // leaves a watch on the old file with nothing to watch.
    void watch() {
        const QFileInfo info(configFile);
        if (!watcher.files().isEmpty()) watcher.removePaths(watcher.files());
        if (info.exists()) watcher.addPath(info.absoluteFilePath());
        if (watcher.directories().isEmpty() && info.absoluteDir().exists())
            watcher.addPath(info.absolutePath());
        fileStamp = stampOf(configFile);
    }

    QString configFile;
    borv::service::Service& service;
    QFileSystemWatcher watcher;
    QTimer settle;
    QByteArray fileStamp;
};

} // namespace

int main(int argc, char** argv) {
    // Blocked before any thread starts, so that every thread leaves them to the signalfd.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGHUP);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);
    raiseFileLimit();

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("borvd"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BORV_VERSION_TEXT));
    borv::installSystemTranslations(false);
    // UUCP lock folders other than the machine's, as borvctl takes them: a system that keeps them
    // elsewhere, or a test that keeps its own.
    if (const QByteArray folders = qgetenv("BORVQT_LOCK_DIRS"); !folders.isEmpty()) {
        std::vector<std::string> list;
        for (const QByteArray& folder : folders.split(':'))
            if (!folder.isEmpty()) list.push_back(folder.toStdString());
        borv::ComPort::setLockDirectories(list);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "borvd", "Garde chaque enseigne configurée avec la liste que son calendrier lui donne."));
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QCoreApplication::translate("borvd", "le fichier de configuration"),
                                          QCoreApplication::translate("borvd", "FICHIER"));
    const QCommandLineOption stateOption(QStringLiteral("state-dir"),
                                         QCoreApplication::translate("borvd", "le dossier d'état"),
                                         QCoreApplication::translate("borvd", "DOSSIER"));
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QCoreApplication::translate("borvd", "valide la configuration et affiche les changements de la "
                                             "semaine à venir"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QCoreApplication::translate("borvd", "affiche cette aide"));
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QCoreApplication::translate("borvd", "affiche la version"));
    parser.addOptions({configOption, stateOption, checkOption, helpOption, versionOption});
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("borvd", "borvd : %1 (borvd --help pour l'aide)")
                                    .arg(parser.errorText())));
        return 2;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("borvd %s\n", BORV_VERSION_TEXT);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate(
                                    "borvd", "borvd : argument inattendu « %1 » (borvd --help pour l'aide)")
                                    .arg(parser.positionalArguments().first())));
        return 2;
    }
    const QString configFile =
        parser.isSet(configOption) ? parser.value(configOption) : borv::schedule::defaultServiceConfigFile();
    if (parser.isSet(checkOption)) {
        QTextStream out(stdout), err(stderr);
        return borv::service::checkConfiguration(configFile, QDateTime::currentDateTimeUtc(), out, err);
    }

    borv::service::Service::Options options;
    options.stateFolder =
        parser.isSet(stateOption) ? parser.value(stateOption) : borv::schedule::defaultServiceStateFolder();
    borv::service::Service service(options);
    Daemon daemon(configFile, service);
    if (!daemon.loadFirst()) return 1;
    borv::service::MqttBridge mqtt(service); // follows the configuration's "mqtt", reloads included
    borv::service::ApiServer api(service, configFile);
    if (const QString why = api.configure(service.config().http); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(QCoreApplication::translate("borvd", "borvd : %1").arg(why)));
        return 1;
    }
    log(Priority::Notice,
        QCoreApplication::translate("borvd", "API HTTP sur http://%1:%2/")
            .arg(service.config().http.host.contains(':') ? '[' + service.config().http.host + ']'
                                                          : service.config().http.host)
            .arg(api.port()));
    daemon.afterReload = [&] {
        if (const QString why = api.configure(service.config().http); !why.isEmpty())
            log(Priority::Error, QCoreApplication::translate("borvd", "API HTTP : %1").arg(why));
    };
    QObject::connect(&api, &borv::service::ApiServer::configurationWritten, &daemon,
                     [&] { daemon.reload(QStringLiteral("API")); });
    notify("READY=1\nSTATUS=" + service.statusLine().toUtf8());
    QObject::connect(&service, &borv::service::Service::statusChanged, &app,
                     [&] { notify("STATUS=" + service.statusLine().toUtf8()); });

    // The watchdog, fed from this thread's event loop.
    QTimer watchdog;
    if (uint64_t usec = 0; sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        watchdog.setInterval(int(std::max<uint64_t>(1, usec / 2000)));
        QObject::connect(&watchdog, &QTimer::timeout, [] { notify("WATCHDOG=1"); });
        watchdog.start();
    }

    bool stopping = false;
    QObject::connect(&service, &borv::service::Service::stopped, &app, [] { QCoreApplication::exit(0); });
    const int signalFd = ::signalfd(-1, &handled, SFD_NONBLOCK | SFD_CLOEXEC);
    QSocketNotifier signalNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info{};
        while (::read(signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
            if (info.ssi_signo == SIGHUP) {
                if (!stopping) daemon.reload(QStringLiteral("SIGHUP"));
                continue;
            }
            if (stopping) continue;
            stopping = true;
            log(Priority::Notice, QCoreApplication::translate("borvd", "arrêt demandé (%1)")
                                      .arg(info.ssi_signo == SIGTERM ? "SIGTERM" : "SIGINT"));
            notify("STOPPING=1");
            service.stop();
        }
    });
    const int code = app.exec();
    log(Priority::Notice, QCoreApplication::translate("borvd", "arrêté"));
    return code;
}
