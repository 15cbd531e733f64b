#pragma once
// rerovctl mouse set-stage | set-active | set-rate | set-lighting | set-key: one change to
// the selected profile, made as the mouse page's controls make it, then written to the
// mouse through the device object's commit operation.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_session.h"
#include "devices/czidira_usb_device.h"

namespace rerov::cli {

// `screen`: --screen's size for the block, or none (the size the window last recorded).
int RunSetStage(CliSession& session, const std::optional<ScreenSize>& screen,
                const std::vector<std::string>& args);
int RunSetActive(CliSession& session, const std::optional<ScreenSize>& screen,
                 const std::vector<std::string>& args);
int RunSetRate(CliSession& session, const std::optional<ScreenSize>& screen,
               const std::vector<std::string>& args);
int RunMouseSetLighting(CliSession& session, const std::optional<ScreenSize>& screen,
                        const std::vector<std::string>& args);
int RunMouseSetKey(CliSession& session, const std::vector<std::string>& args);

}  // namespace rerov::cli
