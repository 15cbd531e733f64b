/*
 * Holds the fixed table of device registrations and the lookups over it. Each row takes its name,
 * receiver and event flags from its family's description and its profile sizes from its model
 * class. Each row also supplies a factory and memory-listing functions that cast the generic model
 * down to that row's class. RegistrationOf indexes the table by SimDevice, so row order must
 * follow SimDevice order.
 */
#include "sim/sim_models.h"

#include "device_link/family_description.h"
#include "device_link/protocol.h"
#include "sim/headset_memory.h"
#include "sim/headset_model.h"
#include "sim/keyboard_memory.h"
#include "sim/keyboard_model.h"
#include "sim/mouse_memory.h"
#include "sim/mouse_model.h"
#include "sim/mousepad_memory.h"
#include "sim/mousepad_model.h"

namespace rerov::sim {

namespace {

// Field values run 0 to 15, because each must fit in one nibble of the profile code.
constexpr uint8_t kEventFieldLimit = 16;  // m and n of a profile report are one nibble each

// One factory template gives every row's makeModel a plain function pointer.
template <typename Model>
std::unique_ptr<FirmwareModel> Make() {
    return std::make_unique<Model>();
}

// Limit 0 makes SelectProfileOnDevice with a field reject every value for the devices that use it.
constexpr ProfileFieldRule kNoField{};

const FamilyDescription& Family(int familyIndex) { return *FamilyDescriptionOf(familyIndex); }

// clang-format off
const std::array<SimModelRegistration, kSimDeviceCount> kModels = {{
    {SimDevice::Keyboard, kFamilyKeyboard, Family(kFamilyKeyboard).commandName, nullptr,
     SimPath::KeyboardCable, Family(kFamilyKeyboard).hasReceiver, SimPath::KeyboardReceiver,
     Family(kFamilyKeyboard).hasSecondaryInterface, KeyboardModel::kProfileCount,
     KeyboardModel::kParameterAreaSize, {17, kEventFieldLimit, "--field", "the device field"},
     &Make<KeyboardModel>, &KeyboardMemoryAreaNames,
     [](const FirmwareModel& m, ModelLink link) {
         // The cast holds because every model is built by its own row's makeModel.
         return KeyboardMemoryAreas(static_cast<const KeyboardModel&>(m), link);
     }},
    {SimDevice::Mouse, kFamilyMouse, Family(kFamilyMouse).commandName, "mouse-receiver",
     SimPath::MouseCable, Family(kFamilyMouse).hasReceiver, SimPath::MouseReceiver,
     Family(kFamilyMouse).hasSecondaryInterface, MouseModel::kProfileCount, MouseModel::kParameterAreaSize,
     {mouse::kActiveStageByte, static_cast<uint8_t>(mouse::kStageCount), "--stage", "the stage"},
     &Make<MouseModel>, &MouseMemoryAreaNames,
     [](const FirmwareModel& m, ModelLink link) {
         return MouseMemoryAreas(static_cast<const MouseModel&>(m), link);
     }},
    {SimDevice::MousePad, kFamilyMousePad, Family(kFamilyMousePad).commandName, nullptr,
     SimPath::MousePad, Family(kFamilyMousePad).hasReceiver, SimPath::MousePad,
     Family(kFamilyMousePad).hasSecondaryInterface, MousePadModel::kProfileCount, MousePadModel::kParameterAreaSize, kNoField,
     &Make<MousePadModel>, &MousePadMemoryAreaNames,
     [](const FirmwareModel& m, ModelLink) {
         // The mouse pad and the headset ignore the link and always list one snapshot.
         return MousePadMemoryAreas(static_cast<const MousePadModel&>(m));
     }},
    {SimDevice::Headset, kFamilyHeadset, Family(kFamilyHeadset).commandName, nullptr,
     SimPath::Headset, Family(kFamilyHeadset).hasReceiver, SimPath::Headset,
     Family(kFamilyHeadset).hasSecondaryInterface, HeadsetModel::kProfileCount, HeadsetModel::kParameterAreaSize, kNoField,
     &Make<HeadsetModel>, &HeadsetMemoryAreaNames,
     [](const FirmwareModel& m, ModelLink) {
         return HeadsetMemoryAreas(static_cast<const HeadsetModel&>(m));
     }},
}};
// clang-format on

}  // namespace

const std::array<SimModelRegistration, kSimDeviceCount>& SimModels() { return kModels; }

const SimModelRegistration& RegistrationOf(SimDevice device) {
    // Indexes by enum value, which is valid only while row i registers SimDevice i.
    return kModels[static_cast<size_t>(device)];
}

const SimModelRegistration* FindSimModel(const std::string& name) {
    for (const SimModelRegistration& model : kModels) {
        // Names are compared case-sensitively; otherName is tried only when set, so
        // "mouse-receiver" finds the mouse row.
        if (name == model.name || (model.otherName && name == model.otherName)) return &model;
    }
    return nullptr;
}

std::string SimModelNames(bool (*keep)(const SimModelRegistration&), const char* separator) {
    std::string names;
    for (const SimModelRegistration& model : kModels) {
        if (!keep(model)) continue;
        // The separator goes only between names. Keeping the keyboard and mouse with "|" gives
        // "keyboard|mouse", and keeping none gives "".
        if (!names.empty()) names += separator;
        names += model.name;
    }
    return names;
}

}  // namespace rerov::sim
