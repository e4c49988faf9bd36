// English beside French: the language chosen from the user's locale, the catalogue complete for the
// sources as they are, the whole window and its boxes in each language through its real widgets,
// and the texts that reach the sign kept as the sign's own.
#include "borv/version.h"
#include "listview.h"
#include "core/base/seams.h"
#include "core/display/clocktexts.h"
#include "core/language/translations.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>
#include <QXmlStreamReader>

using borv::Language;

// Test data columns keep their values in QVariant, which needs the enum declared as a metatype.
// The macro has to stand outside any namespace and before the first use as a column type.
Q_DECLARE_METATYPE(borv::Language)

namespace {

// `type` is the attribute of the translation element. It is empty for a finished entry and holds a
// word such as "unfinished" otherwise, which is what catalogueCoversTheSources() looks for.
struct Message {
    QString context, source, translation, type;
};

// The messages of a .ts file, in file order.
QList<Message> readCatalogue(const QString& path) {
    // Walks the file once. A context's name applies to the messages after it, and a message is
    // stored when its translation is reached, so the source has to come first, as it does in .ts
    // files. A file that cannot be opened gives an empty list.
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starting from blank fields keeps a value of the previous message from showing up in
            // this one.
            current = Message{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute has to be read first: readElementText() moves the reader on to the end
            // of the element, where the attributes are gone.
            current.type = xml.attributes().value(QLatin1String("type")).toString();
            current.translation = xml.readElementText();
            messages << current;
        }
    }
    return messages;
}

// One line per message for a failure report, with the source cut to 60 characters so that long
// help texts do not swamp it.
QString describe(const QList<Message>& messages) {
    QStringList lines;
    for (const Message& m : messages)
        lines << QStringLiteral("%1: \"%2\" %3").arg(m.context, m.source.left(60), m.type);
    return lines.join('\n');
}

// Every text the window shows a user: labels, buttons, tips, what's-this texts, names read aloud,
// menus, tabs, list headers, combo entries, the status bar and every help page.
QStringList visibleTexts(RUZireWindow& window) {
    QStringList texts{window.windowTitle(), window.statusBar()->currentMessage()};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        texts << w->toolTip() << w->whatsThis() << w->accessibleName() << w->accessibleDescription();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* box = qobject_cast<QGroupBox*>(w)) texts << box->title();
        if (auto* bar = qobject_cast<QToolBar*>(w)) texts << bar->windowTitle();
        if (auto* menu = qobject_cast<QMenu*>(w)) texts << menu->title();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        if (auto* tree = qobject_cast<QTreeView*>(w))
            for (int c = 0; c < tree->model()->columnCount(); ++c)
                texts << tree->model()->headerData(c, Qt::Horizontal).toString();
    }
    for (QAction* a : window.findChildren<QAction*>())
        texts << a->text() << a->toolTip() << a->whatsThis() << a->statusTip();
    auto* help = window.findChild<QWidget*>(QStringLiteral("Aide"));
    auto* view = help ? help->findChild<QTextBrowser*>(QStringLiteral("view")) : nullptr;
    auto* next = help ? help->findChild<QPushButton*>(QStringLiteral("next")) : nullptr;
    if (view && next) {
        texts << view->toPlainText();
        while (next->isEnabled()) {
            QTest::mouseClick(next, Qt::LeftButton);
            texts << view->toPlainText();
        }
    }
    texts.removeAll(QString());
    return texts;
}

// A second net beside the catalogue: it catches French that was never marked for translation, as
// long as it has an accented letter. French without accents is found by comparing with the
// catalogue's sources.
const QRegularExpression kFrenchLetters(QStringLiteral("[àâæçéèêëîïôœùûüÿÀÂÇÉÈÊÎÔÙÛ]"));

} // namespace

class TranslationsTest : public QObject, WindowTestBench {
    Q_OBJECT

    QList<Message> catalogue = readCatalogue(QStringLiteral(BORV_TS_FILE));

    // The language is chosen before the window is built, as the start-up does.
    void openWindow(Language language) {
        close();
        borv::installTranslations(language);
        open();
    }

