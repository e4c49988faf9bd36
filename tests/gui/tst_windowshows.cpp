// What the window shows is what it does: the message list's highlight, painting, columns and
// tool tips, the status bar's standing text, and the "Communications" group's labels in every theme.
#include "core/base/seams.h"
#include "editortest.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

namespace {

// The columns of ink (pixels far from the background) in an image, as a [first, last] range.
QPair<int, int> inkColumns(const QImage& image, const QColor& text) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const int d =
                qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue());
            if (d < 120) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class WindowShowsTest : public QObject, WindowTestBench {
    Q_OBJECT

    QTreeView* list() { return window->editor->ListView; }

    void add(const QString& text) { addMessage(editor, text); }

    QStringList listTexts() { return columnTexts(list()); }

    void clickRow(int row, int column = 1) {
        const QRect r = rowRect(list(), row);
        const int x = list()->header()->sectionViewportPosition(column) + 4;
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    }

    // A click in the list below its last row.
    void clickBelowTheRows() {
        const QRect last = rowRect(list(), rowCount(list()) - 1);
        const QPoint below(last.left() + 10, last.bottom() + 20);
        QVERIFY(list()->viewport()->rect().contains(below));
        QVERIFY(!list()->indexAt(below).isValid());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, below);
    }

private slots:
    void initTestCase() { prepare(); }

    void init() { open(); }

    void cleanup() {
        close();
        QApplication::setStyle("Fusion");
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    // Opening a menu and moving over its items leaves the result of the search for the sign.
    void detectionTextStaysThroughMenus() {
        QStatusBar* bar = window->statusBar();
        QCOMPARE(bar->currentMessage(), QString("Borvane Détecté sur COM1"));
        QMenuBar* menuBar = window->menuBar();
        for (QAction* title : menuBar->actions()) {
            QTest::mouseMove(menuBar, menuBar->actionGeometry(title).center());
            QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(title).center());
            QMenu* menu = title->menu();
            QTRY_VERIFY(menu->isVisible());
            for (QAction* item : menu->actions())
                if (!item->isSeparator()) QTest::mouseMove(menu, menu->actionGeometry(item).center());
            QTest::keyClick(menu, Qt::Key_Escape);
            QTest::keyClick(menuBar, Qt::Key_Escape);
            QTRY_VERIFY(!menu->isVisible());
        }
        for (QAction* a : window->fileTools->actions())
            if (QWidget* w = window->fileTools->widgetForAction(a)) QTest::mouseMove(w);
        QTest::mouseMove(editor->btnAdd);
        QCOMPARE(bar->currentMessage(), QString("Borvane Détecté sur COM1"));
        // Another text still replaces it.
        QTest::mouseClick(editor->btnClock, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(bar->currentMessage().startsWith("Horloge "));
    }

    // A tip that an item does carry is shown, and goes again when the pointer leaves.
    void statusTipsStillShow() {
        QAction* quit = window->fileMenu->actions().last();
        quit->setStatusTip("Fermer");
        QMenuBar* menuBar = window->menuBar();
        const QPoint title = menuBar->actionGeometry(window->fileMenu->menuAction()).center();
        QTest::mouseClick(menuBar, Qt::LeftButton, {}, title);
        QTRY_VERIFY(window->fileMenu->isVisible());
        QTest::mouseMove(window->fileMenu, window->fileMenu->actionGeometry(quit).center());
        QTRY_COMPARE(window->statusBar()->currentMessage(), QString("Fermer"));
        QTest::mouseMove(window->fileMenu,
                         window->fileMenu->actionGeometry(window->fileMenu->actions().first()).center());
        QTRY_COMPARE(window->statusBar()->currentMessage(), QString());
        QTest::keyClick(window->fileMenu, Qt::Key_Escape);
    }

    // "Horloge->Borvane" shows whole in every theme: its ink stands clear of the bevel on both
    // sides and is about as wide as the text drawn without any bound.
    void clockButtonShowsItsWholeText() {
        QPushButton* button = editor->btnClock;
        // The "&" marks the Alt letter; it is not drawn.
        const QString label = QString(button->text()).remove(QLatin1Char('&'));
        QCOMPARE(label, QString("Horloge->Borvane"));
        for (QAction* theme : window->themeMenu->actions()) {
            theme->trigger();
            QTest::qWait(20);
            QVERIFY(editor->GroupBox4->width() <= 120);
            QVERIFY(editor->GroupBox4->rect().contains(button->geometry()));

            const QImage shown = button->grab().toImage();
            const QColor ink = button->palette().color(QPalette::ButtonText);
            QStyleOptionButton option;
            option.initFrom(button);
            const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
            const QRect inside(frame + 1, shown.height() / 4, shown.width() - 2 * frame - 2,
                               shown.height() / 2);
            const auto [first, last] = inkColumns(shown.copy(inside), ink);
            QVERIFY2(first > 0 && last < inside.width() - 1,
                     qPrintable(QString("%1: text cut at %2..%3 of %4")
                                    .arg(theme->text())
                                    .arg(first)
                                    .arg(last)
                                    .arg(inside.width())));

            QImage free(400, shown.height(), QImage::Format_RGB32);
            free.fill(Qt::white);
            QPainter painter(&free);
            painter.setFont(button->font());
            painter.setPen(Qt::black);
            painter.drawText(free.rect(), Qt::AlignCenter, label);
            painter.end();
            const auto [freeFirst, freeLast] = inkColumns(free, Qt::black);
            QVERIFY2((last - first + 1) * 100 >= (freeLast - freeFirst + 1) * 85,
                     qPrintable(QString("%1: %2 of %3 columns")
                                    .arg(theme->text())
                                    .arg(last - first + 1)
                                    .arg(freeLast - freeFirst + 1)));
        }
    }

    // Without a highlighted row, the commands that act on "the current row" do nothing ("Test Item"
    // then tests the message typed).
    void commandsNeedAHighlightedRow_data() {
        QTest::addColumn<QString>("button");
        for (const char* name : {"btnOK", "btnDelete", "btnMoveUp", "btnMoveDown", "btnMove"})
            QTest::newRow(name) << name;
    }
    void commandsNeedAHighlightedRow() {
        QFETCH(QString, button);
        add("zéro");
        add("un");
        add("deux");
        clickRow(1);
        QCOMPARE(list()->selectionModel()->selectedRows().size(), 1);
        clickBelowTheRows();
        QVERIFY(list()->selectionModel()->selectedRows().isEmpty());
        editor->lineText->setPlainText("changé");
        editor->spinMove->setValue(0);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().clearFrames();
        QTest::mouseClick(editor->findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(listTexts(), QStringList({"zéro", "un", "deux"}));
        QVERIFY(sign().frames().isEmpty());
        // A row highlighted again is acted on.
        clickRow(1);
        editor->lineText->setPlainText("changé");
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        QCOMPARE(listTexts(), QStringList({"zéro", "changé", "deux"}));
    }

    // After "Effacer" the screen shows the rows the list holds, at once.
    void removedRowIsNotPaintedAgain_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("row");
        QTest::newRow("first of three") << QStringList{"alpha", "bravo", "charlie"} << 0;
        QTest::newRow("middle of five")
            << QStringList{"a long one here", "b long one here", "c", "d long one here", "e long one here"}
            << 2;
    }
    void removedRowIsNotPaintedAgain() {
        QFETCH(QStringList, texts);
        QFETCH(int, row);
        for (const QString& text : texts)
            add(text);
        clickRow(row);
        QTest::qWait(30);
        QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
        texts.removeAt(row);
        QCOMPARE(listTexts(), texts);
        QTest::qWait(50);
        const QRect viewport(list()->viewport()->mapTo(window.get(), QPoint(0, 0)),
                             list()->viewport()->size());
        const QImage onScreen = window->screen()->grabWindow(window->winId()).toImage().copy(viewport);
        const QImage fresh = list()->viewport()->grab().toImage().convertToFormat(onScreen.format());
        QVERIFY(onScreen == fresh);
    }

    // An 84-character message does not push the other columns away; its row's tip holds it whole.
    void longMessageLeavesTheColumnsInPlace() {
        add("court");
        QTest::qWait(30);
        QHeaderView* header = list()->header();
        QList<int> before;
        for (int c = 0; c < 7; ++c)
            before << header->sectionViewportPosition(c);
        const QString longText = QString("Wm").repeated(42);
        add(longText);
        QTest::qWait(30);
        QList<int> after;
        for (int c = 0; c < 7; ++c)
            after << header->sectionViewportPosition(c);
        QCOMPARE(after, before);
        QVERIFY(header->sectionViewportPosition(3) < list()->viewport()->width()); // "Vitesse" in sight

        QCOMPARE(::cell(list(), 1, 1), longText);
        for (int c = 0; c < 7; ++c)
            QCOMPARE(list()->model()->index(1, c).data(Qt::ToolTipRole).toString(), longText);
        const QRect cell = rowRect(list(), 1);
        const QPoint at(header->sectionViewportPosition(1) + 10, cell.center().y());
        QHelpEvent tip(QEvent::ToolTip, at, list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list()->viewport(), &tip);
        QTRY_COMPARE(QToolTip::text(), longText);
        QToolTip::hideText();
        // "OK / Update" and loading rows keep the tip in step with the text.
        editor->lineText->setPlainText("nouveau");
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        QCOMPARE(list()->model()->index(1, 4).data(Qt::ToolTipRole).toString(), QString("nouveau"));
    }

    // "Message" takes what the other columns leave of a wider list, until the user sizes a column.
    void messageColumnFollowsTheList() {
        add("court");
        QHeaderView* header = list()->header();
        const auto othersWidth = [&] {
            int width = 0;
            for (int c = 0; c < 7; ++c)
                if (c != 1) width += header->sectionSize(c);
            return width;
        };
        const int viewportBefore = list()->viewport()->width();
        window->resize(window->width() + 400, window->height());
        QTRY_VERIFY(list()->viewport()->width() > viewportBefore + 100);
        QTRY_COMPARE(header->sectionSize(1), list()->viewport()->width() - othersWidth());

        // Sized by the user, it stays as the user left it.
        const int chosen = header->sectionSize(1) - 40;
        header->resizeSection(1, chosen);
        const int viewportWide = list()->viewport()->width();
        window->resize(window->width() + 200, window->height());
        QTRY_VERIFY(list()->viewport()->width() > viewportWide);
        QCOMPARE(header->sectionSize(1), chosen);
    }

    // Every column can be narrowed and widened by dragging its right edge in the header.
    void columnsCanBeResized_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("by");
        for (int c = 0; c < 7; ++c) {
            QTest::addRow("column %d narrower", c) << c << -8;
            QTest::addRow("column %d wider", c) << c << 12;
        }
    }
    void columnsCanBeResized() {
        QFETCH(int, column);
        QFETCH(int, by);
        add(QString("Wm").repeated(42));
        QHeaderView* header = list()->header();
        list()->scrollTo(list()->model()->index(0, 0));
        list()->horizontalScrollBar()->setValue(header->sectionPosition(column));
        QTest::qWait(30);
        const int width = header->sectionSize(column);
        const int edge = header->sectionViewportPosition(column) + width - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + by / 2, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + by, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + by, y));
        QCOMPARE(header->sectionSize(column), width + by);
    }
};

QTEST_MAIN(WindowShowsTest)
#include "tst_windowshows.moc"
