// borvd: a first cut that validates its configuration.
#include "core/language/translations.h"
#include "core/schedule/serviceload.h"
#include "service/check.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    borv::installSystemTranslations(false);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption config("config", "The configuration file.", "FILE");
    const QCommandLineOption check("check",
                                   "Validate the configuration and print the coming week's changes.");
    parser.addOptions({config, check});
    parser.process(app);
    QTextStream out(stdout), err(stderr);
    const QString file =
        parser.isSet(config) ? parser.value(config) : borv::schedule::defaultServiceConfigFile();
    return borv::service::checkConfiguration(file, QDateTime::currentDateTimeUtc(), out, err);
}
