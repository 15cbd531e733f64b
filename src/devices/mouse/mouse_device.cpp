/*
 * Implements the mouse's read-out, profile taking, name lists, left-button rule and screen size.
 * ReadGeometry reads the information block and key table in one session, and MapMouseButtons then
 * turns that table into the published position maps. TakeProfileRecords pulls the key list,
 * lighting, stages, active stage and system words from the profile. It stores the last three under
 * parametersLock_, because the input thread also writes state under that lock. The screen size set
 * through UseScreenSize stays in memory under screenLock_; until then it is read from a file in
 * the profile folder.
 */
#include "devices/mouse/mouse_device.h"

#include <algorithm>

// Read-out, profile records, the left button rule and the screen size of the mouse.

#include <json/value.h>

#include "devices/mouse/shoot_files.h"
#include "model/shoot/shoot_pattern.h"
#include "profiles/json_access.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"

namespace rerov {

namespace {

// The window's last screen size, for rerovctl, in the family's data folder.
constexpr const char* kScreenFile = "screen_size.json";

}  // namespace

// The preview publishes its colours through this object and asks the main link for its connection
// and lighting sync. The profile is bound to slot 0 before the base and the preview are handed
// their parts.
CZidiraMouseDevice::CZidiraMouseDevice(std::shared_ptr<HidBackend> backend)
    : CZidiraKeyedDevice(std::move(backend), mouse::kButtonCount),
      runner_([this](const auto& colours) { PublishPreviewColours(colours); },
              [this] { return MainLink().IsConnected(); },
              [this] { return MainLink().LightingSync(); }, preview::ClockSeededRandom(),
              preview::PreviewFamily::Mouse) {
    profile_.SetDeviceSlot(0);
    UseProfileData(profile_);
    UsePreview(runner_);
}

CZidiraMouseDevice::~CZidiraMouseDevice() {
    // The input threads and the preview call into this object: they end before anything
    // of it goes (an input thread hands the preview its flashes, so it ends first).
    StopEventReaders();
    StopAnimation();
}

bool CZidiraMouseDevice::LinkGuard() {
    DeviceLink& link = MainLink();
    // Over the cable a connection is enough; through the receiver, the receiver must also confirm
    // the mouse is in reach.
    return link.IsConnected() && (!link.IsReceiver() || link.QueryReceiverLink());
}

// --- Read-out ---

bool CZidiraMouseDevice::ReadGeometry() {
    DeviceLink& link = MainLink();
    SetReadOut(false);
    SetReadOutResult(kResultNoReply);
    // These early exits leave ReadOutResult at kResultNoReply.
    if (!link.IsConnected() || !LinkGuard()) return false;
    // The first failing step ends the read-out: the mouse expects nothing more then.
    const auto failed = [this](int result) {
        SetReadOutResult(result);
        return result != kResultSuccess;
    };
    if (failed(link.BeginSession())) return false;
    std::array<uint8_t, kDeviceInfoBlockSize> info{};
    if (failed(link.ReadDeviceInfo(info.data()))) return false;
    SetDeviceInfo(info);
    // The block length is three bytes per key position. A refusal gives no result code, so it is
    // reported as no reply.
    if (!link.SetBlockLength(KeyPositionCount() * 3)) {
        SetReadOutResult(kResultNoReply);
        return false;
    }
    std::vector<uint8_t> table(kTablePageSize, 0);
    if (failed(link.ReadKeyTable(table.data()))) return false;
    if (failed(link.EndSession())) return false;
    // The new table is stored only after the session has ended, so any earlier failure keeps the
    // previous table.
    SetFactoryKeyTable(std::move(table));
    MapMouseButtons();
    SetReadOut(true);
    return true;
}

std::array<uint8_t, mouse::kButtonCount> CZidiraMouseDevice::MapMouseButtons() {
    const std::array<uint8_t, mouse::kButtonCount> positions =
        mouse::MapButtons(FactoryKeyTable(), KeyPositionCount());
    PositionMaps maps;
    // Buttons without a position are left out of the maps, so no assignment is written for them.
    for (int b = 0; b < mouse::kButtonCount; ++b) {
        const uint8_t position = positions[static_cast<size_t>(b)];
        if (position != mouse::kNoButtonPosition) {
            maps.keyPosition[static_cast<uint8_t>(b)] = position;
        }
    }
    PublishPositionMaps(std::move(maps));
    return positions;
}

mouse::ResolutionScale CZidiraMouseDevice::Scale() const {
    return mouse::ResolutionScale::FromDeviceInfo(DeviceInfo());
}

// --- Profile ---

void CZidiraMouseDevice::TakeProfileRecords() {
    // The key list and lighting are taken outside parametersLock_; only the stages, active stage
    // and system words below are set under it.
    Keys() = profile_.ReadKeyList();
    ApplyLighting();
    // Missing stages keep what the object had; missing system words read as zeros.
    std::vector<DpiStage> stages = profile_.ReadDpiStages();
    const MouseSystemSettings system = profile_.ReadMouseSystem();
    // The profile is read before the lock is taken, so file reads never hold the lock the input
    // thread also takes.
    std::lock_guard<std::mutex> guard(parametersLock_);
    stages_ = std::move(stages);
    activeStage_ = profile_.GetActiveStage();
    system_ = system;
}

void CZidiraMouseDevice::LoadNameLists() {
    CZidiraKeyedDevice::LoadNameLists();
    const mouse::ShootFiles files(ProfileFolder(), DefaultDataFolder());
    std::vector<shoot::PatternChoice>& patterns = NameLists().patterns;
    // Each gun gets an entry even when its file is missing or broken; that entry is marked
    // unusable.
    for (int gun = 0; gun < shoot::kGunCount; ++gun) {
        // Read as a download would send it; looking sets nothing up.
        const mouse::ShootDocument loaded = files.Peek(gun);
        const bool usable = loaded.outcome.Ok() && shoot::PatternProblem(loaded.document).empty();
        patterns.push_back({shoot::PatternName(loaded.document), usable});
    }
}

std::string CZidiraMouseDevice::KeyEditRefusal(int button) const {
    const std::vector<KeyEntry>& keys = Keys();
    // A button index outside the key list is never refused.
    if (button < 0 || static_cast<size_t>(button) >= keys.size()) return {};
    const auto isLeftClick = [](const KeyEntry& entry) {
        const mouse::ButtonDefault& left = mouse::kButtonDefaults[0];
        return entry.current.type == left.type && entry.current.value == left.code &&
               entry.current.code == left.secondCode;
    };
    // Only a button holding the left click can be refused, and only when it is the sole holder.
    // With two buttons on the left click, either one can be edited.
    if (!isLeftClick(keys[static_cast<size_t>(button)])) return {};
    const auto holders = std::count_if(keys.begin(), keys.end(), isLeftClick);
    return holders == 1 ? "message_text_6" : std::string();
}

// --- Screen size ---

bool CZidiraMouseDevice::RecordScreenSize(ScreenSize size) {
    // The size is taken for this object even when there is no folder or the write fails; in those
    // cases the method returns false.
    UseScreenSize(size);
    const std::filesystem::path folder = ProfileFolder();
    if (folder.empty()) return false;
    Json::Value document(Json::objectValue);
    document["Width"] = size.width;
    document["Height"] = size.height;
    return JsonFileIO::WriteJsonFile(folder / kScreenFile, document);
}

void CZidiraMouseDevice::UseScreenSize(ScreenSize size) {
    std::lock_guard<std::mutex> guard(screenLock_);
    screen_ = size;
    screenRead_ = true;
}

ScreenSize CZidiraMouseDevice::LastScreenSize() const {
    {
        std::lock_guard<std::mutex> guard(screenLock_);
        if (screenRead_) return screen_;
    }
    const std::filesystem::path folder = ProfileFolder();
    if (folder.empty()) return {};
    const Json::Value document = JsonFileIO::ReadJsonFile(folder / kScreenFile);
    // A size the block cannot carry is no size.
    const int width = json::ToI32(json::Member(document, "Width"));
    const int height = json::ToI32(json::Member(document, "Height"));
    // A zero, negative or larger-than-16-bit side gives 0 × 0, the same as having no size; for
    // example, a width of 70000 gives 0 × 0.
    if (width <= 0 || height <= 0 || width > UINT16_MAX || height > UINT16_MAX) return {};
    return {width, height};
}

}  // namespace rerov
