#pragma once
// borvctl restart: the sign's playlist restarted from its first message.

#include "ctl/commands/command.h"

namespace commands {

class Restart : public SignCommand {
public:
    Restart();

protected:
    int onSign(const Context& context, SignLine& sign, int index) override;
    int onService(const Context& context, ServiceClient& service, int index) override;
};

} // namespace commands
