#include "gui/editor/borvqtdialogbase.h"

#include "gui/editor/elidinglabel.h"
#include "gui/editor/messagelistview.h"
#include "gui/editor/messagerowdelegate.h"
#include "gui/editor/messagetextedit.h"
#include "gui/editor/playlistitemmodel.h"
#include "gui/editor/portcombobox.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLCDNumber>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Counts from 0 and must match the place of "Message" in the header labels set by
// languageChange(). The column sizing skips this one when it adds up the others.
constexpr int kMessageColumn = 1;

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// statement.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A group box holds a column layout without margin or spacing, and inside it the layout that
// carries the contents, aligned to the top.
template <typename L> L* groupContents(QGroupBox* box, const char* layoutName) {
    // Passing the box makes this its top layout. The inner layout is created without a parent and
    // gets one from addLayout() below, which is also what makes Qt delete it.
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* inner = new L();
    inner->setObjectName(QString::fromLatin1(layoutName));
    inner->setContentsMargins(11, 11, 11, 11);
    inner->setSpacing(6);
    inner->setAlignment(Qt::AlignTop);
    column->addLayout(inner);
    return inner;
}

// The row has no parent yet: the caller must add it to another layout, which then owns it. Its
// margins are zero so that rows line up with the plain widgets above and below them.
QHBoxLayout* nestedRow(const char* name) {
    auto* row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(name));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    return row;
}

// Three digits, enough for values up to 999.
QLCDNumber* flatLcd(QWidget* parent, const char* name) {
    auto* lcd = named(new QLCDNumber(3, parent), name);
    lcd->setSegmentStyle(QLCDNumber::Flat);
    return lcd;
}

// Typing 12 therefore gives one valueChanged(12), not a 1 followed by a 12, and the slots behind
// the signal run once.
QSpinBox* spinBox(QWidget* parent, const char* name) {
    auto* spin = named(new QSpinBox(parent), name);
    // A typed value counts once confirmed with Enter or on leaving the field; arrows and the
    // wheel count at once.
    spin->setKeyboardTracking(false);
    return spin;
}

// A push button whose label may use the whole inside of its bevel and, where even that is too
// narrow for the theme's font, a narrower cut of the same font: its text is never clipped.
class TightButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QStyleOptionButton option;
        initStyleOption(&option);
        const int textWidth = fontMetrics().horizontalAdvance(text());
        if (textWidth <= style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width()) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        QStyleOptionButton label = option;
        label.rect = rect().adjusted(frame + 1, frame, -frame - 1, -frame);
        QFont narrower = font();
        for (int stretch = 95;
             stretch >= 70 && QFontMetrics(narrower).horizontalAdvance(text()) > label.rect.width();
             stretch -= 5)
            narrower.setStretch(stretch);
        painter.setFont(narrower);
        label.fontMetrics = QFontMetrics(narrower);
        painter.drawControl(QStyle::CE_PushButtonLabel, label);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

// Places its widget a few pixels wider than the layout's cell, into the layout's side margins.
class ReachingItem : public QWidgetItem {
public:
    ReachingItem(QWidget* widget, int reach) : QWidgetItem(widget), reach(reach) {}
    void setGeometry(const QRect& cell) override {
        QWidgetItem::setGeometry(cell.adjusted(-reach, 0, reach, 0));
    }

private:
    int reach;
};

// Around the form: as small as the form, unless the screen leaves less room; then the form scrolls
// within what there is, so that no part of it is ever out of reach.
class FormScrollArea : public QScrollArea {
public:
    explicit FormScrollArea(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
    }

    QSize room{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};

