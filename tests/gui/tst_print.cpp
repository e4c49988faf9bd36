// The printed playlist: the page layout as data, and real PDF files printed through the editor
// with the print dialog answered by script, read back with poppler's tools.
#include "borv/version.h"
#include "core/base/seams.h"
#include "core/print/printlayout.h"
#include "editortest.h"
#include "gui/editor/filecontroller.h"
#include "signfoldertest.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using borv::PrintFontRole;
using borv::PrintItem;
using borv::PrintPage;
using borv::PrintPages;

namespace {

// The clock source set in init() gives this same day, so the footer text is fixed: 20 December
// 2026 prints as "Sun Dec 20 2026".
const QDate kToday(2026, 12, 20);
// Stands in for the editor's credit line in the layout tests, which only need to find it again at
// its place. The real line is checked in pdfEndToEnd.
const QString kCredit = QStringLiteral("Crédit");

// Remembers the printer each set-up dialog was given; the first dialog may make choices on it.
class PrinterDialogs : public ScriptedDialogs {
public:
    // Addresses only, in the order of the dialogs, to compare the printers' identity. The list
    // owns none of them.
    QList<QPrinter*> printers;
    std::function<void(QPrinter*)> choose;

    bool printSetup(QPrinter* printer, QWidget* parent) override {
        printers << printer;
        if (choose) {
            choose(printer);
            // Emptied after its one use, so a second dialog changes nothing and the test sees what
            // the printer itself kept.
            choose = {};
        }
        // The scripted answer is still taken from the base class, after the choices are made, as a
        // user would set the options and then press OK or Cancel.
        return ScriptedDialogs::printSetup(printer, parent);
    }
};

// The item column is left empty. The other defaults make a plain row, so that a test names only
// the columns it is about.
borv::MessageRow makeRow(const QString& text, const QString& mode = "D", const QString& speed = "3",
                         const QString& passes = "1", const QString& duration = "15",
                         const QString& font = "1") {
    return {QString(), text, mode, speed, passes, duration, font};
}

// Rows whose columns differ from each other, so that swapped or shifted cells show up. Row 10 has
// the text "Ligne-10", speed 50, passes 10 % 7 + 1 = 4 and duration 20. The mode and the font wrap
// round at their counts and stay in range however many rows are asked for.
borv::MessageRows numberedRows(int count) {
    borv::MessageRows rows;
    for (int i = 0; i < count; ++i)
        rows << makeRow(QString::asprintf("Ligne-%02d", i),
                        QString(QChar(borv::kModeLetters[i % borv::kModeCount])), QString::number(i * 5),
                        QString::number(i % 7 + 1), QString::number(i + 10),
                        QString::number(i % borv::kFontCount));
    return rows;
}

// Keeps the order in which the layout made the items. The tests index into the result, so they
// also fix that order: credit, footer, titles and legends in the frame, then seven cells per row
// from left to right.
QList<PrintItem> textsOf(const PrintPage& page, PrintFontRole role) {
    QList<PrintItem> result;
    for (const PrintItem& item : page.items)
        if (item.kind == PrintItem::Kind::Text && item.font == role) result << item;
    return result;
}

QList<PrintItem> linesOf(const PrintPage& page) {
    QList<PrintItem> result;
    for (const PrintItem& item : page.items)
        if (item.kind == PrintItem::Kind::Line) result << item;
    return result;
}

// Gives the first item with exactly this text, or null. The pointer goes into the page's own list,
// so the pages must be kept in a variable for as long as it is used.
const PrintItem* findText(const PrintPage& page, const QString& text) {
    for (const PrintItem& item : page.items)
        if (item.kind == PrintItem::Kind::Text && item.text == text) return &item;
    return nullptr;
}

// A program that does not start, takes over a minute or ends with an error code gives an empty
// string. Callers need no check of their own: their next comparison with the output fails.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class PrintTest : public SignFolderTest<PrinterDialogs> {
    Q_OBJECT

    std::unique_ptr<TestEditor> editor;

    QString path(const QString& name) const { return workDir.filePath(name); }

    // numberedRows() leaves the item column empty, so the numbering comes after the rows are set.
    // The other way round it would work on the list that was there before.
    void fill(int count) {
        editor->setRows(numberedRows(count));
        editor->renumberRows();
    }

