// `borvd --check`: a configuration refused with each of its errors, a good one with the week's
// changes of each sign from a fixed instant, in French and in English, and borvd itself.
#include "core/language/translations.h"
#include "service/check.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QByteArray kConfig = R"({
  "format": "borvd-config", "version": 1,
  "signs": [
    {"name": "vitrine", "port": "/dev/ttyUSB0", "eeprom": "24C64", "groups": ["magasin"],
     "timezone": "Europe/Paris", "default": "semaine"},
    {"name": "caisse", "port": "tcp://caisse.lan:4001", "groups": ["magasin"],
     "timezone": "America/New_York", "default": "semaine"},
    {"name": "hall", "port": "rfc2217://10.0.0.5:4001", "eeprom": "24C256", "timezone": "UTC",
     "default": "grande"}
  ],
  "playlists": {"semaine": "semaine.json", "soldes": "soldes.json", "ferme": "listes/ferme.json",
                "grande": "grande.json"},
  "schedule": [
    {"groups": ["magasin"], "playlist": "ferme", "days": ["mon", "tue", "wed", "thu", "fri", "sat"],
     "from": "19:30", "to": "08:30"},
    {"signs": ["vitrine"], "playlist": "soldes", "dates": {"from": "2027-01-13", "to": "2027-02-09"},
     "priority": 1}
  ]
}
)";

QByteArray playlist(int messages, const char* eeprom = "24C64") {
    QByteArray list;
    for (int i = 0; i < messages; ++i)
        list += QByteArray(i ? "," : "") +
                R"({"text": "Bonjour", "mode": "D", "speed": 3, "passes": 1, "duration": 15, "font": "8x8"})";
    return "{\"format\": \"borvqt-playlist\", \"version\": 1, \"eeprom\": \"" + QByteArray(eeprom) +
           "\", \"messages\": [" + list + "]}";
}

// The configuration and its playlists in the folder.
QString writeConfig(const QTemporaryDir& dir, const QByteArray& config = kConfig) {
    QDir(dir.path()).mkpath("listes");
    writeFile(dir.filePath("semaine.json"), playlist(3));
    writeFile(dir.filePath("soldes.json"), playlist(1));
    writeFile(dir.filePath("listes/ferme.json"), playlist(1));
    writeFile(dir.filePath("grande.json"), playlist(200, "24C256"));
    const QString file = dir.filePath("borvd.json");
    writeFile(file, config);
    return file;
}

QByteArray edited(const QByteArray& from, const QByteArray& to) {
    const qsizetype at = kConfig.indexOf(from);
    if (at < 0) qFatal("%s is not in the configuration", from.constData());
    return QByteArray(kConfig).replace(at, from.size(), to);
}

struct Checked {
    int code = -1;
    QString out;
    QString err;
};

Checked check(const QString& file, const QDateTime& from) {
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    Checked result;
    result.code = borv::service::checkConfiguration(file, from, outStream, errStream);
    result.out = out;
    result.err = err;
    return result;
}

// PR_SET_MDWE with PR_MDWE_REFUSE_EXEC_GAIN, kept across exec; Debian 12's headers predate it.
constexpr int kSetWriteXorExecute = 65;
constexpr int kNoWriteXorExecute = 77;

// Monday 11 January 2027, noon in Paris: the sales start on Wednesday.
const QDateTime kFrom(QDate(2027, 1, 11), QTime(11, 0), Qt::UTC);

} // namespace

class TstBorvdCheck : public QObject {
    Q_OBJECT

private slots:
    void init() { borv::installTranslations(borv::Language::French, false); }

