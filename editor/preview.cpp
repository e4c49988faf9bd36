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

    const QByteArray codes = editedSignCodes();
    setMessage(codes.constData(), currentModeLetter(), spinSpeed->value(), spinDuree->value(),
               spinSpeed->value(), font);
}

QByteArray BorvQtDialog::editedSignCodes() {
    QString converted = editedText();
    Accent2Pic(converted, static_cast<unsigned char>(cmbFont->currentIndex()));
    const QByteArray codes = borv::toSignCodes(converted);
    return codes.isEmpty() ? QByteArrayLiteral("Erreur Texte Vide") : codes;
}

void BorvQtDialog::cmbFontActivated(int) {
    textChanged();
}
