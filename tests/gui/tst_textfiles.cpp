// Text playlists through the main window's "Fichier" items, with real files in a temporary folder and
// the dialogs answered by script.
#include "core/base/seams.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "editortest.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// The tests compare this with the recorded box texts as a whole, so even the space before the
// exclamation mark has to match the window's wording.
const QString kQuestion = "Voulez vous vraiment tout effacer sans sauvegarder !";
const QString kFilter = "Script texte (*.json)";

} // namespace

class TextFilesTest : public QObject, WindowTestBench {
    Q_OBJECT

    QString path(const QString& name) const { return workDir.filePath(name); }
    QString status() const { return window->statusBar()->currentMessage(); }

    void trigger(const QString& item) {
        for (QAction* a : window->fileMenu->actions())
            if (QString(a->text()).remove('&') == item) return a->trigger();
        QFAIL(qPrintable("no item " + item));
    }
    void importText(const QString& name) {
        dialogs->fileNames << name;
        trigger("Importer un script (texte)…");
    }
    void exportText(const QString& name) {
        dialogs->fileNames << name;
        trigger("Exporter le script (texte)…");
    }

    void add(const QString& text, int mode = 0, int speed = 3, int font = 1) {
        addMessage(editor, text, {.mode = mode, .speed = speed, .font = font});
    }

    // Saved or not, the list emptied by "Nouveau" without a question.
    void clearList() {
        dialogs->answers << 2;
        trigger("Nouveau");
        QCOMPARE(rowCount(editor->ListView), 0);
    }

private slots:
    void initTestCase() { prepare(); }

    void init() {
        open();
        dialogs->boxes.clear(); // start-up's own boxes are not what is tested
    }

    void cleanup() { close(); }

    // Export and import give the editor its list back, with its EEPROM type, and the same image.
    void exportThenImport() {
        add("Café à 2 € ç'est ça", 0, 200, 1);
        add(QString::fromUtf8("سلام عليكم"), 5, 15, 2);
        add("Horloge", 7, 0, 3);
        dialogs->answers << 0; // the empty message is wanted all the same
        add("", 9, 80, 0);
        editor->spinPassages->setValue(255);
        add("\"guillemets\" et \\", 2, 255, 1);
        choose(editor->cmbEEprom, 1);
        const borv::MessageRows before = editor->rows();
        dialogs->fileNames << path("before.bin");
        trigger("Sauvegarder BIN");
        add("pas sauvé");
        dialogs->boxes.clear();

        exportText(path("liste"));
        QCOMPARE(dialogs->fileFilters.last(), kFilter);
        QCOMPARE(status(), "Script texte : " + path("liste.json") + " exporté");
        QVERIFY(editor->hasUnsavedChanges()); // an export is no save of the image
        QVERIFY(dialogs->boxes.isEmpty());
        const QByteArray text = readAll(path("liste.json"));
        QVERIFY(text.contains(
            "{\"text\": \"Café à 2 € ç'est ça\", \"mode\": \"D\", \"speed\": 200, \"passes\": 1, "
            "\"duration\": 15, \"font\": \"8x8\"}"));
        QVERIFY(text.contains("\"eeprom\": \"24C128\""));
        QCOMPARE(text.count("\"text\""), 6);

        clearList();
        choose(editor->cmbEEprom, 0);
        importText(path("liste.json"));
        QCOMPARE(dialogs->fileFilters.last(), kFilter);
        QCOMPARE(editor->rows().first(5), before);
        QCOMPARE(editor->rows().last().text, QString("pas sauvé"));
        QCOMPARE(editor->cmbEEprom->currentIndex(), 1);
        QVERIFY(!editor->hasUnsavedChanges());
        QCOMPARE(status(), "Script texte : " + path("liste.json") + " importé");
        QCOMPARE(editor->spinMove->maximum(), 5);
        QCOMPARE(dialogs->texts(), QStringList{kQuestion}); // from "Nouveau" only

        chooseRow(editor->ListView, 5);
        QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
        dialogs->fileNames << path("after.bin");
        trigger("Sauvegarder BIN");
        QCOMPARE(readAll(path("after.bin")).toHex(), readAll(path("before.bin")).toHex());
    }

