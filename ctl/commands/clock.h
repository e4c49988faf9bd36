#pragma once
// borvctl clock: the sign's clock set to this computer's local time.

#include "ctl/commands/command.h"

#include <QDateTime>

namespace commands {

class Clock : public SignCommand {
public:
    Clock();

protected:
    int onSign(const Context& context, SignLine& sign, int index) override;
    int onService(const Context& context, ServiceClient& service, int index) override;

private:
    // The clock set at `now`, in the answer and the result.
    static int told(const Context& context, const QDateTime& now);
};

} // namespace commands
