// The service's configuration document: a full document read back whole, each refusal with its
// path and reason, and the JSON Schema agreeing with the reader on what it can see.
#include "core/schedule/serviceconfig.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace borv;
using namespace borv::schedule;

namespace {

const QByteArray kExample = R"({
  "format": "borvd-config", "version": 1,
  "signs": [
    {"name": "vitrine", "port": "/dev/ttyUSB0", "eeprom": "24C64", "groups": ["magasin"],
     "timezone": "Europe/Paris", "default": "semaine"},
    {"name": "caisse", "port": "tcp://caisse.lan:4001", "groups": ["magasin"], "default": "semaine"}
  ],
  "playlists": {"semaine": "semaine.json", "soldes": "soldes.json", "ferme": "ferme.json"},
  "schedule": [
    {"groups": ["magasin"], "playlist": "ferme", "days": ["mon", "tue", "wed", "thu", "fri", "sat"],
     "from": "19:30", "to": "08:30"},
    {"signs": ["vitrine"], "playlist": "soldes", "dates": {"from": "2027-01-13", "to": "2027-02-09"},
     "priority": 1}
  ]
}
)";

// What the example leaves out: other types, seconds, lists of dates, negative priorities,
// files in sub-folders.
const QByteArray kOptionalForms = R"({"format": "borvd-config", "version": 1,
            "signs": [{"name": "Hall-2", "port": "rfc2217://10.0.0.5:4001", "eeprom": "24C256",
                       "timezone": "America/New_York", "default": "x"}],
            "playlists": {"x": "sous/../listes/x.json"},
            "schedule": [{"signs": ["Hall-2"], "playlist": "x", "from": "23:59:59",
                          "dates": ["2027-12-25", "2027-12-24"], "priority": -3}]})";

// The example with its first `from` made `to`.
QByteArray edited(const QByteArray& from, const QByteArray& to) {
    const qsizetype at = kExample.indexOf(from);
    if (at < 0) qFatal("%s is not in the example", from.constData());
    return QByteArray(kExample).replace(at, from.size(), to);
}

// Reads through a real file, as the service does.
ServiceConfigResult readThroughFile(const QByteArray& bytes, QTemporaryDir& dir) {
    const QString name = dir.filePath("borvd.json");
    writeFile(name, bytes);
    return readServiceConfig(readAll(name), dir.path());
}

struct BadCase {
    const char* name;
    QByteArray document;
    QStringList errors;
    bool schemaRefuses; // false where only the reader can tell (names that refer to each other...)
};

