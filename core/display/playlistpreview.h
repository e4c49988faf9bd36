#pragma once
// The whole playlist played on the animation record, each message in its own mode, speed and font,
// for as long as the sign shows it, then again from the first. Driven tick by tick, without widgets.
//
// How long a message plays, where the sign's timing is not known exactly:
// - D, G and W (the scrolling modes) and B, H (the dropping modes) play their number of passes
//   (0 counts as 1). A pass ends on the tick on which the text has wholly left the display: for D
//   and W its last character past column 0, for G its first character past column 95, for H and B
//   the text shifted a whole height out at the far side.
// - F, C, P, p and b (the standing modes), and any letter the sign does not know, play for their
//   duration in fifteenths of a second: (duration x 40 / 15) ticks of 25 ms, to the nearest tick,
//   at least one. Volet Bas counts its duration from the tick on which the text is wholly uncovered.
// Between passes the engine plays as it does for a single message (D, for one, scrolls three
// blank characters before the text comes in again).

#include "core/display/animation.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/messagerow.h"

#include <QByteArray>
#include <QList>

namespace borv {

// One message as the sign gets it: the bytes of its EEPROM record.
struct PreviewMessage {
    QByteArray text; // sign codes, at most 84, no zero
    char mode = 0;
    std::uint8_t speed = 0;
    std::uint8_t passes = 0;
    std::uint8_t duration = 0;
    std::uint8_t font = 0; // the editor's font code 0..3
};

// The rows as the EEPROM image holds them: built with the same code as the image the sign is sent.
QList<PreviewMessage> previewMessages(const MessageRows& rows);
PreviewMessage previewMessage(const MessageRow& row);
// The messages an image holds, as many as its header counts (at most the records it has room for).
QList<PreviewMessage> imageMessages(const EepromImage& image);

// Ticks a standing message plays for its duration in fifteenths of a second.
int standingTicks(std::uint8_t duration);

class PlaylistPreview {
public:
    explicit PlaylistPreview(QList<PreviewMessage> messages = {});

    // Hands the first message to the record; false, and nothing changes, when there is none.
    bool start(AnimationState& state);
    // One tick of the engine, then the playing message's account. When the message is over the next
    // one (after the last, the first) is handed to the record, to start at the next tick; the
    // result is then true.
    bool tick(AnimationState& state);

    int count() const { return int(messages.size()); }
    // Index of the message playing, -1 before start().
    int current() const { return playing; }
    int passesDone() const { return passes; }
    // Ticks counted towards a standing message's duration.

private:
    void load(AnimationState& state);
    bool textHasLeft(const AnimationState& state) const;
    bool isOver(const AnimationState& state);

    QList<PreviewMessage> messages;
    int playing = -1;
    int passes = 0;
    int ticks = 0;
    // The text was seen on its way through the display since the last pass ended; a pass only
    // ends after that, so one exit counts once and a mode's first tick cannot end a pass.
    bool textOnTheWay = false;
};

} // namespace borv
