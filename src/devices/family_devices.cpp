/*
 * Maps a family row index to the function that makes its device object, and builds configured
 * device objects from it. kRegistrations pairs each family index with an instantiation of Make,
 * and MakerOf scans that table, returning null for an unregistered index. HasFamilyDevice and
 * CreateFamilyDevice both rely on that null. FamilyDeviceConfig copies the family description's
 * layout, counts and flags into a DeviceConfig. CreateFamilyDevice constructs the object,
 * configures it, then sets its device record, in that order.
 */
#include "devices/family_devices.h"

#include <array>

#include "device_link/family_description.h"

namespace rerov {

namespace {

using MakeDevice = std::unique_ptr<CZidiraUSBDevice> (*)(std::shared_ptr<HidBackend> backend);

// Each instantiation is a plain function matching MakeDevice, so its address fits the constexpr
// table.
template <typename Family>
std::unique_ptr<CZidiraUSBDevice> Make(std::shared_ptr<HidBackend> backend) {
    return std::make_unique<Family>(std::move(backend));
}

struct FamilyDeviceRegistration {
    int familyIndex;
    MakeDevice make;
};

// One line a family.
constexpr FamilyDeviceRegistration kRegistrations[] = {
    {kFamilyMouse, &Make<CZidiraMouseDevice>},
    {kFamilyKeyboard, &Make<CZidiraKeyboardDevice>},
    {kFamilyMousePad, &Make<CZidiraMousePadDevice>},
    {kFamilyHeadset, &Make<CZidiraRI6533Device>},
};

// Linear scan in which the first row with a matching index wins; null when none matches.
MakeDevice MakerOf(int familyIndex) {
    for (const FamilyDeviceRegistration& registration : kRegistrations) {
        if (registration.familyIndex == familyIndex) return registration.make;
    }
    return nullptr;
}

}  // namespace

bool HasFamilyDevice(int familyIndex) { return MakerOf(familyIndex) != nullptr; }

DeviceConfig FamilyDeviceConfig(int familyIndex) {
    const FamilyDescription* family = FamilyDescriptionOf(familyIndex);
    // An unknown family yields a value-initialised config rather than a partly filled one.
    if (family == nullptr) return {};
    const DevicePageLayout& layout = family->PageLayout();
    DeviceConfig config;
    config.familyIndex = familyIndex;
    config.familyName = family->FolderName();
    config.pageLayoutPath = layout.pageLayout;
    config.lightFileName = layout.lightFileName;
    config.keyButtonCount = layout.keyButtonCount;
    config.lightCount = family->LightCount();
    config.hasPowerDisplay = family->HasPowerDisplay();
    config.defaultDataIndex = family->FamilyRow().defaultDataIndex;
    config.resyncDelayMs = family->resyncDelayMs;
    return config;
}

std::unique_ptr<CZidiraUSBDevice> CreateFamilyDevice(int familyIndex, const SupportedDevice& record,
                                                     std::shared_ptr<HidBackend> backend) {
    const MakeDevice make = MakerOf(familyIndex);
    // Both a registered maker and a family description are needed, so Configure below is never
    // handed the empty config of an unknown family.
    if (make == nullptr || FamilyDescriptionOf(familyIndex) == nullptr) return nullptr;
    std::unique_ptr<CZidiraUSBDevice> device = make(std::move(backend));
    device->Configure(FamilyDeviceConfig(familyIndex));
    device->SetDeviceRecord(record);
    return device;
}

}  // namespace rerov