QList<BadCase> badCases() {
    const QString days = "(mon, tue, wed, thu, fri, sat ou sun)";
    const QString hours = "(« HH:MM » ou « HH:MM:SS », de 00:00 à 23:59:59)";
    const QString relative = "n'est pas un nom de fichier relatif au dossier de la configuration";
    return {
        {"syntax",
         "{\"format\": \"borvd-config\",\n  \"version\" 1}",
         {"ligne 2, colonne 14 : il manque « : » après le nom du champ"},
         true},
        {"not an object", "[1]", {"le document n'est pas un objet { … }"}, true},
        // The schema cannot see it: a JSON reader keeps one of the two.
        {"field twice",
         "{\"format\": \"borvd-config\",\n  \"version\": 1, \"version\": 1}",
         {"ligne 2, colonne 17 : champ \"version\" en double"},
         false},
        {"format",
         edited("\"borvd-config\"", "\"borvqt-playlist\""),
         {"format : « borvd-config » attendu, pas « borvqt-playlist »"},
         true},
        {"version",
         edited("\"version\": 1", "\"version\": 2"),
         {"version : version 2 inconnue, celle-ci lit la version 1"},
         true},
        {"unknown key",
         edited("\"version\": 1,", "\"version\": 1, \"colour\": \"red\","),
         {"colour : champ inconnu"},
         true},
        {"no signs",
         edited("\"signs\"", "\"sign\""),
         {"sign : champ inconnu", "signs : champ manquant"},
         true},
        {"sign name",
         edited("\"name\": \"vitrine\"", "\"name\": \"vitrine 1\""),
         {"signs[0].name : nom « vitrine 1 » incorrect (lettres, chiffres et « - »)",
          "schedule[1].signs[0] : enseigne « vitrine » inconnue"},
         true},
        {"same name twice",
         edited("\"name\": \"caisse\"", "\"name\": \"vitrine\""),
         {"signs[1].name : nom « vitrine » déjà pris par signs[0]"},
         false},
        {"empty port", edited("\"tcp://caisse.lan:4001\"", "\"\""), {"signs[1].port : chaîne vide"}, true},
        {"no port",
         edited("\"port\": \"tcp://caisse.lan:4001\", ", ""),
         {"signs[1].port : champ manquant"},
         true},
        {"eeprom",
         edited("\"24C64\"", "\"24C32\""),
         {"signs[0].eeprom : type « 24C32 » inconnu (24C64, 24C128, 24C256)"},
         true},
        {"group not a string",
         edited("\"groups\": [\"magasin\"], \"default\"", "\"groups\": [\"magasin\", 3], \"default\""),
         {"signs[1].groups[1] : chaîne de caractères attendue, pas 3"},
         true},
        {"time zone",
         edited("Europe/Paris", "Europe/Pariss"),
         {"signs[0].timezone : fuseau horaire « Europe/Pariss » inconnu (un nom IANA comme « Europe/Paris "
          "»)"},
         false},
        {"default",
         edited("\"default\": \"semaine\"}\n", "\"default\": \"hiver\"}\n"),
         {"signs[1].default : playlist « hiver » inconnue"},
         false},
        {"absolute file",
         edited("\"soldes.json\"", "\"/srv/soldes.json\""),
         {"playlists.soldes : « /srv/soldes.json » " + relative},
         true},
        {"file above the folder",
         edited("\"soldes.json\"", "\"../soldes.json\""),
         {"playlists.soldes : « ../soldes.json » " + relative},
         true},
        {"file above through a folder",
         edited("\"soldes.json\"", "\"a/../../soldes.json\""),
         {"playlists.soldes : « a/../../soldes.json » " + relative},
         false},
        {"rule for nobody",
         edited("{\"groups\": [\"magasin\"], \"playlist\"", "{\"playlist\""),
         {"schedule[0] : la règle ne nomme ni enseigne (« signs ») ni groupe (« groups »)"},
         true},
        {"unknown group",
         edited("{\"groups\": [\"magasin\"], \"playlist\"", "{\"groups\": [\"boutique\"], \"playlist\""),
         {"schedule[0].groups[0] : groupe « boutique » inconnu"},
         false},
        {"unknown sign",
         edited("[\"vitrine\"]", "[\"caisse\", \"vitrines\"]"),
         {"schedule[1].signs[1] : enseigne « vitrines » inconnue"},
         false},
        {"unknown playlist",
         edited("\"playlist\": \"soldes\"", "\"playlist\": \"solde\""),
         {"schedule[1].playlist : playlist « solde » inconnue"},
         false},
        {"day", edited("\"sat\"]", "\"sam\"]"), {"schedule[0].days[5] : jour « sam » inconnu " + days}, true},
        {"day twice", edited("\"sat\"]", "\"mon\"]"), {"schedule[0].days[5] : « mon » en double"}, true},
        {"hour 24",
         edited("\"08:30\"", "\"24:00\""),
         {"schedule[0].to : heure « 24:00 » incorrecte " + hours},
         true},
        {"one digit",
         edited("\"08:30\"", "\"8:30\""),
         {"schedule[0].to : heure « 8:30 » incorrecte " + hours},
         true},
        {"seconds",
         edited("\"19:30\"", "\"19:30:60\""),
         {"schedule[0].from : heure « 19:30:60 » incorrecte " + hours},
         true},
        {"empty window",
         edited("\"08:30\"", "\"19:30:00\""),
         {"schedule[0].to : la plage commence et finit au même instant"},
         false},
        {"dates reversed",
         edited("\"2027-01-13\"", "\"2027-02-10\""),
         {"schedule[1].dates.to : le 2027-02-09 vient avant le début, le 2027-02-10"},
         false},
        {"no such date",
         edited("\"2027-02-09\"", "\"2027-02-30\""),
         {"schedule[1].dates.to : date « 2027-02-30 » incorrecte (« AAAA-MM-JJ »)"},
         false},
        {"range without end",
         edited(", \"to\": \"2027-02-09\"", ""),
         {"schedule[1].dates.to : champ manquant"},
         true},
        {"list of dates",
         edited("{\"from\": \"2027-01-13\", \"to\": \"2027-02-09\"}", "[\"2027-12-24\", \"25/12/2027\"]"),
         {"schedule[1].dates[1] : date « 25/12/2027 » incorrecte (« AAAA-MM-JJ »)"},
         true},
        {"priority fraction",
         edited("\"priority\": 1", "\"priority\": 1.5"),
         {"schedule[1].priority : nombre entier attendu (-1000000 à 1000000), pas 1.5"},
         true},
        {"priority text",
         edited("\"priority\": 1", "\"priority\": \"1\""),
         {"schedule[1].priority : nombre entier attendu (-1000000 à 1000000), pas « 1 »"},
         true},
        {"unknown rule key",
         edited("\"priority\": 1", "\"priority\": 1, \"until\": \"x\""),
         {"schedule[1].until : champ inconnu"},
         true},
    };
}

} // namespace