    // A message whose codes the text does not give back comes in as "Charger BIN" shows it.
    void importShowsWhatTheImageShows() {
        QByteArray file(8192, '\0');
        // The explicit lengths matter here: without them the byte array would end at the first
        // zero byte and the header and record would be lost.
        file.replace(0, 10, QByteArray("\0\0\x01PROGBRV", 10));
        file.replace(128, 12, QByteArray("\0\0F\x03\x01\x0F\x01\xA5\xA6 ok", 12));
        writeFile(path("arabe.bin"), file);
        // An empty result means the conversion succeeded.
        QCOMPARE(borv::convertPlaylistFile(path("arabe.bin"), path("arabe.json")), QString());
        // These are the last five bytes of the record above, A5 A6 and then " ok", kept as codes
        // instead of text.
        QVERIFY(readAll(path("arabe.json")).contains("\"codes\": \"A5 A6 20 6F 6B\""));

        dialogs->fileNames << path("arabe.bin");
        trigger("Charger BIN");
        const borv::MessageRows loaded = editor->rows();
        QCOMPARE(loaded.size(), 1);
        clearList();
        importText(path("arabe.json"));
        QCOMPARE(editor->rows(), loaded);
    }

    // The clearing question comes first; keeping the list there asks for no file.
    void importAsksBeforeClearing_data() {
        QTest::addColumn<QList<int>>("answers");
        // Each number is the index of the button pressed. For 0 no file name is queued, so the
        // save that follows has nowhere to write and the list must stay.
        QTest::newRow("Annuler") << QList<int>{1};
        QTest::newRow("Sauvegarder, then no file name") << QList<int>{0};
    }
    void importAsksBeforeClearing() {
        QFETCH(QList<int>, answers);
        add("à garder");
        const borv::MessageRows before = editor->rows();
        writeFile(
            path("other.json"),
            borv::playlistToJson(borv::MessageRows{borv::MessageRow{"  0", "x", "D", "3", "1", "15", "1"}}, 0)
                .bytes);
        dialogs->answers.append(answers);

        trigger("Importer un script (texte)…");
        QCOMPARE(dialogs->texts(), QStringList{kQuestion});
        // A second filter here would mean that the import's own file dialog had opened although
        // the list was kept.
        QCOMPARE(dialogs->fileFilters.size(), answers == QList<int>{0} ? 1 : 0); // only the save's dialog
        QCOMPARE(editor->rows(), before);
        QVERIFY(editor->hasUnsavedChanges());
    }

