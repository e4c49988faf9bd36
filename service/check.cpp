#include "service/check.h"

#include "core/schedule/serviceload.h"

namespace borv::service {

int checkConfiguration(const QString& configFile, const QDateTime&, QTextStream&, QTextStream& err) {
    const schedule::LoadedService loaded = schedule::loadServiceConfig(configFile);
    for (const QString& error : loaded.errors)
        err << error << '\n';
    return loaded.ok() ? 0 : 1;
}

} // namespace borv::service
