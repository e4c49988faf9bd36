// The help viewer through its real widgets: page turning, the headings of every page, the paper.

#include "borv/version.h"
#include "gui/app/helplcd.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Borrowed pointers into one HelpLCD, which must outlive them. A widget that is not found is left
// null.
struct Parts {
    QTextBrowser* view;
    QPushButton* next;
    QPushButton* prev;
};

// Looks the children up by type and object name at any depth, so renaming one of these widgets in
// the viewer gives a null pointer here, not a compile error.
Parts partsOf(HelpLCD& help) {
    return {help.findChild<QTextBrowser*>("view"), help.findChild<QPushButton*>("next"),
            help.findChild<QPushButton*>("prev")};
}

// The first paragraph of a page serves as its identity: the tests tell which page is showing by
// comparing it with kPageTitles.
QString titleOf(const QTextBrowser* view) {
    return view->document()->firstBlock().text();
}

// Every run of underlined characters within a paragraph, trimmed: the section headings.
QStringList underlinedRuns(const QTextDocument* doc) {
    QStringList runs;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QString run;
        // A paragraph is stored as fragments of uniform format, so a heading that changes font or
        // colour midway spans several; they are joined until a fragment without underline ends the
        // run.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().fontUnderline()) {
                run += fragment.text();
            } else if (!run.isEmpty()) {
                runs << run.trimmed();
                run.clear();
            }
        }
        // A heading that reaches the end of its paragraph has no plain fragment after it to close
        // the run, so it is stored here. Runs never continue into the next paragraph.
        if (!run.isEmpty()) runs << run.trimmed();
    }
    return runs;
}

// Indexed by page number, 0 to 5, so the order must follow the viewer's. BORV_VERSION_TEXT has to
// expand to a string literal, as it is joined to its neighbours at compile time.
const QString kPageTitles[] = {
    "Aide de Borvane Didaduze (version " BORV_VERSION_TEXT " du 17/08/04) :",
    "Barre d'outils",
    "Edition de script / Animation",
    "Animation",
    "Communications / Transfert",
    "Licence",
};

} // namespace

// QtTest calls each private slot as a test, except that pageHeadings_data supplies the rows for
// pageHeadings.
class TestHelpLCD : public QObject {
    Q_OBJECT
private slots:
    void buttonsFollowThePage();
    void pageHeadings_data();
    void pageHeadings();
    void paperIsTiledMarble();
    void pageKeptAcrossTabs();
};

void TestHelpLCD::buttonsFollowThePage() {
    HelpLCD help(nullptr, "Aide");
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    const Parts p = partsOf(help);
    // A failed QVERIFY returns from the function, so the pointers are not used below unless all
    // three were found.
    QVERIFY(p.view && p.next && p.prev);
    QCOMPARE(help.objectName(), QStringLiteral("Aide"));
    // The ampersand marks the keyboard mnemonic and is part of the string text() returns.
    QCOMPARE(p.prev->text(), QStringLiteral("<< &Precedant"));
    QCOMPARE(p.next->text(), QStringLiteral("&Suivant >>"));
    QVERIFY(p.view->isReadOnly());
    QVERIFY(p.view->minimumWidth() == 450 && p.view->minimumHeight() == 250);

    QCOMPARE(titleOf(p.view), kPageTitles[0]);
    QVERIFY(!p.prev->isEnabled());
    QVERIFY(p.next->isEnabled());

    // Five clicks lead from page 0 to page 5. On the fifth, page < 5 is false, so the next button
    // must have gone disabled exactly on arrival.
    for (int page = 1; page <= 5; ++page) {
        QTest::mouseClick(p.next, Qt::LeftButton);
        QCOMPARE(titleOf(p.view), kPageTitles[page]);
        QCOMPARE(p.next->isEnabled(), page < 5);
        QVERIFY(p.prev->isEnabled());
    }
    QTest::mouseClick(p.next, Qt::LeftButton); // disabled: stays on the last page
    QCOMPARE(titleOf(p.view), kPageTitles[5]);

    // Stops at page 1, the last one where both buttons are enabled; the step to page 0 is checked
    // separately because it disables the previous button.
    for (int page = 4; page >= 1; --page) {
        QTest::mouseClick(p.prev, Qt::LeftButton);
        QCOMPARE(titleOf(p.view), kPageTitles[page]);
        QVERIFY(p.next->isEnabled());
        QVERIFY(p.prev->isEnabled());
    }
    QTest::mouseClick(p.prev, Qt::LeftButton);
    QCOMPARE(titleOf(p.view), kPageTitles[0]);
    QVERIFY(!p.prev->isEnabled());
    QVERIFY(p.next->isEnabled());
}

