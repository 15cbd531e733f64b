/*
 * Fills in and prints the parts of a read-out that every family shares: the onboard profile with a
 * record's bytes in hex, and the power status for families with a power display. The Put and Read
 * functions write into a JSON root, and the Print functions read only from that root, so the text
 * form and the JSON form carry the same values.
 */
#include "cli/read_out.h"

#include <iostream>

#include "cli/cli_options.h"

namespace rerov::cli {

namespace {

// Offsets within the power status bytes; bytes without a name here appear only in the hex "bytes"
// member.
constexpr size_t kBatteryByte = 0;
constexpr size_t kChargeStateByte = 1;
constexpr size_t kLinkTypeByte = 3;

}  // namespace

// The record key comes from the field, for example "lightRecord" or "parameterBlock".
void PutOnboardRecord(Json::Value* root, int onboardProfile, const RecordBytesField& field,
                      std::span<const uint8_t> bytes) {
    (*root)["onboardProfile"] = onboardProfile;
    (*root)[field.key] = HexBytes(bytes.data(), bytes.size());
}

// Reads back what PutOnboardRecord stored under the same field.
void PrintOnboardRecord(const Json::Value& root, const RecordBytesField& field) {
    std::cout << "onboard profile: " << root["onboardProfile"].asInt() << '\n'
              << field.label << ": " << root[field.key].asString() << '\n';
}

void ReadPowerStatusInto(Json::Value* root, const CliFamily& family, CZidiraUSBDevice& device) {
    // A family without a power display gets no "power" member, and PrintPowerLine then prints
    // nothing.
    if (!family.Description().HasPowerDisplay()) return;
    // The status is read from the device before it is copied out.
    device.ReadPowerStatus();
    const std::array<uint8_t, kPowerStatusSize> power = device.PowerStatus();
    Json::Value json(Json::objectValue);
    json["battery"] = power[kBatteryByte];
    json["chargeState"] = power[kChargeStateByte];
    json["linkType"] = power[kLinkTypeByte];
    json["bytes"] = HexBytes(power.data(), power.size());
    (*root)["power"] = json;
}

void PrintPowerLine(const Json::Value& root) {
    // Nothing is printed for a root without "power".
    if (!root.isMember("power")) return;
    const Json::Value& power = root["power"];
    std::cout << "power: battery " << power["battery"].asInt() << "% chargeState "
              << power["chargeState"].asInt() << " linkType " << power["linkType"].asInt() << '\n';
}

}  // namespace rerov::cli
