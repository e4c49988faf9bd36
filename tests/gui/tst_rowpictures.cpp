// The list's picture of each row, found in what the shown list paints: the row's first line in the
// simulator's LED look beside its text, a new one when the row changes, the clock row at the time,
// the simulator's size in the tool tip, the row's text readable beside it at the window's first size,
// and the pictures kept while the whole list plays.
#include "core/base/seams.h"
#include "core/display/framepicture.h"
#include "core/playlist/signtext.h"
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "ledpicture.h"
#include "listview.h"
#include "windowtest.h"

#include <QBuffer>
#include <QComboBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

namespace {

const QDateTime kNow(QDate(2026, 12, 21), QTime(18, 42, 30));

// The first line of a text as the frame shows it in a font of the editor's list.
borv::LedFrame line(const QString& text, int font) {
    borv::LedFrame frame;
    const QByteArray codes = borv::encodeSignText(text, std::uint8_t(font));
    borv::drawTextLine(frame, codes.constData(), 0, 0, borv::simulatorFontFor(std::uint8_t(font)));
    frame.changed = false;
    return frame;
}

// The LED look drawn here from its rule: grid lines above and left of each dot, the dot red or black.
QImage ledLook(const borv::LedFrame& frame, int scale) {
    QImage image(96 * scale, 8 * scale, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool grid = x % scale == 0 || y % scale == 0;
            image.setPixel(x, y, !grid && frame.dot(y / scale, x / scale) ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
        }
    return image;
}

// Where `part` appears in `whole` (its left edge), -1 for nowhere.
int find(const QImage& whole, const QImage& part) {
    const QImage w = whole.convertToFormat(QImage::Format_RGB32),
                 p = part.convertToFormat(QImage::Format_RGB32);
    for (int x = 0; x + p.width() <= w.width(); ++x)
        for (int y = 0; y + p.height() <= w.height(); ++y) {
            bool same = true;
            for (int j = 0; same && j < p.height(); ++j)
                same = std::memcmp(w.constScanLine(y + j) + 4 * x, p.constScanLine(j),
                                   size_t(4 * p.width())) == 0;
            if (same) return x;
        }
    return -1;
}

// Whether `part` appears anywhere in `whole`.
bool contains(const QImage& whole, const QImage& part) {
    const QImage w = whole.convertToFormat(QImage::Format_RGB32),
                 p = part.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + p.height() <= w.height(); ++y)
        for (int x = 0; x + p.width() <= w.width(); ++x) {
            bool same = true;
            for (int j = 0; same && j < p.height(); ++j)
                same = std::memcmp(w.constScanLine(y + j) + 4 * x, p.constScanLine(j),
                                   size_t(4 * p.width())) == 0;
            if (same) return true;
        }
    return false;
}

} // namespace

class RowPicturesTest : public QObject, protected WindowTestBench {
    Q_OBJECT

    void fill(const QString& text, int mode, int font) {
        editor->lineText->setPlainText(text);
        choose(editor->cmbMode, mode);
        choose(editor->cmbFont, font);
    }
    void add(const QString& text, int mode, int font) {
        fill(text, mode, font);
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
    }

    // What row r's Message cell shows on the screen.
    QImage cell(int r) {
        QTreeView* list = editor->ListView;
        list->viewport()->repaint();
        const QRect rect = list->visualRect(list->model()->index(r, 1));
        return list->viewport()->grab(rect).toImage();
    }
    // The Message column widened, as the user drags its edge, to hold the pictures whole.
    void widen() {
        window->resize(1200, 600);
        editor->ListView->setColumnWidth(1, 96 * scale() + 150);
    }
    int scale() const { return qBound(2, (editor->ListView->fontMetrics().height() + 4) / 8, 4); }

private slots:
    void initTestCase() { prepare(); }
    void init() {
        open();
        borv::setClockSource([] { return kNow; });
        dialogs->boxes.clear();
    }
    void cleanup() {
        close();
        borv::setClockSource({});
    }

