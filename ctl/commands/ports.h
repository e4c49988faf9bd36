#pragma once
// borvctl ports: the serial ports found, and with --probe whether a sign answers on each.

#include "ctl/commands/command.h"

namespace commands {

class Ports : public Command {
public:
    Ports();
    int run(Context& context) override;
};

} // namespace commands
