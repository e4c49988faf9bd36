#pragma once
// A one-line label whose text never widens nor heightens the form: it takes the width the layout
// gives it and, where that is too narrow for its text, shows its short form if it has one that
// fits, else the text cut with an ellipsis; its tool tip then holds the whole text, before the
// label's own tip.

#include <QLabel>

class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // What is shown where the whole text has no room (empty for none); set after the text.
    void setShortText(const QString& text);
    // The text as painted now: the whole text, its short form, or its start and an ellipsis.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;

    QString shortText;
};