    void eachRowShowsItsFirstLine() {
        widen();
        add("Soldes -50%", 0, 1);
        add("Bonjour à tous, bienvenue", 4, 0);
        add("x", 7, 1); // the clock, at the time of the drawing
        add("Grand", 3, 3);
        const QList<borv::LedFrame> expected{line("Soldes -50%", 1), line("Bonjour à tous, bienvenue", 0),
                                             line("18:42.30", 1), line("Grand", 3)};
        for (int r = 0; r < expected.size(); ++r) {
            const QImage shown = cell(r);
            QVERIFY2(contains(shown, ledLook(expected[r], scale())), qPrintable(QString::number(r)));
            // Beside the text: the cell is wider than the picture and still names it.
            QVERIFY(shown.width() > 96 * scale());
        }
        // The row's height holds the picture; the items themselves carry no picture.
        QVERIFY(editor->ListView->visualRect(editor->ListView->model()->index(0, 1)).height() >= 8 * scale());
        QVERIFY(editor->ListView->model()->index(0, 1).data(Qt::DecorationRole).isNull());
    }

    // In the window's first size the column is narrower than a picture: its text keeps its first
    // twelve characters readable, then the cell shows the picture's start, the rest in the tool tip.
    void aNarrowColumnKeepsTheTextAndThePicturesStart_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("short words") << "Soldes -50% sur tout le magasin";
        QTest::newRow("accents") << "Été à Noël : tarifs réduits";
    }
    void aNarrowColumnKeepsTheTextAndThePicturesStart() {
        QFETCH(QString, text);
        add(text, 4, 1);
        const QImage shown = cell(0);
        QVERIFY(shown.width() < 96 * scale());
        const QImage start = ledLook(line(text, 1), scale()).copy(0, 0, 8 * scale(), 8 * scale());
        const int pictureAt = find(shown, start);
        QVERIFY2(pictureAt > 0, "no picture in the cell");
        // What the row's text has left of the picture, less the item's text margins.
        const QStyle* style = editor->ListView->style();
        const int room = pictureAt - 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const QString readable = editor->ListView->fontMetrics().elidedText(text, Qt::ElideRight, room);
        QVERIFY2(readable.startsWith(text.left(12)), qPrintable(readable));
    }

    void aChangedRowShowsItsNewPicture() {
        widen();
        add("Avant", 4, 1);
        QVERIFY(contains(cell(0), ledLook(line("Avant", 1), scale())));
        chooseRow(editor->ListView, 0);
        fill("Après", 4, 3);
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        QCOMPARE(::cell(editor->ListView, 0, 1), QString("Après"));
        QVERIFY(contains(cell(0), ledLook(line("Après", 3), scale())));
        QVERIFY(!contains(cell(0), ledLook(line("Avant", 1), scale())));
    }

    // Over the picture; the text keeps its own tip.
    void theToolTipShowsItAtTheSimulatorsSize() {
        widen();
        add("Info bulle", 4, 1);
        QTreeView* list = editor->ListView;
        const QRect rect = list->visualRect(list->model()->index(0, 1));
        const QPoint overText(rect.left() + 5, rect.center().y());
        QHelpEvent textHelp(QEvent::ToolTip, overText, list->viewport()->mapToGlobal(overText));
        QCoreApplication::sendEvent(list->viewport(), &textHelp);
        QTRY_COMPARE(QToolTip::text(), QString("Info bulle"));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint overPicture(rect.right() - 10, rect.center().y());
        QHelpEvent help(QEvent::ToolTip, overPicture, list->viewport()->mapToGlobal(overPicture));
        QCoreApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::text().contains("data:image/png"));
        const QString tip = QToolTip::text();
        QVERIFY(tip.contains("Info bulle"));
        const QRegularExpressionMatch m =
            QRegularExpression("data:image/png;base64,([A-Za-z0-9+/=]+)").match(tip);
        QVERIFY(m.hasMatch());
        const QImage image = QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()), "PNG");
        QCOMPARE(image.size(), QSize(384, 32));
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), ledLook(line("Info bulle", 1), 4));
        QToolTip::hideText();
    }

    // F5 paints the playing row in its own way; the pictures stay.
    void picturesStayWhileTheListPlays() {
        widen();
        add("Un", 4, 1);
        add("Deux", 4, 0);
        QTest::keyClick(window.get(), Qt::Key_F5);
        QVERIFY(editor->scriptPreviewPlaying());
        QVERIFY(contains(cell(0), ledLook(line("Un", 1), scale())));
        QVERIFY(contains(cell(1), ledLook(line("Deux", 0), scale())));
    }
};

QTEST_MAIN(RowPicturesTest)
#include "tst_rowpictures.moc"
