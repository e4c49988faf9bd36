#include "core/display/playlistpreview.h"

#include "core/playlist/eepromimage.h"

#include <algorithm>
#include <cstring>

namespace borv {

namespace {

bool scrollsLeft(char mode) {
    return mode == 'D' || mode == 'W';
}

bool countsPasses(char mode) {
    return scrollsLeft(mode) || mode == 'G' || mode == 'H' || mode == 'B';
}

} // namespace

namespace {

PreviewMessage fromRecord(const quint8* record) {
    PreviewMessage message;
    message.mode = char(record[kRecordModeOffset]);
    message.speed = record[kRecordSpeedOffset];
    message.passes = record[kRecordPassesOffset];
    message.duration = record[kRecordDurationOffset];
    message.font = record[kRecordFontOffset];
    const char* text = reinterpret_cast<const char*>(record + kRecordTextOffset);
    message.text = QByteArray(text, qsizetype(strnlen(text, TextCapacity)));
    return message;
}

} // namespace

// The image, not the rows: whatever the sign would get (the conversion of the text, numbers that do
// not read as numbers, a text cut to its field) the preview plays too.
QList<PreviewMessage> previewMessages(const MessageRows& rows) {
    const qsizetype count = std::min<qsizetype>(rows.size(), kImageRecordSlots);
    QList<PreviewMessage> messages;
    messages.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        quint8 record[kEepromBlockSize] = {};
        writeRecord(rows.at(k), int(k), record);
        messages << fromRecord(record);
    }
    return messages;
}

PreviewMessage previewMessage(const MessageRow& row) {
    quint8 record[kEepromBlockSize] = {};
    writeRecord(row, 0, record);
    return fromRecord(record);
}

QList<PreviewMessage> imageMessages(const EepromImage& image) {
    const int count = std::min<int>(image[kHeaderCountOffset], kImageRecordSlots);
    QList<PreviewMessage> messages;
    messages.reserve(count);
    for (int k = 0; k < count; ++k)
        messages << fromRecord(image.data() + (k + 1) * kEepromBlockSize);
    return messages;
}

int standingTicks(std::uint8_t duration) {
    // duration / 15 s in ticks of 1 / 40 s, rounded: 16 d / 6 + 1 / 2.
    return std::max(1, (16 * duration + 3) / 6);
}

PlaylistPreview::PlaylistPreview(QList<PreviewMessage> list) : messages(std::move(list)) {}

bool PlaylistPreview::start(AnimationState& state) {
    if (messages.isEmpty()) return false;
    playing = 0;
    load(state);
    return true;
}

bool PlaylistPreview::tick(AnimationState& state) {
    animationTick(state);
    if (playing < 0 || !isOver(state)) return false;
    playing = (playing + 1) % count();
    load(state);
    return true;
}

void PlaylistPreview::load(AnimationState& state) {
    const PreviewMessage& m = messages.at(playing);
    // The same hand-over as the live preview: the speed doubles as the blink speed.
    setMessage(state, m.text.constData(), m.mode, m.speed, m.duration, m.speed, m.font);
    passes = 0;
    ticks = 0;
    textOnTheWay = false;
}

bool PlaylistPreview::textHasLeft(const AnimationState& s) const {
    const int length = int(std::strlen(s.text.data()));
    const int width = fontColumnsPerCharacter(s.font);
    switch (messages.at(playing).mode) {
    case 'D':
    case 'W':
        return s.startColumn + (length - s.firstIndex) * width <= 0;
    case 'G':
        return s.startColumn - s.firstIndex * width >= LedFrame::Columns;
    case 'H':
        return s.rowShift >= LedFrame::Rows;
    default: // 'B'
        return s.rowShift <= -LedFrame::Rows;
    }
}

bool PlaylistPreview::isOver(const AnimationState& s) {
    const PreviewMessage& m = messages.at(playing);
    if (!countsPasses(m.mode)) {
        // Volet Bas: its duration is the time the text stays once wholly uncovered.
        if (m.mode == 'b' && s.shutterRows > 0) return false;
        return ++ticks >= standingTicks(m.duration);
    }
    // D and W positions mean something once the D entry has run (W's first tick writes the date).
    if (scrollsLeft(m.mode) && s.previousMode != 'D') return false;
    if (!textHasLeft(s)) {
        textOnTheWay = true;
        return false;
    }
    if (!textOnTheWay) return false;
    textOnTheWay = false;
    ++passes;
    return passes >= std::max<int>(1, m.passes);
}

} // namespace borv
