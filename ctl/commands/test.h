#pragma once
// borvctl test: the sign plays a text at once, as the editor's "Test Item".

#include "core/sign/signsession.h"
#include "ctl/commands/command.h"

namespace commands {

class Test : public SignCommand {
public:
    Test();

protected:
    std::optional<int> prepare(Context& context) override;
    int onSign(const Context& context, SignLine& sign, int index) override;
    int onService(const Context& context, ServiceClient& service, int index) override;

private:
    borv::SignSession::TestMessage message;
    QString text; // as the sign plays it, on one line
};

} // namespace commands
