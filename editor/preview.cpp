// The live preview of the message being edited: the character count, the text as the sign will
// show it, and the simulator on the tool bar.
#include "editor/borvqtdialog.h"

#include "editor/arabicshaping.h"
#include "editor/messagetextedit.h"
#include "editor/signtext.h"
#include "simulator/animation.h"

#include <QComboBox>
#include <QLCDNumber>
#include <QSpinBox>

void BorvQtDialog::textChanged() {
    const QString typed = lineText->toPlainText();
    LCDcaract->display(int(typed.length()));

    const int font = cmbFont->currentIndex();
    QString processed = typed;
    if (font == kArabicFont) borv::shapeArabic(processed);
    processed.remove(QChar('\n'));
    lineTextAr->setPlainText(processed);

    QString converted = editedText();
    Accent2Pic(converted, static_cast<unsigned char>(font));
    QByteArray codes = borv::toSignCodes(converted);
    if (codes.isEmpty()) codes = QByteArrayLiteral("Erreur Texte Vide");

    const int mode = cmbMode->currentIndex();
    setMessage(codes.constData(), mode >= 0 && mode < kModeCount ? kModeLetters[mode] : '\0',
               spinSpeed->value(), spinDuree->value(), spinSpeed->value(), font);
}

void BorvQtDialog::cmbFontActivated(int) {
    textChanged();
}
