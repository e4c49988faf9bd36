// What a sign must hold at an instant and until when: the day and date filters, windows past
// midnight, priorities, and the changes of hour of two time zones.

#include "core/schedule/schedule.h"

#include <QRandomGenerator>
#include <QtTest>

using borv::schedule::changesBetween;
using borv::schedule::holdingAt;
using borv::schedule::Rule;
using borv::schedule::Sign;

Q_DECLARE_METATYPE(Rule)

namespace {

int hm(int h, int m, int s = 0) {
    return h * 3600 + m * 60 + s;
}

// "2027-01-04 19:30[:ss]" in the zone, or "...Z" in UTC.
QDateTime instant(const QString& text, const QTimeZone& zone) {
    if (text.isEmpty()) return {};
    QString t = text;
    const bool utc = t.endsWith(u'Z');
    if (utc) t.chop(1);
    QDateTime d = QDateTime::fromString(t, t.size() > 16 ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd HH:mm");
    Q_ASSERT(d.isValid());
    return utc ? QDateTime(d.date(), d.time(), Qt::UTC) : QDateTime(d.date(), d.time(), zone);
}

Rule rule(const QString& playlist, QList<int> days = {}, std::optional<int> from = {},
          std::optional<int> to = {}) {
    Rule r;
    r.groups = {"magasin"};
    r.playlist = playlist;
    r.days = days;
    r.from = from;
    r.to = to;
    return r;
}

Rule withDates(Rule r, QList<QDate> dates) {
    r.dates = dates;
    return r;
}

Rule withRange(Rule r, QDate from, QDate to, int priority = 0) {
    r.dateFrom = from;
    r.dateTo = to;
    r.priority = priority;
    return r;
}

Rule withPriority(Rule r, int priority) {
    r.priority = priority;
    return r;
}

Rule forSign(Rule r, const QString& sign) {
    r.groups.clear();
    r.signs = {sign};
    return r;
}

const QList<int> kMonSat{1, 2, 3, 4, 5, 6};
// The shop closes at night but on Sunday, and has its sales in January.
const Rule kFerme = rule("ferme", kMonSat, hm(19, 30), hm(8, 30));
const Rule kSoldes = forSign(withRange(rule("soldes"), QDate(2027, 1, 13), QDate(2027, 2, 9), 1), "vitrine");

Sign sign(const QString& zone) {
    Sign s;
    s.name = "vitrine";
    s.groups = {"magasin"};
    s.zone = QTimeZone(zone.toUtf8());
    s.defaultPlaylist = "semaine";
    return s;
}

} // namespace

class TstSchedule : public QObject {
    Q_OBJECT

private slots:
    void holding_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QList<Rule>>("rules");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("playlist");
        QTest::addColumn<QString>("until");
        const QString paris = "Europe/Paris", ny = "America/New_York";
        const QList<Rule> shop{kFerme, kSoldes};

        // 2027-01-04 is a Monday.
        QTest::newRow("before the evening") << paris << shop << "2027-01-04 19:29:59"
                                            << "semaine"
                                            << "2027-01-04 19:30";
        QTest::newRow("evening start") << paris << shop << "2027-01-04 19:30"
                                       << "ferme"
                                       << "2027-01-05 08:30";
        QTest::newRow("past midnight, of Monday") << paris << shop << "2027-01-05 02:00"
                                                  << "ferme"
                                                  << "2027-01-05 08:30";
        QTest::newRow("morning end") << paris << shop << "2027-01-05 08:30"
                                     << "semaine"
                                     << "2027-01-05 19:30";
        QTest::newRow("Saturday night runs into Sunday") << paris << shop << "2027-01-10 07:00"
                                                         << "ferme"
                                                         << "2027-01-10 08:30";
        QTest::newRow("Sunday evening is not a start") << paris << shop << "2027-01-10 20:00"
                                                       << "semaine"
                                                       << "2027-01-11 19:30";
        QTest::newRow("Monday morning is Sunday's: free") << paris << shop << "2027-01-11 03:00"
                                                          << "semaine"
                                                          << "2027-01-11 19:30";

