// borvctl naming its signs as the service's configuration does (--sign, --group), run as a
// program against three emulated signs on their own pseudo-terminals, with a configuration file of
// the test's own: a named sign written on its port and no other, fleets by names and by group read
// into files named after the signs, each by its own EEPROM type, a failing sign of a group told by
// its name with the command to run again, and what is refused before any sign is asked.

#include "borvctlfixture.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "signemulator.h"
#include "testsign.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

// The signs of the configuration, in its order: name, groups, EEPROM type ("" for the default).
struct ConfiguredSign {
    const char* name;
    const char* groups;
    const char* eeprom;
};
constexpr ConfiguredSign kSigns[] = {
    {"vitrine", "magasin", ""},
    {"caisse", "magasin", "24C64"},
    {"atelier", "", "24C128"},
};
constexpr int kSignCount = int(std::size(kSigns));

// The EEPROM of every sign: a header counting three messages, a pattern after, all 32 KB of it, so
// that a read of any type finds its own part.
QByteArray patternEeprom(int seed) {
    QByteArray bytes(signsim::SignEmulator::eepromSize, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 256 + seed) & 0xFF);
    bytes[borv::kHeaderCountOffset] = 3;
    return bytes;
}

// "NAME  CODE  TIME  TEXT": the code and text of `name`'s line.
struct Line {
    int code = -1;
    QString text;
};
Line lineFor(const QString& out, const QString& name) {
    static const QRegularExpression shape(QStringLiteral("^(\\S+) +(\\d+) +\\d+\\.\\d s  (.*)$"));
    for (const QString& l : out.split(u'\n', Qt::SkipEmptyParts))
        if (const auto m = shape.match(l); m.hasMatch() && m.captured(1) == name)
            return {m.captured(2).toInt(), m.captured(3)};
    return {};
}

} // namespace

class TstBorvctlSigns : public QObject, public BorvctlFixture {
    Q_OBJECT

    std::unique_ptr<signsim::SignEmulator> signs[kSignCount];

    QString config() const { return path("borvd.json"); }
    int indexOf(const QString& name) const {
        for (int i = 0; i < kSignCount; ++i)
            if (name == QLatin1String(kSigns[i].name)) return i;
        return -1;
    }

    // The service's configuration naming the emulated signs, into `file`; its playlist beside it.
    void writeConfig(const QString& file) {
        QJsonArray list;
        for (int i = 0; i < kSignCount; ++i) {
            QJsonObject sign{{"name", kSigns[i].name},
                             {"port", QString::fromLocal8Bit(signs[i]->devicePath())},
                             {"default", "semaine"}};
            if (*kSigns[i].groups) sign.insert("groups", QJsonArray{kSigns[i].groups});
            if (*kSigns[i].eeprom) sign.insert("eeprom", kSigns[i].eeprom);
            list << sign;
        }
        const QJsonObject document{{"format", "borvd-config"},
                                   {"version", 1},
                                   {"signs", list},
                                   {"playlists", QJsonObject{{"semaine", "semaine.json"}}}};
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        ::writeFile(file, QJsonDocument(document).toJson());
        ::writeFile(QFileInfo(file).absolutePath() + "/semaine.json",
                    R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C64", "messages": [)"
                    R"({"text": "Bonjour", "mode": "D", "speed": 3, "passes": 1, "duration": 15,)"
                    R"( "font": "8x8"}]})");
    }

    Run named(const QStringList& args) { return run(QStringList{"--service-config", config()} + args); }

    // The signs not in `asked` received nothing.
    void checkUntouched(const QStringList& asked) {
        for (int i = 0; i < kSignCount; ++i) {
            QVERIFY(signs[i]->waitForSentFrames(kSignWaitMs));
            if (!asked.contains(kSigns[i].name)) QVERIFY2(signs[i]->frames().isEmpty(), kSigns[i].name);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir.isValid());
        for (auto& s : signs) {
            s = std::make_unique<signsim::SignEmulator>();
            QVERIFY(!startOnPty(*s).isEmpty());
        }
        writeConfig(config());
    }

    void init() {
        for (int i = 0; i < kSignCount; ++i) {
            QVERIFY(readyForNextTest(*signs[i]));
            signs[i]->setEeprom(0, patternEeprom(i));
        }
    }

