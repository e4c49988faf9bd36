#include "gui/app/startup.h"

#include "borv/version.h"
#include "core/language/translations.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <array>
#include <cerrno>
#include <csignal>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace borv {
namespace {

const QString kVersion = QStringLiteral(BORV_VERSION_TEXT);

// The program's own options. Qt's (-platform, -style, -reverse, ...) are taken by the application
// object; single-dash words are read as long options so that none of them passes for -h or -v.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("startup", "Affiche cette aide et quitte.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QCoreApplication::translate("startup", "Affiche la version et quitte.")};

    CommandLine() {
        parser.setApplicationDescription(QCoreApplication::translate(
            "startup", "Éditeur et chargeur de messages pour l'enseigne à LED Borvane Didaduze."));
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(
            QCoreApplication::translate("startup", "fichier.bin"),
            QCoreApplication::translate("startup",
                                        "Image binaire à charger au démarrage, comme « Charger BIN »."),
            QCoreApplication::translate("startup", "[fichier.bin]"));
    }
};

#ifdef Q_OS_UNIX
// The end of a desktop session (SIGTERM, SIGHUP) and Ctrl+C in a terminal (SIGINT) go through the
// window's own quit. The handler only writes the signal's number to a pipe; the event loop reads it.
int signalPipe[2] = {-1, -1};

void onQuitSignal(int number) {
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

constexpr std::array kQuitSignals{SIGINT, SIGTERM, SIGHUP};

class QuitOnSignals : public QObject {
public:
    explicit QuitOnSignals(RUZireWindow* window) : QObject(window) {
        if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, window, [window] {
            char byte;
            bool any = false;
            while (::read(signalPipe[0], &byte, 1) == 1)
                any = true;
            if (any) window->quitUnattended();
        });
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int number : kQuitSignals)
            sigaction(number, &action, nullptr);
    }
    ~QuitOnSignals() override {
        // Once the window is gone a signal ends the program as it would have without one.
        for (int number : kQuitSignals)
            std::signal(number, SIG_DFL);
    }
};
#endif

void quitOnSignals(RUZireWindow* window) {
#ifdef Q_OS_UNIX
    new QuitOnSignals(window);
#else
    Q_UNUSED(window);
#endif
}

} // namespace

std::optional<int> answerInfoOptions(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CommandLine line;
    // Errors wait until the toolkit has taken its own options; only these two matter here.
    line.parser.parse(arguments);
    const bool help = line.parser.isSet(line.help);
    if (!help && !line.parser.isSet(line.version)) return std::nullopt;

    int coreArgc = argc;
    const QCoreApplication core(coreArgc, argv); // names the program in the usage line, opens no display
    // The program's own texts only: the usage line keeps the toolkit's words as scripts know them.
    installSystemTranslations(false);
    QTextStream out(stdout);
    if (help)
        out << CommandLine().parser.helpText(); // its texts made again, in the user's language
    else
        out << QCoreApplication::applicationName() << ' ' << kVersion << '\n';
    return 0;
}

std::unique_ptr<RUZireWindow> startProgram(const QStringList& arguments) {
#ifdef SIGXFSZ
    // A save that reaches the file-size limit must come back as a short write, which the editor
    // reports, instead of ending the program with the playlist unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    installSystemTranslations();
    CommandLine line;
    QString error;
    if (!line.parser.parse(arguments))
        error = line.parser.errorText();
    else if (line.parser.positionalArguments().size() > 1)
        error = QCoreApplication::translate("startup", "Un seul fichier à la fois : %1")
                    .arg(line.parser.positionalArguments().join(QLatin1Char(' ')));
    if (!error.isEmpty()) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": " << error << '\n'
                            << QCoreApplication::translate("startup", "Voir « %1 --help ».")
                                   .arg(QCoreApplication::applicationName())
                            << '\n';
        return nullptr;
    }
    QCoreApplication::setApplicationVersion(kVersion);

    applyPlatinumStyle();
    auto window = std::make_unique<RUZireWindow>();
    if (!window->restoreWindowState()) window->placeAtFirstStart();
    window->fitToScreen();
    quitOnSignals(window.get());
    window->show();
    // After the window shows, so that an error box has the window behind it. A list left by a crash
    // is offered before a file named is loaded: the load then asks before it replaces a restored list.
    window->editor->offerRecoveryCopy();
    if (!line.parser.positionalArguments().isEmpty())
        window->editor->loadBinFile(line.parser.positionalArguments().constFirst());
    return window;
}

} // namespace borv