    // A refused file loads nothing; its box names the file and the reason.
    void importRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray good =
            borv::playlistToJson(borv::MessageRows{borv::MessageRow{"  0", "x", "D", "3", "1", "15", "1"}}, 0)
                .bytes;
        QTest::newRow("syntax") << "syntax.json" << QByteArray(good).replace("\"mode\"", "\"mode\" 1,")
                                << "ligne 6, colonne 31 : il manque « : » après le nom du champ";
        QTest::newRow("unknown mode") << "mode.json" << QByteArray(good).replace("\"D\"", "\"Q\"")
                                      << "ligne 6, colonne 23 : message 0, champ \"mode\" : mode « Q » "
                                         "inconnu (une lettre parmi DGBHFCWPpb)";
        QTest::newRow("too long")
            << "long.json" << QByteArray(good).replace("\"x\"", "\"" + QByteArray(85, 'y') + "\"")
            << "ligne 6, colonne 10 : message 0, champ \"text\" : 85 caractères, 84 au plus";
        // As the sign shows one line, and as the editor drops the breaks of a typed text.
        QTest::newRow("line break")
            << "break.json" << QByteArray(good).replace("\"x\"", "\"a\\nb\"")
            << "ligne 6, colonne 10 : message 0, champ \"text\" : saut de ligne (U+000A) "
               "au caractère 2 : l'enseigne montre une seule ligne, mettez une espace à sa "
               "place";
        QTest::newRow("missing") << "absent.json" << QByteArray() << "fichier introuvable";
    }
    void importRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        if (!content.isEmpty()) writeFile(path(name), content);
        add("déjà sauvé");
        dialogs->fileNames << path(name + ".bin");
        trigger("Sauvegarder BIN");
        const int type = editor->cmbEEprom->currentIndex();

        importText(path(name));
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes.first().caption, QString("Erreur"));
        QCOMPARE(dialogs->boxes.first().text,
                 "Le script n'a pas été importé :\n« " + path(name) + " » : " + reason);
        QCOMPARE(columnTexts(editor->ListView),
                 QStringList{QString::fromUtf8("déjà sauvé")}); // as "Charger BIN" leaves it
        QVERIFY(!editor->hasUnsavedChanges());
        QCOMPARE(editor->cmbEEprom->currentIndex(), type);
    }

    // init() leaves a new window with no rows. The empty filter list shows that the refusal comes
    // before any file name is asked.
    void exportOfAnEmptyListIsRefused() {
        trigger("Exporter le script (texte)…");
        QCOMPARE(dialogs->texts(), QStringList{"Pas d'item dans la liste\n"});
        QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Critical);
        QVERIFY(dialogs->fileFilters.isEmpty());
    }

    void exportReplaceQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Oui") << 0 << true;
        QTest::newRow("Non") << 1 << false;
        QTest::newRow("Annuler") << 2 << false;
    }
    void exportReplaceQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        // The file must exist for the question to appear. Its upper-case suffix has to be accepted
        // as it is: with ".json" appended, the name would be a different one and nothing would be
        // replaced.
        writeFile(path("old.JSON"), "ancien");
        add("nouveau");
        dialogs->answers << answer;
        exportText(path("old.JSON"));
        QCOMPARE(dialogs->texts(),
                 QStringList{path("old.JSON") + " existe déjà\nVoulez-vous le remplacer ?"});
        // Escape counts as button 2, "Annuler", which leaves the old file alone.
        QCOMPARE(dialogs->boxes.first().escapeButton, 2);
        QCOMPARE(readAll(path("old.JSON")).contains("nouveau"), replaced);
        QVERIFY(editor->hasUnsavedChanges());
    }

    // Nothing half written: the error names the file and why, and no file or temporary is left.
    void exportWriteError() {
        add("message");
        // The folder "absent" is not created, so the write has to fail after the name was
        // accepted.
        exportText(path("absent/liste.json"));
        QCOMPARE(dialogs->texts(),
                 QStringList{"Le script n'a pas été exporté :\n« " + path("absent/liste.json") +
                             " » : le dossier « " + path("absent") + " » n'existe pas"});
        QCOMPARE(dialogs->boxes.first().caption, QString("Erreur"));
        QVERIFY(editor->hasUnsavedChanges());
        // The message of a successful export starts with these words.
        QVERIFY(!status().startsWith("Script texte"));
    }

    // A list the text could not give back (here a record the image announced but never held) is
    // refused before a name is asked.
    void exportRefusesWhatTextCannotHold() {
        QByteArray file(8192, '\0');
        file.replace(0, 10, QByteArray("\0\0\x02PROGBRV", 10));
        file.replace(128, 8, QByteArray("\0\0D\x03\x01\x0F\x01x", 8));
        writeFile(path("short.bin"), file);
        dialogs->fileNames << path("short.bin");
        trigger("Charger BIN");
        QCOMPARE(rowCount(editor->ListView), 2);

        trigger("Exporter le script (texte)…");
        QCOMPARE(
            dialogs->texts(),
            QStringList{
                "Le script ne peut pas être exporté :\nmessage 1, champ \"mode\" : mode absent (une lettre "
                "parmi DGBHFCWPpb)"});
        QCOMPARE(dialogs->fileFilters, QStringList{"Binaire (*.bin)"});
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TextFilesTest)
#include "tst_textfiles.moc"