// The column names and types must match the QFETCH calls in pageHeadings. Each row lists headings
// that must be present; extra ones on the page and their order are not checked.
void TestHelpLCD::pageHeadings_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("headings");

    QTest::newRow("title") << 0 << QStringList{"CLIQUEZ SUR SUIVANT et PRECEDANT pour LIRE l'AIDE !!!"};
    QTest::newRow("tool bar") << 1 << QStringList{"Nouveau",
                                                  "Charger Bin",
                                                  "Sauvegarder Bin",
                                                  "Imprimer",
                                                  "Flèche vers le bas",
                                                  "Flèche vers le haut",
                                                  "Flèche ?",
                                                  "Aide",
                                                  "Quitter",
                                                  "Simulateur"};
    QTest::newRow("editing") << 2 << QStringList{"Effacer Tout", "Effacer",   "Ajouter",  "Déplacer",
                                                 "Monter",       "Descendre", "OK/Update"};
    QTest::newRow("animation") << 3
                               << QStringList{
                                      "Max messages",
                                      "Nombre de caractères / Zone de texte",
                                      "Zone de texte : Police Arabe",
                                      "Police",
                                      "Mode",
                                      "/!\\ NOTE IMPORTANTE SUR LES REGLAGES DE VITESSE, NB.PASS. et DUREE",
                                      "Defilement D->G / G->D",
                                      "Chute H->B / Monte B->H",
                                      "Fixe",
                                      "Clignotant",
                                      "Date (\"Dimanche 29 fevrier 2004\") : Défilement D->G",
                                      "Horloge (\"hh:mm.ss\")",
                                      "Horloge T°C (\"hh:mm  +xx°C\")",
                                      "Volet Bas"};
    QTest::newRow("communications") << 4
                                    << QStringList{"Ports COM",        "Type EEPROM",        "Charger EE",
                                                   "Transférer EE",    "Durée du transfert", "Infos",
                                                   "Horloge->Borvane", "Test Item",          "Start Script"};
    QTest::newRow("licence") << 5 << QStringList{"Logiciel libre", "Aucune garantie", "Texte de la licence"};
}

