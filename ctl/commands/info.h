#pragma once
// borvctl info: the sign's temperature and firmware version.

#include "ctl/commands/command.h"

namespace commands {

class Info : public SignCommand {
public:
    Info();

protected:
    int onSign(const Context& context, SignLine& sign, int index) override;
    int onService(const Context& context, ServiceClient& service, int index) override;
};

} // namespace commands
