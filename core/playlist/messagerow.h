#pragma once
// One message of the playlist, exactly as the list view holds it: seven text columns.
// Numbers stay text; whoever needs a number reads the column back as a decimal integer.

#include <QList>
#include <QString>

namespace borv {

struct MessageRow {
    enum Column { Item = 0, Text, Mode, Speed, Passes, Duration, Font, ColumnCount };

    QString item;     // position in the list, "%3d"
    QString text;     // as typed, Unicode, no line breaks
    QString mode;     // one letter of kModeLetters
    QString speed;    // "%d", 0..255
    QString passes;   // "%d", 1..255
    QString duration; // "%d", 1..255, fifteenths of a second
    QString font;     // "%d", a font code of the font table

    QString column(int c) const;
    void setColumn(int c, const QString& value);
    bool operator==(const MessageRow&) const = default;
};

using MessageRows = QList<MessageRow>;

// Index in the mode combo box = position of the letter in this string.
inline constexpr char kModeLetters[] = "DGBHFCWPpb";
inline constexpr int kModeCount = 10;

// "%3d" of the item column.
QString itemNumberText(int position);

} // namespace borv
