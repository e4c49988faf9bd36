#pragma once
// The editor page's form: every widget of the page, their texts and tool tips, the three group
// boxes and the signal connections. It holds no behaviour: its slots only warn, and the editor
// overrides them.

#include "gui/editor/elidinglabel.h"

#include <QDialog>

class MessageTextEdit;
class PlaylistItemModel;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLCDNumber;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QTreeView;
class QVBoxLayout;

class BorvQtDialogBase : public QDialog {
    Q_OBJECT
public:
    explicit BorvQtDialogBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags fl = {});
    ~BorvQtDialogBase() override;

    QGroupBox* GroupBox3;
    QTreeView* ListView;
    PlaylistItemModel* listModel; // the rows ListView shows, with its headers
    QPushButton* btnOK;
    QLabel* TextLabel2;
    QLCDNumber* LCDcaract;
    QLabel* txtMaxMess;
    QLCDNumber* LCDmessage;
    ElidingLabel* txtMemory;  // the rows against the EEPROM's room
    ElidingLabel* txtTooLong; // a standing message wider than the display
    QTextEdit* lineTextAr;
    QLabel* TextLabel1;
    QComboBox* cmbMode;
    QLabel* TextLabel1_2;
    QSpinBox* spinSpeed;
    QLabel* TextLabel1_2_2;
    QSpinBox* spinPassages;
    QLabel* TextLabel1_2_3;
    QSpinBox* spinDuree;
    QLabel* TextLabel1_3;
    QComboBox* cmbFont;
    // Unlike lineTextAr, a plain QTextEdit, this field can hold its text to a maximum length; it
    // has no limit until setMaxLength() is called.
    MessageTextEdit* lineText;
    QGroupBox* GroupBox2;
    QPushButton* btnDelAll;
    QPushButton* btnDelete;
    QPushButton* btnAdd;
    QPushButton* btnMoveDown;
    QSpinBox* spinMove;
    QPushButton* btnMoveUp;
    QPushButton* btnMove;
    QGroupBox* GroupBox4;
    QComboBox* cmbCOM;
    QComboBox* cmbDebit;
    // Differs only in letter case from the slot cmbEEPROM(int).
    QComboBox* cmbEEprom;
    QPushButton* BtnLoadEE;
    QPushButton* BtnTransfEE;
    QProgressBar* barTransf;
    QPushButton* btnInfo;
    QFrame* Line1;
    QLabel* txtVled;
    QLabel* txtVersion;
    QPushButton* btnClock;
    QPushButton* btnTest;
    QPushButton* btnRestartScript;

    // The form keeps its least size within this room; where it needs more it scrolls (a small
    // screen, a large scale).
    void fitFormWithin(QSize room);

public slots:
    virtual void addClick();
    virtual void clockClick();
    virtual void cmbCOMactivated(int);
    virtual void cmbEEPROM(int);
    virtual void comActivated(int);
    virtual void delAllClick();
    virtual void deleteClick();
    virtual void downClick();
    virtual void infoClick();
    // The list's current row changed to this one (-1 for none).
    virtual void itemChanged(int row);
    virtual void loadBinClick();
    virtual void loadEEclick();
    virtual void modeActivated(int);
    virtual void moveClick();
    virtual void cmbFontActivated(int);
    virtual void okClick();
    virtual void printClick();
    virtual void restartScrClick();
    virtual void saveBinClick();
    virtual void testClick();
    virtual void textChanged();
    virtual void upClick();
    virtual void upLoadEEclick();

protected:
    QGridLayout* BorvQtDialogBaseLayout;
    QGridLayout* GroupBox3Layout;
    QVBoxLayout* listLayout;
    QGridLayout* fieldsLayout;
    QHBoxLayout* maxMessLayout;
    QHBoxLayout* caractLayout;
    QVBoxLayout* settingsLayout;
    QHBoxLayout* modeLayout;
    QHBoxLayout* speedLayout;
    QHBoxLayout* passagesLayout;
    QHBoxLayout* dureeLayout;
    QHBoxLayout* fontLayout;
    QGridLayout* GroupBox2Layout;
    QVBoxLayout* GroupBox4Layout;
    QScrollArea* formScroll; // around the three groups

protected:
    // Returning true keeps the event from the watched object; false lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    virtual void languageChange();

private:
    // "Message" as wide as the list leaves it, until the user sizes a column.
    void fitMessageColumn();
    bool messageWidthFollowsList = true;
    bool fittingColumns = false;
};