    QSize minimumSizeHint() const override {
        if (!widget()) return QScrollArea::minimumSizeHint();
        const QSize form = widget()->minimumSizeHint();
        QSize least = form.boundedTo(room);
        if (form.width() > least.width()) least.rheight() += horizontalScrollBar()->sizeHint().height();
        if (form.height() > least.height()) least.rwidth() += verticalScrollBar()->sizeHint().width();
        return least;
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The form's own minimum changed (a language, a theme's font): so does this one.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

BorvQtDialogBase::BorvQtDialogBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("BorvQtDialogBase"));
    setModal(modal);
    resize(699, 488);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.xpm")));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    formScroll = new FormScrollArea(this);
    formScroll->setObjectName("formScroll");
    auto* form = named(new QWidget(formScroll), "form");
    BorvQtDialogBaseLayout = new QGridLayout(form);
    BorvQtDialogBaseLayout->setObjectName("BorvQtDialogBaseLayout");
    BorvQtDialogBaseLayout->setContentsMargins(11, 11, 11, 11);
    BorvQtDialogBaseLayout->setSpacing(6);

    // "Animation": the list and the fields of the message being edited.
    GroupBox3 = named(new QGroupBox(this), "GroupBox3");
    GroupBox3->setMinimumSize(0, 0);
    GroupBox3Layout = groupContents<QGridLayout>(GroupBox3, "GroupBox3Layout");

    listLayout = new QVBoxLayout();
    listLayout->setObjectName("listLayout");
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(6);
    ListView = named(new MessageListView(GroupBox3), "ListView");
    ListView->setMinimumSize(200, 240);
    ListView->setRootIsDecorated(false);
    ListView->setSortingEnabled(false);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setAllColumnsShowFocus(true);
    ListView->setUniformRowHeights(true);
    ListView->setItemsExpandable(false);
    listModel = new PlaylistItemModel(ListView);
    ListView->setModel(listModel);
    ListView->header()->setSectionsClickable(false);
    ListView->header()->setSectionsMovable(false);
    // The user sizes the columns. "Message" takes what the others leave until then, so that a long
    // text (shortened with an ellipsis, whole in the row's tool tip) never pushes them out of sight.
    // Columns that sized themselves to their contents also left a removed last row painted.
    ListView->header()->setSectionResizeMode(QHeaderView::Interactive);
    ListView->header()->setStretchLastSection(false);
    ListView->setTextElideMode(Qt::ElideRight);
    // The viewport's own resize: when the list's comes, its viewport still has the old width.
    ListView->viewport()->installEventFilter(this);
    listLayout->addWidget(ListView);
    GroupBox3Layout->addLayout(listLayout, 0, 0, 2, 1);

    fieldsLayout = new QGridLayout();
    fieldsLayout->setObjectName("fieldsLayout");
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->setSpacing(6);

    maxMessLayout = nestedRow("maxMessLayout");
    txtMaxMess = named(new QLabel(GroupBox3), "txtMaxMess");
    maxMessLayout->addWidget(txtMaxMess);
    LCDmessage = flatLcd(GroupBox3, "LCDmessage");
    maxMessLayout->addWidget(LCDmessage);
    // Its text shortened where the column is narrow, whole in its tip: the form never widens for it.
    txtMemory = named(new ElidingLabel(GroupBox3), "txtMemory");
    maxMessLayout->addWidget(txtMemory, 1);
    fieldsLayout->addLayout(maxMessLayout, 0, 0);

    caractLayout = nestedRow("caractLayout");
    TextLabel2 = named(new QLabel(GroupBox3), "TextLabel2");
    caractLayout->addWidget(TextLabel2);
    LCDcaract = flatLcd(GroupBox3, "LCDcaract");
    caractLayout->addWidget(LCDcaract);
    // One line whatever it says, so that the fields below never move while the user types.
    txtTooLong = named(new ElidingLabel(GroupBox3), "txtTooLong");
    caractLayout->addWidget(txtTooLong, 1);
    fieldsLayout->addLayout(caractLayout, 1, 0);

    lineText = named(new MessageTextEdit(GroupBox3), "lineText");
    lineText->setMinimumWidth(200);
    lineText->setFrameShadow(QFrame::Sunken);
    lineText->setLineWrapMode(QTextEdit::WidgetWidth);
    lineText->setWordWrapMode(QTextOption::WordWrap);
    lineText->setTabChangesFocus(true);
    // Three lines hold the longest message; the page then fits the window's first size.
    const auto threeLines = [](QTextEdit* text) {
        text->setMinimumHeight(3 * text->fontMetrics().lineSpacing() + 2 * text->frameWidth() +
                               2 * int(text->document()->documentMargin()));
    };
    threeLines(lineText);
    fieldsLayout->addWidget(lineText, 2, 0);

    lineTextAr = named(new QTextEdit(GroupBox3), "lineTextAr");
    lineTextAr->setReadOnly(true);
    lineTextAr->setLineWrapMode(QTextEdit::WidgetWidth);
    lineTextAr->setTabChangesFocus(true);
    threeLines(lineTextAr);
    fieldsLayout->addWidget(lineTextAr, 3, 0);

    settingsLayout = new QVBoxLayout();
    settingsLayout->setObjectName("settingsLayout");
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->setSpacing(6);

    modeLayout = nestedRow("modeLayout");
    TextLabel1 = named(new QLabel(GroupBox3), "TextLabel1");
    modeLayout->addWidget(TextLabel1);
    cmbMode = named(new QComboBox(GroupBox3), "cmbMode");
    modeLayout->addWidget(cmbMode);
    settingsLayout->addLayout(modeLayout);

    speedLayout = nestedRow("speedLayout");
    TextLabel1_2 = named(new QLabel(GroupBox3), "TextLabel1_2");
    speedLayout->addWidget(TextLabel1_2);
    spinSpeed = spinBox(GroupBox3, "spinSpeed");
    speedLayout->addWidget(spinSpeed);
    settingsLayout->addLayout(speedLayout);

    passagesLayout = nestedRow("passagesLayout");
    TextLabel1_2_2 = named(new QLabel(GroupBox3), "TextLabel1_2_2");
    passagesLayout->addWidget(TextLabel1_2_2);
    spinPassages = spinBox(GroupBox3, "spinPassages");
    passagesLayout->addWidget(spinPassages);
    settingsLayout->addLayout(passagesLayout);

    dureeLayout = nestedRow("dureeLayout");
    TextLabel1_2_3 = named(new QLabel(GroupBox3), "TextLabel1_2_3");
    dureeLayout->addWidget(TextLabel1_2_3);
    spinDuree = spinBox(GroupBox3, "spinDuree");
    dureeLayout->addWidget(spinDuree);
    settingsLayout->addLayout(dureeLayout);

    fontLayout = nestedRow("fontLayout");
    TextLabel1_3 = named(new QLabel(GroupBox3), "TextLabel1_3");
    fontLayout->addWidget(TextLabel1_3);
    cmbFont = named(new QComboBox(GroupBox3), "cmbFont");
    fontLayout->addWidget(cmbFont);
    settingsLayout->addLayout(fontLayout);

    fieldsLayout->addLayout(settingsLayout, 4, 0);
    GroupBox3Layout->addLayout(fieldsLayout, 0, 1);

    btnOK = named(new QPushButton(GroupBox3), "btnOK");
    GroupBox3Layout->addWidget(btnOK, 1, 1);

    BorvQtDialogBaseLayout->addWidget(GroupBox3, 0, 1);

    // "Edition": the list operations.
    GroupBox2 = named(new QGroupBox(this), "GroupBox2");
    GroupBox2->setMinimumWidth(115);
    GroupBox2->setMaximumWidth(115);
    GroupBox2Layout = groupContents<QGridLayout>(GroupBox2, "GroupBox2Layout");
    btnDelAll = named(new QPushButton(GroupBox2), "btnDelAll");
    GroupBox2Layout->addWidget(btnDelAll, 0, 0);
    btnDelete = named(new QPushButton(GroupBox2), "btnDelete");
    GroupBox2Layout->addWidget(btnDelete, 1, 0);
    btnAdd = named(new QPushButton(GroupBox2), "btnAdd");
    GroupBox2Layout->addWidget(btnAdd, 2, 0);
    GroupBox2Layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    btnMove = named(new QPushButton(GroupBox2), "btnMove");
    GroupBox2Layout->addWidget(btnMove, 4, 0);
    spinMove = spinBox(GroupBox2, "spinMove");
    GroupBox2Layout->addWidget(spinMove, 5, 0);
    GroupBox2Layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
    btnMoveUp = named(new QPushButton(GroupBox2), "btnMoveUp");
    GroupBox2Layout->addWidget(btnMoveUp, 7, 0);
    btnMoveDown = named(new QPushButton(GroupBox2), "btnMoveDown");
    GroupBox2Layout->addWidget(btnMoveDown, 8, 0);
    BorvQtDialogBaseLayout->addWidget(GroupBox2, 0, 0);

    // "Communications": the sign link.
    GroupBox4 = named(new QGroupBox(this), "GroupBox4");
    GroupBox4->setMaximumWidth(120);
    GroupBox4Layout = groupContents<QVBoxLayout>(GroupBox4, "GroupBox4Layout");
    cmbCOM = named(new PortComboBox(GroupBox4), "cmbCOM");
    GroupBox4Layout->addWidget(cmbCOM);
    cmbDebit = named(new QComboBox(GroupBox4), "cmbDebit");
    GroupBox4Layout->addWidget(cmbDebit);
    cmbEEprom = named(new QComboBox(GroupBox4), "cmbEEprom");
    GroupBox4Layout->addWidget(cmbEEprom);
    BtnLoadEE = named(new QPushButton(GroupBox4), "BtnLoadEE");
    GroupBox4Layout->addWidget(BtnLoadEE);
    BtnTransfEE = named(new QPushButton(GroupBox4), "BtnTransfEE");
    GroupBox4Layout->addWidget(BtnTransfEE);
    barTransf = named(new QProgressBar(GroupBox4), "barTransf");
    barTransf->setRange(0, 100);
    barTransf->setValue(0);
    GroupBox4Layout->addWidget(barTransf);
    btnInfo = named(new QPushButton(GroupBox4), "btnInfo");
    GroupBox4Layout->addWidget(btnInfo);
    Line1 = named(new QFrame(GroupBox4), "Line1");
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    GroupBox4Layout->addWidget(Line1);
    txtVled = named(new QLabel(GroupBox4), "txtVled");
    GroupBox4Layout->addWidget(txtVled);
    txtVersion = named(new QLabel(GroupBox4), "txtVersion");
    GroupBox4Layout->addWidget(txtVersion);
    // "Horloge->Borvane" is wider than the group leaves a button: this one reaches nearer the frame.
    btnClock = named(new TightButton(GroupBox4), "btnClock");
    GroupBox4Layout->addItem(new ReachingItem(btnClock, 9));
    btnTest = named(new QPushButton(GroupBox4), "btnTest");
    GroupBox4Layout->addWidget(btnTest);
    btnRestartScript = named(new QPushButton(GroupBox4), "btnRestartScript");
    GroupBox4Layout->addWidget(btnRestartScript);
    BorvQtDialogBaseLayout->addWidget(GroupBox4, 0, 2);
    formScroll->setWidget(form);
    page->addWidget(formScroll);

    // Alt + a label's letter reaches the field it names; screen readers read the label with it.
    TextLabel2->setBuddy(LCDcaract);
    txtMaxMess->setBuddy(LCDmessage);
    TextLabel1->setBuddy(cmbMode);
    TextLabel1_2->setBuddy(spinSpeed);
    TextLabel1_2_2->setBuddy(spinPassages);
    TextLabel1_2_3->setBuddy(spinDuree);
    TextLabel1_3->setBuddy(cmbFont);

    // Tab goes through the groups as they stand, left to right, each from top to bottom.
    const QList<QWidget*> tabOrder{btnDelAll,   btnDelete,   btnAdd,       btnMove,   spinMove,
                                   btnMoveUp,   btnMoveDown, ListView,     lineText,  lineTextAr,
                                   cmbMode,     spinSpeed,   spinPassages, spinDuree, cmbFont,
                                   btnOK,       cmbCOM,      cmbDebit,     cmbEEprom, BtnLoadEE,
                                   BtnTransfEE, btnInfo,     btnClock,     btnTest,   btnRestartScript};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    languageChange();
    for (int column = 0; column < listModel->columnCount(); ++column)
        if (column != kMessageColumn) ListView->resizeColumnToContents(column);
    connect(ListView->header(), &QHeaderView::sectionResized, this, [this] {
        if (!fittingColumns) messageWidthFollowsList = false;
    });

    // The connections, in the order the editor relies on: a mode choice runs modeActivated()
    // before cmbFontActivated().
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { upClick(); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { downClick(); });
    connect(BtnLoadEE, &QPushButton::clicked, this, [this] { loadEEclick(); });
    connect(BtnTransfEE, &QPushButton::clicked, this, [this] { upLoadEEclick(); });
    connect(ListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { itemChanged(current.isValid() ? current.row() : -1); });
    connect(btnOK, &QPushButton::clicked, this, [this] { okClick(); });
    connect(lineText, &QTextEdit::textChanged, this, [this] { textChanged(); });
    connect(btnDelAll, &QPushButton::clicked, this, [this] { delAllClick(); });
    connect(btnClock, &QPushButton::clicked, this, [this] { clockClick(); });
    connect(cmbDebit, &QComboBox::activated, this, [this](int i) { comActivated(i); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(btnInfo, &QPushButton::clicked, this, [this] { infoClick(); });
    connect(cmbEEprom, &QComboBox::activated, this, [this](int i) { cmbEEPROM(i); });
    connect(btnTest, &QPushButton::clicked, this, [this] { testClick(); });
    connect(cmbCOM, &QComboBox::activated, this, [this](int i) { cmbCOMactivated(i); });
    connect(btnRestartScript, &QPushButton::clicked, this, [this] { restartScrClick(); });
    connect(btnMove, &QPushButton::clicked, this, [this] { moveClick(); });
    connect(cmbMode, &QComboBox::activated, this, [this](int i) { modeActivated(i); });
    connect(cmbMode, &QComboBox::activated, this, [this](int i) { cmbFontActivated(i); });
    connect(spinSpeed, &QSpinBox::valueChanged, this, [this](int v) { cmbFontActivated(v); });
    connect(spinPassages, &QSpinBox::valueChanged, this, [this](int v) { cmbFontActivated(v); });
    connect(cmbFont, &QComboBox::activated, this, [this](int i) { cmbFontActivated(i); });
    connect(spinDuree, &QSpinBox::valueChanged, this, [this](int v) { cmbFontActivated(v); });
}

BorvQtDialogBase::~BorvQtDialogBase() = default;

// Watches the viewport only and never swallows an event: it is passed on to QDialog in every case.
// Show is handled too, because the list may get its first real width before it is visible.
bool BorvQtDialogBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitMessageColumn();
    return QDialog::eventFilter(watched, event);
}