void TestHelpLCD::pageHeadings() {
    QFETCH(int, page);
    QFETCH(QStringList, headings);
    HelpLCD help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    const Parts p = partsOf(help);
    // Each row gets a new viewer that starts on page 0, so the page number is also the number of
    // clicks.
    for (int i = 0; i < page; ++i)
        QTest::mouseClick(p.next, Qt::LeftButton);
    // Checked first, so that a navigation failure is not reported as a missing heading.
    QCOMPARE(titleOf(p.view), kPageTitles[page]);

    const QStringList runs = underlinedRuns(p.view->document());
    // contains() compares whole entries: "Effacer Tout" does not satisfy the search for "Effacer".
    for (const QString& heading : headings)
        QVERIFY2(runs.contains(heading), qPrintable("missing underlined heading: " + heading));

    const QString text = p.view->toPlainText();
    if (page == 0) {
        // The mask drops the vertical alignment bits, leaving only the horizontal part to compare.
        const QTextBlock line = p.view->document()->find("CLIQUEZ SUR SUIVANT").block();
        QCOMPARE(line.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    } else if (page == 5) {
        for (const char* fact : {"logiciel libre", "version 3", "toute version ultérieure",
                                 "SANS AUCUNE GARANTIE", "fichier LICENSE", "https://www.gnu.org/licenses/"})
            QVERIFY2(text.contains(QString::fromUtf8(fact)), fact);
    }
}

void TestHelpLCD::paperIsTiledMarble() {
    HelpLCD help;
    const QTextBrowser* view = partsOf(help).view;
    const QWidget* paper = view->viewport();
    QVERIFY(paper->autoFillBackground());
    // Asks the viewport for its own background role, so the check holds whichever palette role
    // paints the paper.
    const QBrush brush = paper->palette().brush(paper->backgroundRole());
    QCOMPARE(brush.style(), Qt::TexturePattern);
    const QImage marble = brush.textureImage().isNull() ? brush.texture().toImage() : brush.textureImage();
    // The loops below use 240 as a fixed bound, so a tile of another size must stop the test here.
    QCOMPARE(marble.size(), QSize(240, 240));

    // Light everywhere so the text reads, yet veined; and no seam where one tile meets the next.
    int darkest = 255, lightest = 0;
    // seam adds up grey steps across the tile's edges, inside those between two neighbouring lines
    // in its middle, as the yardstick.
    double seam = 0, inside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) {
            const int g = qGray(marble.pixel(x, y));
            darkest = std::min(darkest, g);
            lightest = std::max(lightest, g);
        }
    for (int i = 0; i < 240; ++i) {
        // Column 239 touches column 0 of the next tile, and row 239 touches row 0, so these are
        // the neighbours seen once the image repeats.
        seam += std::abs(qGray(marble.pixel(239, i)) - qGray(marble.pixel(0, i))) +
                std::abs(qGray(marble.pixel(i, 239)) - qGray(marble.pixel(i, 0)));
        inside += std::abs(qGray(marble.pixel(120, i)) - qGray(marble.pixel(119, i))) +
                  std::abs(qGray(marble.pixel(i, 120)) - qGray(marble.pixel(i, 119)));
    }
    QVERIFY2(darkest >= 165, qPrintable(QString::number(darkest)));
    // A flat grey of 200 would pass the darkness limit but has a spread of 0; with a darkest value
    // of 165, the lightest must reach 205.
    QVERIFY(lightest - darkest >= 40);
    // Both sums hold 480 differences, so they compare directly: an average step of 2 inside gives
    // 960 and allows a seam of up to 1440, an average of 3.
    QVERIFY2(seam <= 1.5 * inside, qPrintable(QString("seam %1 inside %2").arg(seam).arg(inside)));

    // A theme with white text on a dark base leaves the pages dark ink on marble.
    const QPalette saved = QApplication::palette();
    QPalette theme = saved;
    theme.setColor(QPalette::Base, QColor(55, 77, 78));
    theme.setColor(QPalette::Text, Qt::white);
    QApplication::setPalette(theme);
    // Reads the palette again, since the brush taken earlier is a copy and would not show the
    // effect of the theme.
    QCOMPARE(paper->palette().brush(paper->backgroundRole()).style(), Qt::TexturePattern);
    QVERIFY(view->palette().color(QPalette::Text).lightness() < 80);
    // The palette belongs to the whole application and would carry over into the next test.
    QApplication::setPalette(saved);
}

void TestHelpLCD::pageKeptAcrossTabs() {
    QTabWidget tabs;
    tabs.addTab(new QWidget, "Borvane");
    // The tab widget owns the page and deletes it, hence the plain new.
    auto* help = new HelpLCD(&tabs, "Aide");
    tabs.addTab(help, "Aide");
    tabs.setCurrentWidget(help);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    const Parts p = partsOf(*help);
    // Two clicks reach page 2, where both buttons are enabled; a viewer that went back to page 0
    // would differ in title and in its previous button.
    QTest::mouseClick(p.next, Qt::LeftButton);
    QTest::mouseClick(p.next, Qt::LeftButton);

    // Leaving the tab hides the viewer and returning shows it again, the moment at which a page
    // reset would appear.
    tabs.setCurrentIndex(0);
    tabs.setCurrentWidget(help);
    QCOMPARE(titleOf(p.view), kPageTitles[2]);
    QVERIFY(p.prev->isEnabled() && p.next->isEnabled());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestHelpLCD)
#include "tst_helplcd.moc"