class TestServiceConfig : public QObject {
    Q_OBJECT

private slots:
    void readsTheExampleWhole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const ServiceConfigResult read = readThroughFile(kExample, dir);
        QVERIFY2(read.ok(), qPrintable(read.errors.join('\n')));
        const ServiceConfig& config = read.config;

        QCOMPARE(config.signs.size(), 2);
        const SignConfig& vitrine = config.signs[0];
        QCOMPARE(vitrine.sign.name, "vitrine");
        QCOMPARE(vitrine.port, "/dev/ttyUSB0");
        QCOMPARE(vitrine.eepromType, 0);
        QCOMPARE(vitrine.sign.groups, QStringList{"magasin"});
        QCOMPARE(vitrine.sign.zone, QTimeZone("Europe/Paris"));
        QCOMPARE(vitrine.sign.defaultPlaylist, "semaine");
        const SignConfig& caisse = config.signs[1];
        QCOMPARE(caisse.sign.name, "caisse");
        QCOMPARE(caisse.port, "tcp://caisse.lan:4001");
        QCOMPARE(caisse.eepromType, 0);
        QCOMPARE(caisse.sign.zone, QTimeZone::systemTimeZone());

        const QMap<QString, QString> playlists{
            {"semaine", "semaine.json"}, {"soldes", "soldes.json"}, {"ferme", "ferme.json"}};
        QCOMPARE(config.playlists, playlists);
        QCOMPARE(config.folder, dir.path());
        QCOMPARE(config.playlistPath("soldes"), QDir(dir.path()).filePath("soldes.json"));
        QCOMPARE(config.playlistPath("hiver"), QString());

