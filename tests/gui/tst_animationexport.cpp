// "Exporter l'animation…" of the Fichier menu, through its file dialog's choice (answered by script):
// the edited message, the highlighted row or the whole list as a GIF in a temporary folder, read back
// with giflib and played against the engine; the clock modes at the time of export; refusals.
#include "core/base/seams.h"
#include "listview.h"
#include "core/display/animationpicture.h"
#include "core/playlist/signtext.h"
#include "editortest.h"
#include "gifreadback.h"
#include "gui/editor/messagetextedit.h"
#include "ledpicture.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QAction>
#include <QComboBox>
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
        QCOMPARE(item->text(), QString("Exporter l'animation…"));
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
        exportItem()->trigger();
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

    // Escape during a long export stops it: no file, no error box, the status bar says so. The key
    // is queued before the export starts, as one pressed while it runs would be.
    void escapeStopsTheExport() {
        for (int i = 0; i < 4; ++i)
            add(QString("Fixe %1").arg(i), 4, 3, 1, 255, 1); // 17 s each
        const borv::MessageRows before = editor->rows();
        dialogs->fileNames << path("long.gif");
        dialogs->saveChoices << 2; // the whole list
        QCoreApplication::postEvent(editor->ListView, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        QCoreApplication::postEvent(editor->ListView, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, {}));
        exportItem()->trigger();
        QVERIFY(!QFile::exists(path("long.gif")));
        QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->boxes.value(0).text));
        QCOMPARE(window->statusBar()->currentMessage(),
                 QString("Exportation de l'animation annulée : aucun fichier écrit"));
        QCOMPARE(editor->rows(), before);

        // Without Escape the same export is written whole.
        dialogs->fileNames << path("long.gif");
        dialogs->saveChoices << 2;
        exportItem()->trigger();
        checkGif(path("long.gif"), before);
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
        exportItem()->trigger();
        QVERIFY(readGif(readAll(path("old.gif"))).ok());

        dialogs->boxes.clear();
        dialogs->fileNames << path("nowhere/sign.gif");
        exportItem()->trigger();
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