        // Sales from Jan 13 to Feb 9 inclusive, over the night rule by priority.
        QTest::newRow("sales start at midnight") << paris << shop << "2027-01-12 23:00"
                                                 << "ferme"
                                                 << "2027-01-13 00:00";
        QTest::newRow("sales over the night") << paris << shop << "2027-01-13 00:00"
                                              << "soldes"
                                              << "2027-01-13 08:30";
        QTest::newRow("sales last day") << paris << shop << "2027-02-09 23:59:59"
                                        << "soldes"
                                        << "2027-02-10 00:00";
        QTest::newRow("after the sales, the night of Feb 9") << paris << shop << "2027-02-10 00:00"
                                                             << "ferme"
                                                             << "2027-02-10 08:30";
        QTest::newRow("the day before the range") << paris << QList<Rule>{kSoldes} << "2027-01-12 12:00"
                                                  << "semaine"
                                                  << "2027-01-13 00:00";
        QTest::newRow("a range over") << paris << QList<Rule>{kSoldes} << "2027-02-10 00:00"
                                      << "semaine"
                                      << "";

        // Weekends, all day: one change on Saturday and one on Monday, none at midnight between.
        const QList<Rule> weekend{rule("weekend", {6, 7})};
        QTest::newRow("weekend ahead") << paris << weekend << "2027-01-08 23:59"
                                       << "semaine"
                                       << "2027-01-09 00:00";
        QTest::newRow("weekend through Sunday midnight") << paris << weekend << "2027-01-09 12:00"
                                                         << "weekend"
                                                         << "2027-01-11 00:00";

        // Single dates, and an overnight window on one of them.
        const QList<Rule> list{
            withDates(rule("inventaire", {}, hm(22, 0), hm(2, 0)), {QDate(2027, 3, 15), QDate(2027, 3, 1)})};
        QTest::newRow("list: first date") << paris << list << "2027-02-20 10:00"
                                          << "semaine"
                                          << "2027-03-01 22:00";
        QTest::newRow("list: past midnight of the date") << paris << list << "2027-03-02 01:00"
                                                         << "inventaire"
                                                         << "2027-03-02 02:00";
        QTest::newRow("list: the next day is not in it") << paris << list << "2027-03-02 02:00"
                                                         << "semaine"
                                                         << "2027-03-15 22:00";
        QTest::newRow("list: over") << paris << list << "2027-03-16 02:00"
                                    << "semaine"
                                    << "";

        // Priorities and ties.
        const Rule a = rule("a", {}, hm(10, 0), hm(12, 0));
        const Rule b = rule("b", {}, hm(11, 0), hm(13, 0));
        QTest::newRow("tie: the later rule") << paris << QList<Rule>{a, b} << "2027-01-04 11:30"
                                             << "b"
                                             << "2027-01-04 12:00";
        QTest::newRow("tie, the other order") << paris << QList<Rule>{b, a} << "2027-01-04 11:30"
                                              << "a"
                                              << "2027-01-04 12:00";
        QTest::newRow("the higher priority first")
            << paris << QList<Rule>{withPriority(a, 2), b} << "2027-01-04 11:30"
            << "a"
            << "2027-01-04 12:00";
        QTest::newRow("the lower one alone")
            << paris << QList<Rule>{withPriority(a, 2), b} << "2027-01-04 12:00"
            << "b"
            << "2027-01-04 13:00";
        QTest::newRow("rules for other signs and groups") << paris
                                                          << QList<Rule>{forSign(rule("x"), "caisse"),
                                                                         [] {
                                                                             Rule r = rule("y");
                                                                             r.groups = {"bureau"};
                                                                             return r;
                                                                         }()}
                                                          << "2027-01-04 11:30"
                                                          << "semaine"
                                                          << "";
        QTest::newRow("always: never changes") << paris << QList<Rule>{rule("toujours")} << "2027-01-04 11:30"
                                               << "toujours"
                                               << "";
        QTest::newRow("every day named, all day")
            << paris << QList<Rule>{rule("tous", {1, 2, 3, 4, 5, 6, 7})} << "2027-01-04 11:30"
            << "tous"
            << "";
        QTest::newRow("no rules") << paris << QList<Rule>{} << "2027-01-04 11:30"
                                  << "semaine"
                                  << "";

