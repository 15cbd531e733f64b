/*
 * Builds the shooting-pattern blob. For each of shoot::kGunCount patterns it reads that pattern's
 * file in the folder, turns its "Events" array into a macro, and encodes all patterns in order
 * with EncodeMacroBlob.
 */
#include "devices/mouse/shoot_data.h"

#include <string>

#include "devices/macro_blob.h"
#include "model/shoot/shoot_pattern.h"
#include "profiles/json_access.h"
#include "profiles/json_file_io.h"

namespace rerov::mouse {

std::filesystem::path ShootFilePath(const std::filesystem::path& folder, int pattern) {
    return folder / shoot::ShootFileName(pattern);
}

std::vector<uint8_t> BuildShootBlob(const std::filesystem::path& folder) {
    std::vector<MacroBlobMacro> patterns;
    for (int pattern = 0; pattern < shoot::kGunCount; ++pattern) {
        MacroBlobMacro events;
        const JsonReadResult file = JsonFileIO::ReadJson(ShootFilePath(folder, pattern));
        const Json::Value& array = json::Member(file.document, "Events");
        // When "Events" is not an array the pattern stays empty. It is still added, so each
        // pattern keeps its index in the blob.
        for (Json::ArrayIndex i = 0; array.isArray() && i < array.size(); ++i)
            events.push_back(MacroBlobEventFromJson(array[i]));
        patterns.push_back(std::move(events));
    }
    return EncodeMacroBlob(patterns);
}

}  // namespace rerov::mouse
