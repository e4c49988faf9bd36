#pragma once
// The message text field: a multi-line editor that refuses text beyond its maximum length (in
// characters as the user sees them),
// whether typed, pasted, dropped or composed by an input method.

#include <QTextEdit>

class MessageTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit MessageTextEdit(QWidget* parent = nullptr);

    int maxLength() const { return maxLen; }
    void setMaxLength(int length) { maxLen = length; }

signals:
    // A paste or drop was cut at the maximum length; this many characters were left out.
    void pasteShortened(int leftOut);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Characters that may still be inserted in place of the current selection.
    int room() const;

    int maxLen = -1; // no limit
};
