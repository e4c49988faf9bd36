// The live preview of the message being edited: the character count, the text as the sign will
// show it, and the simulator on the tool bar.
#include "gui/editor/borvqtdialog.h"

#include "core/display/animation.h"
#include "core/display/fonts.h"
#include "core/playlist/arabicshaping.h"
#include "core/playlist/signtext.h"
#include "core/sign/signsession.h"
#include "gui/editor/messagetextedit.h"
#include "gui/editor/scriptpreview.h"

#include <QComboBox>
#include <QLCDNumber>
#include <QSpinBox>

void BorvQtDialog::textChanged() {
    // Any change of the edit fields brings the simulator back to the edited message.
    endScriptPreview();
    const QString typed = lineText->toPlainText();
    LCDcaract->display(int(typed.length()));

    const int font = cmbFont->currentIndex();
    QString processed = typed;
    if (borv::fontShapesArabic(font)) borv::shapeArabic(processed);
    processed.remove(QChar('\n'));
    lineTextAr->setPlainText(processed);

    const QByteArray codes = editedSignCodes();
    borv::setMessage(codes.constData(), currentModeLetter(), spinSpeed->value(), spinDuree->value(),
                     spinSpeed->value(), font);
}

QByteArray BorvQtDialog::editedSignCodes() {
    QString converted = editedText();
    Accent2Pic(converted, static_cast<unsigned char>(cmbFont->currentIndex()));
    const QByteArray codes = borv::toSignCodes(converted);
    return borv::SignSession::testCodes(codes);
}

void BorvQtDialog::cmbFontActivated(int) {
    textChanged();
}

void BorvQtDialog::scriptPreviewClick() {
    if (scriptPreviewPlaying()) {
        stopScriptPreview();
        return;
    }
    if (!scriptPreview) {
        scriptPreview = new ScriptPreview(ListView, this);
        connect(scriptPreview, &ScriptPreview::listEdited, this, &BorvQtDialog::stopScriptPreview);
    }
    if (scriptPreview->start(rows(), simulator, statusBar)) emit scriptPreviewChanged(true);
}

void BorvQtDialog::stopScriptPreview() {
    if (endScriptPreview()) textChanged();
}

bool BorvQtDialog::endScriptPreview() {
    if (!scriptPreviewPlaying()) return false;
    scriptPreview->stop();
    emit scriptPreviewChanged(false);
    return true;
}

bool BorvQtDialog::scriptPreviewPlaying() const {
    return scriptPreview && scriptPreview->isPlaying();
}

int BorvQtDialog::scriptPreviewRow() const {
    return scriptPreview ? scriptPreview->playingRow() : -1;
}
