#pragma once
// borvctl preview: what the sign would play, as a GIF or a PNG, without a sign or a display.

#include "ctl/commands/command.h"

namespace commands {

class Preview : public Command {
public:
    Preview();
    int run(Context& context) override;
};

} // namespace commands
