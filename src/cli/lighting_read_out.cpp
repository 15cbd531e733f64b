#include "cli/lighting_read_out.h"

#include <iostream>

#include "cli/cli_text.h"

namespace rerov::cli {

namespace {

// The number fields of the object and the line, in the line's order.
struct LightingField {
    const char* name;
    int index;  // in LightSetting::bytes
};
constexpr LightingField kNumberFields[] = {
    {"mode", LightSetting::kMode},
    {"brightness", LightSetting::kBrightness},
    {"speed", LightSetting::kSpeed},
    {"direction", LightSetting::kDirection},
    {"multicolor", LightSetting::kMultiColor},
};

uint8_t& Field(LightSetting& light, int index) { return light.bytes[static_cast<size_t>(index)]; }

}  // namespace

LightSetting ShownLightingOfBlock(std::span<const uint8_t> block,
                                  const LightingRecordFormat& format,
                                  const std::vector<int32_t>& modeCodes) {
    // The codec keeps the current mode for the host-driven marker and the current direction
    // where the family does not read it: both start as the block's bytes.
    LightSetting asStored;
    Field(asStored, LightSetting::kMode) = block[format.bytes.mode];
    Field(asStored, LightSetting::kDirection) = block[format.bytes.direction];
    return DecodeLightingRecord(block, format, modeCodes, asStored).light;
}

LightSetting ShownLightingOfRecord(std::span<const uint8_t> record,
                                   const LightingRecordFormat& format) {
    LightSetting shown = TakeRecordFields(record, format, {});
    Field(shown, LightSetting::kDirection) = record[format.bytes.direction];
    return shown;
}

Json::Value LightingJson(const LightSetting& light) {
    Json::Value json(Json::objectValue);
    for (const LightingField& field : kNumberFields) {
        json[field.name] = int{light.bytes[static_cast<size_t>(field.index)]};
    }
    json["color"] = ColorText(&light.bytes[LightSetting::kRed]);
    return json;
}

void PrintLightingLine(const Json::Value& lighting, const std::vector<std::string>& extension) {
    std::cout << "lighting:";
    for (const LightingField& field : kNumberFields) {
        std::cout << ' ' << field.name << ' ' << lighting[field.name].asInt();
    }
    std::cout << " color " << lighting["color"].asString();
    for (const std::string& name : extension)
        std::cout << ' ' << name << ' ' << lighting[name].asInt();
    std::cout << '\n';
}

}  // namespace rerov::cli
