// The look-and-feel themes of the main window: style, palette, font and check mark together.
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

class ThemesTest : public QObject, WindowTestBench {
    Q_OBJECT

    static QStringList checked(const RUZireWindow& w) {
        // Collects the texts of all checked theme items, so that no check mark, or two at once,
        // fails the comparison just as a wrong one does.
        QStringList result;
        for (QAction* a : {w.motifItem, w.motifPlusItem, w.cdeItem, w.platinumItem, w.windowsItem})
            if (a->isChecked()) result << a->text();
        return result;
    }

private slots:
    void initTestCase() {
        prepare();
        // Done before init() opens a window: the 11 points set here are the size the CDE test
        // expects to find again.
        applyPlatinumStyle();
        QApplication::setFont(QFont("DejaVu Sans", 11));
    }

    void init() { open(); } // each test starts from the defaults

    void cleanup() {
        // Called while the window still exists, since it is the window that resets the
        // application's look.
        window->stylePlatinum();
        close();
    }

    void cdeColoursAndFont() {
        window->cdeItem->trigger();
        const QPalette p = QApplication::palette();
        // CDE uses this colour twice: as the background and as the text of a selection, whose own
        // background is white.
        const QColor base(55, 77, 78);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(p.color(group, QPalette::Base), base);
            QCOMPARE(p.color(group, QPalette::Highlight), QColor(Qt::white));
            QCOMPARE(p.color(group, QPalette::HighlightedText), base);
        }
        QCOMPARE(p.color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(p.color(QPalette::Inactive, QPalette::ButtonText), QColor(Qt::white));
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), QColor(192, 192, 192));
        QCOMPARE(p.color(QPalette::Active, QPalette::Button), QColor(75, 123, 130));
        QCOMPARE(QApplication::font().family(), QString("times"));
        QCOMPARE(QApplication::font().pointSize(), 11);
        QCOMPARE(checked(*window), QStringList({"&CDE"}));
        // The whole window follows at once.
        QTRY_COMPARE(window->editor->lineText->palette().color(QPalette::Base), base);

        // The size always comes from the font saved at start, never from the current one.
        window->cdeItem->trigger();
        QCOMPARE(QApplication::font().pointSize(), 11);
        // A second click on the chosen theme must not take its check mark away.
        QCOMPARE(checked(*window), QStringList({"&CDE"}));
    }

    void aStyleStartsFromItsOwnColours_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("Windows") << "&Windows";
        QTest::newRow("Platinum") << "&Platinum";
    }
    void aStyleStartsFromItsOwnColours() {
        QFETCH(QString, theme);
        // Starting from CDE makes any colour or font it leaves behind visible after the switch.
        window->cdeItem->trigger();
        QAction* item = theme == "&Windows" ? window->windowsItem : window->platinumItem;
        item->trigger();
        // The expected colour is asked from the style in use, since it differs between styles.
        QCOMPARE(QApplication::palette().color(QPalette::Base),
                 QApplication::style()->standardPalette().color(QPalette::Base));
        QVERIFY(QApplication::palette().color(QPalette::Base) != QColor(55, 77, 78));
        QCOMPARE(QApplication::font(), window->appFont);
        QCOMPARE(checked(*window), QStringList({theme}));
    }

    void motifReplacesCdeWithGrey_data() {
        QTest::addColumn<bool>("plus");
        QTest::newRow("Motif") << false;
        QTest::newRow("Motif+") << true;
    }
    void motifReplacesCdeWithGrey() {
        QFETCH(bool, plus);
        window->cdeItem->trigger();
        (plus ? window->motifPlusItem : window->motifItem)->trigger();
        const QPalette grey(QColor(192, 192, 192));
        for (auto role :
             {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
              QPalette::ButtonText, QPalette::Light, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                QCOMPARE(QApplication::palette().color(group, role), grey.color(group, role));
        QCOMPARE(QApplication::font(), window->appFont);
        QCOMPARE(checked(*window), QStringList({plus ? "Motif&+" : "&Motif"}));
    }
};

QTEST_MAIN(ThemesTest)
#include "tst_themes.moc"
