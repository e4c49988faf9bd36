#include "gui/editor/elidinglabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

// Enough of a text to tell what it is about.
constexpr int kLeastCharacters = 8;

} // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QRect ElidingLabel::textRect() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

void ElidingLabel::setShortText(const QString& text) {
    shortText = text;
    update();
}

QString ElidingLabel::shownText() const {
    const int room = textRect().width();
    if (fontMetrics().horizontalAdvance(text()) <= room) return text();
    if (!shortText.isEmpty() && fontMetrics().horizontalAdvance(shortText) <= room) return shortText;
    return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

QSize ElidingLabel::sizeHint() const {
    const QMargins frame = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    return QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().height()).grownBy(frame);
}

QSize ElidingLabel::minimumSizeHint() const {
    const QMargins frame = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    return QSize(fontMetrics().averageCharWidth() * kLeastCharacters, fontMetrics().height()).grownBy(frame);
}

bool ElidingLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !text().isEmpty() && shownText() != text()) {
        QString tip = text();
        if (!toolTip().isEmpty()) tip += QLatin1Char('\n') + toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this, rect());
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shownText(), foregroundRole());
}