    void refused_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("removed");    // a playlist file taken away
        QTest::addColumn<QStringList>("errors"); // each a line's start or part
        QTest::newRow("a bad time") << edited("\"to\": \"08:30\"", "\"to\": \"8h30\"") << ""
                                    << QStringList{"schedule[0].to"};
        QTest::newRow("an unknown playlist in a rule")
            << edited("\"playlist\": \"soldes\"", "\"playlist\": \"solde\"") << ""
            << QStringList{"schedule[1].playlist"};
        QTest::newRow("a syntax error")
            << edited("\"version\": 1,", "\"version\": 1") << "" << QStringList{"ligne 3"};
        QTest::newRow("a missing playlist file")
            << kConfig << "listes/ferme.json" << QStringList{"ferme.json"};
        // The hall's 200 messages fit its 24C256, not the shop's 24C64 a rule gives them to.
        QTest::newRow("a playlist too big for a sign")
            << edited("\"playlist\": \"soldes\"", "\"playlist\": \"grande\"") << ""
            << QStringList{"la liste « grande » a 200 messages, l'EEPROM 24C64 de l'enseigne « vitrine » en "
                           "tient 63"};
        QTest::newRow("two errors, both told") << edited("\"to\": \"08:30\"", "\"to\": \"8h30\"")
                                                      .replace("\"priority\": 1", "\"priority\": \"1\"")
                                               << "" << QStringList{"schedule[0].to", "schedule[1].priority"};
    }

    void refused() {
        QFETCH(QByteArray, config);
        QFETCH(QString, removed);
        QFETCH(QStringList, errors);
        QTemporaryDir dir;
        const QString file = writeConfig(dir, config);
        if (!removed.isEmpty()) QVERIFY(QFile::remove(dir.filePath(removed)));
        const Checked c = check(file, kFrom);
        QCOMPARE(c.code, 1);
        QCOMPARE(c.out, QString());
        const QStringList lines = c.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), errors.size());
        for (qsizetype i = 0; i < errors.size(); ++i)
            QVERIFY2(lines[i].contains(errors[i]), qPrintable(lines[i]));
    }

    // A configuration file that is not there.
    void noFile() {
        QTemporaryDir dir;
        const Checked c = check(dir.filePath("borvd.json"), kFrom);
        QCOMPARE(c.code, 1);
        QVERIFY2(c.err.contains(dir.filePath("borvd.json")), qPrintable(c.err));
    }

    // Each sign's week in its own zone: the shop's nights but Sunday's, the window's sales over
    // them from Wednesday, New York's nights six hours later, and a sign no rule names.
    void week() {
        QTemporaryDir dir;
        const QString file = writeConfig(dir);
        const Checked c = check(file, kFrom);
        QCOMPARE(c.err, QString());
        QCOMPARE(c.code, 0);
        const QString expected =
            file + " : configuration valide\n"
                   "\n"
                   "vitrine : port /dev/ttyUSB0, EEPROM 24C64, fuseau Europe/Paris\n"
                   "  lun. 11 janv. 12:00  tient semaine  (par défaut)\n"
                   "  lun. 11 janv. 19:30  ferme  (règle 1)\n"
                   "  mar. 12 janv. 08:30  semaine  (par défaut)\n"
                   "  mar. 12 janv. 19:30  ferme  (règle 1)\n"
                   "  mer. 13 janv. 00:00  soldes  (règle 2)\n"
                   "\n"
                   "caisse : port tcp://caisse.lan:4001, EEPROM 24C64, fuseau America/New_York\n"
                   "  lun. 11 janv. 06:00  tient semaine  (par défaut)\n"
                   "  lun. 11 janv. 19:30  ferme  (règle 1)\n"
                   "  mar. 12 janv. 08:30  semaine  (par défaut)\n"
                   "  mar. 12 janv. 19:30  ferme  (règle 1)\n"
                   "  mer. 13 janv. 08:30  semaine  (par défaut)\n"
                   "  mer. 13 janv. 19:30  ferme  (règle 1)\n"
                   "  jeu. 14 janv. 08:30  semaine  (par défaut)\n"
                   "  jeu. 14 janv. 19:30  ferme  (règle 1)\n"
                   "  ven. 15 janv. 08:30  semaine  (par défaut)\n"
                   "  ven. 15 janv. 19:30  ferme  (règle 1)\n"
                   "  sam. 16 janv. 08:30  semaine  (par défaut)\n"
                   "  sam. 16 janv. 19:30  ferme  (règle 1)\n"
                   "  dim. 17 janv. 08:30  semaine  (par défaut)\n"
                   "\n"
                   "hall : port rfc2217://10.0.0.5:4001, EEPROM 24C256, fuseau UTC\n"
                   "  lun. 11 janv. 11:00  tient grande  (par défaut)\n"
                   "  aucun changement d'ici le lun. 18 janv. 11:00\n";
        QCOMPARE(c.out, expected);
    }

    // In English when the catalogue is: the words and the dates.
    void english() {
        borv::installTranslations(borv::Language::English, false);
        QTemporaryDir dir;
        const Checked c = check(writeConfig(dir), kFrom);
        QCOMPARE(c.code, 0);
        for (const char* line :
             {"vitrine: port /dev/ttyUSB0, EEPROM 24C64, time zone Europe/Paris\n",
              "  Mon 11 Jan 12:00  holds semaine  (default)\n", "  Mon 11 Jan 19:30  ferme  (rule 1)\n",
              "  no change until Mon 18 Jan 11:00\n"})
            QVERIFY2(c.out.contains(line), qPrintable(c.out));
        QTemporaryDir bad;
        const Checked refused =
            check(writeConfig(bad, edited("\"playlist\": \"soldes\"", "\"playlist\": \"grande\"")), kFrom);
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("the playlist “grande” has 200 messages"), qPrintable(refused.err));
    }

    // The configuration the package gives as an example holds, and its sales come in their week.
    void example() {
        const Checked c = check(BORV_EXAMPLES_DIR "/borvd.json", kFrom);
        QVERIFY2(c.code == 0 && c.err.isEmpty(), qPrintable(c.err));
        QVERIFY2(c.out.contains("\nvitrine : port /dev/ttyUSB0, EEPROM 24C64, fuseau Europe/Paris\n"
                                "  lun. 11 janv. 12:00  tient semaine  (par défaut)\n"
                                "  lun. 11 janv. 19:30  ferme  (règle 1)\n"),
                 qPrintable(c.out));
        QVERIFY2(c.out.contains("\n  mer. 13 janv. 00:00  soldes  (règle 2)\n"), qPrintable(c.out));
    }

    // borvd --check --config FILE: the same answers, as the program's exit code and streams.
    void program_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<bool>("noWritableCode");
        const QByteArray bad = edited("\"to\": \"08:30\"", "\"to\": \"8h30\"");
        QTest::newRow("good") << kConfig << 0 << "vitrine : port /dev/ttyUSB0"
                              << "" << false;
        QTest::newRow("refused") << bad << 1 << ""
                                 << "schedule[0].to" << false;
        // As the unit runs it (MemoryDenyWriteExecute=yes): no memory both writable and executable,
        // which the regular expressions' JIT would want.
        QTest::newRow("good, no W+X memory") << kConfig << 0 << "vitrine : port /dev/ttyUSB0"
                                             << "" << true;
        QTest::newRow("refused, no W+X memory") << bad << 1 << ""
                                                << "schedule[0].to" << true;
    }

    void program() {
        QFETCH(QByteArray, config);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(bool, noWritableCode);
        QTemporaryDir dir;
        const QString file = writeConfig(dir, config);
        QProcess borvd;
        if (noWritableCode)
            borvd.setChildProcessModifier([] {
                if (::prctl(kSetWriteXorExecute, 1, 0, 0, 0) != 0) ::_exit(kNoWriteXorExecute);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "fr_FR.UTF-8");
        env.insert("LANGUAGE", "fr");
        borvd.setProcessEnvironment(env);
        borvd.start(BORVD, {"--check", "--config", file});
        QVERIFY(borvd.waitForFinished(30000));
        QCOMPARE(borvd.exitStatus(), QProcess::NormalExit);
        if (noWritableCode && borvd.exitCode() == kNoWriteXorExecute)
            QSKIP("this kernel cannot forbid writable executable memory (Linux 6.3)");
        const QString shownOut = QString::fromUtf8(borvd.readAllStandardOutput());
        const QString shownErr = QString::fromUtf8(borvd.readAllStandardError());
        QCOMPARE(borvd.exitCode(), code);
        QVERIFY2(shownOut.contains(out) && (out.isEmpty() || shownOut.startsWith(file)),
                 qPrintable(shownOut));
        QVERIFY2(err.isEmpty() ? shownErr.isEmpty() : shownErr.contains(err), qPrintable(shownErr));
    }
};

QTEST_GUILESS_MAIN(TstBorvdCheck)
#include "tst_borvdcheck.moc"