        // Paris goes from 02:00 to 03:00 on 2027-03-28 (01:00Z) and back from 03:00 to 02:00 on
        // 2027-10-31 (01:00Z). A time that does not exist is reached at the end of the gap; one that
        // comes twice is reached the first time.
        const QList<Rule> gap{rule("nuit", {}, hm(2, 30), hm(5, 0))};
        QTest::newRow("Paris spring: start in the gap") << paris << gap << "2027-03-28T00:30Z"
                                                        << "semaine"
                                                        << "2027-03-28T01:00Z";
        QTest::newRow("Paris spring: from the gap's end") << paris << gap << "2027-03-28T01:00Z"
                                                          << "nuit"
                                                          << "2027-03-28T03:00Z";
        QTest::newRow("Paris spring: end in the gap")
            << paris << QList<Rule>{rule("tot", {}, {}, hm(2, 30))} << "2027-03-28T00:59:59Z"
            << "tot"
            << "2027-03-28T01:00Z";
        const QList<Rule> twice{rule("deux", {}, hm(2, 30), hm(4, 0))};
        QTest::newRow("Paris autumn: before the first 02:30") << paris << twice << "2027-10-31T00:00Z"
                                                              << "semaine"
                                                              << "2027-10-31T00:30Z";
        QTest::newRow("Paris autumn: the second 02:15 is in it") << paris << twice << "2027-10-31T01:15Z"
                                                                 << "deux"
                                                                 << "2027-10-31T03:00Z";
        const QList<Rule> ends{rule("fin", {}, hm(1, 0), hm(2, 30))};
        QTest::newRow("Paris autumn: ends at the first 02:30") << paris << ends << "2027-10-30T23:30Z"
                                                               << "fin"
                                                               << "2027-10-31T00:30Z";
        QTest::newRow("Paris autumn: the second 02:30 is no change") << paris << ends << "2027-10-31T00:30Z"
                                                                     << "semaine"
                                                                     << "2027-11-01 01:00";

        // New York goes from 02:00 to 03:00 on 2027-03-14 (07:00Z) and back from 02:00 to 01:00
        // on 2027-11-07 (06:00Z).
        QTest::newRow("New York spring: Saturday's night ends in the gap")
            << ny << QList<Rule>{rule("nuit", {6}, hm(22, 0), hm(2, 30))} << "2027-03-14T06:30Z"
            << "nuit"
            << "2027-03-14T07:00Z";
        QTest::newRow("New York spring: a day of 23 hours")
            << ny << QList<Rule>{withDates(rule("jour"), {QDate(2027, 3, 14)})} << "2027-03-14T05:00Z"
            << "jour"
            << "2027-03-15T04:00Z";
        const QList<Rule> nyTwice{rule("deux", {}, hm(1, 30), hm(3, 0))};
        QTest::newRow("New York autumn: the first 01:45") << ny << nyTwice << "2027-11-07T05:45Z"
                                                          << "deux"
                                                          << "2027-11-07T08:00Z";
        QTest::newRow("New York autumn: the second 01:45") << ny << nyTwice << "2027-11-07T06:45Z"
                                                           << "deux"
                                                           << "2027-11-07T08:00Z";
        QTest::newRow("New York autumn: a day of 25 hours")
            << ny << QList<Rule>{withDates(rule("jour"), {QDate(2027, 11, 7)})} << "2027-11-07T04:00Z"
            << "jour"
            << "2027-11-08T05:00Z";
    }

    void holding() {
        QFETCH(QString, zone);
        QFETCH(QList<Rule>, rules);
        QFETCH(QString, at);
        QFETCH(QString, playlist);
        QFETCH(QString, until);
        const Sign s = sign(zone);
        QVERIFY(s.zone.isValid());
        // The same instant however it is written.
        const QDateTime when = instant(at.replace(u'T', u' '), s.zone);
        for (const QDateTime& w : {when, when.toUTC(), when.toTimeZone(QTimeZone("Asia/Tokyo"))}) {
            const auto h = holdingAt(s, rules, w);
            QCOMPARE(h.playlist, playlist);
            QCOMPARE(h.rule < 0, playlist == s.defaultPlaylist);
            const QDateTime expected = instant(until.replace(u'T', u' '), s.zone);
            QCOMPARE(h.until.isValid(), expected.isValid());
            if (expected.isValid()) {
                QCOMPARE(h.until.timeSpec(), Qt::UTC);
                QCOMPARE(h.until, expected);
            }
        }
    }

