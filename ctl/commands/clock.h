#pragma once
// borvctl clock: the sign's clock set to this computer's local time.

#include "ctl/commands/command.h"

namespace commands {

class Clock : public SignCommand {
public:
    Clock();

protected:
    int onSign(const Context& context, SignLine& sign, int index) override;
};

} // namespace commands
