#include "core/schedule/schedule.h"

namespace borv::schedule {

Holding holdingAt(const Sign& sign, const QList<Rule>&, const QDateTime&) {
    return {sign.defaultPlaylist, -1, {}};
}

} // namespace borv::schedule
