#pragma once
// The "lighting" object of every family's read-out and its text line ("lighting: mode N
// brightness N speed N direction N multicolor N color rrggbb"), made from the family's
// lighting record through the shared lighting-record codec. A family with more lighting
// bytes (the keyboard's LED mode and custom group) adds them to the object and names them
// for the end of the line.

#include <json/value.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/lighting_record.h"
#include "profiles/profile_records.h"

namespace rerov::cli {

// The lighting a device block holds, as a read-out shows it: the mode as the index of its
// code in `modeCodes` (the code itself when it is not listed, so an empty list shows the
// device's code, the host-driven marker included), the speed as a level, and the direction
// byte whether or not the family reads it back.
LightSetting ShownLightingOfBlock(std::span<const uint8_t> block,
                                  const LightingRecordFormat& format,
                                  const std::vector<int32_t>& modeCodes);

// The same from a record that keeps the host's values at the format's offsets (the mode
// index, the speed level), as the block families keep theirs.
LightSetting ShownLightingOfRecord(std::span<const uint8_t> record,
                                   const LightingRecordFormat& format);

// mode, brightness, speed, direction, multicolor (numbers) and color ("rrggbb").
Json::Value LightingJson(const LightSetting& light);

// The line of a LightingJson object; `extension` names the family's own fields it holds,
// printed after the colour in that order.
void PrintLightingLine(const Json::Value& lighting, const std::vector<std::string>& extension = {});

}  // namespace rerov::cli
