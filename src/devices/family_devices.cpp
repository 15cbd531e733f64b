#include "devices/family_devices.h"

#include <array>

namespace rerov {

namespace {

// How long after a device reported a change of its own it is read again, by family row: the
// pad (and the headset, built like it) wait longest.
constexpr std::array<int, kDeviceFamilyCount> kResyncDelayMs{50, 50, 500, 500};

}  // namespace

DeviceConfig FamilyDeviceConfig(int familyIndex) {
    if (familyIndex < kFamilyMouse || familyIndex > kFamilyHeadset) return {};
    const DevicePageLayout& layout = kDevicePageLayouts[static_cast<size_t>(familyIndex)];
    const DeviceFamilyRow& family = kDeviceFamilyRows[static_cast<size_t>(familyIndex)];
    DeviceConfig config;
    config.familyIndex = familyIndex;
    config.familyName = family.familyName;
    config.pageLayoutPath = layout.pageLayout;
    config.lightFileName = layout.lightFileName;
    config.keyButtonCount = layout.keyButtonCount;
    config.lightCount = layout.lightCount;
    config.hasPowerDisplay = layout.hasPowerDisplay != 0;
    config.defaultDataIndex = family.defaultDataIndex;
    config.resyncDelayMs = kResyncDelayMs[static_cast<size_t>(familyIndex)];
    return config;
}

std::unique_ptr<CZidiraUSBDevice> CreateFamilyDevice(int familyIndex, const SupportedDevice& record,
                                                     std::shared_ptr<HidBackend> backend) {
    std::unique_ptr<CZidiraUSBDevice> device;
    switch (familyIndex) {
        case kFamilyMouse:
            device = std::make_unique<CZidiraMouseDevice>(backend);
            break;
        case kFamilyKeyboard:
            device = std::make_unique<CZidiraKeyboardDevice>(backend);
            break;
        case kFamilyMousePad:
            device = std::make_unique<CZidiraMousePadDevice>(backend);
            break;
        case kFamilyHeadset:
            device = std::make_unique<CZidiraRI6533Device>(backend);
            break;
        default:
            return nullptr;
    }
    device->Configure(FamilyDeviceConfig(familyIndex));
    device->SetDeviceRecord(record);
    return device;
}

}  // namespace rerov
