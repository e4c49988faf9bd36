// The live preview: what the editor's fields hand to the simulator, the character count and the
// processed text, through the real widgets.
#include "core/display/animation.h"
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "signfoldertest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLCDNumber>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray playedText() {
    return QByteArray(borv::animationState().text.data());
}

} // namespace

class PreviewTest : public SignFolderTest<> {
    Q_OBJECT

    std::unique_ptr<BorvQtDialog> editor;
    std::unique_ptr<QLabel> label;

private slots:
    void initTestCase() { startSign(); }

    void init() {
        startTest(); // each test starts from the defaults
        borv::animationState() = borv::AnimationState{};
        editor = std::make_unique<BorvQtDialog>();
        label = std::make_unique<QLabel>();
        editor->setSimulatorLabel(label.get());
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }

    void cleanup() {
        editor.reset();
        label.reset();
        dialogs.reset();
    }

    // Before the first edit the simulator scrolls its credit line in the 8 x 8 font from the right.
    void startsWithTheCreditLine() {
        const borv::AnimationState& s = borv::animationState();
        QCOMPARE(playedText(), QByteArray(borv::StartupText.data(), borv::StartupText.size()));
        QCOMPARE(s.mode, quint8('D'));
        QCOMPARE(s.font, quint8(1));
        QCOMPARE(s.speedTicks, quint8(1));
        QCOMPARE(s.duration, quint8(15));
        // Due for a fresh start of D, or already started by a tick on a slow machine.
        QVERIFY(s.previousMode == 255 || s.previousMode == 'D');
        QTRY_VERIFY(!label->pixmap().isNull());
    }

    void typingRestartsThePreview() {
        editor->lineText->setFocus();
        QTest::keyClicks(editor->lineText, "Prix");
        QCOMPARE(editor->LCDcaract->intValue(), 4);
        QTest::keyClick(editor->lineText, Qt::Key_Return);
        QTest::keyClicks(editor->lineText, "5 ");
        QKeyEvent euro(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("€"));
        QApplication::sendEvent(editor->lineText, &euro);
        QCOMPARE(editor->LCDcaract->intValue(), 8);
        QCOMPARE(playedText(), QByteArray("Prix5 \x80"));
        QCOMPARE(editor->lineTextAr->toPlainText(), QString("Prix5 €"));
        QCOMPARE(borv::animationState().previousMode, quint8(255));
    }

    void emptyOrUnshownTextPlaysTheErrorText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("font");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("Arabic outside the Arabic font") << QString::fromUtf8("مرحبا") << 1;
    }
    void emptyOrUnshownTextPlaysTheErrorText() {
        QFETCH(QString, text);
        QFETCH(int, font);
        editor->cmbFont->setCurrentIndex(font);
        editor->lineText->setPlainText("x");
        editor->lineText->setPlainText(text);
        QCOMPARE(playedText(), QByteArray("Erreur Texte Vide"));
    }

    void fieldsReachTheSimulator() {
        editor->lineText->setPlainText("abc");
        choose(editor->cmbMode, 5);
        editor->spinSpeed->setValue(30);
        editor->spinDuree->setValue(60);
        choose(editor->cmbFont, 3);
        const borv::AnimationState& s = borv::animationState();
        QCOMPARE(s.mode, quint8('C'));
        QCOMPARE(s.speedTicks, quint8(10));
        QCOMPARE(s.blinkSpeed, quint8(30));
        QCOMPARE(s.duration, quint8(60));
        QCOMPARE(s.font, quint8(2));

        // The passes never reach the simulator, but changing them restarts the mode.
        borv::animationTick(borv::animationState());
        QCOMPARE(s.previousMode, quint8('C'));
        editor->spinPassages->setValue(9);
        QCOMPARE(s.previousMode, quint8(255));
    }

    void arabicFontShowsTheShapedText() {
        choose(editor->cmbFont, 2);
        editor->lineText->setPlainText(QString::fromUtf8("بتب"));
        // Laid out left to right as the sign draws it, with no reordering of its own.
        QCOMPARE(editor->lineTextAr->toPlainText(), QString::fromUtf16(u"\u202D\uFE90\uFE98\uFE91\u202C"));
        QCOMPARE(playedText(), QByteArray("\xA5\xAC\xA6"));
        QCOMPARE(borv::animationState().font, quint8(1));

        // Latin text in the Arabic font reads reversed; in other fonts it stays as typed.
        editor->lineText->setPlainText("abc");
        QCOMPARE(editor->lineTextAr->toPlainText(), QString::fromUtf16(u"\u202Dcba\u202C"));
        choose(editor->cmbFont, 1);
        QCOMPARE(editor->lineTextAr->toPlainText(), QString("abc"));
    }
};

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