void BorvQtDialogBase::fitFormWithin(QSize room) {
    auto* scroll = static_cast<FormScrollArea*>(formScroll);
    if (scroll->room == room) return;
    scroll->room = room;
    scroll->updateGeometry();
}

void BorvQtDialogBase::fitMessageColumn() {
    if (!messageWidthFollowsList) return;
    int others = 0;
    for (int column = 0; column < listModel->columnCount(); ++column)
        if (column != kMessageColumn) others += ListView->columnWidth(column);
    const int least = MessageRowDelegate::leastTextWidth(ListView->fontMetrics(), ListView->style());
    fittingColumns = true;
    ListView->setColumnWidth(kMessageColumn, qMax(least, ListView->viewport()->width() - others));
    fittingColumns = false;
}

void BorvQtDialogBase::languageChange() {
    setWindowTitle(tr("Qt - Borvane"));
    GroupBox3->setTitle(tr("Animation"));
    listModel->setHeaderLabels(
        {tr("Item"), tr("Message"), tr("Mode"), tr("Vitesse"), tr("Nb Pass"), tr("Durée"), tr("Police")});
    btnOK->setText(tr("O&K / Update"));
    btnOK->setToolTip(tr("Mise à jour du message dans la liste"));
    TextLabel2->setText(tr("Nombre de caractères :"));
    LCDcaract->setToolTip(tr("Nombre de caractères du message"));
    txtMaxMess->setText(tr("Max. messages :"));
    TextLabel1->setText(tr("&Mode :"));
    cmbMode->setToolTip(tr("Mode d'affichage"));
    TextLabel1_2->setText(tr("&Vitesse :"));
    spinSpeed->setToolTip(tr("Vitesse de défilement (entrée pour valider)"));
    TextLabel1_2_2->setText(tr("&Nb. passages :"));
    spinPassages->setToolTip(tr("Nombre de passages (entrée pour valider)"));
    TextLabel1_2_3->setText(tr("D&urée :"));
    spinDuree->setToolTip(tr("Durée d'affichage en 1/15 de seconde (entrée pour valider)"));
    TextLabel1_3->setText(tr("&Police :"));
    cmbFont->setToolTip(tr("Type de police"));
    GroupBox2->setTitle(tr("Edition"));
    btnDelAll->setText(tr("Effa&cer Tout"));
    btnDelAll->setToolTip(tr("Supprime tous les messages"));
    btnDelete->setText(tr("&Effacer"));
    btnDelete->setToolTip(tr("Supprime le message courant"));
    btnAdd->setText(tr("A&jouter"));
    btnMove->setText(tr("Dép&lacer"));
    btnMove->setToolTip(tr("Déplace le message courant à la position indiquée"));
    btnMoveUp->setText(tr("Monte&r"));
    btnMoveUp->setToolTip(tr("Déplace le message courant vers le haut"));
    btnMoveDown->setText(tr("&Descendre"));
    btnMoveDown->setToolTip(tr("Déplace le message courant vers le bas"));
    GroupBox4->setTitle(tr("Communications"));
    cmbDebit->setToolTip(tr("Débit"));
    cmbEEprom->setToolTip(tr("Type d'EEPROM"));
    BtnLoadEE->setText(tr("Char&ger EE"));
    BtnLoadEE->setToolTip(tr("Lecture de l'EEPROM"));
    BtnTransfEE->setText(tr("Tranf&érer EE"));
    BtnTransfEE->setToolTip(tr("Ecriture de l'EEPROM puis RESET"));
    btnInfo->setText(tr("Inf&os"));
    btnInfo->setToolTip(tr("Lecture de la tension LEDs et de la version"));
    txtVled->setText(tr("Vled=??,?V"));
    txtVersion->setText(tr("Version ?.??"));
    btnClock->setText(tr("&Horloge->Borvane"));
    btnClock->setToolTip(tr("Mise à jour de l'horloge du Borvane"));
    btnTest->setText(tr("Test &Item"));
    btnTest->setToolTip(tr("Teste l'item courant de la liste"));
    btnRestartScript->setText(tr("&Start Script"));
    btnRestartScript->setToolTip(tr("Force le démarrage du script au début"));

    // What a screen reader says for the fields that carry no text of their own. Buttons, labels and
    // the number displays are read by what they show, the displays with their labels.
    ListView->setAccessibleName(tr("Liste des messages"));
    lineText->setAccessibleName(tr("Texte du message"));
    lineTextAr->setAccessibleName(tr("Texte du message tel que le Borvane l'affiche"));
    cmbMode->setAccessibleName(tr("Mode"));
    spinSpeed->setAccessibleName(tr("Vitesse"));
    spinPassages->setAccessibleName(tr("Nombre de passages"));
    spinDuree->setAccessibleName(tr("Durée"));
    cmbFont->setAccessibleName(tr("Police"));
    spinMove->setAccessibleName(tr("Position où déplacer le message"));
    cmbCOM->setAccessibleName(tr("Port série"));
    cmbDebit->setAccessibleName(tr("Débit"));
    cmbEEprom->setAccessibleName(tr("Type d'EEPROM"));
    barTransf->setAccessibleName(tr("Progression du transfert"));
}