    void printToPdf(const QString& file) {
        editor->files->printer()->setOutputFormat(QPrinter::PdfFormat);
        editor->files->printer()->setOutputFileName(file);
        dialogs->printAnswers << true;
        editor->printClick();
    }

private slots:
    void initTestCase() { startSign(); }

    void init() {
        startTest(); // each test starts from the defaults
        // Set before the editor is made, so that whatever asks for the time from then on gets the
        // fixed day.
        borv::setClockSource([] { return QDateTime(kToday, QTime(13, 45)); });
        editor = std::make_unique<TestEditor>();
        dialogs->boxes.clear(); // what the editor's start-up reported (no sign on the port)
    }

    void cleanup() {
        // The editor goes before the dialogs, so it never outlives the object that answers for it.
        // The clock source is cleared last.
        editor.reset();
        dialogs.reset();
        borv::setClockSource({});
    }

    // --- the layout, without a printer

    void rowsFillPagesOf38_data() {
        // The counts lie on both sides of a page's end: 38 rows fill one page exactly and must not
        // start an empty second one, while row 39 needs a page for itself.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("38, one page") << 38 << QList<int>{38};
        QTest::newRow("39, the last alone") << 39 << QList<int>{38, 1};
        QTest::newRow("76") << 76 << QList<int>{38, 38};
        QTest::newRow("77") << 77 << QList<int>{38, 38, 1};
    }
    // Checks each page by itself and carries the count of rows already seen in `first`. At scale
    // 10 a position is simply ten times its page unit.
    void rowsFillPagesOf38() {
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        const PrintPages pages = borv::layoutPrintPages(numberedRows(rows), 10.0, kToday, kCredit);
        QCOMPARE(pages.size(), rowsPerPage.size());
        int first = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const PrintPage& page = pages[p];
            QCOMPARE(page.number, p + 1);
            // Every page has its own frame: credit, footer, seven titles, two legend lines.
            const QList<PrintItem> frame = textsOf(page, PrintFontRole::Frame);
            QCOMPARE(frame.size(), 11);
            QCOMPARE(frame[0].text, kCredit);
            QCOMPARE(frame[1].text, QString::asprintf("Page %d      Sun Dec 20 2026", page.number));
            const QList<PrintItem> cells = textsOf(page, PrintFontRole::Row);
            // Each row gives seven cells, even where a cell is empty, so the cells of row r on a
            // page start at index 7 * r.
            QCOMPARE(cells.size(), 7 * rowsPerPage[p]);
            QCOMPARE(linesOf(page).size(), rowsPerPage[p]);
            // The number is the position in the whole list; the line restarts on each page.
            QCOMPARE(cells.first().text, QString::asprintf("%3d", first));
            QCOMPARE(cells.first().from.y(), 200);
            // The first row stands at 20 page units and the next ones 15 apart. On a full page the
            // last is at 20 + 15 * 37 = 575 units, 5750 dots.
            QCOMPARE(cells.last().from.y(), (20 + 15 * (rowsPerPage[p] - 1)) * 10);
            // The text cell of the page's last row: 7 * (n - 1) + 1 is 7 * n - 6, so index 260 of
            // 266 on a full page.
            QCOMPARE(cells[7 * rowsPerPage[p] - 6].text,
                     QString::asprintf("Ligne-%02d", first + rowsPerPage[p] - 1));
            first += rowsPerPage[p];
        }
    }

    // An empty list gives no page at all, not one with only the frame. The editor refuses such a
    // list earlier; this holds for the layout itself.
    void noRowsNoPage() { QVERIFY(borv::layoutPrintPages({}, 10.0, kToday, kCredit).isEmpty()); }

    // Page units times the scale, truncated toward zero, from the shifted origin; pens and fonts.
    void framePositionsPensAndFonts_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("role");
        const int frame = int(PrintFontRole::Frame), row = int(PrintFontRole::Row);
        const QString legend1 = "Mode : 'D'=Droite->Gauche, 'G'=Gauche->Droite, 'B'=Haut->Bas, 'H'=Bas->Haut";
        const QString legend2 =
            "'F'=Fixe, 'C'=Clignotant, 'P'=Pendule, 'p'=Pendule T°C, 'W'=Date, 'b'=Volet Bas";
        const QString footer = "Page 1      Sun Dec 20 2026";
        QTest::newRow("1.6 Vitesse") << 1.6 << "Vitesse" << QPoint(507, 0) << QColor(Qt::black) << frame;
        QTest::newRow("1.6 Item") << 1.6 << "Item" << QPoint(0, 0) << QColor(Qt::black) << frame;
        QTest::newRow("1.6 Message") << 1.6 << "Message" << QPoint(32, 0) << QColor(Qt::black) << frame;
        QTest::newRow("1.6 Mode") << 1.6 << "Mode" << QPoint(464, 0) << QColor(Qt::black) << frame;
        QTest::newRow("1.6 Nb.pass") << 1.6 << "Nb.pass" << QPoint(552, 0) << QColor(Qt::black) << frame;
        QTest::newRow("1.6 Durée") << 1.6 << "Durée" << QPoint(600, 0) << QColor(Qt::black) << frame;
        QTest::newRow("1.6 Police") << 1.6 << "Police" << QPoint(640, 0) << QColor(Qt::black) << frame;
        QTest::newRow("1.6 credit") << 1.6 << kCredit << QPoint(0, -24) << QColor(Qt::red) << frame;
        QTest::newRow("1.6 footer") << 1.6 << footer << QPoint(0, 1000) << QColor(Qt::red) << frame;
        QTest::newRow("1.6 legend 1") << 1.6 << legend1 << QPoint(0, 952) << QColor(Qt::blue) << frame;
        QTest::newRow("1.6 legend 2") << 1.6 << legend2 << QPoint(0, 976) << QColor(Qt::blue) << frame;
        QTest::newRow("1.6 number") << 1.6 << "  0" << QPoint(0, 32) << QColor(Qt::black) << row;
        QTest::newRow("1.6 text") << 1.6 << "Ligne-00" << QPoint(32, 32) << QColor(Qt::black) << row;
        QTest::newRow("1.6 row 3 text") << 1.6 << "Ligne-03" << QPoint(32, 104) << QColor(Qt::black) << row;
        QTest::newRow("10 Vitesse") << 10.0 << "Vitesse" << QPoint(3170, 0) << QColor(Qt::black) << frame;
        QTest::newRow("10 credit") << 10.0 << kCredit << QPoint(0, -150) << QColor(Qt::red) << frame;
        QTest::newRow("10 footer") << 10.0 << footer << QPoint(0, 6250) << QColor(Qt::red) << frame;
        QTest::newRow("10 legend 2") << 10.0 << legend2 << QPoint(0, 6100) << QColor(Qt::blue) << frame;
        QTest::newRow("10 row 2 text") << 10.0 << "Ligne-02" << QPoint(200, 500) << QColor(Qt::black) << row;
    }
    void framePositionsPensAndFonts() {
        QFETCH(double, scale);
        QFETCH(QString, text);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        QFETCH(int, role);
        // Five rows stay on one page and still reach "Ligne-03", whose y is (20 + 3 * 15) * 1.6 =
        // 104.
        const PrintPages pages = borv::layoutPrintPages(numberedRows(5), scale, kToday, kCredit);
        QCOMPARE(pages.size(), 1);
        const PrintItem* item = findText(pages[0], text);
        // Checked before the pointer is used; a text that is not on the page is named in the
        // message instead of crashing the run.
        QVERIFY2(item, qPrintable(text));
        QCOMPARE(item->from, at);
        QCOMPARE(item->colour, colour);
        QCOMPARE(int(item->font), role);
    }

    // The shift is the painter's translation for the page, in device dots; positions are relative to it.
    void originShift_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("10") << 10.0 << QPointF(250, 350);
        QTest::newRow("1.6") << 1.6 << QPointF(40, 56);
    }
    void originShift() {
        QFETCH(double, scale);
        QFETCH(QPointF, origin);
        // 39 rows make a second page, which shows that the shift starts afresh on each page and
        // does not add up.
        const PrintPages pages = borv::layoutPrintPages(numberedRows(39), scale, kToday, kCredit);
        QCOMPARE(pages.size(), 2);
        for (const PrintPage& page : pages) {
            QCOMPARE(page.origin.x(), origin.x());
            QCOMPARE(page.origin.y(), origin.y());
        }
    }

    // A rule lies 3 units under its row's y and runs 425 units wide. The second row's is at 23 +
    // 15 = 38 units: 38 * 1.6 = 60.8 is cut to 60, where rounding would give 61.
    void rulesUnderTheRows_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<QLine>>("rules");
        QTest::newRow("1.6: 23 x 1.6 = 36.8") << 1.6 << QList<QLine>{{0, 36, 680, 36}, {0, 60, 680, 60}};
        QTest::newRow("10") << 10.0 << QList<QLine>{{0, 230, 4250, 230}, {0, 380, 4250, 380}};
    }
    void rulesUnderTheRows() {
        QFETCH(double, scale);
        QFETCH(QList<QLine>, rules);
        const QList<PrintItem> lines =
            linesOf(borv::layoutPrintPages(numberedRows(2), scale, kToday, kCredit)[0]);
        QCOMPARE(lines.size(), rules.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(QLine(lines[i].from, lines[i].to), rules[i]);
            QCOMPARE(lines[i].colour, QColor(Qt::black));
        }
    }

    // The seven cells of one row, whatever its columns hold.
    void rowCells_data() {
        QTest::addColumn<borv::MessageRow>("row");
        QTest::addColumn<QStringList>("cells");
        // Column 0 is not read: the number is the position.
        QTest::newRow("plain") << borv::MessageRow{" 17", "Café à 2 €", "p", "200", "3", "15", "2"}
                               << QStringList{"  0", "Café à 2 €", "p", "200", "3", "15", "2"};
        QTest::newRow("not numbers print 0") << borv::MessageRow{"  0", "x", "D", "abc", "", "12abc", "3.5"}
                                             << QStringList{"  0", "x", "D", "0", "0", "0", "0"};
        QTest::newRow("hexadecimal is not decimal")
            << borv::MessageRow{"  0", "x", "D", "0x1F", "1e3", "+7", "-2"}
            << QStringList{"  0", "x", "D", "0", "0", "7", "-2"};
        QTest::newRow("mode: first character") << borv::MessageRow{"  0", "", "Fixe", "0", "1", "1", "0"}
                                               << QStringList{"  0", "", "F", "0", "1", "1", "0"};
        QTest::newRow("mode: low 8 bits")
            << borv::MessageRow{"  0", "", QString(QChar(0x0141)), "0", "1", "1", "0"}
            << QStringList{"  0", "", "A", "0", "1", "1", "0"};
        QTest::newRow("mode: empty") << borv::MessageRow{"  0", "", "", "0", "1", "1", "0"}
                                     << QStringList{"  0", "", "", "0", "1", "1", "0"};
    }
    // The positions are checked along with the texts, so an empty text or mode must still take its
    // place and not pull the later cells to the left.
    void rowCells() {
        QFETCH(borv::MessageRow, row);
        QFETCH(QStringList, cells);
        const PrintPages pages = borv::layoutPrintPages({row}, 1.6, kToday, kCredit);
        QStringList printed;
        QList<int> xs;
        for (const PrintItem& item : textsOf(pages[0], PrintFontRole::Row)) {
            printed << item.text;
            xs << item.from.x();
            QCOMPARE(item.from.y(), 32);
            QCOMPARE(item.colour, QColor(Qt::black));
        }
        QCOMPARE(printed, cells);
        // In page units the cells start at 0, 20, 300, 325, 350, 375 and 400. Mode, speed and
        // passes do not start where their titles do: "Vitesse" is at 507 dots, its number at 520.
        QCOMPARE(xs, (QList<int>{0, 32, 480, 520, 560, 600, 640}));
    }

    // 120 rows make three pages of 38 and one of 6. Number 99 is therefore on the third page,
    // which holds 76 to 113, and 119 ends the fourth. Numbers below 100 are filled with blanks on
    // the left.
    void numbersRightAlignedInThreePlaces() {
        const PrintPages pages = borv::layoutPrintPages(numberedRows(120), 10.0, kToday, kCredit);
        QCOMPARE(pages.size(), 4);
        QVERIFY(findText(pages[0], "  0"));
        QVERIFY(findText(pages[0], "  9"));
        QVERIFY(findText(pages[0], " 37"));
        QVERIFY(findText(pages[2], " 99"));
        QVERIFY(findText(pages[3], "119"));
    }

    // Family names are compared as asked for, not as the system resolves them, so the test does
    // not depend on which fonts are installed.
    void fonts() {
        const borv::PrintFonts fonts = borv::printFonts();
        QCOMPARE(fonts.frame.family(), "times");
        QCOMPARE(fonts.frame.pointSize(), 10);
        QCOMPARE(fonts.frame.weight(), QFont::Bold);
        QVERIFY(!fonts.frame.italic());
        QCOMPARE(fonts.row.family(), "times new roman");
        QCOMPARE(fonts.row.pointSize(), 8);
        QCOMPARE(fonts.row.weight(), QFont::ExtraLight);
        QVERIFY(!fonts.row.italic());
    }

    // --- through the editor

    void emptyListIsRefused() {
        editor->files->printer()->setOutputFileName(path("empty.pdf"));
        editor->printClick();
        QCOMPARE(dialogs->printDialogs, 0);
        QCOMPARE(dialogs->boxes.size(), 1);
        const Dialogs::Box& box = dialogs->boxes[0];
        QCOMPARE(box.icon, Dialogs::Icon::Critical);
        QCOMPARE(box.caption, "Borvane Didaduze");
        QCOMPARE(box.text, "Pas d'item dans la liste\nCharger un fichier .bin avant d'imprimer\n");
        QCOMPARE(box.buttons, QStringList{"OK"});
        QVERIFY(box.topLeft);
        QVERIFY(box.parent == editor.get());
        QVERIFY(!QFile::exists(path("empty.pdf")));
    }

    void cancelledDialogPrintsNothing() {
        fill(3);
        editor->files->printer()->setOutputFormat(QPrinter::PdfFormat);
        editor->files->printer()->setOutputFileName(path("cancelled.pdf"));
        dialogs->printAnswers << false;
        editor->printClick();
        QCOMPARE(dialogs->printDialogs, 1);
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(!QFile::exists(path("cancelled.pdf")));
    }

    void printerStartsAt600DpiOnA4() {
        const QPrinter* printer = editor->files->printer();
        QVERIFY(printer);
        QCOMPARE(printer->resolution(), 600);
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
        QVERIFY(printer->fullPage());
        QCOMPARE(editor->files->printScale(), 10.0);
    }

    // 40 rows through the editor into a real PDF, read back page by page.
    void pdfEndToEnd() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        if (pdftotext.isEmpty() || pdfinfo.isEmpty())
            QSKIP("poppler-utils (pdftotext, pdfinfo) not installed");

        fill(40);
        const QString file = path("playlist.pdf");
        printToPdf(file);
        QCOMPARE(dialogs->printDialogs, 1);
        QVERIFY(QFile::exists(file));
        // Switching to a PDF file keeps what the editor set up.
        QCOMPARE(editor->files->printer()->resolution(), 600);
        QVERIFY(editor->files->printer()->fullPage());

        const QString info = run(pdfinfo, {file});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
        QVERIFY2(
            info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")),
            qPrintable(info));

        const QStringList pages = run(pdftotext, {"-layout", file, "-"}).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        const QRegularExpression rowLine(
            "^\\s*(\\d+)\\s+Ligne-(\\d+)\\s+([A-Za-z])\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*$",
            QRegularExpression::MultilineOption);
        const QList<QList<int>> expected{[] {
                                             QList<int> n;
                                             for (int i = 0; i < 38; ++i)
                                                 n << i;
                                             return n;
                                         }(),
                                         {38, 39}};
        const borv::MessageRows rows = numberedRows(40);
        for (int p = 0; p < 2; ++p) {
            const QString& text = pages[p];
            QList<int> numbers;
            for (const QRegularExpressionMatch& m : rowLine.globalMatch(text)) {
                const int n = m.captured(1).toInt();
                numbers << n;
                QCOMPARE(m.captured(2).toInt(), n);
                QCOMPARE(m.captured(3), rows[n].mode);
                QCOMPARE(m.captured(4), rows[n].speed);
                QCOMPARE(m.captured(5), rows[n].passes);
                QCOMPARE(m.captured(6), rows[n].duration);
                QCOMPARE(m.captured(7), rows[n].font);
            }
            QCOMPARE(numbers, expected[p]);
            // pdftotext narrows the footer's run of six blanks; the layout tests check the text itself.
            QVERIFY2(text.contains(QRegularExpression(QString::asprintf("Page %d +Sun Dec 20 2026", p + 1))),
                     qPrintable(text));
            QVERIFY(text.contains("BorvQt v" BORV_VERSION_TEXT " - Script d'animation du Borvane Didaduze"));
            QVERIFY(text.contains(
                QRegularExpression("Item\\s+Message\\s+Mode\\s+Vitesse\\s+Nb.pass\\s+Durée\\s+Police")));
            QVERIFY(
                text.contains("Mode : 'D'=Droite->Gauche, 'G'=Gauche->Droite, 'B'=Haut->Bas, 'H'=Bas->Haut"));
            QVERIFY(text.contains(
                "'F'=Fixe, 'C'=Clignotant, 'P'=Pendule, 'p'=Pendule T°C, 'W'=Date, 'b'=Volet Bas"));
        }
        QVERIFY(!pages[0].contains("Page 2"));
    }

    // The one printer of the run goes to every dialog, so what the first dialog chose stays.
    void printingTwiceKeepsThePrinter() {
        fill(2);
        const QString file = path("chosen.pdf");
        dialogs->choose = [file](QPrinter* printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
        };
        dialogs->printAnswers << true << true;
        editor->printClick();
        QVERIFY(QFile::exists(file));
        QVERIFY(QFile::remove(file));
        editor->printClick();
        QCOMPARE(dialogs->printDialogs, 2);
        QCOMPARE(dialogs->printers.size(), 2);
        QVERIFY(dialogs->printers[0] == editor->files->printer());
        QVERIFY(dialogs->printers[1] == dialogs->printers[0]);
        QCOMPARE(editor->files->printer()->outputFileName(), file);
        QVERIFY(QFile::exists(file)); // printed again where the first dialog said
    }

    // The page is the same on every system and at every resolution: the titles stand at the same
    // place on the sheet, in points, and the footer stays on it.
    void samePageEverywhere_data() {
        QTest::addColumn<QByteArray>("os");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("policeX");      // points from the sheet's left edge
        const double a4 = (25 + 400) / 60.0 * 72; // a page unit is a sixtieth of an inch on A4
        QTest::newRow("600 dpi") << QByteArray() << 600 << int(QPageSize::A4) << 10.0 << a4;
        QTest::newRow("600 dpi, Windows_NT")
            << QByteArray("Windows_NT") << 600 << int(QPageSize::A4) << 10.0 << a4;
        QTest::newRow("1200 dpi") << QByteArray() << 1200 << int(QPageSize::A4) << 20.0 << a4;
        QTest::newRow("300 dpi, Windows_NT")
            << QByteArray("Windows_NT") << 300 << int(QPageSize::A4) << 5.0 << a4;
        // Letter is too short for a sixtieth of an inch: the layout shrinks to the paper's height.
        QTest::newRow("Letter") << QByteArray() << 600 << int(QPageSize::Letter) << 6600 / 695.0
                                << 425 * (6600 / 695.0) / 600 * 72;
    }
    void samePageEverywhere() {
        QFETCH(QByteArray, os);
        QFETCH(int, dpi);
        QFETCH(int, paper);
        QFETCH(double, scale);
        QFETCH(double, policeX);
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty()) QSKIP("poppler-utils (pdftotext) not installed");
        const QByteArray saved = qgetenv("OS");
        const bool wasSet = qEnvironmentVariableIsSet("OS");
        const auto restore = qScopeGuard([&] { wasSet ? qputenv("OS", saved) : qunsetenv("OS"); });
        os.isEmpty() ? qunsetenv("OS") : qputenv("OS", os);

        fill(38);
        editor->files->printer()->setResolution(dpi);
        editor->files->printer()->setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        const QString file = path(QString("page-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '-'));
        printToPdf(file);

        const QString boxes = run(pdftotext, {"-bbox", file, "-"});
        const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                      "yMax=\"([\\d.]+)\">([^<]*)</word>");
        const QRegularExpression pageSize("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"");
        const QRegularExpressionMatch sheet = pageSize.match(boxes);
        QVERIFY(sheet.hasMatch());
        double police = -1, lowest = 0;
        for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
            if (m.captured(5) == "Police" && police < 0) police = m.captured(1).toDouble();
            lowest = qMax(lowest, m.captured(4).toDouble());
        }
        QVERIFY2(qAbs(police - policeX) < 1.5, qPrintable(QString("Police at %1 pt").arg(police)));
        QVERIFY2(lowest < sheet.captured(2).toDouble(),
                 qPrintable(QString("text down to %1 pt").arg(lowest)));
        QVERIFY(qAbs(editor->files->printScale() - scale) < 1e-9);
    }

    // A cell too long for its column is cut there with an ellipsis, measured on the device printed on.
    void longCellsStopAtTheirColumn_data() {
        QTest::addColumn<borv::MessageRow>("row");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("columnEnd"); // page units: the next column's title, or the rule's end
        const QString longText = QString("W").repeated(84);
        QTest::newRow("84 wide letters")
            << borv::MessageRow{"  0", longText, "D", "3", "1", "15", "1"} << 1 << 290;
        QTest::newRow("ten-digit speed")
            << borv::MessageRow{"  0", "x", "D", "2147483647", "1", "15", "1"} << 3 << 345;
        QTest::newRow("ten-digit font")
            << borv::MessageRow{"  0", "x", "D", "3", "1", "15", "2147483647"} << 6 << 425;
    }
    void longCellsStopAtTheirColumn() {
        QFETCH(borv::MessageRow, row);
        QFETCH(int, cell);
        QFETCH(int, columnEnd);
        QImage device(8, 8, QImage::Format_RGB32);
        device.setDotsPerMeterX(qRound(600 / 0.0254));
        device.setDotsPerMeterY(qRound(600 / 0.0254));
        const borv::PrintFonts fonts = borv::printFonts();
        const QFontMetricsF metrics(fonts.row, &device);
        const PrintPages pages = borv::layoutPrintPages({row}, 10.0, kToday, kCredit, &device, fonts);
        const QList<PrintItem> cells = textsOf(pages[0], PrintFontRole::Row);
        QCOMPARE(cells.size(), 7);
        const PrintItem& cut = cells[cell];
        QVERIFY2(cut.text.endsWith(QChar(0x2026)), qPrintable(cut.text));
        QVERIFY(cut.text.size() > 1);
        QVERIFY(cut.from.x() + metrics.horizontalAdvance(cut.text) < columnEnd * 10);
        // The other cells are whole.
        for (int c = 0; c < 7; ++c)
            if (c != cell) QVERIFY2(!cells[c].text.contains(QChar(0x2026)), qPrintable(cells[c].text));
        QCOMPARE(cells[2].text, QString("D"));
        // Without a device the layout keeps every text as it is.
        QCOMPARE(
            textsOf(borv::layoutPrintPages({row}, 10.0, kToday, kCredit)[0], PrintFontRole::Row)[cell].text,
            row.column(cell == 1 ? 1 : cell));
    }

    // Through the editor into a PDF: the long text ends with an ellipsis before the "Mode" column.
    void longTextIsCutInThePdf() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty()) QSKIP("poppler-utils (pdftotext) not installed");
        editor->setRows({makeRow(QString("Wm ").repeated(28).trimmed(), "F", "7")});
        editor->renumberRows();
        const QString file = path("long.pdf");
        printToPdf(file);
        const QString boxes = run(pdftotext, {"-bbox", file, "-"});
        const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" "
                                      "yMax=\"[\\d.]+\">([^<]*)</word>");
        double modeTitle = -1, textEnd = -1;
        bool ellipsis = false;
        for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
            const QString w = m.captured(3);
            if (w == "Mode" && modeTitle < 0) modeTitle = m.captured(1).toDouble();
            if (w.startsWith("Wm") || w.startsWith("W") || w == QString(QChar(0x2026))) {
                textEnd = qMax(textEnd, m.captured(2).toDouble());
                ellipsis = ellipsis || w.contains(QChar(0x2026)) || w.contains("...");
            }
        }
        QVERIFY(modeTitle > 0);
        QVERIFY(ellipsis);
        QVERIFY2(textEnd < modeTitle,
                 qPrintable(QString("text to %1 pt, Mode at %2 pt").arg(textEnd).arg(modeTitle)));
    }
};

QTEST_MAIN(PrintTest)
#include "tst_print.moc"
