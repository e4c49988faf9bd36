#pragma once
// borvctl write: a playlist file into the sign's EEPROM, then the editor's end of writing; or, with
// --dry-run, what would be written.

#include "core/playlist/eepromimage.h"
#include "ctl/commands/command.h"

namespace commands {

class Write : public SignCommand {
public:
    Write();

protected:
    std::optional<int> prepare(Context& context) override;
    int onSign(const Context& context, SignLine& sign, int index) override;
    int onService(const Context& context, ServiceClient& service, int index) override;

private:
    int dryRun(const Context& context) const;

    borv::EepromImage image{};
};

} // namespace commands
