#pragma once
// borvctl diff: the messages the sign and a file do not hold alike.

#include "core/playlist/eepromimage.h"
#include "ctl/commands/command.h"

class ProgressLine;

namespace commands {

class Diff : public SignCommand {
public:
    Diff();

protected:
    std::optional<int> prepare(Context& context) override;
    int onSign(const Context& context, SignLine& sign, int index) override;
    int onService(const Context& context, ServiceClient& service, int index) override;

private:
    int compare(const Context& context, const borv::EepromImage& image, ProgressLine& progress) const;

    borv::EepromImage fileImage{};
};

} // namespace commands