    // Without --service-config, the service's own file (here where systemd would say it is).
    void writesTheNamedSignOnly() {
        const QString folder = path("etc");
        writeConfig(folder + "/borvd.json");
        qputenv("CONFIGURATION_DIRECTORY", QFile::encodeName(folder));
        QByteArray image = patternEeprom(9).left(8192);
        writeFile("list.bin", image);
        const Run r = run({"--sign", "caisse", "write", "list.bin", "--force"});
        qunsetenv("CONFIGURATION_DIRECTORY");
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QVERIFY2(r.err.contains("list.bin écrit dans l'EEPROM 24C64 (3 messages)"), qPrintable(r.err));
        QCOMPARE(signs[indexOf("caisse")]->eeprom().left(8192), image);
        checkUntouched({"caisse"});
    }

    // Several signs by name or by group: each read into a file named after it, by its own type; a
    // line and a JSON object per sign, named.
    void fleetReadIntoFilesNamedAfterTheSigns_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected"); // in the order of the lines
        QTest::newRow("--sign twice")
            << QStringList{"--sign", "atelier", "--sign", "vitrine"} << QStringList{"atelier", "vitrine"};
        QTest::newRow("a comma list")
            << QStringList{"--sign", "vitrine,atelier"} << QStringList{"vitrine", "atelier"};
        QTest::newRow("a group") << QStringList{"--group", "magasin"} << QStringList{"vitrine", "caisse"};
        // A sign named and in a group is asked once.
        QTest::newRow("a sign and a group")
            << QStringList{"--sign", "caisse", "--group", "magasin"} << QStringList{"caisse", "vitrine"};
    }
    void fleetReadIntoFilesNamedAfterTheSigns() {
        QFETCH(const QStringList, args);
        QFETCH(const QStringList, expected);
        for (const QString& name : expected)
            QFile::remove(path("back-" + name + ".bin"));
        const Run r = named(args + QStringList{"--json", "read", "back.bin"});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        const QJsonArray answers = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(answers.size(), expected.size());
        for (int k = 0; k < expected.size(); ++k) {
            const int i = indexOf(expected[k]);
            const int type = borv::eepromTypeFromName(*kSigns[i].eeprom ? kSigns[i].eeprom : "24C64");
            const QString file = "back-" + expected[k] + ".bin";
            QCOMPARE(readFile(file), patternEeprom(i).left(borv::imageFileSize(type)));
            // The lines go to stderr beside the JSON document.
            QCOMPARE(lineFor(r.err, expected[k]).text,
                     QString("EEPROM %1 lue dans %2 (3 messages)").arg(borv::eepromTypeName(type), file));
            const QJsonObject answer = answers[k].toObject();
            QCOMPARE(answer["name"].toString(), expected[k]);
            QCOMPARE(answer["port"].toString(), QString::fromLocal8Bit(signs[i]->devicePath()));
            QCOMPARE(answer["eeprom"].toString(), borv::eepromTypeName(type));
        }
        QVERIFY(!QFile::exists(path("back.bin")));
        checkUntouched(expected);
    }

    // One sign's type from the configuration, --type over it.
    void eepromTypeFromTheConfiguration_data() {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("type"); // --type, or none
        QTest::addColumn<QString>("expected");
        QTest::newRow("the default type") << "vitrine"
                                          << ""
                                          << "24C64";
        QTest::newRow("the sign's type") << "atelier"
                                         << ""
                                         << "24C128";
        QTest::newRow("--type over it") << "atelier"
                                        << "24C64"
                                        << "24C64";
        QTest::newRow("--type over the default") << "vitrine"
                                                 << "24C256"
                                                 << "24C256";
    }
    void eepromTypeFromTheConfiguration() {
        QFETCH(const QString, sign);
        QFETCH(const QString, type);
        QFETCH(const QString, expected);
        QFile::remove(path("one.bin"));
        QStringList args{"--sign", sign};
        if (!type.isEmpty()) args << "--type" << type;
        const Run r = named(args + QStringList{"read", "one.bin"});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QVERIFY2(r.err.contains(QString("EEPROM %1 lue dans one.bin").arg(expected)), qPrintable(r.err));
        const int t = borv::eepromTypeFromName(expected);
        const int i = indexOf(sign);
        // All of that type's EEPROM, and no more.
        const QByteArray file = readFile("one.bin");
        QCOMPARE(file.size(), borv::imageFileSize(t));
        QCOMPARE(file.left(int(borv::eepromCapacity(t))),
                 patternEeprom(i).left(int(borv::eepromCapacity(t))));
        checkUntouched({sign});
    }

    // A group whose one sign stops answering mid-write: the others written, the failing one told by
    // its name, and the command to run again names that sign alone.
    void failingSignOfAGroupByItsName() {
        const QByteArray image = patternEeprom(7).left(8192);
        writeFile("list.bin", image);
        auto& caisse = *signs[indexOf("caisse")];
        caisse.setStopAfter(caisse.frameCount() + 40);
        const Run r = named({"--group", "magasin", "write", "list.bin", "--force"});
        QCOMPARE(r.code, 4);
        QCOMPARE(lineFor(r.out, "vitrine").code, 0);
        QCOMPARE(signs[indexOf("vitrine")]->eeprom().left(8192), image);
        const Line failed = lineFor(r.out, "caisse");
        QCOMPARE(failed.code, 4);
        QVERIFY2(failed.text.startsWith("l'écriture a échoué au bloc 0x"), qPrintable(failed.text));
        QVERIFY2(failed.text.contains("relancez « borvctl --sign caisse --service-config " + config() +
                                      " write list.bin --force »"),
                 qPrintable(failed.text));
        checkUntouched({"vitrine", "caisse"});
    }

    // Refused before any sign is asked: the code, what stderr says, and --json's document.
    void refusedBeforeAnySign_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("an unknown sign")
            << QStringList{"--service-config", "borvd.json", "--sign", "vitrine,bureau", "info"} << 2
            << QStringList{"enseigne inconnue « bureau »", "(connues : vitrine, caisse, atelier)"};
        QTest::newRow("an unknown group")
            << QStringList{"--service-config", "borvd.json", "--group", "bureaux", "clock"} << 2
            << QStringList{"groupe inconnu « bureaux »", "(connus : magasin)"};
        QTest::newRow("--sign with --port") << QStringList{"--sign", "vitrine", "--port", "COM1", "info"} << 1
                                            << QStringList{"--sign et --group ne vont pas avec --port"};
        QTest::newRow("--group with --port") << QStringList{"--port", "COM1", "--group", "magasin", "info"}
                                             << 1 << QStringList{"--sign et --group ne vont pas avec --port"};
        QTest::newRow("--sign without a name")
            << QStringList{"--sign", ",", "info"} << 1 << QStringList{"--sign sans nom d'enseigne"};
        QTest::newRow("--service-config alone")
            << QStringList{"--service-config", "borvd.json", "info"} << 1
            << QStringList{"--service-config ne va qu'avec --sign ou --group"};
        QTest::newRow("a missing configuration")
            << QStringList{"--service-config", "nowhere.json", "--sign", "vitrine", "info"} << 6
            << QStringList{"« nowhere.json » : fichier introuvable"};
        QTest::newRow("a syntax error")
            << QStringList{"--service-config", "broken.json", "--sign", "vitrine", "info"} << 6
            << QStringList{"broken.json", "ligne 2, colonne"};
        QTest::newRow("a field refused")
            << QStringList{"--service-config", "badtype.json", "--sign", "vitrine", "info"} << 6
            << QStringList{"badtype.json", "signs[1].eeprom", "« 24C512 »"};
        // An image names no type: signs of two types would each take it their own way.
        QTest::newRow("an image for signs of two types")
            << QStringList{"--service-config", "borvd.json", "--sign", "vitrine,atelier", "write",
                           "list.bin",         "--force"}
            << 6 << QStringList{"n'ont pas le même (vitrine 24C64, atelier 24C128) : donnez --type"};
    }
    void refusedBeforeAnySign() {
        QFETCH(const QStringList, args);
        QFETCH(const int, code);
        QFETCH(const QStringList, said);
        writeFile("broken.json", "{\"format\": \"borvd-config\",\n \"version\": 1 \"signs\": []}\n");
        writeFile("badtype.json", QByteArray(readFile("borvd.json")).replace("\"24C64\"", "\"24C512\""));
        writeFile("list.bin", patternEeprom(3).left(8192));
        const Run r = run(QStringList{"--json"} + args);
        QCOMPARE(r.code, code);
        for (const QString& text : said)
            QVERIFY2(r.err.contains(text), qPrintable(text + " not in: " + r.err));
        const QJsonObject refusal = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(refusal["exit_code"].toInt(), code);
        QVERIFY2(refusal["error"].toString().contains(said.first()), qPrintable(r.out));
        checkUntouched({});
    }

    // The completions' lists: the names as configured, and a configuration's error as a file's.
    void listsTheConfiguredNames() {
        Run r = named({"--list-signs"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("vitrine\ncaisse\natelier\n"));
        r = named({"--list-groups"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("magasin\n"));
        r = run({"--service-config", "nowhere.json", "--list-signs"});
        QCOMPARE(r.code, 6);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains("fichier introuvable"), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TstBorvctlSigns)
#include "tst_borvctlsigns.moc"