        QCOMPARE(config.rules.size(), 2);
        const Rule& closed = config.rules[0];
        QCOMPARE(closed.signs, QStringList());
        QCOMPARE(closed.groups, QStringList{"magasin"});
        QCOMPARE(closed.playlist, "ferme");
        QCOMPARE(closed.days, (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(closed.from, std::optional<int>(19 * 3600 + 30 * 60));
        QCOMPARE(closed.to, std::optional<int>(8 * 3600 + 30 * 60));
        QVERIFY(!closed.dateFrom && !closed.dateTo && closed.dates.isEmpty());
        QCOMPARE(closed.priority, 0);
        const Rule& sale = config.rules[1];
        QCOMPARE(sale.signs, QStringList{"vitrine"});
        QCOMPARE(sale.playlist, "soldes");
        QVERIFY(sale.days.isEmpty() && !sale.from && !sale.to);
        QCOMPARE(sale.dateFrom, std::optional<QDate>(QDate(2027, 1, 13)));
        QCOMPARE(sale.dateTo, std::optional<QDate>(QDate(2027, 2, 9)));
        QCOMPARE(sale.priority, 1);
    }

    // The forms the example leaves out, and no schedule at all.
    void readsTheOptionalForms() {
        const QByteArray& document = kOptionalForms;
        QTemporaryDir dir;
        const ServiceConfigResult read = readThroughFile(document, dir);
        QVERIFY2(read.ok(), qPrintable(read.errors.join('\n')));
        QCOMPARE(read.config.signs[0].eepromType, 2);
        QCOMPARE(read.config.signs[0].sign.zone, QTimeZone("America/New_York"));
        QCOMPARE(read.config.playlistPath("x"), QDir(dir.path()).filePath("listes/x.json"));
        const Rule& rule = read.config.rules[0];
        QCOMPARE(rule.from, std::optional<int>(86399));
        QCOMPARE(rule.to, std::nullopt);
        QCOMPARE(rule.dates, (QList<QDate>{QDate(2027, 12, 24), QDate(2027, 12, 25)}));
        QCOMPARE(rule.priority, -3);

        QByteArray bare = document;
        bare.truncate(bare.indexOf(",\n            \"schedule\""));
        bare.append('}');
        const ServiceConfigResult noRules = readThroughFile(bare, dir);
        QVERIFY2(noRules.ok(), qPrintable(noRules.errors.join('\n')));
        QVERIFY(noRules.config.rules.isEmpty());
    }

    void refusesWithPathAndReason_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("errors");
        for (const BadCase& bad : badCases())
            QTest::newRow(bad.name) << bad.document << bad.errors;
    }

    void refusesWithPathAndReason() {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, errors);
        QTemporaryDir dir;
        const ServiceConfigResult read = readThroughFile(document, dir);
        QCOMPARE(read.errors, errors);
        QVERIFY(read.config.signs.isEmpty() && read.config.rules.isEmpty() &&
                read.config.playlists.isEmpty());
    }

    // The schema, as an editor or a CI job would check against it, accepts the example and
    // refuses what it can see of the reader's refusals.
    void schemaAgrees() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QList<QPair<QString, QByteArray>> documents{{"example", kExample}};
        for (const BadCase& bad : badCases())
            if (bad.schemaRefuses) documents.append({bad.name, bad.document});
        QStringList files;
        for (int i = 0; i < documents.size(); ++i) {
            files << dir.filePath(QString("doc%1.json").arg(i));
            writeFile(files.last(), documents[i].second);
        }
        const QString validator = "import json, sys\n"
                                  "try:\n"
                                  "    import jsonschema\n"
                                  "except ImportError:\n"
                                  "    sys.exit(3)\n"
                                  "v = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))\n"
                                  "v.check_schema(v.schema)\n"
                                  "for name in sys.argv[2:]:\n"
                                  "    try:\n"
                                  "        doc = json.load(open(name, encoding='utf-8'))\n"
                                  "    except ValueError:\n"
                                  "        print('refused'); continue\n"
                                  "    print('ok' if v.is_valid(doc) else 'refused')\n";
        QProcess python;
        python.start("python3", QStringList{"-c", validator, BORV_SCHEMA_DIR "/borvd.schema.json"} + files);
        if (!python.waitForStarted()) QSKIP("python3 is not installed");
        QVERIFY(python.waitForFinished(60000));
        if (python.exitCode() == 3) QSKIP("python3-jsonschema is not installed");
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QStringList verdicts =
            QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(verdicts.size(), documents.size());
        for (int i = 0; i < documents.size(); ++i)
            QVERIFY2(verdicts[i] == (i == 0 ? "ok" : "refused"),
                     qPrintable(documents[i].first + ": the schema says " + verdicts[i]));
    }
};

QTEST_GUILESS_MAIN(TestServiceConfig)
#include "tst_serviceconfig.moc"
