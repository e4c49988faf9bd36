#include "core/schedule/schedule.h"

#include <algorithm>
#include <limits>

namespace borv::schedule {

namespace {

constexpr qint64 kDay = 86400;
// Contiguous windows (every day, all day) are followed this many days at most: past that the
// service wakes once for nothing, which costs less than walking a long date range for each sign.
constexpr int kMergeDays = 8;
// Start days looked at for one rule before giving up (each one jumps straight to the next
// eligible day, so only windows swallowed by a gap of the clock cost a turn).
constexpr int kMaxTurns = 64;

struct Window {
    qint64 start = 0; // UTC seconds, start inclusive
    qint64 end = 0;   // UTC seconds, end exclusive
    bool empty() const { return end <= start; }
};

bool applies(const Rule& rule, const Sign& sign) {
    if (rule.signs.contains(sign.name)) return true;
    return std::any_of(sign.groups.begin(), sign.groups.end(),
                       [&](const QString& g) { return rule.groups.contains(g); });
}

// The rule's window as seconds from the start day's midnight: [first, second).
std::pair<qint64, qint64> span(const Rule& rule) {
    const qint64 from = std::clamp<qint64>(rule.from.value_or(0), 0, kDay);
    qint64 to = std::clamp<qint64>(rule.to.value_or(kDay), 0, kDay);
    if (to <= from) // runs past midnight; from == to is a whole day from `from`
        to += kDay;
    return {from, to};
}

bool everyDay(const Rule& rule) {
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        if (!rule.days.contains(d)) return rule.days.isEmpty();
    return true;
}

// Always in force: no day or date filter and a window of a whole day.
bool always(const Rule& rule) {
    const auto [from, to] = span(rule);
    return everyDay(rule) && !rule.dateFrom && !rule.dateTo && rule.dates.isEmpty() && to - from == kDay;
}

// The first start day on or after `day` that the rule's days and dates admit; invalid if none.
QDate nextEligible(const Rule& rule, QDate day, const QList<QDate>& sortedDates) {
    const bool anyDay = everyDay(rule);
    while (day.isValid()) {
        if (!sortedDates.isEmpty()) {
            const auto it = std::lower_bound(sortedDates.begin(), sortedDates.end(), day);
            if (it == sortedDates.end()) return {};
            day = *it;
        }
        if (rule.dateFrom && day < *rule.dateFrom) day = *rule.dateFrom;
        if (rule.dateTo && day > *rule.dateTo) return {};
        if (anyDay || rule.days.contains(day.dayOfWeek())) return day;
        day = day.addDays(1);
    }
    return {};
}

qint64 offsetAt(const QTimeZone& zone, qint64 utc) {
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC));
}

// The first instant at which the zone's wall clock reaches `secs` seconds after the midnight that
// starts `day`. A time skipped by the clock moving forward is reached when the clock jumps over it
// (the end of the gap); a time the clock goes through twice is reached the first time.
qint64 localToUtc(const QTimeZone& zone, QDate day, qint64 secs) {
    // The wall time read as if it were UTC.
    const qint64 wall = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + secs;
    // The offsets on either side; no zone changes twice within two days.
    const qint64 before = offsetAt(zone, wall - kDay);
    const qint64 after = offsetAt(zone, wall + kDay);
    std::optional<qint64> best;
    for (const qint64 offset : {before, after}) {
        const qint64 utc = wall - offset;
        if (offsetAt(zone, utc) == offset && (!best || utc < *best)) best = utc;
    }
    if (best) return *best;
    // In a gap: the clock reaches this time at the transition that skips it.
    const QTimeZone::OffsetData next =
        zone.nextTransition(QDateTime::fromSecsSinceEpoch(wall - after, Qt::UTC));
    if (next.atUtc.isValid()) return next.atUtc.toSecsSinceEpoch();
    return wall - before;
}

Window window(const Rule& rule, const QTimeZone& zone, QDate day) {
    const auto [from, to] = span(rule);
    return {localToUtc(zone, day, from), localToUtc(zone, day.addDays(to / kDay), to % kDay)};
}

struct RuleTimes {
    bool inForce = false;
    std::optional<qint64> next; // the next start or end after `at`, UTC seconds
};

// Whether the rule is in force at `at` and the next instant after it that starts or ends it.
// Windows belong to their start day, so the one in force at `at` starts on its local day or the
// day before.
RuleTimes times(const Rule& rule, const QTimeZone& zone, qint64 atMs, QDate today) {
    if (always(rule)) return {true, std::nullopt};
    QList<QDate> dates = rule.dates;
    std::sort(dates.begin(), dates.end());
    const auto after = [&](qint64 secs) { return secs * 1000 > atMs; };
    QDate day = nextEligible(rule, today.addDays(-1), dates);
    for (int turn = 0; day.isValid() && turn < kMaxTurns; ++turn) {
        const Window w = window(rule, zone, day);
        if (!w.empty()) {
            if (after(w.start)) return {false, w.start};
            if (after(w.end)) {
                // In force: it ends at the end of the last window that follows on without a break.
                qint64 end = w.end;
                for (int merged = 0; merged < kMergeDays; ++merged) {
                    day = nextEligible(rule, day.addDays(1), dates);
                    if (!day.isValid()) break;
                    const Window n = window(rule, zone, day);
                    if (n.start > end) break;
                    end = std::max(end, n.end);
                }
                return {true, end};
            }
        }
        day = nextEligible(rule, day.addDays(1), dates);
    }
    // Only windows the clock skipped so far: look again from there.
    if (day.isValid() && after(localToUtc(zone, day, 0))) return {false, localToUtc(zone, day, 0)};
    return {};
}

} // namespace

Holding holdingAt(const Sign& sign, const QList<Rule>& rules, const QDateTime& at) {
    const QTimeZone zone = sign.zone.isValid() ? sign.zone : QTimeZone::utc();
    const qint64 atMs = at.toMSecsSinceEpoch();
    const QDate today = at.toTimeZone(zone).date();
    Holding holding{sign.defaultPlaylist, -1, {}};
    std::optional<qint64> until;
    int bestPriority = std::numeric_limits<int>::min();
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const Rule& rule = rules[i];
        if (!applies(rule, sign)) continue;
        const RuleTimes t = times(rule, zone, atMs, today);
        // Ties go to the later rule.
        if (t.inForce && (holding.rule < 0 || rule.priority >= bestPriority)) {
            holding.playlist = rule.playlist;
            holding.rule = int(i);
            bestPriority = rule.priority;
        }
        if (t.next && (!until || *t.next < *until)) until = t.next;
    }
    if (until) holding.until = QDateTime::fromSecsSinceEpoch(*until, Qt::UTC);
    return holding;
}

QList<Change> changesBetween(const Sign& sign, const QList<Rule>& rules, const QDateTime& from,
                             const QDateTime& to) {
    QList<Change> changes;
    Holding held = holdingAt(sign, rules, from);
    // Each step goes strictly forward, to the next instant that may change the holding.
    for (QDateTime at = held.until; at.isValid() && at < to;) {
        const Holding next = holdingAt(sign, rules, at);
        if (next.playlist != held.playlist) changes.append({at, next.playlist, next.rule});
        held = next;
        at = next.until;
    }
    return changes;
}

} // namespace borv::schedule
