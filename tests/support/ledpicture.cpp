#include "ledpicture.h"

QString picture(const LedFrame& frame) {
    QString s;
    for (int row = 0; row < LedFrame::Rows; ++row) {
        for (int column = 0; column < LedFrame::Columns; ++column)
            s += frame.dot(row, column) ? '#' : '.';
        s += '\n';
    }
    return s;
}
