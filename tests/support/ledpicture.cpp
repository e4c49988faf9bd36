/*
 * Draws a LED frame as text, with a line feed after each row, the last included.
 */
#include "ledpicture.h"

QString picture(const borv::LedFrame& frame) {
    QString s;
    for (int row = 0; row < borv::LedFrame::Rows; ++row) {
        for (int column = 0; column < borv::LedFrame::Columns; ++column)
            s += frame.dot(row, column) ? '#' : '.';
        s += '\n';
    }
    return s;
}
