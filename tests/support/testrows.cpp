/*
 * Fills a message row, turning numbers into decimal text: speed 3 becomes "3". Each row gets the
 * item text for 0.
 */
#include "testrows.h"

borv::MessageRow messageRow(const QString& text, char mode, int speed, int passes, int duration, int font) {
    borv::MessageRow r;
    r.item = borv::itemNumberText(0);
    r.text = text;
    r.mode = QString(QChar(mode));
    r.speed = QString::number(speed);
    r.passes = QString::number(passes);
    r.duration = QString::number(duration);
    r.font = QString::number(font);
    return r;
}