    // The changes over a stretch, each "date time playlist rule" in the sign's zone (or "...Z").
    void changes_data() {
        QTest::addColumn<QList<Rule>>("rules");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("changes");
        const QList<Rule> shop{kFerme, kSoldes};
        QTest::newRow("a week of nights, Sunday off")
            << shop << "2027-01-04 12:00"
            << "2027-01-11 12:00" << QStringList{"2027-01-04 19:30 ferme 0", "2027-01-05 08:30 semaine -1",
                                                 "2027-01-05 19:30 ferme 0", "2027-01-06 08:30 semaine -1",
                                                 "2027-01-06 19:30 ferme 0", "2027-01-07 08:30 semaine -1",
                                                 "2027-01-07 19:30 ferme 0", "2027-01-08 08:30 semaine -1",
                                                 "2027-01-08 19:30 ferme 0", "2027-01-09 08:30 semaine -1",
                                                 "2027-01-09 19:30 ferme 0", "2027-01-10 08:30 semaine -1"};
        QTest::newRow("from within a night, to its end excluded") << shop << "2027-01-05 02:00"
                                                                  << "2027-01-05 08:30" << QStringList{};
        QTest::newRow("the sales: the nights under them are no change")
            << shop << "2027-01-12 12:00"
            << "2027-01-14 12:00" << QStringList{"2027-01-12 19:30 ferme 0", "2027-01-13 00:00 soldes 1"};
        // holdingAt wakes a week or so into a long stretch; nothing changes there.
        QTest::newRow("a month of sales, two changes")
            << QList<Rule>{kSoldes} << "2027-01-10 12:00"
            << "2027-02-20 12:00" << QStringList{"2027-01-13 00:00 soldes 0", "2027-02-10 00:00 semaine -1"};
        QTest::newRow("a rule giving the default is no change")
            << QList<Rule>{rule("semaine", {1}, hm(8, 0), hm(12, 0))} << "2027-01-03 12:00"
            << "2027-01-12 12:00" << QStringList{};
        QTest::newRow("two rules of one playlist in a row, one change")
            << QList<Rule>{rule("a", {}, hm(8, 0), hm(12, 0)), rule("a", {}, hm(12, 0), hm(14, 0))}
            << "2027-01-04 00:00"
            << "2027-01-05 00:00" << QStringList{"2027-01-04 08:00 a 0", "2027-01-04 14:00 semaine -1"};
        // Paris moves to summer time in the night of Saturday 27 to Sunday 28 March 2027, and back
        // in that of Saturday 30 to Sunday 31 October.
        QTest::newRow("the spring night is an hour shorter")
            << QList<Rule>{kFerme, rule("nuit", {7}, hm(2, 30), hm(5, 0))} << "2027-03-26 12:00"
            << "2027-03-29 12:00" << QStringList{"2027-03-26 19:30 ferme 0", "2027-03-27 08:30 semaine -1",
                                                 "2027-03-27 19:30 ferme 0", "2027-03-28T01:00Z nuit 1",
                                                 "2027-03-28 05:00 ferme 0", "2027-03-28 08:30 semaine -1"};
        QTest::newRow("the autumn night is an hour longer")
            << QList<Rule>{kFerme} << "2027-10-30 12:00"
            << "2027-11-01 12:00" << QStringList{"2027-10-30 19:30 ferme 0", "2027-10-31T07:30Z semaine -1"};
        QTest::newRow("an autumn window that ends at the first 02:30")
            << QList<Rule>{rule("fin", {7}, hm(1, 0), hm(2, 30))} << "2027-10-30 12:00"
            << "2027-11-01 12:00" << QStringList{"2027-10-31 01:00 fin 0", "2027-10-31T00:30Z semaine -1"};
    }

