// "Exporter l'animation…" of the Fichier menu, through its file dialog's choice (answered by script):
// the edited message, the highlighted row or the whole list as a GIF in a temporary folder, read back
// with giflib and played against the engine; the clock modes at the time of export; refusals.
#include "core/base/seams.h"
#include "core/display/animationpicture.h"
#include "core/playlist/signtext.h"
#include "editortest.h"
#include "gifreadback.h"
#include "gui/editor/messagetextedit.h"
#include "ledpicture.h"
#include "listview.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

const QDateTime kNow(QDate(2026, 12, 21), QTime(18, 42, 30));
const QString kFilter = "Animation GIF (*.gif)";

} // namespace

class AnimationExportTest : public QObject, protected WindowTestBench {
    Q_OBJECT

    // Each test function's files in a folder of its own.
    std::unique_ptr<QTemporaryDir> outDir;
    QString path(const QString& name) const { return outDir->filePath(name); }

    QAction* exportItem() const {
        for (QAction* a : window->fileMenu->actions())
            if (a->objectName() == "export animation") return a;
        return nullptr;
    }

    void add(const QString& text, int mode, int speed, int passes, int duration, int font) {
        fill(text, mode, speed, passes, duration, font);
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
    }
    void fill(const QString& text, int mode, int speed, int passes, int duration, int font) {
        editor->lineText->setPlainText(text);
        choose(editor->cmbMode, mode);
        editor->spinSpeed->setValue(speed);
        editor->spinPassages->setValue(passes);
        editor->spinDuree->setValue(duration);
        choose(editor->cmbFont, font);
    }

    static borv::MessageRow row(const QString& text, int mode, int speed, int passes, int duration,
                                int font) {
        borv::MessageRow r;
        r.item = borv::itemNumberText(0);
        r.text = text;
        r.mode = QString(QChar(borv::kModeLetters[mode]));
        r.speed = QString::number(speed);
        r.passes = QString::number(passes);
        r.duration = QString::number(duration);
        r.font = QString::number(font);
        return r;
    }

