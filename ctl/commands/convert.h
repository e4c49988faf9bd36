#pragma once
// borvctl convert: .bin <-> .json, without a sign.

#include "ctl/commands/command.h"

namespace commands {

class Convert : public Command {
public:
    Convert();
    bool writesStandardOutput(const QStringList& arguments) const override;
    int run(Context& context) override;
};

} // namespace commands
