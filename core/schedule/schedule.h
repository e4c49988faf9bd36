#pragma once
// What each sign must hold at an instant, and the next instant that changes it: a pure function of
// the time and the rules, in each sign's own time zone (through its changes of hour), so that the
// service sleeps until the next change instead of polling.

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace borv::schedule {

// One rule of the schedule. A rule applies to the signs it names and to the signs of the groups it
// names; where several apply, the highest priority wins, then the later rule.
struct Rule {
    QStringList signs;
    QStringList groups;
    QString playlist;
    // Qt::DayOfWeek values (1 Monday .. 7 Sunday); empty: every day.
    QList<int> days;
    // Seconds since midnight in the sign's time zone. Without `from` the rule starts at midnight,
    // without `to` it ends at the next midnight; a window that ends before it starts runs past
    // midnight and belongs to the day it starts (its days and dates are those of its start);
    // from == to is a whole day from `from`.
    std::optional<int> from;
    std::optional<int> to;
    // Inclusive range of dates, or a list of single dates (the start day's date, as for days);
    // neither: every date.
    std::optional<QDate> dateFrom;
    std::optional<QDate> dateTo;
    QList<QDate> dates;
    int priority = 0;
};

struct Sign {
    QString name;
    QStringList groups;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QString defaultPlaylist; // held when no rule applies
};

// What a sign must hold from an instant on, and until when.
struct Holding {
    QString playlist;
    int rule = -1;   // index of the rule in force, -1 for the sign's default
    QDateTime until; // the next instant this may change (UTC); invalid when it never does
};

// The playlist the sign must hold at `at`, and the next instant (strictly after `at`) at which
// what it must hold may change: the nearest start or end of a window of the sign's rules (a long
// stretch in force is followed a week or so, so that instant may also bring no change). A local
// time the clock skips is reached at the end of the skip; one it goes through twice, the first
// time. Reads no clock.
Holding holdingAt(const Sign& sign, const QList<Rule>& rules, const QDateTime& at);

// An instant at which what a sign must hold changes, and what it holds from then on.
struct Change {
    QDateTime at; // UTC
    QString playlist;
    int rule = -1; // as Holding::rule
    friend bool operator==(const Change&, const Change&) = default;
};

// The changes of what the sign must hold after `from` and before `to`, in order: only the
// instants at which the playlist differs from the one held before (one rule giving way to another
// with the same playlist is no change, since nothing is written). Reads no clock.
QList<Change> changesBetween(const Sign& sign, const QList<Rule>& rules, const QDateTime& from,
                             const QDateTime& to);

} // namespace borv::schedule
