// What you see is what the sign gets, through the window: the characters the sign does not show
// marked in the text field and named in the status bar, the lower box as the sign shows the text,
// pastes composed and cut at the limit, the width warning, an edit not applied asked about before
// any action takes the rows, the empty message asked about, and the memory meter.
#include "core/display/animation.h"
#include "core/playlist/signtext.h"
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "signwait.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLCDNumber>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>

namespace {

// Copies the simulator's text buffer up to its first zero byte, so a test can compare the codes
// being played with the ones it expects.
QByteArray played() {
    return QByteArray(borv::animationState().text.data());
}

} // namespace

class SignViewTest : public QObject, WindowTestBench {
    Q_OBJECT

    QString status() const { return window->statusBar()->currentMessage(); }
    QString rowText(int row) const { return cell(editor->ListView, row, 1); }

    void add(const QString& text) { addMessage(editor, text); }
    void paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        editor->lineText->setFocus();
        QTest::keyClick(editor->lineText, Qt::Key_V, Qt::ControlModifier);
    }
    void trigger(const QString& item) {
        for (QAction* a : window->fileMenu->actions())
            if (QString(a->text()).remove('&') == item) return a->trigger();
        QFAIL(qPrintable("no item " + item));
    }

private slots:
    void initTestCase() { prepare(); }
    void init() {
        open();
        // The clipboard does not belong to the window, so without this a paste could pick up text
        // that an earlier row put there.
        QApplication::clipboard()->clear();
    }
    void cleanup() { close(); }

    // The "marks" column counts occurrences, while the status text counts distinct characters.
    // "ÉTÉ" in 8x8 gives two marks but "1 caractère". An empty tip or status means that the value
    // is not compared.
    void unshownCharactersAreMarked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("font");
        QTest::addColumn<int>("marks");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lowerBox");
        QTest::newRow("capitals in 8x8")
            << QString::fromUtf8("Nouveauté : café ÉTÉ") << 1 << 2
            << QString::fromUtf8("« É » s'affiche en blanc : écrire « E » sans accent")
            << QString::fromUtf8("1 caractère ne s'affiche pas dans la police Font 8x8 : É")
            << QString::fromUtf8("Nouveauté : café  T ");
        // é once and É twice make three marks, but only two names in the status bar, in order of
        // first appearance. The advice differs too: another font shows é, whereas É has to be
        // written without its accent.
        QTest::newRow("every accent in 5x7")
            << QString::fromUtf8("café ÉTÉ") << 0 << 3
            << QString::fromUtf8("« é » s'affiche « ? » : la police Font 8x8 l'affiche\n"
                                 "« É » s'affiche « ? » : écrire « E » sans accent")
            << QString::fromUtf8("2 caractères ne s'affichent pas dans la police Font 5x7 : é, É")
            << QString("caf? ?T?");
        // The minus sign, no-break space, curly apostrophe and ellipsis each have a plain
        // equivalent, so none is marked. The ellipsis becomes three dots, so the lower box can
        // hold more characters than were typed.
        QTest::newRow("typographic signs shown plain")
            << QString::fromUtf16(u"Soldes \u221250\u00A0% jusqu\u2019\u00E0 samedi\u2026") << 1 << 0
            << QString() << QString() << QString::fromUtf8("Soldes -50 % jusqu'à samedi...");
        // The emoji takes two UTF-16 units but must count as one character: one mark and one "?".
        QTest::newRow("emoji") << QString::fromUtf8("Bonjour 😀") << 3 << 1
                               << QString::fromUtf8("« 😀 » s'affiche « ? »")
                               << QString::fromUtf8(
                                      "1 caractère ne s'affiche pas dans la police Font 16x8 : 😀")
                               << QString("Bonjour ?");
    }
    void unshownCharactersAreMarked() {
        QFETCH(QString, typed);
        QFETCH(int, font);
        QFETCH(int, marks);
        QFETCH(QString, tip);
        QFETCH(QString, status);
        QFETCH(QString, lowerBox);
        choose(editor->cmbFont, font);
        editor->lineText->setPlainText(typed);

        const QList<QTextEdit::ExtraSelection> marked = editor->lineText->extraSelections();
        QCOMPARE(marked.size(), marks);
        for (const QTextEdit::ExtraSelection& mark : marked) {
            QCOMPARE(mark.format.underlineStyle(), QTextCharFormat::WaveUnderline);
            // Each mark covers one character the sign does not show as typed.
            const QString character = mark.cursor.selectedText();
            // Asks the core about the marked character alone, so a mark placed on the wrong
            // character fails even when the number of marks is right.
            QVERIFY(!borv::unshownCharacters(character, static_cast<unsigned char>(font)).isEmpty());
            QVERIFY(mark.format.toolTip().contains(character));
        }
        if (!tip.isEmpty()) QCOMPARE(editor->lineText->toolTip(), tip);
        // The fetched column named status hides the method of that name, hence the explicit this.
        if (!status.isEmpty()) QCOMPARE(this->status(), status);
        QCOMPARE(editor->lineTextAr->toPlainText(), lowerBox);

        // Mended, the marks and the status text go.
        editor->lineText->setPlainText("Soldes");
        QVERIFY(editor->lineText->extraSelections().isEmpty());
        // "ne s'affiche" begins both the singular and the plural wording, so one search covers
        // both. The status bar may hold some other message, so it is not required to be empty.
        QVERIFY(!this->status().contains(QString::fromUtf8("ne s'affiche")));
    }

    // The Arabic font's box in the order the sign draws it, laid out from left to right: its
    // letters, converted one by one, give the codes the simulator plays.
    void arabicBoxReadsAsTheSignDraws() {
        choose(editor->cmbFont, 2);
        editor->lineText->setPlainText(QString::fromUtf8("سلام عليكم"));
        QString shown = editor->lineTextAr->toPlainText();
        // U+202D forces left-to-right layout and U+202C ends it. Both steer only the box's layout,
        // so they are removed before the letters are compared with the sign's codes.
        QVERIFY(shown.startsWith(QChar(0x202D)));
        shown.remove(QChar(0x202D)).remove(QChar(0x202C));
        QByteArray codes;
        // Converting one character at a time keeps the codes in the order of the box, whatever the
        // conversion would do with a whole text.
        for (QChar c : std::as_const(shown))
            codes += borv::encodeSignText(QString(c), 1);
        QCOMPARE(codes, played());

        // Drawn left to right: the first character stands left of the last.
        QTextCursor first(editor->lineTextAr->document());
        // Position 0 lies before the U+202D mark, so position 1 is just in front of the first
        // letter.
        first.setPosition(1);
        QTextCursor last(editor->lineTextAr->document());
        // The marks are already gone from shown. With N characters left, they fill places 1 to N
        // of the document, so position N is just in front of the last one.
        last.setPosition(int(shown.size()));
        QVERIFY(editor->lineTextAr->cursorRect(first).x() < editor->lineTextAr->cursorRect(last).x());
    }

    void pasteIsComposedAndCounted_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("codes");
        QTest::addColumn<QString>("status");
        // Eleven UTF-16 units are pasted, three of them combining accents. Composed, they make 8
        // characters, and each é becomes the single code E9.
        QTest::newRow("decomposed accents") << QString::fromUtf16(u"Cafe\u0301 e\u0301te\u0301") << 8
                                            << QByteArray("Caf\xE9 \xE9t\xE9") << QString();
        // 43 emoji are 86 UTF-16 units, more than 84, yet nothing is cut: the limit counts
        // characters.
        QTest::newRow("43 emoji") << QString::fromUtf8("😀").repeated(43) << 43 << QByteArray(43, '?')
                                  << QString();
        QTest::newRow("100 letters") << QString(100, 'a') << 84 << QByteArray(84, 'a')
                                     << QString::fromUtf8(
                                            "Texte collé limité à 84 caractères : 16 laissés de côté");
        // The cut must fall between whole characters: 84 emoji are kept, which is 168 units, and 6
        // are reported as left out.
        QTest::newRow("90 emoji") << QString::fromUtf8("😀").repeated(90) << 84 << QByteArray(84, '?')
                                  << QString::fromUtf8(
                                         "Texte collé limité à 84 caractères : 6 laissés de côté");
    }
    void pasteIsComposedAndCounted() {
        QFETCH(QString, pasted);
        QFETCH(int, count);
        QFETCH(QByteArray, codes);
        QFETCH(QString, status);
        paste(pasted);
        // The counter, the core's count of the field's text and the codes played must agree, so a
        // cut made in only one of these places is caught.
        QCOMPARE(editor->LCDcaract->intValue(), count);
        QCOMPARE(borv::characterCount(editor->lineText->toPlainText()), qsizetype(count));
        QCOMPARE(played(), codes);
        if (!status.isEmpty()) QCOMPARE(this->status(), status);
        // Full: one more typed character is refused.
        if (count == 84) {
            QTest::keyClick(editor->lineText, Qt::Key_B);
            QCOMPARE(editor->LCDcaract->intValue(), 84);
        }
    }

    // The number of visible characters depends on the font: 16 in 5x7, 12 in 8x8 and 6 in 16x8.
    // The rows pair fonts with several standing modes to show that the warning applies to each of
    // them.
    void standingMessageWiderThanTheDisplay_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        QTest::newRow("Fixe, 8x8") << 4 << 1 << QString("Soldes -50 % !") + "!"
                                   << QString::fromUtf8(
                                          "Trop long pour l'affichage : 15 caractères, 12 visibles");
        // Exactly 12 characters is the boundary: a full display is not too long.
        QTest::newRow("Fixe, 12 in 8x8 fit") << 4 << 1 << QString(12, 'x') << QString();
        QTest::newRow("blinking, 5x7")
            << 5 << 0 << QString(17, 'x')
            << QString::fromUtf8("Trop long pour l'affichage : 17 caractères, 16 visibles");
        QTest::newRow("shutter, 16x8")
            << 9 << 3 << QString("Soldes!")
            << QString::fromUtf8("Trop long pour l'affichage : 7 caractères, 6 visibles");
        QTest::newRow("clock, 8x8") << 7 << 1 << QString(13, 'x')
                                    << QString::fromUtf8(
                                           "Trop long pour l'affichage : 13 caractères, 12 visibles");
        QTest::newRow("scrolling shows it all") << 0 << 1 << QString(40, 'x') << QString();
    }
    void standingMessageWiderThanTheDisplay() {
        QFETCH(int, mode);
        QFETCH(int, font);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        choose(editor->cmbMode, mode);
        choose(editor->cmbFont, font);
        editor->lineText->setPlainText(text);
        // Empty expectations are compared here as well, so the rows that fit prove that no warning
        // appears.
        QCOMPARE(editor->txtTooLong->text(), warning);
        // A scrolling mode shows it whole.
        choose(editor->cmbMode, 0);
        // The text is not touched, so a change of mode alone has to refresh the warning.
        QCOMPARE(editor->txtTooLong->text(), QString());
    }

    // "Deux" is edited in the fields without "OK / Update"; each way the rows are taken asks first.
    void editNotAppliedIsAskedAbout_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer"); // 0 "Appliquer", 1 "Ignorer", 2 "Annuler"
        for (const char* action : {"F10", "Sauvegarder", "Exporter", "Imprimer", "Autre ligne", "Quitter"})
            for (int answer : {0, 1, 2})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(action).arg(answer)))
                    << QString(action) << answer;
    }
    void editNotAppliedIsAskedAbout() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        add("Un");
        add("Deux");
        editor->lineText->setPlainText("Deux bis");
        editor->spinSpeed->setValue(9);
        QVERIFY(editor->editPending());
        dialogs->boxes.clear();
        dialogs->answers << answer;

        const QByteArray before = sign().eeprom();
        const QString row = QString::fromLatin1(QTest::currentDataTag()).remove(' ').remove(',');
        const QString saved = workDir.filePath(row + ".bin");
        const QString exported = workDir.filePath(row + ".json");
        bool done = false;
        if (action == "F10") {
            QTest::keyClick(window.get(), Qt::Key_F10);
            waitForSign(editor);
            done = sign().eeprom() != before;
        } else if (action == "Sauvegarder") {
            dialogs->fileNames << saved;
            window->menuSave();
            done = QFile::exists(saved);
        } else if (action == "Exporter") {
            dialogs->fileNames << exported;
            trigger(QString::fromUtf8("Exporter le script (texte)…"));
            done = QFile::exists(exported);
        } else if (action == "Imprimer") {
            dialogs->printAnswers << false;
            window->menuPrint();
            done = dialogs->printDialogs == 1;
        } else if (action == "Autre ligne") {
            QTest::mouseClick(editor->ListView->viewport(), Qt::LeftButton, {},
                              rowRect(editor->ListView, 0).center());
            if (answer == 2) QTRY_COMPARE(currentRow(editor->ListView), 1);
            done = editor->lineText->toPlainText() == "Un";
        } else if (action == "Quitter") {
            dialogs->answers << 2; // then "Quitter quand même"
            window->close();
            done = !window->isVisible();
        }

        QVERIFY(!dialogs->boxes.isEmpty());
        const Dialogs::Box& asked = dialogs->boxes.first();
        QCOMPARE(asked.text, QString::fromUtf8("Le message 1 a été modifié sans être appliqué à la liste.\n"
                                               "Appliquer la modification ?"));
        QCOMPARE(asked.buttons, QStringList({"Appliquer", "Ignorer", "Annuler"}));
        QCOMPARE(asked.escapeButton, 2);

        QCOMPARE(done, answer != 2);
        QCOMPARE(rowText(1), answer == 0 ? QString("Deux bis") : QString("Deux"));
        QCOMPARE(cell(editor->ListView, 1, 3), answer == 0 ? QString("9") : QString("3"));
        if (answer == 2) {
            // Nothing dropped: the fields still hold the edit, and it is still pending.
            QCOMPARE(editor->lineText->toPlainText(), QString("Deux bis"));
            QVERIFY(editor->editPending());
        }
        if (action == "F10" && answer != 2) {
            const QByteArray written = sign().eeprom();
            QCOMPARE(written.contains("Deux bis"), answer == 0);
            QVERIFY(written.contains("Deux"));
        }
    }

    // A row loaded and left alone is no edit: nothing is asked.
    void unchangedRowAsksNothing() {
        add("Un");
        add("Deux");
        QVERIFY(!editor->editPending());
        QTest::mouseClick(editor->ListView->viewport(), Qt::LeftButton, {},
                          rowRect(editor->ListView, 0).center());
        QCOMPARE(editor->lineText->toPlainText(), QString("Un"));
        dialogs->fileNames << workDir.filePath("vu.bin");
        window->menuSave();
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(QFile::exists(workDir.filePath("vu.bin")));
    }

    void emptyMessageIsAskedAbout_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("Ajouter, Non") << "Ajouter" << 1;
        QTest::newRow("Ajouter, Oui") << "Ajouter" << 0;
        QTest::newRow("OK / Update, Non") << "OK / Update" << 1;
        QTest::newRow("OK / Update, Oui") << "OK / Update" << 0;
    }
    void emptyMessageIsAskedAbout() {
        QFETCH(QString, button);
        QFETCH(int, answer);
        add("Un");
        QVERIFY(dialogs->boxes.isEmpty());
        editor->lineText->setPlainText(" \n");
        dialogs->answers << answer;
        QTest::mouseClick(button == "Ajouter" ? editor->btnAdd : editor->btnOK, Qt::LeftButton);
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes.first().text,
                 QString::fromUtf8("Le message est vide : l'ajouter quand même ?"));
        QCOMPARE(dialogs->boxes.first().escapeButton, 1);
        const bool yes = answer == 0;
        if (button == "Ajouter") {
            QCOMPARE(rowCount(editor->ListView), yes ? 2 : 1);
        } else {
            QCOMPARE(rowCount(editor->ListView), 1);
            QCOMPARE(rowText(0), yes ? QString(" ") : QString("Un"));
        }
    }

    void memoryMeter() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int narrowest = editor->minimumSizeHint().width();
        QCOMPARE(editor->txtMemory->text(), QString::fromUtf8("0 / 63 messages (2 %)"));
        QCOMPARE(editor->txtMemory->toolTip(), QString::fromUtf8("EEPROM 24C64 pleine à 2 %"));
        add("Un");
        add("Deux");
        QCOMPARE(editor->txtMemory->text(), QString::fromUtf8("2 / 63 messages (5 %)"));
        choose(editor->cmbEEprom, 2);
        QCOMPARE(editor->txtMemory->text(), QString::fromUtf8("2 / 254 messages (2 %)"));
        QCOMPARE(editor->txtMemory->toolTip(), QString::fromUtf8("EEPROM 24C256 pleine à 2 %"));
        QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
        QCOMPARE(editor->txtMemory->text(), QString::fromUtf8("1 / 254 messages (1 %)"));
        // A longer meter text does not make the window wider.
        while (rowCount(editor->ListView) < 100)
            add("Trois");
        QCOMPARE(editor->txtMemory->text(), QString::fromUtf8("100 / 254 messages (40 %)"));
        // The layouts take in the new texts as the window's event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(editor->minimumSizeHint().width(), narrowest);
    }
};

// The class is declared in a source file, so moc's output has to be included after it for the
// Q_OBJECT code to be built.
QTEST_MAIN(SignViewTest)
#include "tst_signview.moc"
