#include "gui/app/startup.h"

#include "borv/version.h"
#include "core/language/translations.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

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
    if (!window->restoreWindowState()) {
        window->resize(780, 540);
        window->move(0, 0);
    }
    window->show();
    // After the window shows, so that an error box has the window behind it. A list left by a crash
    // is offered before a file named is loaded: the load then asks before it replaces a restored list.
    window->editor->offerRecoveryCopy();
    if (!line.parser.positionalArguments().isEmpty())
        window->editor->loadBinFile(line.parser.positionalArguments().constFirst());
    return window;
}

} // namespace borv
