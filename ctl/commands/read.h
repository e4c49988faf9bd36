#pragma once
// borvctl read: the sign's EEPROM into a file, or with several signs into a file each.

#include "core/playlist/eepromimage.h"
#include "ctl/commands/command.h"

#include <memory>
#include <vector>

class ProgressLine;

namespace commands {

class Read : public SignCommand {
public:
    Read();
    bool writesStandardOutput(const QStringList& arguments) const override;

protected:
    std::optional<int> prepare(Context& context) override;
    std::optional<int> prepareSign(Context& context, int index, const QString& sign) override;
    int onSign(const Context& context, SignLine& sign, int index) override;
    int onService(const Context& context, ServiceClient& service, int index) override;

private:
    // The image read into the output of the sign's slot.
    int save(const Context& context, const borv::EepromImage& image, int slot, ProgressLine& progress);

    // Opened before any sign is asked, committed only once the whole EEPROM is read.
    std::vector<std::unique_ptr<PlaylistOutput>> outputs;
    QStringList paths;
};

} // namespace commands
