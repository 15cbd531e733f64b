#pragma once
// The parts every family's read-out prints alike: the onboard profile with the bytes the
// lighting was read from, and the power status where the family shows one. The lighting is
// lighting_read_out's.

#include <json/value.h>

#include <cstdint>
#include <span>

#include "cli/cli_family.h"
#include "devices/czidira_usb_device.h"

namespace rerov::cli {

// The bytes a family's read-out shows whole: their JSON key and their line's label.
struct RecordBytesField {
    const char* key;
    const char* label;
};
inline constexpr RecordBytesField kParameterBlockBytes{"parameterBlock", "parameter block"};
inline constexpr RecordBytesField kLightRecordBytes{"lightRecord", "light record"};

// root's "onboardProfile" and the field's hex bytes.
void PutOnboardRecord(Json::Value* root, int onboardProfile, const RecordBytesField& field,
                      std::span<const uint8_t> bytes);
// Their lines: "onboard profile: N" and "LABEL: hex bytes".
void PrintOnboardRecord(const Json::Value& root, const RecordBytesField& field);

// For a family with a power display (its description's), the device's power status read
// into root's "power": battery, chargeState, linkType and the bytes. Nothing for another.
void ReadPowerStatusInto(Json::Value* root, const CliFamily& family, CZidiraUSBDevice& device);
// Its line, "power: battery B% chargeState C linkType L", when root holds one.
void PrintPowerLine(const Json::Value& root);

}  // namespace rerov::cli
