// The install: `cmake --install` of this build into a temporary prefix, then the tree checked with
// the tools a distribution checks it with (desktop-file-validate, appstreamcli, man) and by looking
// at the files themselves.

#include "borv/version.h"

#include <functional>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The exit code stays -1 when the program was not found, did not finish or crashed, so a caller
// that asks for 0 covers all of these, and err then says why for the first two.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A missing tool fails the test by name; scripts/deps test installs them.
Run run(const QString& program, const QStringList& arguments) {
    Run result;
    // A bare name such as "man" is looked up in PATH. An absolute path, as for the installed
    // programs, is taken as it is, so a copy elsewhere on the system can't be run in its place.
    const QString path = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        result.err = program.toUtf8() + " is not installed (scripts/deps test installs it)";
        return result;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tests below match the tools' output word for word, so the language and encoding are
    // fixed. MANWIDTH fixes where man breaks its lines, which the page parsers depend on.
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("MANWIDTH", "80");
    process.setProcessEnvironment(env);
    process.start(path, arguments);
    // This also returns false when the program could not be started, and errorString() tells the
    // two cases apart. On the early return the destructor of process kills a child that is still
    // running.
    if (!process.waitForFinished(60000)) {
        result.err = program.toUtf8() + " did not finish: " + process.errorString().toUtf8();
        return result;
    }
    // After a crash exitCode() means nothing, so it is replaced by -1 and can't pass for a
    // success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Both outputs go into one arg() call, which fills %2 and %3 in a single pass. With two chained
// calls, a "%3" inside the standard output would be taken for a place to fill.
QString describe(const Run& r) {
    return QStringLiteral("exit %1\n%2%3")
        .arg(r.exitCode)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

// Hidden and system entries are listed too, so that a stray dot file can't slip past the checks.
// The paths are relative to the folder, as "bin/borvqt".
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Brings both sides of a comparison to one pixel format. A null image stays null, so a caller can
// still test for a failed load afterwards.
QImage argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Fully transparent dots compare equal whatever colour they carry.
QRgb normalised(QRgb dot) {
    return qAlpha(dot) == 0 ? 0 : dot;
}

// An empty result means the images are alike. Callers compare it with QString(), so a failing test
// prints the first differing dot instead of a bare "false".
QString firstDifference(const QImage& a, const QImage& b) {
    // Sizes are settled first, because the loops below use a's coordinates to read b.
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (normalised(a.pixel(x, y)) != normalised(b.pixel(x, y)))
                return QStringLiteral("dot (%1, %2): %3 and %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QChar('0'))
                    .arg(b.pixel(x, y), 8, 16, QChar('0'));
    return {};
}

// Cuts each line at its first '=', so "Name[fr]=x=y" gives the key "Name[fr]" and the value "x=y".
// Group headings are not kept apart, and a key met twice keeps the later value. A file that can't
// be opened gives an empty map, which the callers' checks for empty values then report.
QMap<QString, QString> desktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return keys;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && !line.startsWith('#'))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

const QString kIconFolder = "share/icons/hicolor";
const QString kMetainfo = "share/metainfo/io.github.borvqt.borvqt.metainfo.xml";

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir prefixDir;
    // Empty until initTestCase() has checked the temporary folder, so at() gives useful paths only
    // from then on. The tree is deleted together with prefixDir.
    QString prefix;

    QString at(const QString& relative) const { return prefix + '/' + relative; }

    // borvctl counts only if the build has it. The list is sorted because programs() compares it
    // with a folder listing ordered by name, where "borvctl" comes before "borvqt".
    QStringList expectedPrograms() const {
        QStringList programs{"borvqt", "borvqt-signsim"};
        if (BORV_HAS_BORVCTL) programs << "borvctl";
        programs.sort();
        return programs;
    }

private slots:
    void initTestCase() {
        QVERIFY(prefixDir.isValid());
        prefix = prefixDir.path();
        const Run install = run(BORV_CMAKE, {"--install", BORV_BUILD_DIR, "--prefix", prefix});
        // A failure here stops the whole run, since Qt Test executes no test function after a
        // failed initTestCase(). The later tests can therefore take the installed tree for
        // granted.
        QVERIFY2(install.exitCode == 0, qPrintable(describe(install)));
    }

    // Only the programs, under the project's names; the build's helpers stay in the build.
    void programs() {
        // Hidden and system entries are included, so anything extra in bin breaks the comparison
        // and not only ordinary files.
        const QStringList programs =
            QDir(at("bin")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        QCOMPARE(programs, expectedPrograms());
        for (const QString& program : programs)
            QVERIFY2(QFileInfo(at("bin/" + program)).isExecutable(), qPrintable(program));
    }

    // What older installs put there, and what a package must not ship.
    void nothingStray() {
        QVERIFY(!QFileInfo::exists(at("share/pixmaps")));
        QVERIFY(!QFileInfo::exists(at("bin/signsim")));
        // The service's program, its units and its account, where a distribution puts them.
        const QStringList service{"sbin/borvd", "lib/systemd/system/borvd.service",
                                  "lib/systemd/user/borvd.service", "lib/sysusers.d/borvqt.conf"};
        for (const QString& file : filesUnder(prefix))
            QVERIFY2(file.startsWith("bin/") || file.startsWith("share/") ||
                         (BORV_HAS_BORVD && service.contains(file)),
                     qPrintable(file + " is installed"));
        if (BORV_HAS_BORVD)
            for (const QString& file : service)
                QVERIFY2(QFileInfo::exists(at(file)), qPrintable(file + " is not installed"));
    }

    void icons_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    // Crisp pixel art at every size: only the program icon's own colours, fully opaque or fully
    // clear (a smoothing scaler would blend them), and the page's outline whole on all four sides.
    void icons() {
        QFETCH(int, size);
        // The second arg() fills both places marked %2, so size 48 gives
        // "share/icons/hicolor/48x48/apps/borvqt.png" under the prefix.
        const QString path = at(QStringLiteral("%1/%2x%2/apps/borvqt.png").arg(kIconFolder).arg(size));
        const QImage icon = argb(QImage(path, "PNG"));
        QVERIFY2(!icon.isNull(), qPrintable(path + " is missing or not a PNG"));
        QCOMPARE(icon.size(), QSize(size, size));

        const QImage art = argb(QImage(BORV_SOURCE_DIR "/gui/app/icons/app.xpm"));
        QVERIFY(!art.isNull());
        // The colours are collected after normalising, so all clear dots of the art count as the
        // one value 0. A clear dot in the icon is then accepted only if the art has clear dots
        // too.
        QSet<QRgb> palette;
        for (int y = 0; y < art.height(); ++y)
            for (int x = 0; x < art.width(); ++x)
                palette.insert(normalised(art.pixel(x, y)));

        // Grows into the smallest rectangle around all dots that are not clear. It starts as a
        // null rectangle, and uniting that with the first 1x1 dot gives just the dot.
        QRect page;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb dot = normalised(icon.pixel(x, y));
                QVERIFY2(palette.contains(dot), qPrintable(QStringLiteral("dot (%1, %2) has the colour %3")
                                                               .arg(x)
                                                               .arg(y)
                                                               .arg(dot, 8, 16, QChar('0'))));
                if (qAlpha(dot) != 0) page |= QRect(x, y, 1, 1);
            }
        // A blank icon leaves page null with width 0 and fails here, before the edge loops could
        // pass by having nothing to look at. At size 16 the drawing has to be at least 9 dots wide
        // and high.
        QVERIFY(page.width() > size / 2 && page.height() > size / 2);

        // The dot at (3, 1) of the art serves as the sample of the outline's colour.
        const QRgb outline = art.pixel(3, 1);
        // Clear dots are let through because the bounding rectangle's edges may run past the
        // shape, at a cut corner for instance. Any other colour on an edge means that the outline
        // has been cropped or lost there.
        const auto outlined = [&](int x, int y) {
            return qAlpha(icon.pixel(x, y)) == 0 || icon.pixel(x, y) == outline;
        };
        // right() and bottom() of a QRect are the last dots inside it, so the loops need <= to
        // reach the final column and row.
        for (int x = page.left(); x <= page.right(); ++x) {
            QVERIFY2(outlined(x, page.top()), qPrintable(QStringLiteral("top edge at %1").arg(x)));
            QVERIFY2(outlined(x, page.bottom()), qPrintable(QStringLiteral("bottom edge at %1").arg(x)));
        }
        for (int y = page.top(); y <= page.bottom(); ++y) {
            QVERIFY2(outlined(page.left(), y), qPrintable(QStringLiteral("left edge at %1").arg(y)));
            QVERIFY2(outlined(page.right(), y), qPrintable(QStringLiteral("right edge at %1").arg(y)));
        }

        // The theme's icon at the window icon's size is the window icon itself.
        if (size == art.width()) QCOMPARE(firstDifference(icon, art), QString());
    }

    void scalableIcon_data() {
        QTest::addColumn<int>("size");
        for (int size : {32, 64, 256})
            QTest::addRow("%d", size) << size;
    }

    // The SVG draws the same dots as the PNGs at each whole multiple of the art.
    void scalableIcon() {
        QFETCH(int, size);
        const QString svg = at(kIconFolder + "/scalable/apps/borvqt.svg");
        QVERIFY2(QFileInfo::exists(svg), qPrintable(svg));
        QTemporaryDir scratch;
        const QString rendered = scratch.filePath("rendered.png");
        // Both width and height are given, so the rendering comes out at exactly the size of the
        // PNG it is compared with.
        const Run render = run(
            "rsvg-convert", {"-w", QString::number(size), "-h", QString::number(size), svg, "-o", rendered});
        QVERIFY2(render.exitCode == 0, qPrintable(describe(render)));
        const QImage png =
            argb(QImage(at(QStringLiteral("%1/%2x%2/apps/borvqt.png").arg(kIconFolder).arg(size))));
        QCOMPARE(firstDifference(argb(QImage(rendered)), png), QString());
    }

    void desktopFile() {
        const QString path = at("share/applications/borvqt.desktop");
        const Run validate = run("desktop-file-validate", {path});
        // The validator can print warnings and still exit with 0, so its output has to be empty as
        // well.
        QVERIFY2(validate.exitCode == 0 && validate.out.isEmpty() && validate.err.isEmpty(),
                 qPrintable(describe(validate)));

        const auto keys = desktopEntry(path);
        // These keys are optional in the desktop entry format, so the validator does not insist on
        // them and the test has to.
        for (const char* key : {"Name[fr]", "Comment", "Comment[fr]", "Keywords", "Keywords[fr]"})
            QVERIFY2(!keys.value(key).isEmpty(), key);
        // What it starts and shows is installed beside it.
        const QString program = keys.value("Exec").section(' ', 0, 0);
        QVERIFY2(QFileInfo(at("bin/" + program)).isExecutable(), qPrintable("Exec=" + keys.value("Exec")));
        // Icon is expected to be a bare theme name, without folder or extension, and both are
        // added here to find the 48x48 file.
        QVERIFY2(QFileInfo::exists(at(kIconFolder + "/48x48/apps/" + keys.value("Icon") + ".png")),
                 qPrintable("Icon=" + keys.value("Icon")));
    }

    void metainfo() {
        const QString path = at(kMetainfo);
        const Run validate = run("appstreamcli", {"validate", "--no-net", "--pedantic", path});
        QVERIFY2(validate.exitCode == 0, qPrintable(describe(validate)));
        const Run tree = run("appstreamcli", {"validate-tree", "--no-net", prefix});
        QVERIFY2(tree.exitCode == 0, qPrintable(describe(tree)));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList binaries, launchables, release, french, homepage;
        QList<QPair<QSize, QString>> images;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const QString lang = xml.attributes().value("xml:lang").toString();
            if (xml.name() == QLatin1String("release"))
                release << xml.attributes().value("version").toString();
            else if (xml.name() == QLatin1String("url") &&
                     xml.attributes().value("type") == QLatin1String("homepage"))
                homepage << xml.readElementText();
            else if (xml.name() == QLatin1String("image")) {
                const QSize size(xml.attributes().value("width").toInt(),
                                 xml.attributes().value("height").toInt());
                images << qMakePair(size, xml.readElementText());
            } else if (xml.name() == QLatin1String("binary"))
                binaries << xml.readElementText();
            else if (xml.name() == QLatin1String("launchable"))
                launchables << xml.readElementText();
            else if (lang == "fr" &&
                     (xml.name() == QLatin1String("name") || xml.name() == QLatin1String("summary")))
                french << xml.name().toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The release as every program's --version gives it, letter included.
        QCOMPARE(release, QStringList{BORV_VERSION_TEXT});
        QCOMPARE(homepage.size(), 1);
        QVERIFY2(homepage[0].startsWith("https://"), qPrintable(homepage[0]));
        // The screenshot is the picture in the source tree, published under this release's tag,
        // with its real size.
        QCOMPARE(images.size(), 1);
        const QString published = "/v" BORV_VERSION_TEXT "/data/screenshots/borvqt.png";
        QVERIFY2(images[0].second.startsWith("https://") && images[0].second.endsWith(published),
                 qPrintable(images[0].second));
        const QImage picture(BORV_SOURCE_DIR "/data/screenshots/borvqt.png");
        QVERIFY(!picture.isNull());
        QCOMPARE(images[0].first, picture.size());
        QCOMPARE(french, (QStringList{"name", "summary"}));
        QCOMPARE(binaries, (QStringList{"borvqt", "borvctl"}));
        for (const QString& binary : binaries)
            if (binary != "borvctl" || BORV_HAS_BORVCTL)
                QVERIFY2(QFileInfo::exists(at("bin/" + binary)), qPrintable(binary));
        QCOMPARE(launchables, QStringList{"borvqt.desktop"});
        QVERIFY(QFileInfo::exists(at("share/applications/" + launchables.value(0))));
    }

    void manPages_data() {
        QTest::addColumn<QString>("program");
        // The three fixed names keep borvctl's page under test even in a build without the
        // program. Adding expectedPrograms() means that a program added there later must have a
        // page too.
        QStringList programs = QStringList{"borvqt", "borvctl", "borvqt-signsim"} + expectedPrograms();
        programs.removeDuplicates();
        for (const QString& program : programs)
            QTest::addRow("%s", qPrintable(program)) << program;
    }

    // Every program has its page; groff finds nothing to warn about in it.
    void manPages() {
        QFETCH(QString, program);
        const QString page = at("share/man/man1/" + program + ".1");
        QVERIFY2(QFileInfo::exists(page), qPrintable(page));
        const Run man = run("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page});
        QVERIFY2(man.exitCode == 0 && man.err.isEmpty(), qPrintable(describe(man)));
        const Run text = run("man", {"-l", page});
        QVERIFY2(text.exitCode == 0, qPrintable(describe(text)));
        const QString shown = QString::fromUtf8(text.out);
        QVERIFY2(shown.contains("NAME\n       " + program + " - "), qPrintable(shown.left(300)));
        // The footer names the release as --version does, letter included.
        QVERIFY2(shown.contains("BorvQt " BORV_VERSION_TEXT) && !shown.contains('@'),
                 qPrintable(shown.right(200)));
    }

    void serviceManPages_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        if (!BORV_HAS_BORVD) QSKIP("borvd is not built");
        QTest::newRow("borvd(8)") << "share/man/man8/borvd.8"
                                  << "borvd";
        QTest::newRow("borvd.json(5)") << "share/man/man5/borvd.json.5"
                                       << "borvd.json";
    }

    // The service's pages, as the programs' ones: groff finds nothing to warn about.
    void serviceManPages() {
        QFETCH(QString, page);
        QFETCH(QString, name);
        const Run man = run("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", at(page)});
        QVERIFY2(man.exitCode == 0 && man.err.isEmpty(), qPrintable(describe(man)));
        const QString shown = manText(page);
        QVERIFY2(QRegularExpression("NAME\n +" + QRegularExpression::escape(name) + " +- ")
                     .match(shown)
                     .hasMatch(),
                 qPrintable(shown.left(300)));
        // The footer names the release as --version does, letter included.
        QVERIFY2(shown.contains("BorvQt " BORV_VERSION_TEXT) && !shown.contains('@'),
                 qPrintable(shown.right(200)));
    }

    // Every option borvd --help lists has its paragraph in borvd(8).
    void borvdManPageAgreesWithHelp() {
        if (!BORV_HAS_BORVD) QSKIP("borvd is not built");
        const Run help = run(at("sbin/borvd"), {"--help"});
        QVERIFY2(help.exitCode == 0, qPrintable(describe(help)));
        static const QRegularExpression helpOption(R"(^  (?:-\w, )?(--[a-z-]+))");
        QStringList helpNames;
        for (const QString& line : QString::fromUtf8(help.out).split('\n'))
            if (const QRegularExpressionMatch m = helpOption.match(line); m.hasMatch())
                helpNames << m.captured(1);
        QVERIFY2(helpNames.contains("--config") && helpNames.contains("--check"), qPrintable(describe(help)));
        const QStringList tags = tagsOf(manText("share/man/man8/borvd.8"), "OPTIONS");
        for (const QString& option : helpNames)
            QVERIFY2(tags.contains(option), qPrintable(option + " not in borvd(8): " + tags.join(' ')));
    }

    // Every field the schema knows has its paragraph in borvd.json(5), in the section of its
    // object; the page's example is the installed one, and both are a configuration borvd takes.
    void serviceConfigurationPage() {
        if (!BORV_HAS_BORVD) QSKIP("borvd is not built");
        QFile schemaFile(at("share/borvqt/borvd.schema.json"));
        QVERIFY(schemaFile.open(QIODevice::ReadOnly));
        const QJsonObject schema = QJsonDocument::fromJson(schemaFile.readAll()).object();
        const QJsonObject defs = schema.value("$defs").toObject();
        const auto keys = [](const QJsonObject& object) {
            return object.value("properties").toObject().keys();
        };
        const QString text = manText("share/man/man5/borvd.json.5");
        const QList<QPair<QString, QStringList>> sections{
            {"THE DOCUMENT", keys(schema)},
            {"A SIGN", keys(defs.value("sign").toObject())},
            {"A RULE", keys(defs.value("rule").toObject())},
            {"MQTT", keys(defs.value("mqtt").toObject())},
            {"THE HTTP SECTION", keys(defs.value("http").toObject())}};
        for (const auto& [section, fields] : sections) {
            QVERIFY2(fields.size() >= 2, qPrintable(section));
            const QStringList tags = tagsOf(text, section);
            for (const QString& field : fields)
                QVERIFY2(tags.contains(field),
                         qPrintable(section + ": no " + field + " in " + tags.join(' ')));
        }

        // The example, as the page's source holds it between .nf and .fi.
        QFile source(at("share/man/man5/borvd.json.5"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(source.readAll());
        const qsizetype from = page.indexOf("\n{\n", page.indexOf(".SH EXAMPLE"));
        const qsizetype to = page.indexOf("\n}\n", from);
        QVERIFY(from > 0 && to > from);
        const QByteArray example = page.mid(from + 1, to - from + 1).replace("\\-", "-").toUtf8();
        const QString examples = at("share/doc/borvqt/examples");
        QFile installed(examples + "/borvd.json");
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument shown = QJsonDocument::fromJson(example, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(shown, QJsonDocument::fromJson(installed.readAll()));

        const Run check = run(at("sbin/borvd"), {"--check", "--config", examples + "/borvd.json"});
        QVERIFY2(check.exitCode == 0 && check.err.isEmpty(), qPrintable(describe(check)));
        for (const char* sign : {"vitrine", "caisse"})
            QVERIFY2(check.out.contains(QByteArray("\n") + sign + " : port "), qPrintable(describe(check)));
    }

    // The units as systemd reads them: systemd-analyze verify finds nothing to say about copies
    // that start the installed borvd, with the installed pages for their Documentation=.
    void systemdUnits_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("user");
        if (!BORV_HAS_BORVD) QSKIP("borvd is not built");
        QTest::newRow("system") << "lib/systemd/system/borvd.service" << false;
        QTest::newRow("user") << "lib/systemd/user/borvd.service" << true;
    }
    void systemdUnits() {
        QFETCH(QString, unit);
        QFETCH(bool, user);
        const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
        if (analyze.isEmpty()) QSKIP("systemd-analyze is not installed");
        // For a system unit it keeps its state in /run/systemd, which only root may make: a build
        // chroot that runs no systemd has none.
        if (!user && !QFileInfo(QStringLiteral("/run/systemd")).isDir() &&
            !QFileInfo(QStringLiteral("/run")).isWritable())
            QSKIP("systemd-analyze --system needs /run/systemd: systemd does not run here, and /run is not "
                  "writable");
        QFile file(at(unit));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        // What the unit starts is the program installed under the prefix.
        QVERIFY2(text.contains("\nExecStart=/usr/sbin/borvd\n"), qPrintable(text));
        QVERIFY(QFileInfo(at("sbin/borvd")).isExecutable());
        text.replace("\nExecStart=/usr/sbin/borvd\n", "\nExecStart=" + at("sbin/borvd") + "\n");
        for (const char* key : {"Type=notify", "NotifyAccess=main", "WatchdogSec=", "Restart=on-failure",
                                "ExecReload=/bin/kill -HUP $MAINPID", "ConditionPathExists=", "UMask=0077",
                                "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6", "NoNewPrivileges=yes"})
            QVERIFY2(text.contains(QString("\n") + key), key);
        if (!user)
            for (const char* key :
                 {"User=borvqt", "SupplementaryGroups=dialout", "StateDirectory=borvqt",
                  "ConfigurationDirectory=borvqt", "ProtectSystem=strict", "ProtectHome=yes",
                  "PrivateTmp=yes", "DevicePolicy=closed", "DeviceAllow=char-ttyUSB rw",
                  "CapabilityBoundingSet=\n", "ReadWritePaths=-/run/lock",
                  "ConditionPathExists=/etc/borvqt/borvd.json"})
                QVERIFY2(text.contains(QString("\n") + key), key);
        QTemporaryDir dir;
        const QString copy = dir.filePath("borvd.service");
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        out.close();
        QDir(dir.path()).mkdir("runtime");
        QFile::setPermissions(dir.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("MANPATH", at("share/man"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(analyze, QStringList{user ? "--user" : "--system", "verify", copy});
        QVERIFY(process.waitForFinished(60000));
        const QString said = QString::fromUtf8(process.readAll());
        QVERIFY2(process.exitCode() == 0 && said.trimmed().isEmpty(), qPrintable(said));
    }

    // The account the system unit runs as, created by systemd-sysusers in a root of the test's
    // own: the borvqt user, its home the unit's state folder, in dialout.
    void sysusers() {
        if (!BORV_HAS_BORVD) QSKIP("borvd is not built");
        const QString sysusers = QStandardPaths::findExecutable("systemd-sysusers");
        if (sysusers.isEmpty()) QSKIP("systemd-sysusers is not installed");
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("etc"));
        QProcess process;
        process.setStandardInputFile(at("lib/sysusers.d/borvqt.conf"));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(sysusers, {"--root=" + root.path(), "-"});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAll().constData());
        QFile passwd(root.filePath("etc/passwd")), group(root.filePath("etc/group"));
        QVERIFY(passwd.open(QIODevice::ReadOnly) && group.open(QIODevice::ReadOnly));
        const QString users = QString::fromUtf8(passwd.readAll()),
                      groups = QString::fromUtf8(group.readAll());
        QVERIFY2(
            QRegularExpression("(^|\n)borvqt:x:\\d+:\\d+:[^:]*:/var/lib/borvqt:").match(users).hasMatch(),
            qPrintable(users));
        QVERIFY2(
            QRegularExpression("(^|\n)dialout:x:\\d+:([^:\n]*,)?borvqt(,|\n|$)").match(groups).hasMatch(),
            qPrintable(groups));
    }

    // borvctl's manual page names the commands and options borvctl --help lists, no others, the
    // short forms with them, and the defaults the help gives.
    void borvctlManPageAgreesWithHelp() {
        if (!BORV_HAS_BORVCTL) QSKIP("borvctl is not built");
        const Run help = run(at("bin/borvctl"), {"--help"});
        QVERIFY2(help.exitCode == 0, qPrintable(describe(help)));
        const Run man = run("man", {"-l", at("share/man/man1/borvctl.1")});
        QVERIFY2(man.exitCode == 0, qPrintable(describe(man)));

        // The help: "  word ..." under "Commandes :"; "  -x, --name <VALUE>  text" under "Options :",
        // the text going on in the lines indented further.
        QSet<QString> helpCommands;
        QMap<QString, QString> helpOptions; // the names as written ("-h, --help") -> value name and text
        // Both names carry over from line to line: section is the last unindented line, option the
        // last option seen. An empty line also counts as unindented here, so it ends the section
        // in the help.
        QString section, option;
        // "  -x, --name <VALUE>  text" gives "-x, --name", "VALUE" and "text". The dash has to be
        // the third character, so the deeper indented lines that continue a text do not match.
        static const QRegularExpression optionLine(R"(^  (-.+?)(?: <(\w+)>)?(?:\s{2,}(.*))?$)");
        for (const QString& line : QString::fromUtf8(help.out).split('\n')) {
            if (!line.startsWith(' ')) {
                section = line;
                continue;
            }
            // Command names start in the third column. A line indented further has a space there
            // and is passed over.
            if (section.startsWith("Commandes") && line.startsWith("  ") && line.at(2).isLetter())
                helpCommands << line.mid(2).section(' ', 0, 0);
            if (!section.startsWith("Options")) continue;
            if (const QRegularExpressionMatch m = optionLine.match(line); m.hasMatch()) {
                option = m.captured(1);
                // The value name is stored in its angle brackets at the front, so the last loop
                // can recognise it by the start of the string. An option without a value begins
                // with "<>".
                helpOptions[option] = "<" + m.captured(2) + "> " + m.captured(3);
            } else if (!option.isEmpty()) {
                // Continued lines are joined with one space, so that wrapped help text can still
                // be searched as one string.
                helpOptions[option] += ' ' + line.trimmed();
            }
        }
        // If the help's layout changed and nothing matched, two empty sets could agree further
        // down. This makes that case fail.
        QVERIFY(!helpCommands.isEmpty() && !helpOptions.isEmpty());

        // The page: command tags at the left margin of COMMANDS, option tags anywhere, with their value.
        QSet<QString> manCommands;
        QMap<QString, QString> manOptions;
        // Exactly seven spaces put the word at the page's text margin, and the further indented
        // descriptions do not match. Any lower-case word that starts a line there counts as a
        // command.
        static const QRegularExpression commandTag(R"(^ {7}([a-z]+)\b)");
        // "  -x, --name VALUE" gives "-x, --name" and "VALUE". When man puts the description on
        // the tag's own line, it lands in the second group too, and the check on spaces below
        // leaves it out.
        static const QRegularExpression optionTag(R"(^\s+((?:-[A-Za-z], )?--[a-z-]+)(?: (.+))?$)");
        for (const QString& line : QString::fromUtf8(man.out).split('\n')) {
            // man puts empty lines between the entries of a section, so unlike in the help they
            // must not end it.
            if (line.isEmpty()) continue;
            if (!line.startsWith(' ')) {
                section = line;
                continue;
            }
            if (section == "COMMANDS")
                if (const QRegularExpressionMatch m = commandTag.match(line); m.hasMatch())
                    manCommands << m.captured(1);
            if (const QRegularExpressionMatch m = optionTag.match(line); m.hasMatch())
                manOptions[m.captured(1)] = m.captured(2);
        }
        QCOMPARE(manCommands, helpCommands);
        // QMap returns its keys sorted, so the order in which the page and the help list the
        // options does not matter. Joined into one string, both lists show in full when they
        // differ.
        QStringList helpNames = helpOptions.keys(), manNames = manOptions.keys();
        QCOMPARE(manNames.join(" "), helpNames.join(" "));
        for (auto it = manOptions.cbegin(); it != manOptions.cend(); ++it) {
            const QString value = it.value();
            const QString& shown = helpOptions[it.key()];
            // Skipped are options without a value, running text, and a value that is simply the
            // help's own value name. What remains is taken as a default, so a tag "--name abc"
            // needs "(abc" somewhere in the help's text.
            if (value.isEmpty() || value.contains(' ') || shown.startsWith("<" + value + ">")) continue;
            QVERIFY2(shown.contains("(" + value), qPrintable(it.key() + " " + value + ": " + shown));
        }
    }

    // The dispatch and the help agree with borvctl's command table: every command listed is run
    // (refused for its argument count, not as unknown), takes its own options and refuses the
    // others' own; the help names exactly those commands and options.
    void commandTableAgrees() {
        if (!BORV_HAS_BORVCTL) QSKIP("borvctl is not built");
        const QStringList commands = listed({"--list-commands"});
        const QStringList global = listed({"--list-options"});
        QVERIFY2(commands.size() >= 10, qPrintable(commands.join(' ')));
        QMap<QString, QStringList> own;
        QStringList everyOwn;
        for (const QString& command : commands) {
            own[command] = listed({"--list-options", command});
            everyOwn += own[command];
        }
        everyOwn.removeDuplicates();

        const Run help = run(at("bin/borvctl"), {"--help"});
        QVERIFY2(help.exitCode == 0, qPrintable(describe(help)));
        QStringList helpCommands, helpOptions;
        QSet<QString> valued;
        static const QRegularExpression optionLine(R"(^  (?:-\w, )?(--[a-z-]+)( <\w+>)?)");
        QString section;
        for (const QString& line : QString::fromUtf8(help.out).split('\n')) {
            if (!line.startsWith(' ')) {
                section = line;
                continue;
            }
            if (section.startsWith("Commandes") && line.size() > 2 && line.at(2).isLetter())
                helpCommands << line.mid(2).section(' ', 0, 0);
            if (const QRegularExpressionMatch m = optionLine.match(line);
                section.startsWith("Options") && m.hasMatch()) {
                helpOptions << m.captured(1);
                if (!m.captured(2).isEmpty()) valued << m.captured(1);
            }
        }
        QCOMPARE(helpCommands, commands);
        QStringList tableOptions = global + everyOwn, shownOptions = helpOptions;
        tableOptions.sort();
        shownOptions.sort();
        QCOMPARE(shownOptions, tableOptions);

        QTemporaryDir dir; // no settings file of anyone's
        const auto borvctl = [&](const QStringList& arguments) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LC_ALL", "C.UTF-8");
            process.setProcessEnvironment(env);
            process.setWorkingDirectory(dir.path());
            process.start(at("bin/borvctl"), arguments);
            process.waitForFinished(30000);
            return QPair<int, QString>(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
        };
        static const QRegularExpression expects(R"(attend (\d+) argument)");
        for (const QString& command : commands) {
            const auto [code, err] = borvctl({command, "a", "b", "c", "d", "e"});
            const QRegularExpressionMatch m = expects.match(err);
            QVERIFY2(code == 1 && err.contains(command + " attend") && m.hasMatch(),
                     qPrintable(command + ": " + err));
            QStringList arguments(m.captured(1).toInt(), "x");
            // An unknown EEPROM type is refused after the options are checked, before any port or file.
            for (const QString& option : everyOwn) {
                const QString given = valued.contains(option) ? option + "=1" : option;
                const auto [optionCode, optionErr] =
                    borvctl(QStringList{"--type", "24C0", command} + arguments + QStringList{given});
                const bool refused = optionErr.contains(option + " ne va pas avec " + command);
                QVERIFY2(optionCode == 1 && refused == !own[command].contains(option) &&
                             (refused || optionErr.contains("type d'EEPROM inconnu")),
                         qPrintable(command + " " + given + ": " + optionErr));
            }
        }
        const auto [unknownCode, unknownErr] = borvctl({"erase"});
        QVERIFY2(unknownCode == 1 && unknownErr.contains("commande inconnue"), qPrintable(unknownErr));
    }

    // The fonts the schema, borvctl(1) and borvqt-playlist(5) name are borvctl's, all of them.
    void fontNamesAgree() {
        if (!BORV_HAS_BORVCTL) QSKIP("borvctl is not built");
        QStringList fonts = listed({"--list-fonts"});
        fonts.sort();
        QVERIFY2(fonts.contains("8x8"), qPrintable(fonts.join(' ')));

        QFile schemaFile(at("share/borvqt/borvqt-playlist.schema.json"));
        QVERIFY(schemaFile.open(QIODevice::ReadOnly));
        const QJsonObject schema = QJsonDocument::fromJson(schemaFile.readAll()).object();
        QStringList inSchema;
        const std::function<void(const QJsonValue&)> findFont = [&](const QJsonValue& value) {
            if (value.isArray())
                for (const QJsonValue& v : value.toArray())
                    findFont(v);
            if (!value.isObject()) return;
            const QJsonObject o = value.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                if (it.key() == "font" && it.value().toObject().contains("enum"))
                    for (const QJsonValue& v : it.value().toObject().value("enum").toArray())
                        inSchema << v.toString();
                findFont(it.value());
            }
        };
        findFont(schema);
        inSchema.sort();
        QCOMPARE(inSchema, fonts);

        // On each page, the paragraph that lists the fonts: every name like 5x7 or 8x8-arabe in it.
        static const QRegularExpression fontName(R"(\b\d+x\d+(?:-[a-z]+)?\b)");
        const QList<QPair<QString, QString>> pages{{"share/man/man1/borvctl.1", "--font 8x8"},
                                                   {"share/man/man5/borvqt-playlist.5", "font"}};
        for (const auto& [page, tag] : pages) {
            const Run man = run("man", {"-l", at(page)});
            QVERIFY2(man.exitCode == 0, qPrintable(describe(man)));
            const QStringList lines = QString::fromUtf8(man.out).split('\n');
            // The tag alone on its line, or a short one with the paragraph's start beside it.
            const QRegularExpression tagLine("^\\s+" + QRegularExpression::escape(tag) + "(?:\\s{2,}(.*))?$");
            qsizetype start = -1;
            QString paragraph;
            for (qsizetype i = 0; i < lines.size() && start < 0; ++i)
                if (const QRegularExpressionMatch m = tagLine.match(lines[i]); m.hasMatch()) {
                    start = i;
                    paragraph = m.captured(1) + ' ';
                }
            QVERIFY2(start >= 0, qPrintable(page + ": no paragraph " + tag));
            for (qsizetype i = start + 1; i < lines.size() && !lines[i].trimmed().isEmpty(); ++i)
                paragraph += lines[i] + ' ';
            QStringList named;
            for (auto it = fontName.globalMatch(paragraph); it.hasNext();)
                named << it.next().captured(0);
            named.removeDuplicates();
            named.sort();
            QVERIFY2(named == fonts, qPrintable(page + ": " + named.join(' ') + " / " + fonts.join(' ')));
        }
    }

    // Every key a command's --json answer can hold is described in borvctl(1).
    void jsonKeysDocumented() {
        if (!BORV_HAS_BORVCTL) QSKIP("borvctl is not built");
        const Run man = run("man", {"-l", at("share/man/man1/borvctl.1")});
        QVERIFY2(man.exitCode == 0, qPrintable(describe(man)));
        const QString text = QString::fromUtf8(man.out);
        const qsizetype from = text.indexOf("\nJSON OUTPUT\n");
        const qsizetype to = text.indexOf(QRegularExpression("\n[A-Z][A-Z ]+\n"), from + 2);
        QVERIFY(from > 0 && to > from);
        const QString section = text.mid(from, to - from);
        QStringList keys = listed({"--list-json-keys"});
        for (const QString& command : listed({"--list-commands"}))
            keys += listed({"--list-json-keys", command});
        keys.removeDuplicates();
        QVERIFY(keys.contains("exit_code") && keys.contains("temperature_c"));
        for (const QString& key : keys)
            QVERIFY2(section.contains(QRegularExpression("\\b" + key + "\\b")), qPrintable(key));
    }

    // The emulator's manual page names exactly the options its --help lists.
    void signsimManPageAgreesWithHelp() {
        const Run help = run(at("bin/borvqt-signsim"), {"--help"});
        QVERIFY2(help.exitCode == 0, qPrintable(describe(help)));
        const Run man = run("man", {"-l", at("share/man/man1/borvqt-signsim.1")});
        QVERIFY2(man.exitCode == 0, qPrintable(describe(man)));
        QStringList helpNames, manNames;
        // "  -h, --help  text" gives "-h, --help", and "  --link <path>  text" gives "--link". Two
        // spaces or the line's end must follow, so a dash inside running text is not taken for an
        // option.
        static const QRegularExpression helpOption(R"(^  (-[^ ]*(?:, --[a-z-]+)?)(?: <[^>]+>)?(?:\s{2,}|$))");
        bool inOptions = false;
        for (const QString& line : QString::fromUtf8(help.out).split('\n')) {
            // An unindented line switches the state, and an empty one switches it off, so only the
            // block directly under the "Options" heading is read.
            if (!line.startsWith(' ')) inOptions = line.startsWith("Options");
            if (const QRegularExpressionMatch m = helpOption.match(line); inOptions && m.hasMatch())
                helpNames << m.captured(1);
        }
        static const QRegularExpression optionTag(R"(^\s+((?:-[A-Za-z], )?--[a-z-]+)(?: (.+))?$)");
        for (const QString& line : QString::fromUtf8(man.out).split('\n'))
            if (const QRegularExpressionMatch m = optionTag.match(line); m.hasMatch())
                manNames << m.captured(1);
        helpNames.sort();
        // The tags are looked for on the whole page, where an option can start a line more than
        // once. Only the page's list needs this.
        manNames.removeDuplicates();
        manNames.sort();
        // Two options that must exist guard against a pattern that finds nothing on either side
        // and so makes two empty lists agree.
        QVERIFY(helpNames.contains("--link") && helpNames.contains("--control-path-file"));
        QCOMPARE(manNames.join(' '), helpNames.join(' '));
    }

    // The playlist format's page and schema: the page's example is a playlist borvctl takes, and
    // the installed schema accepts what borvctl accepts and refuses what it refuses.
    void playlistFormat() {
        const QString page = at("share/man/man5/borvqt-playlist.5");
        const Run man = run("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page});
        QVERIFY2(man.exitCode == 0 && man.err.isEmpty(), qPrintable(describe(man)));
        const QString schema = at("share/borvqt/borvqt-playlist.schema.json");
        QVERIFY(QFileInfo::exists(schema));

        // The example, as the page's source holds it between .nf and .fi.
        QFile source(page);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        const qsizetype from = text.indexOf("\n{\n", text.indexOf(".SH EXAMPLE"));
        const qsizetype to = text.indexOf("\n}\n", from);
        QVERIFY(from > 0 && to > from);
        QString example = text.mid(from + 1, to - from + 1);
        example.replace("\\-", "-");

        QTemporaryDir dir;
        const auto file = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return f.fileName();
        };
        const QByteArray good = example.toUtf8();
        const QByteArray one =
            R"({"text": "x", "mode": "D", "speed": 3, "passes": 1, "duration": 15, "font": "8x8"})";
        const auto with = [&](const QByteArray& from, const QByteArray& to) {
            return QByteArray(good).replace(from, to);
        };
        QByteArray many;
        for (int i = 0; i < 64; ++i)
            many += (i ? "," : "") + one;
        const QList<QPair<QString, QByteArray>> documents{
            {"example", good},
            {"no messages",
             R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C128", "messages": []})"},
            {"speed 256", with("\"speed\": 10", "\"speed\": 256")},
            {"passes 0", with("\"passes\": 3", "\"passes\": 0")},
            {"unknown font", with("\"5x7\"", "\"7x5\"")},
            {"unknown mode", with("\"mode\": \"b\"", "\"mode\": \"x\"")},
            {"unknown field", with("\"font\": \"16x8\"}", "\"font\": \"16x8\", \"color\": 1}")},
            {"missing field", with(", \"duration\": 60", "")},
            {"text of 85", with("\"Merci\"", "\"" + QByteArray(85, 'a') + "\"")},
            {"fraction", with("\"duration\": 45, \"font\": \"5x7\"", "\"duration\": 4.5, \"font\": \"5x7\"")},
            {"64 on a 24C64",
             R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C64", "messages": [)" + many + "]}"},
            {"128 on a 24C128",
             R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C128", "messages": [)" + many + "," +
                 many + "]}"},
            {"code 00", with("\"text\": \"Merci\",", "\"text\": \"Merci\", \"codes\": \"41 00\",")},
            {"version 2", with("\"version\": 1", "\"version\": 2")},
            {"line break", with("\"Merci\"", "\"Mer\\nci\"")},
            {"line separator", with("\"Merci\"", "\"Mer\\u2028ci\"")},
        };
        const QString validator = QStringLiteral(
            "import json, sys\n"
            "import jsonschema\n"
            "v = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))\n"
            "v.check_schema(v.schema)\n"
            "for name in sys.argv[2:]:\n"
            "    print('ok' if v.is_valid(json.load(open(name, encoding='utf-8'))) else 'refused')\n");
        QStringList files;
        for (int i = 0; i < documents.size(); ++i)
            files << file(QString("doc%1.json").arg(i), documents[i].second);
        const Run checked = run("python3", QStringList{"-c", validator, schema} + files);
        if (checked.exitCode != 0 && checked.err.contains("No module named 'jsonschema'"))
            QFAIL("python3-jsonschema is not installed (scripts/deps test installs it)");
        QVERIFY2(checked.exitCode == 0, qPrintable(describe(checked)));
        const QStringList verdicts = QString::fromUtf8(checked.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(verdicts.size(), documents.size());
        for (int i = 0; i < documents.size(); ++i) {
            const Run taken = run(at("bin/borvctl"), {"convert", files[i], dir.filePath("out.bin")});
            const QString borvctl = taken.exitCode == 0 ? "ok" : "refused";
            QVERIFY2(borvctl == verdicts[i], qPrintable(documents[i].first + ": schema " + verdicts[i] +
                                                        ", borvctl " + borvctl + "\n" + describe(taken)));
            // The first two are the good ones.
            QVERIFY2(borvctl == (i < 2 ? "ok" : "refused"), qPrintable(documents[i].first));
        }
    }

    // The completions where the shells look, each offering the commands, the options of the
    // command typed, the values of an option, the playlists by extension and the ports
    // `borvctl ports` lists.
    void completions_data() {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("notOffered");
        QTest::addColumn<bool>("exact"); // nothing but `offered`
        if (!BORV_HAS_BORVCTL) QSKIP("borvctl is not built");
        // The commands, options and fonts as borvctl's tables have them, not a copy.
        const QStringList commands = listed({"--list-commands"});
        const QStringList global = listed({"--list-options"});
        const QStringList fonts = listed({"--list-fonts"});
        QVERIFY(commands.contains("write") && global.contains("--json") && fonts.contains("8x8"));
        QMap<QString, QStringList> own;
        QStringList everyOwn;
        for (const QString& command : commands) {
            own[command] = listed({"--list-options", command});
            everyOwn += own[command];
        }
        everyOwn.removeDuplicates();
        for (const QString shell : {"bash", "fish", "zsh"}) {
            const auto row = [&](const QString& name, const QString& line, const QStringList& offered,
                                 const QStringList& notOffered = {}, bool exact = false) {
                QTest::addRow("%s: %s", qPrintable(shell), qPrintable(name))
                    << shell << line << offered << notOffered << exact;
            };
            // The commands, and "help" for one command's usage.
            row("commands", "borvctl ", commands + QStringList{"help"}, {}, true);
            row("help's commands", "borvctl help ", commands, {}, true);
            row("new options", "borvctl --", {"--timeout", "--wait", "--verbose"});
            row("short options", "borvctl -", {"-p", "-q", "-j", "-v"});
            row("an option", "borvctl --ty", {"--type"});
            row("types", "borvctl --type ", {"24C64", "24C128", "24C256"});
            row("formats", "borvctl read x.bin --format ", {"bin", "json"});
            // Each command's own options and the global ones, none of the others' own.
            for (const QString& command : commands) {
                QStringList others;
                for (const QString& option : everyOwn)
                    if (!own[command].contains(option)) others << option;
                row(command + "'s options", "borvctl " + command + " --",
                    own[command] + QStringList{"--json", "--port"}, others);
            }
            row("fonts", "borvctl test --font ", fonts, {}, true);
            row("modes", "borvctl test --mode ", {"D", "W", "p", "b"});
            row("playlists", "borvctl write ", {"list.bin", "list.json", "-"}, {"notes.txt"});
            // By extension in any letter case, without relying on the shell's extglob.
            row("pictures", "borvctl preview list.json -o ", {"anim.gif", "frame.PNG"},
                {"list.json", "notes.txt"});
            // A name starting with "-" would be taken for an option: it comes as ./-name (fish
            // offers it once "./" is typed).
            const QStringList dashed = shell == "fish" ? QStringList{} : QStringList{"./-list.json"};
            row("a name like an option", "borvctl write ", dashed, {"-list.json"});
            row("a picture like an option", "borvctl preview list.json -o ",
                shell == "fish" ? QStringList{} : QStringList{"./-pic.gif"}, {"-pic.gif"});
            row("typed ./-", "borvctl write ./-", {shell == "zsh" ? "-list.json" : "./-list.json"});
            row("ports", "borvctl --port ", QStringList{"COM1", "COM4"} + listedPorts());
            // The signs and groups of the service's configuration, or of the one on the line.
            row("signs", "borvctl --sign ", {"vitrine", "caisse"}, {}, true);
            row("groups", "borvctl --group ", {"magasin"}, {}, true);
            row("signs of --service-config", "borvctl --service-config other.json --sign ", {"atelier"}, {},
                true);
        }
    }
    void completions() {
        QFETCH(QString, shell);
        QFETCH(QString, line);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, notOffered);
        QFETCH(bool, exact);
        QVERIFY(QFileInfo::exists(at("share/bash-completion/completions/borvctl")));
        QVERIFY(QFileInfo::exists(at("share/zsh/vendor-completions/_borvctl")));
        QVERIFY(QFileInfo::exists(at("share/fish/vendor_completions.d/borvctl.fish")));
        QTemporaryDir dir;
        for (const char* name :
             {"list.bin", "list.json", "notes.txt", "anim.gif", "frame.PNG", "-list.json", "-pic.gif"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The service's configuration where systemd would say it is, and another one.
        const QByteArray playlist =
            R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C64", "messages": []})";
        const auto configuration = [](const QByteArray& signs) {
            return R"({"format": "borvd-config", "version": 1, "playlists": {"p": "p.json"}, "signs": [)" +
                   signs + "]}";
        };
        QVERIFY(QDir(dir.path()).mkpath("conf"));
        const QList<QPair<QString, QByteArray>> files{
            {"conf/p.json", playlist},
            {"conf/borvd.json",
             configuration(R"({"name": "vitrine", "port": "COM1", "default": "p", "groups": ["magasin"]},)"
                           R"({"name": "caisse", "port": "COM2", "default": "p", "groups": ["magasin"]})")},
            {"p.json", playlist},
            {"other.json", configuration(R"({"name": "atelier", "port": "COM3", "default": "p"})")}};
        for (const auto& [name, bytes] : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", at("bin") + ':' + env.value("PATH"));
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("CONFIGURATION_DIRECTORY", dir.filePath("conf"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        if (shell == "bash") {
            // As bash calls it: the words so far, the one under the cursor last.
            const QString script = QStringLiteral(
                "source \"$1\"; read -ra COMP_WORDS <<< \"$2\"; [[ $2 == *' ' ]] && COMP_WORDS+=('');"
                "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _borvctl 2>/dev/null; printf '%s\\n' "
                "\"${COMPREPLY[@]}\"");
            process.start(QStandardPaths::findExecutable("bash"),
                          {"-c", script, "bash", at("share/bash-completion/completions/borvctl"), line});
        } else if (shell == "zsh") {
            // An interactive zsh on a pseudo-terminal: the line and a tab, each match the
            // completion adds printed as <<match>>. The tab's widget says when the completion
            // is over, and nothing more is typed before it has: keys typed ahead of a
            // completion that is still running can cut it short.
            const QString program = QStandardPaths::findExecutable("zsh");
            if (program.isEmpty()) QFAIL("zsh is not installed (scripts/deps test installs it)");
            const QString script = QStringLiteral(
                "zmodload zsh/zpty\n"
                "zpty z zsh -f -i\n"
                "zpty -w z \"PROMPT=''; fpath=($1 \\$fpath); autoload -Uz compinit; compinit -u -d $3\"\n"
                "zpty -w z 'compadd() { builtin compadd -O __hits \"$@\"; builtin compadd \"$@\"; "
                "print -rl -- \"<<${^__hits[@]}>>\" >&2 }'\n"
                "zpty -w z 'tabbed() { zle complete-word; print -u2 \"COMPLETED-$((1 + 1))\" }; "
                "zle -N tabbed; bindkey \"^I\" tabbed'\n"
                "zpty -w z 'print READY-$((1 + 1))'\n"
                "zpty -r -m z out '*READY-2*'\n"
                "zpty -w -n z \"$2\"$'\\t'\n"
                "zpty -r -m z out '*COMPLETED-2*'\n"
                "print -r -- \"$out\"\n"
                "zpty -w -n z $'\\C-u\\C-d'\n"
                "zpty -d z\n");
            process.start(program, {"-fc", script, "zsh", at("share/zsh/vendor-completions"), line,
                                    dir.filePath("zcompdump")});
        } else {
            const QString program = QStandardPaths::findExecutable("fish");
            if (program.isEmpty()) QFAIL("fish is not installed (scripts/deps test installs it)");
            process.start(program, {"--no-config", "-c",
                                    "source " + at("share/fish/vendor_completions.d/borvctl.fish") +
                                        "; complete -C '" + line + "'"});
        }
        QVERIFY(process.waitForFinished(30000));
        QStringList got;
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        if (shell == "zsh") {
            static const QRegularExpression match("<<([^>]*)>>");
            for (auto it = match.globalMatch(out); it.hasNext();)
                got << it.next().captured(1);
        } else {
            for (const QString& l : out.split('\n', Qt::SkipEmptyParts))
                got << l.section('\t', 0, 0);
        }
        for (const QString& word : offered)
            QVERIFY2(got.contains(word), qPrintable(word + " not in: " + got.join(' ')));
        for (const QString& word : notOffered)
            QVERIFY2(!got.contains(word), qPrintable(word + " in: " + got.join(' ')));
        if (exact) {
            got.removeDuplicates();
            got.sort();
            offered.sort();
            QCOMPARE(got, offered);
        }
    }

    // zsh finds the completion by its #compdef line.
    void zshCompletion() {
        const QString program = QStandardPaths::findExecutable("zsh");
        if (program.isEmpty()) QFAIL("zsh is not installed (scripts/deps test installs it)");
        QTemporaryDir dir;
        // With -n zsh only parses the file and runs nothing, so this finds syntax errors alone.
        const Run syntax = run(program, {"-n", at("share/zsh/vendor-completions/_borvctl")});
        QVERIFY2(syntax.exitCode == 0, qPrintable(describe(syntax)));
        // compinit fills _comps with the function for each command it finds through fpath. The -u
        // option keeps it from stopping to ask about folder ownership, and -d puts its dump file
        // in the temporary folder instead of the user's home.
        const Run found =
            run(program, {"-fc", "fpath=(" + at("share/zsh/vendor-completions") +
                                     " $fpath); autoload -Uz compinit; compinit -u -d " +
                                     dir.filePath("zcompdump") + "; print -r -- ${_comps[borvctl]}"});
        QCOMPARE(QString::fromUtf8(found.out).trimmed(), QString("_borvctl"));
    }

private:
    // A page as man shows it on a terminal 80 columns wide.
    QString manText(const QString& page) {
        const Run man = run("man", {"-l", at(page)});
        return man.exitCode == 0 ? QString::fromUtf8(man.out) : describe(man);
    }

    // The tags of a section's paragraphs (.TP): a line indented as a tag with nothing after it
    // but an option's value, or a tag shorter than the indent with its paragraph beside it.
    static QStringList tagsOf(const QString& text, const QString& section) {
        static const QRegularExpression alone(R"(^ {7}(?:-\w, )?(--[a-z-]+|[a-z_]+)(?: \S+)?$)");
        static const QRegularExpression beside(R"(^ {7}([a-z_]+) +\S)");
        constexpr int kParagraphColumn = 14;
        QStringList tags;
        QString current;
        for (const QString& line : text.split('\n')) {
            if (!line.isEmpty() && !line.startsWith(' ')) current = line;
            if (current != section) continue;
            if (const QRegularExpressionMatch m = alone.match(line); m.hasMatch())
                tags << m.captured(1);
            else if (const QRegularExpressionMatch b = beside.match(line);
                     b.hasMatch() && b.capturedEnd(0) - 1 == kParagraphColumn)
                tags << b.captured(1);
        }
        return tags;
    }

    // One of the installed borvctl's hidden lists of its tables, a name a line.
    QStringList listed(const QStringList& arguments) {
        const Run list = run(at("bin/borvctl"), arguments);
        if (list.exitCode != 0) return {describe(list)};
        return QString::fromUtf8(list.out).split('\n', Qt::SkipEmptyParts);
    }

    // The devices the installed borvctl lists, as a user would see them offered.
    QStringList listedPorts() {
        // If borvctl is not built or prints no JSON array, the list comes out empty, and the ports
        // rows then expect just the fixed names. The output is not checked here, since this runs
        // while the table is being built.
        const Run ports = run(at("bin/borvctl"), {"--json", "ports"});
        QStringList devices;
        const QJsonArray list = QJsonDocument::fromJson(ports.out).array();
        for (const QJsonValue& p : list)
            devices << p.toObject().value("device").toString();
        return devices;
    }
};

// The images are only loaded and compared, never shown, so the test needs no display.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
