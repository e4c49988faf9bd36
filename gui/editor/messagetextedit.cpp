/*
 * Keeps the text within maxLen on each way the user can enter it. Typed keys that do not fit are
 * dropped, while input method commits and pastes are cut to what room() allows; only a shortened
 * paste or drop is reported by a signal. A negative maxLen turns the limit off. Text set by the
 * program through setPlainText() does not pass these checks.
 */
#include "gui/editor/messagetextedit.h"

#include "core/playlist/signtext.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

MessageTextEdit::MessageTextEdit(QWidget* parent) : QTextEdit(parent) {
    // The message is plain text: formatting would not reach the sign.
    setAcceptRichText(false);
}

// The selection counts as free, because an insertion replaces it: with a limit of 20, 18
// characters and 5 of them selected, 20 - (18 - 5) = 7 still fit. Text already over the limit
// gives 0, not a negative number.
int MessageTextEdit::room() const {
    if (maxLen < 0) return INT_MAX;
    const QTextCursor cursor = textCursor();
    const int length = int(borv::characterCount(toPlainText()));
    const int selected = int(borv::characterCount(cursor.selectedText()));
    return qMax(0, maxLen - (length - selected));
}

bool MessageTextEdit::event(QEvent* event) {
    // With nothing of its own to undo, Ctrl+Z is left to the window: the list's last change.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) && !document()->isUndoAvailable()) {
            // Accepting this event would claim the key for the field, and the window's shortcut
            // would not fire.
            event->ignore();
            return false;
        }
    }
    return QTextEdit::event(event);
}

void MessageTextEdit::keyPressEvent(QKeyEvent* event) {
    if (maxLen >= 0 && !isReadOnly()) {
        const bool newline = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The Return keys are counted as the one line break they insert, whatever text the event
        // carries.
        const QString typed = newline ? QStringLiteral("\n") : event->text();
        const bool inserts = newline || (!typed.isEmpty() && typed.at(0).isPrint()) || typed == "\t";
        // Key combinations pass through, as Ctrl+V must; the paste itself is measured in
        // insertFromMimeData().
        const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (inserts && !shortcut && borv::characterCount(typed) > room()) {
            // Accepted although nothing is inserted, so the refused key does not travel on to the
            // parent widget.
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void MessageTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (maxLen >= 0 && !event->commitString().isEmpty()) {
        const int fits = room();
        if (borv::characterCount(event->commitString()) > fits) {
            // A new event carries the shortened commit, with the same composition text, attributes
            // and replacement range, so the composition goes on undisturbed.
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(borv::leftCharacters(event->commitString(), fits), event->replacementStart(),
                                event->replacementLength());
            QTextEdit::inputMethodEvent(&cut);
            return;
        }
    }
    QTextEdit::inputMethodEvent(event);
}

bool MessageTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() && QTextEdit::canInsertFromMimeData(source);
}

void MessageTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText() || isReadOnly()) return;
    QString text = source->text();
    // Paragraph separators count as the line breaks they become.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Must follow the replacement of the "\r\n" pairs, or each pair would become two line breaks.
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    // Decomposed accents (as some systems paste them) are composed: one character each.
    text = text.normalized(QString::NormalizationForm_C);
    // Measured before the insertion, while the selection to be replaced is still there.
    const qsizetype fits = room();
    const qsizetype count = borv::characterCount(text);
    if (count > fits) text = borv::leftCharacters(text, fits);
    if (!text.isEmpty()) {
        textCursor().insertText(text);
        ensureCursorVisible();
    }
    // With room for 7, a paste of 10 inserts 7 and reports 3.
    if (count > fits) emit pasteShortened(int(count - fits));
}