    void changes() {
        QFETCH(QList<Rule>, rules);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, changes);
        const Sign s = sign("Europe/Paris");
        QStringList got;
        for (const auto& c : changesBetween(s, rules, instant(from, s.zone), instant(to, s.zone))) {
            QCOMPARE(c.at.timeSpec(), Qt::UTC);
            got << QString("%1 %2 %3")
                       .arg(c.at.toTimeZone(s.zone).toString("yyyy-MM-dd HH:mm"), c.playlist)
                       .arg(c.rule);
        }
        QStringList expected;
        for (QString line : changes) {
            const QString when = line.section(' ', 0, line.contains('T') ? 0 : 1).replace(u'T', u' ');
            const QString rest = line.section(' ', line.contains('T') ? 1 : 2);
            expected << QString("%1 %2").arg(
                instant(when, s.zone).toTimeZone(s.zone).toString("yyyy-MM-dd HH:mm"), rest);
        }
        QCOMPARE(got, expected);
    }

    // Across many random schedules: the next change is never in the past, and what a sign must
    // hold does not move between two computed changes (nor does the next change come sooner).
    void steadyBetweenChanges() {
        QRandomGenerator random(20270104);
        const QStringList zones{"Europe/Paris", "America/New_York", "UTC", "Australia/Lord_Howe"};
        const QDateTime yearStart(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
        // Times near the changes of hour come up often.
        const auto anyTime = [&] {
            const QList<int> near{hm(0, 0), hm(1, 30), hm(2, 0), hm(2, 30), hm(3, 0)};
            return random.bounded(2) ? near[random.bounded(int(near.size()))] : int(random.bounded(96)) * 900;
        };
        for (int round = 0; round < 300; ++round) {
            QList<Rule> rules;
            const int count = random.bounded(1, 5);
            for (int i = 0; i < count; ++i) {
                Rule r = rule(QString("p%1").arg(i));
                if (random.bounded(4) == 0) r.groups = {"autre"};
                for (int d = 1; d <= 7; ++d)
                    if (random.bounded(3) == 0) r.days << d;
                if (random.bounded(3)) r.from = anyTime();
                if (random.bounded(3)) r.to = anyTime();
                const QDate first = yearStart.date().addDays(random.bounded(365));
                switch (random.bounded(3)) {
                case 0:
                    r.dateFrom = first;
                    r.dateTo = first.addDays(random.bounded(40));
                    break;
                case 1:
                    for (int n = random.bounded(1, 5); n > 0; --n)
                        r.dates << first.addDays(random.bounded(30));
                    break;
                default:
                    break;
                }
                r.priority = random.bounded(3);
                rules << r;
            }
            const Sign s = sign(zones[random.bounded(int(zones.size()))]);
            QDateTime at = yearStart.addSecs(qint64(random.bounded(365 * 86400)));
            // Walk a few changes in a row from a random instant.
            for (int step = 0; step < 6; ++step) {
                const auto h = holdingAt(s, rules, at);
                if (!h.until.isValid()) break;
                QVERIFY2(h.until > at,
                         qPrintable(QString("round %1 at %2").arg(round).arg(at.toString(Qt::ISODate))));
                const qint64 span = at.msecsTo(h.until);
                QList<QDateTime> samples{h.until.addMSecs(-1)};
                for (int n = 0; n < 8; ++n)
                    samples << at.addMSecs(qint64(random.generateDouble() * double(span)));
                for (const QDateTime& t : samples) {
                    const auto between = holdingAt(s, rules, t);
                    QVERIFY2(between.rule == h.rule && between.until >= h.until,
                             qPrintable(QString("round %1: %2 holds rule %3 until %4, %5 rule %6")
                                            .arg(round)
                                            .arg(at.toString(Qt::ISODate))
                                            .arg(h.rule)
                                            .arg(h.until.toString(Qt::ISODate))
                                            .arg(t.toString(Qt::ISODate))
                                            .arg(between.rule)));
                }
                at = h.until;
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstSchedule)
#include "tst_schedule.moc"
