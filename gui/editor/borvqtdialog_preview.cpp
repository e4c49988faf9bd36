// The live preview of the message being edited: the character count, the text as the sign will
// show it, and the simulator on the tool bar.
#include "gui/editor/borvqtdialog.h"

#include "core/display/animation.h"
#include "core/display/ledframe.h"
#include "core/fonts/fonts.h"
#include "core/playlist/arabicshaping.h"
#include "core/playlist/signtext.h"
#include "core/sign/signsession.h"
#include "gui/editor/messagetextedit.h"
#include "gui/editor/scriptpreview.h"

#include <QComboBox>
#include <QLabel>
#include <QLCDNumber>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

// Turns the message being edited into a character count, the text as the chosen font shows it, and
// the sign codes played by the simulator. textChanged() drives the chain: it ends a playing list
// preview, then refreshes the marks, the width warning and the simulator from the same text and
// font. The list preview borrows that simulator, so stopScriptPreview() calls textChanged() to
// bring the edited message back. textChanged() itself uses endScriptPreview(), which never calls
// back, so the two cannot loop.
void BorvQtDialog::textChanged() {
    // Any change of the edit fields brings the simulator back to the edited message.
    endScriptPreview();
    const QString typed = lineText->toPlainText();
    LCDcaract->display(int(borv::characterCount(typed)));

    // The box's index serves as the font number, so the order of its entries must match the core's
    // fonts.
    const int font = cmbFont->currentIndex();
    QString shown = borv::signView(typed, font);
    // The sign draws the Arabic font's codes from left to right as they come: no reordering here,
    // so that the box reads as the simulator does.
    if (borv::fontShapesArabic(font)) shown = QChar(0x202D) + shown + QChar(0x202C);
    // The paragraph direction is fixed too: left automatic, it would follow the first Arabic
    // letter and start the line from the right.
    QTextOption leftToRight = lineTextAr->document()->defaultTextOption();
    leftToRight.setTextDirection(Qt::LeftToRight);
    lineTextAr->document()->setDefaultTextOption(leftToRight);
    lineTextAr->setPlainText(shown);
    markUnshownCharacters(typed, font);

    const QByteArray codes = editedSignCodes();
    showWidthWarning(codes, font);
    borv::setMessage(codes.constData(), currentModeLetter(), spinSpeed->value(), spinDuree->value(),
                     spinSpeed->value(), font);
}

namespace {

// Missing leaves the switch for the last return, which also covers a value outside the enum.
QString lookText(const borv::UnshownCharacter& c) {
    switch (c.look) {
    case borv::UnshownCharacter::Blank:
        return BorvQtDialog::tr("« %1 » s'affiche en blanc").arg(c.character);
    case borv::UnshownCharacter::Question:
        return BorvQtDialog::tr("« %1 » s'affiche « ? »").arg(c.character);
    case borv::UnshownCharacter::Missing:
        break;
    }
    return BorvQtDialog::tr("« %1 » ne s'affiche pas").arg(c.character);
}

// The way round it: a font that shows the character, else the letter without its accent.
QString suggestion(const QString& character) {
    const int font = borv::fontShowing(character);
    if (font >= 0) return BorvQtDialog::tr("la police %1 l'affiche").arg(borv::fontTitle(font));
    // Decomposed, "é" becomes "e" plus a combining accent, so the base "e" differs and is
    // suggested. "€" has no decomposition, stays equal to its base and gets no advice.
    const QString base = character.normalized(QString::NormalizationForm_D).left(1);
    if (base != character && !base.isEmpty() && base.at(0).isLetter())
        return BorvQtDialog::tr("écrire « %1 » sans accent").arg(base);
    return {};
}

} // namespace

void BorvQtDialog::markUnshownCharacters(const QString& typed, int font) {
    // The field's own tooltip is saved once, before warnings overwrite it. Null means not saved
    // yet, so a null tooltip is stored as a non-null string.
    if (textToolTip.isNull()) textToolTip = lineText->toolTip().isNull() ? QString("") : lineText->toolTip();
    const borv::UnshownCharacters unshown = borv::unshownCharacters(typed, static_cast<unsigned char>(font));
    QList<QTextEdit::ExtraSelection> marks;
    QStringList tips;
    QStringList characters;
    for (const borv::UnshownCharacter& c : unshown) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(lineText->document());
        // The first call drops the anchor and the second extends from it: position 3 with length 1
        // selects from 3 to 4.
        mark.cursor.setPosition(int(c.position));
        mark.cursor.setPosition(int(c.position + c.length), QTextCursor::KeepAnchor);
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(Qt::red);
        QString tip = lookText(c);
        if (const QString way = suggestion(c.character); !way.isEmpty()) tip += QStringLiteral(" : ") + way;
        mark.format.setToolTip(tip);
        marks << mark;
        // A repeated character is underlined at each place but named once in the tooltip and the
        // status.
        if (!characters.contains(c.character)) {
            characters << c.character;
            tips << tip;
        }
    }
    // The new list replaces the old marks, so an empty one clears them; the document itself is not
    // modified.
    lineText->setExtraSelections(marks);
    lineText->setToolTip(tips.isEmpty() ? textToolTip : tips.join(QChar('\n')));

    QString status;
    if (characters.size() == 1)
        status = tr("1 caractère ne s'affiche pas dans la police %1 : %2")
                     .arg(borv::fontTitle(font), characters.first());
    else if (characters.size() > 1)
        status = tr("%1 caractères ne s'affichent pas dans la police %2 : %3")
                     .arg(characters.size())
                     .arg(borv::fontTitle(font), characters.join(QStringLiteral(", ")));
    // An unchanged warning is not shown again at each keystroke.
    if (status == unshownStatus) return;
    if (statusBar) {
        if (!status.isEmpty())
            statusBar->showMessage(status, 5000);
        else if (statusBar->currentMessage() == unshownStatus)
            statusBar->clearMessage();
    }
    unshownStatus = status;
}

// The limit is compared with sign codes, not typed characters: with 16 visible, 16 codes fit and
// 17 warn. A visible count of zero or less means no warning.
void BorvQtDialog::showWidthWarning(const QByteArray& codes, int font) {
    const int visible = borv::visibleCharacters(font);
    const bool tooLong = borv::modeShowsFirstLineOnly(currentModeLetter()) && visible > 0 &&
                         !editedText().isEmpty() && codes.size() > visible;
    txtTooLong->setText(
        tooLong ? tr("Trop long pour l'affichage : %1 caractères, %2 visibles").arg(codes.size()).arg(visible)
                : QString());
}

void BorvQtDialog::pasteShortened(int leftOut) {
    showStatus(
        tr("Texte collé limité à %1 caractères : %2 laissés de côté").arg(lineText->maxLength()).arg(leftOut),
        5000);
}

// The animation export and the test command take their codes here too. Accents are replaced first,
// in a local copy, because the conversion to bytes works on that result.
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
        // Created on first use and kept, so the signal is connected only once.
        scriptPreview = new ScriptPreview(ListView, this);
        connect(scriptPreview, &ScriptPreview::listEdited, this, &BorvQtDialog::stopScriptPreview);
    }
    // The signal is sent only when start() reports success.
    if (scriptPreview->start(rows(), simulator, statusBar)) emit scriptPreviewChanged(true);
}

void BorvQtDialog::stopScriptPreview() {
    if (endScriptPreview()) textChanged();
}

// Returns true only if a preview was playing, so callers can tell a real stop from a call with
// nothing to do.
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