    // Keeps the frames that start with 'T' and strips that letter and the closing byte, so
    // "TErreur Texte Vide\n" becomes "Erreur Texte Vide". It relies on such a frame having at
    // least these two bytes.
    QList<QByteArray> shownOnSign() {
        QList<QByteArray> shown;
        for (const QByteArray& frame : testSign->sign.frames())
            if (frame.startsWith('T')) shown << frame.mid(1).chopped(1);
        return shown;
    }

private slots:
    void initTestCase() {
        // The catalogue tests loop over this list, and with an empty one several of them would
        // pass without checking anything.
        QVERIFY(!catalogue.isEmpty());
        prepare();
        // A fixed time makes the clock and date texts predictable: 1 January 2004, a Thursday, at
        // 9:05:03, appears as "Clock 09:05.03, Thursday January 1 2004".
        borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)); });
    }

    // Runs after failed tests too, so a test that stops halfway cannot hand its language on to the
    // next.
    void cleanup() {
        close();
        borv::installTranslations(Language::French);
    }

    void cleanupTestCase() { borv::setClockSource({}); }

    // The user's languages in their order: the first the program speaks wins; French otherwise.
    void chooseLanguage_data() {
        // The region part does not matter, and languages the program lacks are passed over:
        // "de-DE, en-US" gives English, while "de-DE, de" runs out of choices and falls back to
        // French.
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<Language>("language");
        QTest::newRow("en_US") << QStringList{"en-US", "en"} << Language::English;
        QTest::newRow("en_GB") << QStringList{"en-GB"} << Language::English;
        QTest::newRow("fr_FR") << QStringList{"fr-FR", "fr"} << Language::French;
        QTest::newRow("fr_CA before en") << QStringList{"fr-CA", "en-US"} << Language::French;
        QTest::newRow("en before fr") << QStringList{"en-GB", "fr-FR"} << Language::English;
        QTest::newRow("de, then en") << QStringList{"de-DE", "en-US"} << Language::English;
        QTest::newRow("de alone") << QStringList{"de-DE", "de"} << Language::French;
        QTest::newRow("C") << QStringList{"C"} << Language::French;
        QTest::newRow("nothing") << QStringList{} << Language::French;
    }
    void chooseLanguage() {
        QFETCH(QStringList, uiLanguages);
        QFETCH(Language, language);
        QCOMPARE(borv::chooseLanguage(uiLanguages), language);
    }

    // lupdate run over the sources as they are finds every text already in the catalogue with its
    // English text, and the catalogue holds nothing the sources no longer have.
    void catalogueCoversTheSources() {
        // lupdate rewrites the file it is given, so it works on a copy in a folder that is deleted
        // with `scratch`. The real catalogue stays as it is for the comparison.
        QTemporaryDir scratch;
        const QString copy = scratch.filePath(QStringLiteral("borvqt_en.ts"));
        QVERIFY(QFile::copy(QStringLiteral(BORV_TS_FILE), copy));
        // With "-no-obsolete" lupdate drops entries whose text has left the sources, which is what
        // makes the size comparison at the end meaningful.
        QStringList arguments{QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                              QStringLiteral("none"),         QStringLiteral("-source-language"),
                              QStringLiteral("fr"),           QStringLiteral("-target-language"),
                              QStringLiteral("en"),           QStringLiteral("-I"),
                              QStringLiteral(BORV_SOURCE_DIR)};
        // The directories come as one comma-separated string, relative to the source directory.
        for (const QString& dir : QStringLiteral(BORV_TRANSLATED_DIRS).split(','))
            arguments << QStringLiteral(BORV_SOURCE_DIR "/") + dir;
        arguments << QStringLiteral("-ts") << copy;
        QProcess lupdate;
        lupdate.start(QStringLiteral(BORV_LUPDATE), arguments);
        // This is false both when lupdate cannot be started and when it needs more than a minute.
        QVERIFY(lupdate.waitForFinished(60000));
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());

        const QList<Message> updated = readCatalogue(copy);
        // A text new to the sources is added by lupdate as unfinished and without a translation,
        // so it is caught here by either condition.
        QList<Message> unfinished;
        for (const Message& m : updated)
            if (!m.type.isEmpty() || m.translation.isEmpty()) unfinished << m;
        QVERIFY2(unfinished.isEmpty(), qPrintable("without English text:\n" + describe(unfinished)));
        // This looks at the catalogue itself and not at the updated copy, from which lupdate has
        // already removed the outdated entries.
        QList<Message> stale;
        for (const Message& m : catalogue)
            if (!m.type.isEmpty()) stale << m;
        QVERIFY2(stale.isEmpty(), qPrintable("left over in the catalogue:\n" + describe(stale)));
        // With nothing unfinished, a difference means entries the sources no longer have. If the
        // catalogue held 300 messages and two were gone from the sources, the copy would hold 298.
        QCOMPARE(updated.size(), catalogue.size());
    }

    // A translation keeps the place markers of its French text, and a plain text its line breaks and
    // mnemonics.
    void translationsKeepTheirMarkers() {
        const QRegularExpression marker(QStringLiteral("%\\d"));
        for (const Message& m : catalogue) {
            auto markers = [&](const QString& text) {
                QStringList found;
                for (auto it = marker.globalMatch(text); it.hasNext();)
                    found << it.next().captured();
                // Sorting allows a translation to change the order, so "%2 of %1" matches "%1 :
                // %2". Repeats still count: a marker used twice in one text and once in the other
                // fails.
                found.sort();
                return found;
            };
            QVERIFY2(markers(m.source) == markers(m.translation), qPrintable(m.source));
            // The place markers of rich text have already been compared above; just the line break
            // and mnemonic counts are skipped.
            if (m.source.contains(QLatin1String("<"))) continue; // rich text flows as it likes
            QVERIFY2(m.source.count('\n') == m.translation.count('\n'), qPrintable(m.source));
            QVERIFY2(m.source.count('&') == m.translation.count('&'), qPrintable(m.source));
        }
    }

    // Under English nothing French is left on screen: no French text of the catalogue shown as it
    // is, no French letter anywhere.
    // In English too, each Alt letter of a page, its menus and tabs included, belongs to one thing.
    void englishAltLettersAreUnique() {
        openWindow(Language::English);
        for (int page = 0; page < window->tabs->count(); ++page) {
            // Showing the page is what makes its widgets visible, and the isVisible() test below
            // then leaves out those of the other pages.
            window->tabs->setCurrentIndex(page);
            // A multimap keeps every text that claims a key, so a clash can be reported with all
            // its owners. It starts empty for each page, because two pages may share a letter.
            QMultiMap<QKeySequence, QString> letters;
            auto add = [&](const QString& text) {
                // Gives Alt plus the letter after the ampersand, so "A&dd" yields Alt+D. A text
                // without a mnemonic gives an empty sequence and is left out.
                const QKeySequence key = QKeySequence::mnemonic(text);
                if (!key.isEmpty()) letters.insert(key, text);
            };
            for (QAction* menu : window->menuBar()->actions())
                add(menu->text());
            for (int i = 0; i < window->tabs->count(); ++i)
                add(window->tabs->tabBar()->tabText(i));
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
                // A label reacts to its mnemonic only when it has a buddy to pass the focus to.
                if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) add(label->text());
                if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title());
            }
            for (const QKeySequence& key : letters.uniqueKeys())
                QVERIFY2(letters.count(key) == 1, qPrintable(key.toString() + " is taken by " +
                                                             QStringList(letters.values(key)).join(", ")));
        }
    }

    void windowInEnglish() {
        QSet<QString> frenchOnly;
        for (const Message& m : catalogue)
            if (m.translation != m.source) frenchOnly << m.source;
        openWindow(Language::English);
        const QStringList texts = visibleTexts(*window);
        QStringList french;
        for (const QString& text : texts)
            if (frenchOnly.contains(text) || text.contains(kFrenchLetters)) french << text;
        QVERIFY2(french.isEmpty(), qPrintable(french.join("\n---\n")));

        QCOMPARE(window->fileMenu->title(), QStringLiteral("&File"));
        QCOMPARE(window->helpMenu->title(), QStringLiteral("&Help"));
        QCOMPARE(window->tabs->tabText(2), QStringLiteral("Help"));
        QCOMPARE(window->editor->btnAdd->text(), QStringLiteral("A&dd"));
        QCOMPARE(window->editor->cmbMode->itemText(0), QStringLiteral("Scroll R->L"));
        QCOMPARE(window->editor->cmbFont->itemText(2), QStringLiteral("Font 8x8 Arabic"));
        QCOMPARE(window->editor->ListView->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Speed"));
        QVERIFY(window->statusBar()->currentMessage().startsWith("Borvane Detected on COM1"));
    }

    void windowInFrench() {
        QSet<QString> englishOnly;
        // All French sources are gathered before the second loop, because a translation may equal
        // the French text of another message. Seeing such a word in the French window proves
        // nothing, so it is not counted as English.
        QSet<QString> sources;
        for (const Message& m : catalogue)
            sources << m.source;
        for (const Message& m : catalogue)
            if (m.translation != m.source && !sources.contains(m.translation)) englishOnly << m.translation;
        openWindow(Language::French);
        QStringList english;
        for (const QString& text : visibleTexts(*window))
            if (englishOnly.contains(text)) english << text;
        QVERIFY2(english.isEmpty(), qPrintable(english.join("\n---\n")));

        QCOMPARE(window->fileMenu->title(), QStringLiteral("&Fichier"));
        QCOMPARE(window->editor->btnAdd->text(), QStringLiteral("A&jouter"));
        QCOMPARE(window->editor->cmbMode->itemText(0), QStringLiteral("Defilement D->G"));
        QVERIFY(window->statusBar()->currentMessage().startsWith("Borvane Détecté sur COM1"));
    }

    // The boxes and the about box speak the window's language, the toolkit's own buttons too.
    void boxesFollowTheLanguage_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("quit");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("English") << Language::English << "About Borvane Didaduze v" BORV_VERSION_TEXT
                                 << "Maximum number of messages reached.\nPlease change the EEPROM!"
                                 << "The animation script has not been saved!"
                                 << "Cancel"
                                 << "Clock 09:05.03, Thursday January 1 2004"
                                 << "Binary (*.bin)"
                                 << "File &name:";
        QTest::newRow("French") << Language::French << "A propos de Borvane Didaduze v" BORV_VERSION_TEXT
                                << "Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"
                                << "Le script d'animation n'a pas été sauvé !"
                                << "Annuler"
                                << "Horloge 09:05.03, jeudi 1 janvier 2004"
                                << "Binaire (*.bin)"
                                << "&Nom de fichier :";
    }
    void boxesFollowTheLanguage() {
        QFETCH(Language, language);
        QFETCH(QString, about);
        openWindow(language);
        BorvQtDialog* editor = window->editor;

        window->menuAboutMe();
        QCOMPARE(dialogs->aboutCaption, about);
        QVERIFY(!dialogs->aboutText.contains(kFrenchLetters) == (language == Language::English));

        QTest::mouseClick(editor->btnClock, Qt::LeftButton);
        waitForSign(editor);
        QTEST(window->statusBar()->currentMessage(), "clock");

        editor->lineText->setPlainText(QStringLiteral("Soldes"));
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        dialogs->answers << 1; // "Annuler": the window stays
        window->close();
        QTEST(dialogs->boxes.last().buttons.at(1), "cancel");
        QTEST(dialogs->boxes.last().text, "quit");

        dialogs->fileNames.clear();
        window->menuSave();
        QTEST(dialogs->fileFilters.last(), "filter");

        editor->cmbEEprom->setCurrentIndex(0);
        while (rowCount(editor->ListView) < 63)
            QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QTEST(dialogs->boxes.last().text, "full");

        // Qt's own dialogs: the French catalogue under French, the toolkit's English otherwise.
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QTEST(buttons.button(QDialogButtonBox::Cancel)->text(), "cancel");
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto* fileNameLabel = files.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(fileNameLabel);
        QTEST(fileNameLabel->text(), "fileName");
    }

    // What reaches the sign is the sign's own text whatever the window's language: the empty-text
    // test message, the transfer's progress texts, and the simulator's date.
    void signTextsStayTheSigns() {
        openWindow(Language::English);
        BorvQtDialog* editor = window->editor;
        // This row gives the upload further down a message to send. The input is then cleared, so
        // that the test button meets an empty text.
        editor->lineText->setPlainText(QStringLiteral("Hello"));
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        editor->lineText->clear();
        // Dropping the earlier frames makes sure that the text found below was sent by this click.
        testSign->sign.clearFrames();
        QTest::mouseClick(editor->btnTest, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(testSign->sign.waitForFrames(1, 2000));
        // Compared as a raw frame, with its leading 'T' and closing line feed.
        QVERIFY(testSign->sign.frames().contains("TErreur Texte Vide\n"));

        testSign->sign.clearFrames();
        dialogs->answers << 1; // the text cleared is not applied to the row: "Ignorer"
        window->menuUpLoadEE();
        waitForSign(window->editor);
        QVERIFY(shownOnSign().contains("PC=> Termine"));

        // The date comes from the clock fixed in initTestCase(). The sign's form has capitals,
        // "Jeudi 1 Janvier 2004", where the French status bar writes "jeudi 1 janvier 2004". The
        // text is read up to its first zero byte.
        borv::AnimationState state;
        borv::dateText(state, 0);
        QCOMPARE(QByteArray(state.text.data()), QByteArray("Jeudi 1 Janvier 2004"));
    }

    // The built program takes its language from the environment as a user's session sets it.
    void programFollowsTheLocale_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArray>("argument");
        const QByteArray english = "Message editor and uploader for the Borvane Didaduze LED sign.";
        const QByteArray french = "Éditeur et chargeur de messages pour l'enseigne à LED Borvane Didaduze.";
        // The rows follow the usual order of precedence: LC_ALL overrides LANG, and LANGUAGE, a
        // colon-separated list, goes before LANG. The C locale names no language and ends in
        // French.
        QTest::newRow("LANG=en_US") << QStringList{"LANG=en_US.UTF-8"} << english << QByteArray("[file.bin]");
        QTest::newRow("LC_ALL=en_GB")
            << QStringList{"LANG=fr_FR.UTF-8", "LC_ALL=en_GB.UTF-8"} << english << QByteArray("[file.bin]");
        QTest::newRow("LANGUAGE=en") << QStringList{"LANG=fr_FR.UTF-8", "LANGUAGE=en_US:fr"} << english
                                     << QByteArray("[file.bin]");
        QTest::newRow("LANG=fr_FR") << QStringList{"LANG=fr_FR.UTF-8"} << french
                                    << QByteArray("[fichier.bin]");
        QTest::newRow("LANG=C") << QStringList{"LANG=C"} << french << QByteArray("[fichier.bin]");
        QTest::newRow("LANGUAGE=fr") << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=fr_FR:en"} << french
                                     << QByteArray("[fichier.bin]");
    }
    void programFollowsTheLocale() {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, description);
        QFETCH(QByteArray, argument);
        // The rest of the environment is kept so that the program can still start. The language
        // variables are removed so that those of the session running the tests cannot decide the
        // result, and without a display "--help" has to answer with no window system at hand.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        for (const QString& pair : environment)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(BORVQT_PROGRAM), {QStringLiteral("--help")});
        // Fails when the program cannot be started as well as when it hangs.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QByteArray out = program.readAllStandardOutput();
        QVERIFY2(out.contains(description), out.constData());
        QVERIFY2(out.contains(argument), out.constData());
    }

    // borvctl under the same rule, with its help, its errors and the network port's reasons.
    void borvctlFollowsTheLocale_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("english");
        QTest::newRow("LANG=en_US") << QStringList{"LANG=en_US.UTF-8"} << true;
        QTest::newRow("LC_ALL=en_GB") << QStringList{"LANG=fr_FR.UTF-8", "LC_ALL=en_GB.UTF-8"} << true;
        QTest::newRow("LANGUAGE=en") << QStringList{"LANG=fr_FR.UTF-8", "LANGUAGE=en_US:fr"} << true;
        QTest::newRow("LANG=C") << QStringList{"LANG=C"} << false;
        QTest::newRow("LANGUAGE=fr") << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=fr_FR:en"} << false;
    }
    void borvctlFollowsTheLocale() {
        QFETCH(QStringList, environment);
        QFETCH(bool, english);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            env.remove(QLatin1String(name));
        for (const QString& pair : environment)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        // Returns standard output followed by standard error, so help and error messages are
        // checked alike. The exit code is not looked at; a program that fails to start gives an
        // empty text, which the checks below reject.
        const auto run = [&](const QStringList& args) {
            QProcess program;
            program.setProcessEnvironment(env);
            program.start(QStringLiteral(BORVCTL_PROGRAM), args);
            program.waitForFinished(30000);
            return QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        };
        const QString help = run({"--help"});
        const QString missing = run({});
        // The name is faulty by its form, so the reason given comes from the network port's own
        // texts. The quotation marks around it differ between the two languages as well.
        const QString badName = run({"--port", "tcp://sign", "info"});
        if (english) {
            QVERIFY2(help.contains("Commands:") && help.contains("Usage: "), qPrintable(help));
            QVERIFY2(!help.contains(kFrenchLetters), qPrintable(help));
            // This message is compared whole, while for the help a few words are enough, so that
            // its list of commands can grow without touching the test.
            QCOMPARE(missing, QString("borvctl: missing command (borvctl --help for help)\n"));
            QVERIFY2(badName.contains("malformed network port name “tcp://sign”"), qPrintable(badName));
            QVERIFY2(!badName.contains(kFrenchLetters), qPrintable(badName));
        } else {
            QVERIFY2(help.contains("Commandes :") && help.contains("Utilisation : "), qPrintable(help));
            QCOMPARE(missing, QString("borvctl : commande manquante (borvctl --help pour l'aide)\n"));
            QVERIFY2(badName.contains("nom de port réseau mal formé : « tcp://sign »"), qPrintable(badName));
        }
    }
};

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