    // Scrolling messages at the slowest speed and the most passes: minutes of animation, seconds to
    // play through and encode.
    void addLongRows() {
        for (int i = 0; i < 4; ++i)
            add(QString("Défilement lent %1 ").arg(i) + QString(60, 'x'), 0, 255, 255, 255, 1);
    }
    // The whole list into the file, once the first progress is shown.
    void startLongExport(const QString& file) {
        dialogs->fileNames << file;
        dialogs->saveChoices << 2; // the whole list
        exportItem()->trigger();
        QVERIFY(editor->animationExportRunning());
        QTRY_VERIFY_WITH_TIMEOUT(
            window->statusBar()->currentMessage().startsWith("Exportation de l'animation : "), 10000);
        QVERIFY2(window->statusBar()->currentMessage().endsWith(" s jouées… (Echap : annuler)"),
                 qPrintable(window->statusBar()->currentMessage()));
    }
    void exportAndWait() {
        exportItem()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->animationExportRunning(), 20000);
    }

    // The file played tick for tick against the engine playing these rows from the time of export.
    void checkGif(const QString& file, const borv::MessageRows& rows) {
        const GifBack gif = readGif(readAll(file));
        QVERIFY2(gif.ok(), qPrintable(gif.error));
        QCOMPARE(gif.width, 384);
        QCOMPARE(gif.height, 32);
        QCOMPARE(gif.loopCount, 0);
        const QList<borv::LedFrame> expected = previewTicks(borv::previewMessages(rows), kNow);
        QVERIFY(qAbs(gif.totalCs() * 10 - expected.size() * 25) <= 5);
        QString problem;
        const QList<borv::LedFrame> played = gifTicks(gif, 4, expected.size(), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(played.size(), expected.size());
        for (qsizetype t = 0; t < expected.size(); ++t)
            if (played[t].bits != expected[t].bits)
                QFAIL(qPrintable(QStringLiteral("tick %1:\n%2\nthe engine:\n%3")
                                     .arg(t + 1)
                                     .arg(picture(played[t]), picture(expected[t]))));
    }

private slots:
    void initTestCase() { prepare(); }
    void init() {
        open();
        outDir = std::make_unique<QTemporaryDir>();
        QVERIFY(outDir->isValid());
        borv::setClockSource([] { return kNow; });
        dialogs->boxes.clear();
    }
    void cleanup() {
        close();
        outDir.reset();
        borv::setClockSource({});
    }

    void theMenuItem() {
        QAction* item = exportItem();
        QVERIFY(item);
        QCOMPARE(item->text(), QString("Exporter l'&animation…"));
        // Right after the text export, before the printing.
        const QList<QAction*> actions = window->fileMenu->actions();
        const qsizetype at = actions.indexOf(item);
        QCOMPARE(actions.at(at - 1)->objectName(), QString("export text"));
    }

    // What the dialog offers follows the list: the edited message always, the highlighted row
    // (shown first) when there is one, the whole list when it has rows. Cancelled, nothing is written.
    void theChoiceOffered() {
        exportItem()->trigger();
        QCOMPARE(dialogs->choicesShown.size(), 1);
        QCOMPARE(dialogs->choicesShown[0].label, QString("Exporter :"));
        QCOMPARE(dialogs->choicesShown[0].entries, QStringList{"le message en cours d'édition"});
        QCOMPARE(dialogs->fileFilters.last(), kFilter);

        add("Un", 0, 3, 1, 15, 1);
        add("Deux", 4, 3, 1, 15, 1);
        editor->ListView->clearSelection();
        exportItem()->trigger();
        QCOMPARE(dialogs->choicesShown[1].entries,
                 (QStringList{"le message en cours d'édition", "toute la liste (2 messages)"}));
        QCOMPARE(dialogs->choicesShown[1].chosen, 0);

        chooseRow(editor->ListView, 1);
        QVERIFY(isRowSelected(editor->ListView, 1));
        exportItem()->trigger();
        QCOMPARE(dialogs->choicesShown[2].entries,
                 (QStringList{"le message en cours d'édition", "la ligne 1 de la liste",
                              "toute la liste (2 messages)"}));
        QCOMPARE(dialogs->choicesShown[2].chosen, 1);
        QVERIFY(QDir(outDir->path()).isEmpty());
        QVERIFY(dialogs->boxes.isEmpty());
    }

    void exportsWhatWasChosen_data() {
        QTest::addColumn<int>("picked"); // -1: the entry shown first
        QTest::addColumn<QString>("what");
        QTest::newRow("the edited message") << 0 << "edited";
        QTest::newRow("the highlighted row, shown first") << -1 << "row";
        QTest::newRow("the whole list") << 2 << "list";
    }
    void exportsWhatWasChosen() {
        QFETCH(int, picked);
        QFETCH(QString, what);
        const borv::MessageRows rows{row("Soldes -50%", 0, 3, 1, 15, 1), row("x", 7, 3, 1, 30, 3),
                                     row("Ouvert", 5, 12, 1, 20, 0)};
        for (const borv::MessageRow& r : rows)
            add(r.text, int(QByteArray(borv::kModeLetters).indexOf(r.mode.toLatin1())), r.speed.toInt(),
                r.passes.toInt(), r.duration.toInt(), r.font.toInt());
        chooseRow(editor->ListView, 1);
        fill("Édité", 3, 6, 2, 4, 2);
        const bool wasModified = editor->hasUnsavedChanges();
        const borv::MessageRows listBefore = editor->rows();

        dialogs->fileNames << path("sign");
        if (picked >= 0) dialogs->saveChoices << picked;
        exportAndWait();
        QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->texts().join('\n')));
        QCOMPARE(window->statusBar()->currentMessage(), "Animation : " + path("sign.gif") + " exportée");
        if (what == "edited")
            checkGif(path("sign.gif"), {row("Édité", 3, 6, 2, 4, 2)});
        else if (what == "row")
            checkGif(path("sign.gif"), {rows[1]});
        else
            checkGif(path("sign.gif"), rows);
        QCOMPARE(editor->rows(), listBefore);
        QCOMPARE(editor->hasUnsavedChanges(), wasModified);
    }

    // A long export runs on its worker: the window answers meanwhile (a row is added, the preview
    // plays), the progress shows in the status bar and the menu item waits for the export to end.
    // Escape stops the export before the preview, writing nothing; a second Escape ends the preview.
    void aLongExportLeavesTheWindowFree() {
        addLongRows();
        QAction* item = exportItem();
        startLongExport(path("long.gif"));
        QVERIFY(!item->isEnabled());

        const int count = rowCount(editor->ListView);
        fill("Pendant", 4, 3, 1, 15, 1);
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QCOMPARE(rowCount(editor->ListView), count + 1);
        editor->scriptPreviewClick();
        QVERIFY(editor->scriptPreviewPlaying());
        QVERIFY(editor->animationExportRunning());

        const borv::MessageRows before = editor->rows();
        QTest::keyClick(editor->ListView, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->animationExportRunning(), 10000);
        QCOMPARE(window->statusBar()->currentMessage(),
                 QString("Exportation de l'animation annulée : aucun fichier écrit"));
        QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->texts().join('\n')));
        QVERIFY(QDir(outDir->path()).isEmpty());
        QCOMPARE(editor->rows(), before);
        QVERIFY(editor->scriptPreviewPlaying());
        QVERIFY(item->isEnabled());

        QTest::keyClick(editor->ListView, Qt::Key_Escape);
        QVERIFY(!editor->scriptPreviewPlaying());

        // The next export is written whole.
        fill("Après", 4, 3, 1, 30, 1);
        dialogs->fileNames << path("after.gif");
        dialogs->saveChoices << 0;
        exportAndWait();
        checkGif(path("after.gif"), {row("Après", 4, 3, 1, 30, 1)});
    }

    // The export takes the list as it was asked for: rows changed while it runs are not in the file.
    void theListAsItWasAsked() {
        const borv::MessageRows rows{row("Avant", 4, 3, 1, 255, 1), row("Aussi", 5, 3, 1, 40, 1)};
        for (const borv::MessageRow& r : rows)
            add(r.text, int(QByteArray(borv::kModeLetters).indexOf(r.mode.toLatin1())), r.speed.toInt(),
                r.passes.toInt(), r.duration.toInt(), r.font.toInt());
        editor->ListView->clearSelection();
        dialogs->fileNames << path("asked.gif");
        dialogs->saveChoices << 1; // the whole list, nothing highlighted
        exportItem()->trigger();
        chooseRow(editor->ListView, 0);
        QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
        add("Ajouté", 0, 3, 1, 15, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->animationExportRunning(), 20000);
        QCOMPARE(window->statusBar()->currentMessage(), "Animation : " + path("asked.gif") + " exportée");
        checkGif(path("asked.gif"), rows);
    }

    // Quitting while an export runs: the window goes at once and the export with it, leaving no file.
    void quittingStopsTheExport() {
        addLongRows();
        startLongExport(path("quit.gif"));
        dialogs->answers << 2; // "Quitter quand même"
        QVERIFY(window->close());
        QElapsedTimer clock;
        clock.start();
        window.reset();
        editor = nullptr;
        // Played to its end the export takes many seconds, and would then fail on its size.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(QDir(outDir->path()).isEmpty());
    }

    // An existing file is replaced only on "Oui"; a file that cannot be written says so in the
    // file error box and leaves nothing.
    void replaceAndFailures() {
        writeFile(path("old.gif"), "old");
        dialogs->fileNames << path("old.gif");
        dialogs->answers << 1; // "Non"
        exportItem()->trigger();
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes[0].caption, QString("Exporter l'animation"));
        QCOMPARE(readAll(path("old.gif")), QByteArray("old"));

        dialogs->boxes.clear();
        dialogs->fileNames << path("old.gif");
        dialogs->answers << 0; // "Oui"
        exportAndWait();
        QVERIFY(readGif(readAll(path("old.gif"))).ok());

        dialogs->boxes.clear();
        dialogs->fileNames << path("nowhere/sign.gif");
        exportAndWait();
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes[0].caption, QString("Erreur"));
        QVERIFY2(dialogs->boxes[0].text.startsWith("L'animation n'a pas été exportée :\n") &&
                     dialogs->boxes[0].text.contains(path("nowhere/sign.gif")),
                 qPrintable(dialogs->boxes[0].text));
        QVERIFY(!QFile::exists(path("nowhere")));
    }
};

QTEST_MAIN(AnimationExportTest)
#include "tst_animationexport.moc"
