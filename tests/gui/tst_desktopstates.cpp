// What the window says of the list and the sign between commands, as a desktop user meets it: an
// open given up or refused leaves the list as it was, the title names the file and its unsaved
// changes, and an edit left as it is by "Ignorer" is not asked about again.
#include "core/language/translations.h"
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "testfiles.h"
#include "testrows.h"
#include "windowtest.h"

#include "core/base/seams.h"
#include "core/playlist/signtext.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>

using borv::Language;

namespace {

QSettings windowSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("borvqt"),
                     QStringLiteral("window"));
}

} // namespace

class DesktopStatesTest : public QObject, WindowTestBench {
    Q_OBJECT

    QAction* fileItem(const QString& text) {
        for (QAction* a : window->fileMenu->actions())
            if (QString(a->text()).remove(QLatin1Char('&')) == text) return a; // its mnemonic aside
        return nullptr;
    }
    void openLanguage(Language language) {
        close();
        borv::installTranslations(language);
        open();
    }

    static void languages() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("untitled");
        QTest::newRow("French") << Language::French << "Sans titre";
        QTest::newRow("English") << Language::English << "Untitled";
    }

private slots:
    void initTestCase() { prepare(); }
    void init() { open(); }
    void cleanup() {
        close();
        borv::setClockSource({});
        borv::installTranslations(Language::French);
    }

    // Escape in the file dialog, or a file refused, changes nothing of the list: neither its rows,
    // nor its unsaved changes, nor its history; a file read whole replaces it in one step.
    void openGivenUpKeepsTheList_data() {
        QTest::addColumn<QString>("way");  // how the open is asked for
        QTest::addColumn<QString>("file"); // what the dialog gives
        QTest::addColumn<bool>("saved");   // the list has no unsaved changes
        QTest::addColumn<QString>("refusal");
        const QString badImage = QString::fromUtf8("Mauvais Format");
        const QString badScript = QString::fromUtf8("Le script n'a pas été importé");
        for (bool saved : {false, true}) {
            const char* state = saved ? "saved" : "unsaved";
            for (const char* way : {"Ctrl+O", "tool button"}) {
                QTest::addRow("%s, Escape, %s", way, state) << way << "" << saved << "";
                QTest::addRow("%s, wrong size, %s", way, state) << way << "wrong.bin" << saved << badImage;
                QTest::addRow("%s, missing, %s", way, state)
                    << way << "missing.bin" << saved << QString::fromUtf8("Fichier Introuvable !");
                QTest::addRow("%s, good, %s", way, state) << way << "good.bin" << saved << "";
            }
            QTest::addRow("import, Escape, %s", state) << "import"
                                                       << "" << saved << "";
            QTest::addRow("import, broken, %s", state) << "import"
                                                       << "broken.json" << saved << badScript;
        }
    }
    void openGivenUpKeepsTheList() {
        QFETCH(QString, way);
        QFETCH(QString, file);
        QFETCH(bool, saved);
        QFETCH(QString, refusal);
        writeFile(workDir.filePath("wrong.bin"), QByteArray(129, '\0'));
        writeFile(workDir.filePath("broken.json"), "{\"format\": ");
        const borv::MessageRows goodRows = rowsFromColumns({{"Lu"}, {"du fichier"}, {"entier"}});
        writeFile(workDir.filePath("good.bin"), imageFileOf(goodRows));
        QFile::remove(workDir.filePath("missing.bin"));

        addMessage(editor, "Un");
        addMessage(editor, "Deux");
        const QString listFile = workDir.filePath("liste.bin");
        if (saved) {
            QFile::remove(listFile);
            dialogs->fileNames << listFile;
            window->menuSave();
            QVERIFY(!editor->hasUnsavedChanges());
        }
        const borv::MessageRows before = editor->rows();
        const int steps = editor->undoStack()->count();
        const QString title = window->windowTitle();
        dialogs->boxes.clear();
        if (!saved) dialogs->answers << 2; // "Effacer quand même"
        dialogs->fileNames << (file.isEmpty() ? QString() : workDir.filePath(file));

        if (way == "Ctrl+O") {
            QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
        } else if (way == "tool button") {
            auto* button = window->findChild<QToolButton*>("open bin");
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QAction* item = fileItem(QString::fromUtf8("Importer un script (texte)…"));
            QVERIFY(item);
            item->trigger();
        }

        // The clearing question comes first, as before; then the dialog, then the refusal if any.
        QStringList asked;
        if (!saved) asked << QString::fromUtf8("Voulez vous vraiment tout effacer sans sauvegarder !");
        const QStringList texts = dialogs->texts();
        QCOMPARE(texts.mid(0, asked.size()), asked);
        QCOMPARE(texts.size(), asked.size() + (refusal.isEmpty() ? 0 : 1));
        if (!refusal.isEmpty())
            QVERIFY2(texts.constLast().startsWith(refusal), qPrintable(texts.constLast()));

        if (file == "good.bin") {
            QCOMPARE(editor->rows(), goodRows);
            QVERIFY(!editor->hasUnsavedChanges());
            QCOMPARE(editor->undoStack()->count(), steps + 1);
            QVERIFY(window->windowTitle().startsWith("good.bin[*] - "));
            return;
        }
        QCOMPARE(editor->rows(), before);
        QCOMPARE(columnTexts(editor->ListView), QStringList({"Un", "Deux"}));
        QCOMPARE(editor->hasUnsavedChanges(), !saved);
        QCOMPARE(window->isWindowModified(), !saved);
        QCOMPARE(editor->undoStack()->count(), steps);
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(editor->listFileName(), saved ? listFile : QString());
    }

    // The title names the list's file, then the program's caption; [*] shows its unsaved changes.
    void titleNamesTheList_data() { languages(); }
    void titleNamesTheList() {
        QFETCH(Language, language);
        QFETCH(QString, untitled);
        openLanguage(language);
        const QString caption = RUZireWindow::caption();
        QVERIFY(caption.startsWith("Borvane Didaduze - "));
        QCOMPARE(window->windowTitle(), untitled + "[*] - " + caption);
        QVERIFY(!window->isWindowModified());

        addMessage(editor, "Un");
        QVERIFY(window->isWindowModified());

        QFile::remove(workDir.filePath("affiche.bin"));
        dialogs->fileNames << workDir.filePath("affiche");
        window->menuSave();
        QVERIFY(QFile::exists(workDir.filePath("affiche.bin")));
        QCOMPARE(window->windowTitle(), "affiche.bin[*] - " + caption);
        QVERIFY(!window->isWindowModified());

        addMessage(editor, "Deux");
        QVERIFY(window->isWindowModified());
        // Undone back to the saved list: nothing unsaved again.
        editor->undoStack()->undo();
        QVERIFY(!window->isWindowModified());
        editor->undoStack()->redo();

        // A new list is in no file.
        dialogs->answers << 2; // "Effacer quand même"
        window->menuNew();
        QCOMPARE(window->windowTitle(), untitled + "[*] - " + caption);
        QVERIFY(!window->isWindowModified());

        // An open names the file read.
        dialogs->fileNames << workDir.filePath("affiche.bin");
        QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(columnTexts(editor->ListView), QStringList({"Un"}));
        QCOMPARE(window->windowTitle(), "affiche.bin[*] - " + caption);
        QVERIFY(!window->isWindowModified());
    }

    // While the copy that protects an unsaved list cannot be written, the status bar says so, and
    // stops saying it once the copy is written again.
    void unprotectedListIsSaidUntilProtected_data() { languages(); }
    void unprotectedListIsSaidUntilProtected() {
        QFETCH(Language, language);
        QFETCH(QString, untitled);
        Q_UNUSED(untitled);
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        const QString state = workDir.filePath(QStringLiteral("state-%1").arg(QTest::currentDataTag()));
        const QString folder = state + "/borvqt";
        QVERIFY(QDir().mkpath(state));
        // A file where the folder should be: no copy can be written, whoever runs the test.
        writeFile(folder, "not a folder");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        openLanguage(language);
        qputenv("XDG_STATE_HOME", stateHome);

        auto* warning = window->statusBar()->findChild<QLabel*>("recovery warning");
        QVERIFY(warning);
        QVERIFY(warning->isHidden());
        addMessage(editor, "Un");
        QTRY_VERIFY_WITH_TIMEOUT(!warning->isHidden(), 3 * BorvQtDialog::kRecoveryDelay);
        const QString reason =
            language == Language::French
                ? QString::fromUtf8("Copie de secours impossible : le dossier %1 ne peut pas être créé")
                : QString("No recovery copy could be written: the folder %1 cannot be created");
        QCOMPARE(warning->text(), reason.arg(folder));
        // It stays for as long as the list is unprotected, whatever the passing messages do.
        window->statusBar()->clearMessage();
        QVERIFY(!warning->isHidden());
        QVERIFY(QDir(state).entryList(QDir::NoDotAndDotDot | QDir::AllEntries) == QStringList({"borvqt"}));

        // Room again: the copy is written with no other change, and the warning goes.
        QVERIFY(QFile::remove(folder));
        QTRY_VERIFY_WITH_TIMEOUT(warning->isHidden(), 3 * BorvQtDialog::kRecoveryDelay);
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(!QDir(folder).entryList({"playlist-*.recovery"}, QDir::Files).isEmpty());
        QCOMPARE(warning->text(), QString());
    }

    // The bar is empty between transfers, and the last result stays with its time until the next
    // transfer starts; a write that stops among its blocks says the sign's list is incomplete.
    void lastResultStaysUntilTheNext_data() { languages(); }
    void lastResultStaysUntilTheNext() {
        QFETCH(Language, language);
        openLanguage(language);
        const bool french = language == Language::French;
        borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)); });
        auto* result = window->statusBar()->findChild<QLabel*>("last result");
        QVERIFY(result);
        QVERIFY(result->isHidden());
        addMessage(editor, "Un");
        addMessage(editor, "Deux");

        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        QVERIFY(editor->transferInProgress());
        QVERIFY(result->isHidden());
        waitForSign(editor);
        QCOMPARE(editor->barTransf->value(), 0);
        QCOMPARE(result->text(), french ? QString::fromUtf8("UpLoadEE succès à 09:05:03")
                                        : QString("UpLoadEE success at 09:05:03"));
        QVERIFY(!result->isHidden());
        // Still there once the passing messages have gone.
        window->statusBar()->clearMessage();
        QVERIFY(!result->isHidden());

        // The next transfer takes it away while it runs.
        borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 6, 0)); });
        QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
        QVERIFY(result->isHidden());
        waitForSign(editor);
        QCOMPARE(editor->barTransf->value(), 0);
        QCOMPARE(result->text(), french ? QString::fromUtf8("LoadEE succès à 09:06:00")
                                        : QString("LoadEE success at 09:06:00"));

        // The sign stops answering in the middle of a write: the box and the result say what the
        // sign now holds. Frame 80 is the first block of the third kilobyte.
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().setStopAfter(sign().frameCount() + 80);
        dialogs->boxes.clear();
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        waitForSign(editor);
        sign().setStopAfter(-1);
        QCOMPARE(
            dialogs->texts(),
            QStringList{french ? QString::fromUtf8("Il y a eu des erreurs\npendant le transfert.\nLe Borvane "
                                                   "contient maintenant une liste incomplète :\n"
                                                   "transférez-la de nouveau !")
                               : QString("There were errors\nduring the transfer.\nThe Borvane now holds "
                                         "an incomplete list:\nwrite it again!")});
        QCOMPARE(editor->barTransf->value(), 0);
        QCOMPARE(
            result->text(),
            french
                ? QString::fromUtf8("UpLoadEE echec : le Borvane contient une liste incomplète, "
                                    "transférez-la de nouveau à 09:06:00")
                : QString(
                      "UpLoadEE failed: the Borvane holds an incomplete list, write it again at 09:06:00"));
        borv::setClockSource({});
    }

    // Before a save or a write whose codes change typed characters, one question names them;
    // "Ne plus demander" is kept, "Annuler" gives the action up.
    void changedCharactersAreNamed_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer"); // 0 "Continuer", 1 "Ne plus demander", 2 "Annuler"
        for (const char* action : {"Sauvegarder", "F10"})
            for (int answer : {0, 1, 2}) {
                QTest::addRow("French, %s, %d", action, answer) << Language::French << action << answer;
                QTest::addRow("English, %s, %d", action, answer) << Language::English << action << answer;
            }
    }
    void changedCharactersAreNamed() {
        QFETCH(Language, language);
        QFETCH(QString, action);
        QFETCH(int, answer);
        windowSettings().remove("askCharacterChanges");
        openLanguage(language);
        const bool french = language == Language::French;
        addMessage(editor, "Prix");
        addMessage(editor, QString::fromUtf8("« Prix − 5 € » … œuvre ’ ’"));
        addMessage(editor, QString::fromUtf8("Encore … œ"));
        int files = 0;
        bool done = false;
        const auto act = [&] {
            done = false;
            if (action == "Sauvegarder") {
                const QString name =
                    workDir.filePath(QStringLiteral("%1-%2.bin").arg(QTest::currentDataTag()).arg(++files));
                QFile::remove(name);
                dialogs->fileNames << name;
                QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
                done = QFile::exists(name);
                dialogs->fileNames.clear(); // not asked for when the save was given up
                return;
            }
            const int writes = sign().resetCount();
            QTest::keyClick(window.get(), Qt::Key_F10);
            waitForSign(editor);
            done = sign().resetCount() > writes;
        };
        const auto run = [&] {
            act();
            return done;
        };
        dialogs->boxes.clear();
        dialogs->answers << answer;
        QCOMPARE(run(), answer != 2);
        QCOMPARE(dialogs->boxes.size(), 1);
        const Dialogs::Box& asked = dialogs->boxes.first();
        const QString text =
            french
                ? QString::fromUtf8(
                      "Le Borvane et le fichier .bin ne gardent pas ces caractères tels que tapés :\n"
                      "« « » devient « \" »\n« − » devient « - »\n« » » devient « \" »\n"
                      "« … » devient « ... »\n« œ » devient « ? »\n« ’ » devient « ' »\n"
                      "Continuer ?")
                : QString::fromUtf8("The Borvane and the .bin file do not keep these characters as typed:\n"
                                    "“«” becomes “\"”\n“−” becomes “-”\n“»” becomes “\"”\n"
                                    "“…” becomes “...”\n“œ” becomes “?”\n“’” becomes “'”\n"
                                    "Continue?");
        QCOMPARE(asked.text, text);
        QCOMPARE(asked.buttons, french ? QStringList({"Continuer", "Ne plus demander", "Annuler"})
                                       : QStringList({"Continue", "Do not ask again", "Cancel"}));
        QCOMPARE(asked.escapeButton, 2);

        // Asked again at the next action but after "Ne plus demander", in this window and the next.
        dialogs->answers << 0;
        QVERIFY(run());
        QCOMPARE(dialogs->boxes.size(), answer == 1 ? 1 : 2);
        openLanguage(language);
        addMessage(editor, QString::fromUtf8("… œ"));
        dialogs->boxes.clear();
        dialogs->answers << 0;
        QVERIFY(run());
        QCOMPARE(dialogs->boxes.size(), answer == 1 ? 0 : 1);
        windowSettings().remove("askCharacterChanges");
    }

    // Texts whose codes give back every character typed are saved and written without a word.
    void keptCharactersAskNothing() {
        windowSettings().remove("askCharacterChanges");
        addMessage(editor, QString::fromUtf8("Café 5 € ÉTÉ"));
        editor->cmbFont->setCurrentIndex(2);
        addMessage(editor, QString::fromUtf8("مرحبا بكم"));
        dialogs->fileNames << workDir.filePath("gardé.bin");
        QFile::remove(workDir.filePath("gardé.bin"));
        window->menuSave();
        QVERIFY(QFile::exists(workDir.filePath("gardé.bin")));
        QTest::keyClick(window.get(), Qt::Key_F10);
        waitForSign(editor);
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // "Ignorer" leaves the edit as it is for the actions after it too, until a field changes again.
    void ignoredEditIsNotAskedAgain_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const char* actions[] = {"Sauvegarder", "Exporter", "Imprimer", "F10"};
        for (const char* first : actions)
            for (const char* second : actions)
                if (QByteArray(first) != second) QTest::addRow("%s, %s", first, second) << first << second;
    }
    void ignoredEditIsNotAskedAgain() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        addMessage(editor, "Un");
        addMessage(editor, "Deux");
        editor->lineText->setPlainText("Deux bis");
        editor->spinSpeed->setValue(9);
        dialogs->boxes.clear();
        const QString question = QString::fromUtf8(
            "Le message 1 a été modifié sans être appliqué à la liste.\nAppliquer la modification ?");
        int files = 0;
        const auto run = [&](const QString& action) {
            if (action == "Sauvegarder") {
                const QString name = workDir.filePath(QStringLiteral("liste%1.bin").arg(++files));
                dialogs->fileNames << name;
                window->menuSave();
                QVERIFY(QFile::exists(name));
            } else if (action == "Exporter") {
                const QString name = workDir.filePath(QStringLiteral("liste%1.json").arg(++files));
                dialogs->fileNames << name;
                fileItem(QString::fromUtf8("Exporter le script (texte)…"))->trigger();
                QVERIFY(QFile::exists(name));
            } else if (action == "Imprimer") {
                const int shown = dialogs->printDialogs;
                dialogs->printAnswers << false;
                window->menuPrint();
                QCOMPARE(dialogs->printDialogs, shown + 1);
            } else {
                QTest::keyClick(window.get(), Qt::Key_F10);
                waitForSign(editor);
            }
        };

        dialogs->answers << 1; // "Ignorer"
        run(first);
        QCOMPARE(dialogs->texts().count(question), 1);
        run(second);
        QCOMPARE(dialogs->texts().count(question), 1);
        QCOMPARE(cell(editor->ListView, 1, 1), QString("Deux"));

        // The fields put back as the row is are no edit.
        editor->lineText->setPlainText("Deux");
        editor->spinSpeed->setValue(3);
        QVERIFY(!editor->editPending());
        editor->lineText->setPlainText("Deux bis");
        editor->spinSpeed->setValue(9);
        QVERIFY(!editor->editPending());

        // A field changed after the answer is a new edit: asked about once more.
        editor->spinSpeed->setValue(8);
        dialogs->answers << 1;
        run(first);
        QCOMPARE(dialogs->texts().count(question), 2);
    }
};

QTEST_MAIN(DesktopStatesTest)
#include "tst_desktopstates.moc"
