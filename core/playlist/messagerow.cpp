/*
 * Reads and writes a row's text fields by column number. column and setColumn must pair the same
 * numbers and fields; an unknown number reads as empty and is ignored when set.
 */
#include "core/playlist/messagerow.h"

namespace borv {

QString MessageRow::column(int c) const {
    switch (c) {
    case Item:
        return item;
    case Text:
        return text;
    case Mode:
        return mode;
    case Speed:
        return speed;
    case Passes:
        return passes;
    case Duration:
        return duration;
    case Font:
        return font;
    default:
        return {};
    }
}

void MessageRow::setColumn(int c, const QString& value) {
    switch (c) {
    case Item:
        item = value;
        break;
    case Text:
        text = value;
        break;
    case Mode:
        mode = value;
        break;
    case Speed:
        speed = value;
        break;
    case Passes:
        passes = value;
        break;
    case Duration:
        duration = value;
        break;
    case Font:
        font = value;
        break;
    default:
        break;
    }
}

// Pads with spaces to three characters: 42 gets one space before it, while 1000 keeps its four
// digits.
QString itemNumberText(int position) {
    return QString::asprintf("%3d", position);
}

} // namespace borv
