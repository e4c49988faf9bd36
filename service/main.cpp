// borvd: a first cut that validates its configuration.
#include "core/schedule/serviceload.h"
#include "service/check.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    return borv::service::checkConfiguration(borv::schedule::defaultServiceConfigFile(),
                                             QDateTime::currentDateTimeUtc(), out, err);
}
