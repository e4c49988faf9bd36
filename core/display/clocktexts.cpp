#include "core/display/clocktexts.h"

#include "core/base/seams.h"

#include <charconv>
#include <QDate>
#include <QTime>
#include <string_view>

namespace borv {

namespace {

// Sunday comes first because Qt numbers Monday 1 to Sunday 7, and 7 % 7 is 0.
constexpr std::string_view DayNames[] = {"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                         "Jeudi",    "Vendredi", "Samedi"};
constexpr std::string_view MonthNames[] = {"Janvier",   "Fevrier", "Mars",     "Avril",
                                           "Mai",       "Juin",    "Juillet",  "Aout",
                                           "Septembre", "Octobre", "Novembre", "Decembre"};

class BufferWriter {
public:
    BufferWriter(AnimationState& state, std::uint8_t position) : text(state.text), at(position) {}
    // A position past the capacity, such as 200, writes no characters and puts the zero at index
    // 84, the last of the buffer.
    ~BufferWriter() { text[at < TextCapacity ? at : TextCapacity] = 0; }

    BufferWriter& operator<<(char c) {
        if (at < TextCapacity) text[at++] = c;
        return *this;
    }
    BufferWriter& operator<<(std::string_view s) {
        for (char c : s)
            *this << c;
        return *this;
    }
    // Always two characters: 7 gives "07", and 123 would give "23".
    BufferWriter& twoDigits(int value) {
        return *this << char('0' + value / 10 % 10) << char('0' + value % 10);
    }
    BufferWriter& number(int value) {
        // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
        // It adds no zero, hence the length taken from end.
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }

private:
    std::array<char, TextCapacity + 1>& text;
    int at;
};

} // namespace

void clockText(AnimationState& state, std::uint8_t position) {
    // Read once, so that hour, minute and second belong to the same moment.
    const QTime now = animationNow(state).time();
    state.hour = static_cast<std::uint8_t>(now.hour());
    state.minute = static_cast<std::uint8_t>(now.minute());
    state.second = static_cast<std::uint8_t>(now.second());
    BufferWriter out(state, position);
    out.twoDigits(state.hour) << ':';
    out.twoDigits(state.minute) << '.';
    out.twoDigits(state.second);
}

void temperatureText(AnimationState& state, std::uint8_t position) {
    BufferWriter out(state, position);
    out << "  +25";
    const std::uint8_t celsius = simulatorFontRow(state.font).celsiusCode;
    if (celsius)
        out << char(celsius);
    else
        out << '\xB0' << 'C';
}

void dateText(AnimationState& state, std::uint8_t position) {
    const QDate today = animationNow(state).date();
    BufferWriter out(state, position);
    out << DayNames[today.dayOfWeek() % 7] << ' ';
    out.number(today.day()) << ' ';
    // January, 1, gives 12 % 12 = 0 and December 23 % 12 = 11; the month 0 of an invalid date also
    // stays within the table.
    out << MonthNames[(today.month() + 11) % 12] << ' ';
    // The full year: the same as "20" and two digits within 2000..2099, still right outside it.
    out.number(today.year());
}

} // namespace borv