#define BORV_NOT_IMPLEMENTED(signature) qWarning("BorvQtDialogBase::" signature ": Not implemented yet!")

void BorvQtDialogBase::addClick() {
    BORV_NOT_IMPLEMENTED("addClick()");
}
void BorvQtDialogBase::clockClick() {
    BORV_NOT_IMPLEMENTED("clockClick()");
}
void BorvQtDialogBase::cmbCOMactivated(int) {
    BORV_NOT_IMPLEMENTED("cmbCOMactivated(int)");
}
void BorvQtDialogBase::cmbEEPROM(int) {
    BORV_NOT_IMPLEMENTED("cmbEEPROM(int)");
}
void BorvQtDialogBase::comActivated(int) {
    BORV_NOT_IMPLEMENTED("comActivated(int)");
}
void BorvQtDialogBase::delAllClick() {
    BORV_NOT_IMPLEMENTED("delAllClick()");
}
void BorvQtDialogBase::deleteClick() {
    BORV_NOT_IMPLEMENTED("deleteClick()");
}
void BorvQtDialogBase::downClick() {
    BORV_NOT_IMPLEMENTED("downClick()");
}
void BorvQtDialogBase::infoClick() {
    BORV_NOT_IMPLEMENTED("infoClick()");
}
void BorvQtDialogBase::itemChanged(int) {
    BORV_NOT_IMPLEMENTED("itemChanged(int)");
}
void BorvQtDialogBase::loadBinClick() {
    BORV_NOT_IMPLEMENTED("loadBinClick()");
}
void BorvQtDialogBase::loadEEclick() {
    BORV_NOT_IMPLEMENTED("loadEEclick()");
}
void BorvQtDialogBase::modeActivated(int) {
    BORV_NOT_IMPLEMENTED("modeActivated(int)");
}
void BorvQtDialogBase::moveClick() {
    BORV_NOT_IMPLEMENTED("moveClick()");
}
void BorvQtDialogBase::cmbFontActivated(int) {
    BORV_NOT_IMPLEMENTED("cmbFontActivated(int)");
}
void BorvQtDialogBase::okClick() {
    BORV_NOT_IMPLEMENTED("okClick()");
}
void BorvQtDialogBase::printClick() {
    BORV_NOT_IMPLEMENTED("printClick()");
}
void BorvQtDialogBase::restartScrClick() {
    BORV_NOT_IMPLEMENTED("restartScrClick()");
}
void BorvQtDialogBase::saveBinClick() {
    BORV_NOT_IMPLEMENTED("saveBinClick()");
}
void BorvQtDialogBase::testClick() {
    BORV_NOT_IMPLEMENTED("testClick()");
}
void BorvQtDialogBase::textChanged() {
    BORV_NOT_IMPLEMENTED("textChanged()");
}
void BorvQtDialogBase::upClick() {
    BORV_NOT_IMPLEMENTED("upClick()");
}
void BorvQtDialogBase::upLoadEEclick() {
    BORV_NOT_IMPLEMENTED("upLoadEEclick()");
}
