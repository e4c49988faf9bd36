// borvctl: the sign's commands and EEPROM transfers from the command line, over the core library
// alone. Port and EEPROM type default to the editor's settings file in the working folder.

#include "borv/version.h"
#include "core/base/filename.h"
#include "core/language/translations.h"
#include "ctl/commandline.h"
#include "ctl/commands/shared.h"
#include "ctl/exitcode.h"
#include "ctl/progressline.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"
#include "link/comport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QHash>
#include <QTranslator>
#include <string>
#include <vector>

namespace {

// QCommandLineParser's own texts, in the program's language.
class ParserTexts : public QTranslator {
public:
    // A QTranslator counts as empty until a file is loaded into it. This one answers from its own
    // table, so it has to say that it holds texts.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // A null string tells Qt that this translator has no answer, and the search goes on to the
        // next one, then to the source text. The lookup at the end does the same for a parser text
        // that the table lacks.
        if (qstrcmp(context, "QCommandLineParser") != 0) return {};
        static const QHash<QByteArray, QString> texts{
            {"Usage: %1", QStringLiteral("Utilisation : %1")},
            {"Options:", QStringLiteral("Options :")},
            {"Arguments:", QStringLiteral("Arguments :")},
            {"[options]", QStringLiteral("[options]")},
            {"Unknown option '%1'.", QStringLiteral("option inconnue « %1 »")},
            {"Unknown options: %1.", QStringLiteral("options inconnues : %1")},
            {"Missing value after '%1'.", QStringLiteral("valeur manquante après « %1 »")},
            {"Unexpected value after '%1'.", QStringLiteral("valeur inattendue après « %1 »")},
        };
        return texts.value(QByteArray(source));
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("borvctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BORV_VERSION));
    ParserTexts parserTexts;
    Texts::language = borv::installSystemTranslations(false);
    if (Texts::language == borv::Language::French) QCoreApplication::installTranslator(&parserTexts);

    // UUCP lock folders other than the machine's: a system that keeps them elsewhere, or a test
    // that keeps its own.
    if (const QByteArray folders = qgetenv("BORVQT_LOCK_DIRS"); !folders.isEmpty()) {
        std::vector<std::string> list;
        for (const QByteArray& folder : folders.split(':'))
            if (!folder.isEmpty()) list.push_back(folder.toStdString());
        borv::ComPort::setLockDirectories(list);
    }

    ignoreBrokenPipe();
    // The arguments as the bytes given, so that a file name that is not UTF-8 names its file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << borv::decodeFileName(argv[i]);
    setGivenArguments(arguments);
    RunState run;
    int code = runBorvctl(run, arguments);
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    const QStringList options = arguments.mid(0, end);
    if (options.contains(QStringLiteral("--json")) || options.contains(QStringLiteral("-j")))
        Context(run).printRefusal(code);
    // A full disk on stdout is a failure, not a success nobody saw; a closed pipe ends as a filter's.
    return finishOutput(code);
}
