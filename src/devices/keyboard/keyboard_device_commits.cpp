/*
 * Each commit changes the object first, writes the device and only then saves the record, so a
 * refused write rolls the object back and leaves the profile file untouched. CommitCustomGroup and
 * CommitDeviceSettings only save, and AfterProfileDownload adds the custom-slot write after a
 * reset.
 */
#include "devices/keyboard/keyboard_device.h"

// The keyboard's commit operations: each edited record's one path to the profile file and
// the device, and the order in which a whole profile goes to the device.

#include "devices/keyboard/light_tables.h"
#include "devices/keyboard/parameter_block.h"
#include "model/macro/macro_library.h"

namespace rerov {

namespace {

int ModeIndexOf(const LightSetting& light) { return light.bytes[LightSetting::kMode]; }

}  // namespace

DownloadReport CZidiraKeyboardDevice::WriteLightingToDevice() { return WriteBlockReport(0); }

DownloadReport CZidiraKeyboardDevice::AfterProfileDownload(ProfileCommit how,
                                                           DownloadReport report) {
    // Other commit kinds return the report untouched; only LoadReset and Defaults rewrite the
    // custom colours, noting that write's result in the same report.
    if (how != ProfileCommit::LoadReset && how != ProfileCommit::Defaults) return report;
    Note(&report, WriteCustomColors());
    return Finished(report, true);
}

CommitOutcome CZidiraKeyboardDevice::CommitSystemSettings(const KeyboardSystemSettings& settings) {
    // Kept so a refused block write can put the old words back; the block is built from the stored
    // settings, so they must be set before the write.
    const KeyboardSystemSettings before = SystemSettings();
    SetSystemSettings(settings.words[0], settings.words[1], settings.words[2]);
    const DownloadReport download = WriteBlockReport(0);
    if (download.Failed()) {
        SetSystemSettings(before.words[0], before.words[1], before.words[2]);
        return Outcome(CommitRecord::SystemSettings, SaveResult::NotTried, download);
    }
    const SaveResult saved = SaveRecord([&settings](CBasicProfiledata& data) {
        static_cast<CKeyboardProfiledata&>(data).WriteKeyboardSystem(settings);
    });
    return Outcome(CommitRecord::SystemSettings, saved, download);
}

CommitOutcome CZidiraKeyboardDevice::CommitCustomColours(const std::vector<int>& lights,
                                                         int paletteIndex, int group) {
    const LightSetting setting = Lighting().Setting();
    if (ModeIndexOf(setting) != keyboard::kCustomModeIndex) {
        return Outcome(CommitRecord::CustomColours, SaveResult::NotTried, {});
    }
    const uint32_t painted =
        keyboard::ColourWord(setting.bytes[LightSetting::kRed], setting.bytes[LightSetting::kGreen],
                             setting.bytes[LightSetting::kBlue], 0xFF);
    std::vector<std::pair<int, uint32_t>> before;
    for (int light : lights) {
        // Out-of-range lights are skipped and not recorded in before, so the rollback below only
        // touches lights that were painted.
        if (light < 0 || light >= LightCount()) continue;
        before.emplace_back(light, GetLightColor(light));
        SetLightColor(light, painted);
        // The preview paints the list on its next tick: it must paint this colour too.
        runner_.SetCustomColour(light, painted);
    }
    // Shifted by one so that -1 (no palette colour) becomes 0, and palette position 3 is sent as
    // 4; FillCustomSlot reuses this value.
    lastPaletteIndex_ = paletteIndex + 1;
    // Without a group, or with no valid light, the painted colours stay in the object and the
    // preview, but nothing is written or saved.
    if (before.empty() || group < 0) {
        return Outcome(CommitRecord::CustomColours, SaveResult::NotTried, {});
    }

    DownloadReport download;
    if (MaySend(&download)) {
        Note(&download,
             WriteCustomSlot(keyboard::BuildPaletteMap(LedColours(), KeyPositionCount(),
                                                       static_cast<uint8_t>(lastPaletteIndex_))));
        download = Finished(download, true);
    }
    // A failed write puts each painted light's old colour back in both the colour list and the
    // preview, and nothing is saved.
    if (download.Failed()) {
        for (const auto& [light, colour] : before) {
            SetLightColor(light, colour);
            runner_.SetCustomColour(light, colour);
        }
        return Outcome(CommitRecord::CustomColours, SaveResult::NotTried, download);
    }
    std::vector<KeyColor> colours(static_cast<size_t>(LightCount()));
    for (int j = 0; j < LightCount(); ++j) {
        const uint32_t c = GetLightColor(j);
        colours[static_cast<size_t>(j)] = {keyboard::RedOf(c), keyboard::GreenOf(c),
                                           keyboard::BlueOf(c), keyboard::BrightnessOf(c)};
    }
    bool written = true;
    SaveResult saved = SaveRecord([&](CBasicProfiledata& data) {
        written = static_cast<CKeyboardProfiledata&>(data).WriteKeyColors(colours, group);
    });
    // The save can succeed while WriteKeyColors refused the group; that counts as a failed save.
    if (!written && saved == SaveResult::Saved) saved = SaveResult::Failed;
    return Outcome(CommitRecord::CustomColours, saved, download);
}

CommitOutcome CZidiraKeyboardDevice::CommitCustomGroup(int group) {
    const SaveResult saved = SaveRecord([group](CBasicProfiledata& data) {
        static_cast<CKeyboardProfiledata&>(data).WriteCustomGroupIndex(group);
    });
    return Outcome(CommitRecord::CustomColours, saved, {});
}

// Saves the lighting and system settings already in the object, with no device write, since they
// came from the device.
CommitOutcome CZidiraKeyboardDevice::CommitDeviceSettings() {
    const LightSetting light = Lighting().Setting();
    const KeyboardSystemSettings system = SystemSettings();
    const SaveResult saved = SaveRecord([&](CBasicProfiledata& data) {
        auto& keyboardData = static_cast<CKeyboardProfiledata&>(data);
        keyboardData.WriteKeyboardSystem(system);
        keyboardData.WriteLightInfo(light);
    });
    return Outcome(CommitRecord::Profile, saved, {});
}

}  // namespace rerov
