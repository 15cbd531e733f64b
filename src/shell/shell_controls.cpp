/*
 * Registers the shell's own control classes with the shared control factory under the class names
 * that skin layouts use, so a layout that names one of them gets a new instance of that class.
 */
#include "shell/shell_controls.h"

#include "controls/control_factory.h"
#include "device_host/device_option_ui.h"
#include "device_host/mp_device_power_ui.h"
#include "shell/settings/update_info_list_item.h"

namespace rerov::shell {

// Must run before any window is built from a layout that names these classes; start-up calls it
// after the skin is set up and before the main window is created.
void RegisterShellControls() {
    auto& factory = ui::ControlFactory::Instance();
    factory.RegistControl(QStringLiteral("CDeviceOptionUI"), [] { return new CDeviceOptionUI; });
    factory.RegistControl(QStringLiteral("CMpDevicePowerUI"), [] { return new CMpDevicePowerUI; });
    factory.RegistControl(QStringLiteral("CPowerBarUI"), [] { return new CPowerBarUI; });
    factory.RegistControl(QStringLiteral("CUpdateInfoListItemUI"),
                          [] { return new CUpdateInfoListItemUI; });
    // A second name for the update row: a layout that names the class with or without the leading
    // "C" gets the same row type.
    factory.RegistControl(QStringLiteral("UpdateInfoListItemUI"),
                          [] { return new CUpdateInfoListItemUI; });
}

}  // namespace rerov::shell
