/*
 * Opens the mouse through the shared family target and, when a --screen size was given, hands that
 * size to the device object. Also takes every "--screen WxH" pair out of a command's arguments
 * before they are parsed, so the option may stand anywhere.
 */
#include "cli/mouse_target.h"

#include <cstdint>

#include "cli/cli_options.h"

namespace rerov::cli {

bool OpenMouse(CliSession& session, const std::optional<ScreenSize>& screen, MouseTarget* target,
               std::string* error) {
    if (!OpenTarget(session, kMouseFamily, target, error)) return false;
    // Without --screen the device keeps the size it already holds.
    if (screen) target->device->UseScreenSize(*screen);
    return true;
}

// Each occurrence of --screen is taken out and parsed, so when the option is repeated the last
// valid one wins; an invalid one stops the scan with its reason.
std::string TakeScreenOption(std::vector<std::string>* args, std::optional<ScreenSize>* screen) {
    for (size_t i = 0; i < args->size(); ++i) {
        if ((*args)[i] != "--screen") continue;
        const std::string reason = "--screen needs WxH (each 1-65535)";
        if (i + 1 >= args->size()) return reason;
        const std::string& text = (*args)[i + 1];
        // The text splits at its first 'x'; for example "1920x1080" gives width 1920 and height
        // 1080.
        const size_t x = text.find('x');
        uint32_t width = 0, height = 0;
        if (x == std::string::npos || !ParseNumber(text.substr(0, x), UINT16_MAX, &width) ||
            !ParseNumber(text.substr(x + 1), UINT16_MAX, &height) || width == 0 || height == 0) {
            return reason + ", not \"" + text + "\"";
        }
        *screen = ScreenSize{static_cast<int>(width), static_cast<int>(height)};
        // Removes the option and its value together.
        args->erase(args->begin() + static_cast<std::ptrdiff_t>(i),
                    args->begin() + static_cast<std::ptrdiff_t>(i) + 2);
        // Steps back so the loop's ++i looks at the element that moved into slot i; at i == 0 the
        // unsigned wrap and the ++i bring it back to 0.
        --i;
    }
    return {};
}

}  // namespace rerov::cli
