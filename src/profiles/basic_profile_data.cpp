/*
 * Reads and writes one device's element of a stored profile file, and the typed sections inside
 * that element. A load reads the file's bytes and keeps the parsed document when the bytes, the
 * slot and the edit state match the last parse. Otherwise it moves the selected "Device" element
 * out of a fresh parse, falling back to the factory default file and rewriting the profile file
 * with that element. Readers turn named JSON members into byte positions through the constant
 * field tables and keep the result in members. Writers set the origin's edited flag so that the
 * next load parses again, and saving reads the file afresh and replaces only the slot's element.
 */
#include "profiles/basic_profile_data.h"

#include <array>

#include "profiles/json_access.h"
#include "profiles/json_file_io.h"
#include "profiles/plain_file_name.h"

namespace rerov {

using json::Element;
using json::Member;

namespace {

// Highest slot index that SlotOf, the repair in LoadInto and SaveProfileTo accept: a slot outside
// 0 to 15 reads as missing and is never written.
constexpr int kMaxDeviceSlot = 15;
// The mark of edits the device has not been sent (HasUnsentEdits).
constexpr const char* kUnsentMember = "UnsentToDevice";

// One stored member: the JSON key, the byte index it fills in a setting's bytes array, and which
// conversion ReadByte applies. Writers ignore the flag and store every byte as an int.
struct ByteField {
    const char* key;
    int index;
    bool flag;  // read with the boolean conversion
};

// "LightInfo": the eleven stored fields of a LightSetting.
constexpr std::array<ByteField, 11> kLightInfoFields{{
    {"SelectItem", LightSetting::kMode, false},
    {"Light", LightSetting::kBrightness, false},
    {"Speed", LightSetting::kSpeed, false},
    {"Fx", LightSetting::kDirection, false},
    {"MultiColor", LightSetting::kMultiColor, true},
    {"Red", LightSetting::kRed, false},
    {"Green", LightSetting::kGreen, false},
    {"Blue", LightSetting::kBlue, false},
    {"ZZCCLedMode", LightSetting::kZzccLedMode, false},
    {"CustomGroup", LightSetting::kCustomGroup, false},
    {"OldLedmode", LightSetting::kOldLedMode, false},
}};

// "LightList" elements fill bytes 0 to 7.
constexpr std::array<ByteField, 8> kLightListFields{{
    {"LEDREGMode", LightSetting::kMode, false},
    {"LEDBrightness", LightSetting::kBrightness, false},
    {"LEDSpeed", LightSetting::kSpeed, false},
    {"LEDDirection", LightSetting::kDirection, true},
    {"LEDMultiColor", LightSetting::kMultiColor, true},
    {"red", LightSetting::kRed, false},
    {"green", LightSetting::kGreen, false},
    {"blue", LightSetting::kBlue, false},
}};

// "AudioLightInfo" in the order of AudioLightSetting.
constexpr std::array<ByteField, 9> kAudioLightFields{{
    {"AudioMode", 0, false},
    {"BkColorR", 1, false},
    {"BkColorG", 2, false},
    {"BkColorB", 3, false},
    {"FgColorR", 4, false},
    {"FgColorG", 5, false},
    {"FgColorB", 6, false},
    {"7ColorFlags", 7, true},
    {"ColorTypeFlags", 8, true},
}};

// A missing key gives Member's null value, which the chosen conversion then turns into a byte.
std::uint8_t ReadByte(const Json::Value& object, const ByteField& field) {
    const Json::Value& value = Member(object, field.key);
    return field.flag ? json::ToFlag(value) : json::ToU8(value);
}

}  // namespace

// Checks only the outer shape. A root without "Device" passes, and null array elements pass as
// unused slots: {"Device":[null,{}]} is accepted, while {"Device":[1]} and {"Device":{}} are not.
bool IsProfileDocument(const Json::Value& root) {
    if (!root.isObject()) return false;
    const Json::Value& devices = Member(root, "Device");
    if (devices.isNull()) return true;
    if (!devices.isArray()) return false;
    for (const Json::Value& element : devices) {
        if (!element.isObject() && !element.isNull()) return false;
    }
    return true;
}

// An empty path leaves the previous one in place, so Save never gets an empty path from here;
// SetDefaultPath follows the same rule.
void CBasicProfiledata::SetProfilePath(const std::filesystem::path& path) {
    if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::SetDefaultPath(const std::filesystem::path& path) {
    if (!path.empty()) defaultPath_ = path;
}

// Returns a function-local static null instead of a temporary, so callers may hold the reference.
// A slot outside 0 to 15 gives that null without touching root.
const Json::Value& CBasicProfiledata::SlotOf(const Json::Value& root) const {
    static const Json::Value kNull;
    if (deviceSlot_ < 0 || deviceSlot_ > kMaxDeviceSlot) return kNull;
    const Json::Value& slot =
        Element(Member(root, "Device"), static_cast<Json::ArrayIndex>(deviceSlot_));
    // A device element that is not an object cannot hold sections: treat it as missing.
    return slot.isObject() ? slot : kNull;
}

// SlotOf is asked first so that root is indexed only when the element exists, because a non-const
// Json::Value operator[] would create "Device" or grow the array. The swap leaves null in root's
// element and hands the element back without a copy.
Json::Value CBasicProfiledata::TakeSlot(Json::Value& root) const {
    Json::Value taken;
    if (SlotOf(root).isNull()) return taken;
    taken.swap(root["Device"][static_cast<Json::ArrayIndex>(deviceSlot_)]);
    return taken;
}

// Shared by the primary and secondary documents, each passing its own document and LoadedFrom, so
// loading one never discards the other's kept parse. The file is read even when the document is
// kept, because only comparing the bytes shows it unchanged.
const Json::Value& CBasicProfiledata::LoadInto(const std::filesystem::path& path,
                                               Json::Value* target, LoadedFrom* origin) {
    std::string bytes;
    const JsonReadStatus status = JsonFileIO::ReadJsonText(path, kProfileFileLimits, &bytes);
    // Bytes decide, not the file's times or size: another program may replace the file
    // within the file system's time granularity, with a text of the same length.
    if (status == JsonReadStatus::Ok && !origin->edited && origin->path == path &&
        origin->slot == deviceSlot_ && origin->bytes == bytes) {
        // Kept: no parse. Because edited is false, no writer has changed target since it was
        // parsed from these bytes.
        return *target;
    }
    *origin = LoadedFrom{};
    // A failed read keeps its status with a null document, so MayBeReplaced below sees why the
    // read failed.
    JsonReadResult read = status == JsonReadStatus::Ok
                              ? JsonFileIO::ParseJsonText(bytes, kProfileFileLimits, path)
                              : JsonReadResult{status, Json::Value()};
    // root aliases read.document. When TakeSlot finds no element it leaves root untouched, so the
    // repair below still has every other member of the file.
    const Json::Value& root = read.document;
    Json::Value document = TakeSlot(read.document);
    // Records path, slot and bytes, so the next load of identical bytes returns this document
    // without parsing.
    if (!document.isNull()) {
        *origin = LoadedFrom{path, deviceSlot_, std::move(bytes), false};
    } else {
        // The default file is read whole on each fallback, and its element for the same slot
        // becomes the document. When it lacks that slot too, the target ends up null.
        Json::Value factory = JsonFileIO::ReadJsonFile(defaultPath_);
        document = TakeSlot(factory);
        // Repair the profile file from the factory default, keeping its other members. The
        // default file itself is never rewritten: the factory folder is read only, and a file
        // that is there but could not be read is left alone.
        if (read.MayBeReplaced() && deviceSlot_ >= 0 && deviceSlot_ <= kMaxDeviceSlot &&
            !path.empty() && path != defaultPath_) {
            // A root that is not an object, including none at all, becomes an empty object, so the
            // rewritten file then holds only "Device". origin stays reset, so the next load parses
            // the repaired file.
            Json::Value repaired = root.isObject() ? root : Json::Value(Json::objectValue);
            json::ArrayElement(json::WritableArray(repaired, "Device"),
                               static_cast<Json::ArrayIndex>(deviceSlot_)) = document;
            JsonFileIO::WriteJsonFile(path, repaired);
        }
    }
    *target = std::move(document);
    return *target;
}

const Json::Value& CBasicProfiledata::LoadProfile(const std::filesystem::path& path) {
    return LoadInto(path, &document_, &documentOrigin_);
}

const Json::Value& CBasicProfiledata::LoadSecondaryProfile(const std::filesystem::path& path) {
    return LoadInto(path, &secondaryDocument_, &secondaryOrigin_);
}

Json::Value CBasicProfiledata::LoadLightConfig(const std::filesystem::path& path) {
    lightConfig_ = JsonFileIO::ReadJsonFile(path);
    return lightConfig_;
}

bool CBasicProfiledata::WriteDocument(const Json::Value& document,
                                      const std::filesystem::path& path) {
    return JsonFileIO::WriteJsonFile(path, document);
}

bool CBasicProfiledata::SaveProfileTo(const Json::Value& document,
                                      const std::filesystem::path& path) {
    if (path.empty() || deviceSlot_ < 0 || deviceSlot_ > kMaxDeviceSlot) return false;
    // The file is read again instead of using a stored root, so members another program wrote
    // since the last load survive. With slot 2, elements 0 and 1 of "Device" and all other
    // top-level members are written back as read.
    JsonReadResult read = JsonFileIO::ReadJson(path);
    // Saving one device's slot must not replace a file that is there but could not be read.
    if (!read.MayBeReplaced()) return false;
    Json::Value root = std::move(read.document);
    json::ArrayElement(json::WritableArray(root, "Device"),
                       static_cast<Json::ArrayIndex>(deviceSlot_)) = document;
    return WriteDocument(root, path);
}

// Writes to the path given to SetProfilePath, which need not be the path last loaded; with no
// profile path set, SaveProfileTo returns false.
bool CBasicProfiledata::Save() { return SaveProfileTo(document_, profilePath_); }

bool CBasicProfiledata::SaveSecondaryTo(const std::filesystem::path& path) {
    return SaveProfileTo(secondaryDocument_, path);
}

// Sets edited before handing out the document, so the next LoadProfile parses the file again
// instead of keeping the changed document.
Json::Value& CBasicProfiledata::WritableDocument() {
    documentOrigin_.edited = true;
    return json::AsObject(document_);
}

// The section is returned with whatever type it holds; each reader checks that type before use.
const Json::Value& CBasicProfiledata::Section(const char* key) const {
    return Member(document_, key);
}

// A "LightInfo" that is not an object gives defaultLight_, not zeroed bytes. Otherwise the eleven
// table fields fill their indices, and any byte outside the table keeps LightSetting's initial
// value.
LightSetting CBasicProfiledata::ReadLightInfo() {
    const Json::Value& info = Section("LightInfo");
    if (!info.isObject()) {
        currentLight_ = defaultLight_;
        return currentLight_;
    }
    LightSetting light;
    for (const ByteField& field : kLightInfoFields)
        light.bytes[field.index] = ReadByte(info, field);
    currentLight_ = light;
    return light;
}

// Only a boolean true counts: a string "true" or the number 1 reads as no unsent edits.
bool CBasicProfiledata::HasUnsentEdits() const {
    const Json::Value& mark = Section(kUnsentMember);
    return mark.isBool() && mark.asBool();
}

// Clearing goes through WritableDocument only when the member exists, so clearing an unmarked
// profile leaves the edited flag alone and the next load may keep its parse.
void CBasicProfiledata::MarkUnsentEdits(bool unsent) {
    if (unsent) {
        WritableDocument()[kUnsentMember] = true;
    } else if (!Section(kUnsentMember).isNull()) {
        WritableDocument().removeMember(kUnsentMember);
    }
}

// Builds a fresh object, so members of the earlier "LightInfo" that are not in the table are
// dropped.
void CBasicProfiledata::WriteLightInfo(const LightSetting& light) {
    currentLight_ = light;
    Json::Value info(Json::objectValue);
    for (const ByteField& field : kLightInfoFields) {
        info[field.key] = Json::Value(static_cast<int>(light.bytes[field.index]));
    }
    WritableDocument()["LightInfo"] = info;
}

// Unlike ReadLightInfo, a missing section gives a default-constructed AudioLightSetting, not a
// stored default.
AudioLightSetting CBasicProfiledata::ReadAudioLightInfo() {
    const Json::Value& info = Section("AudioLightInfo");
    AudioLightSetting light;
    if (info.isObject()) {
        for (const ByteField& field : kAudioLightFields) {
            light.bytes[field.index] = ReadByte(info, field);
        }
    }
    audioLight_ = light;
    return light;
}

void CBasicProfiledata::WriteAudioLightInfo(const AudioLightSetting& light) {
    audioLight_ = light;
    Json::Value info(Json::objectValue);
    for (const ByteField& field : kAudioLightFields) {
        info[field.key] = Json::Value(static_cast<int>(light.bytes[field.index]));
    }
    WritableDocument()["AudioLightInfo"] = info;
}

// Each array element gives one entry, in order. An object fills bytes 0 to 7 and sets kValid to 1;
// anything else stays as constructed, so positions match the stored list. For [{...}, null] the
// result has two entries, the second as constructed.
std::vector<LightSetting> CBasicProfiledata::ReadLightList() {
    const Json::Value& list = Section("LightList");
    std::vector<LightSetting> result;
    if (list.isArray()) {
        result.reserve(list.size());
        for (const Json::Value& element : list) {
            LightSetting light;
            if (element.isObject()) {
                for (const ByteField& field : kLightListFields) {
                    light.bytes[field.index] = ReadByte(element, field);
                }
                light.bytes[LightSetting::kValid] = 1;
            }
            result.push_back(light);
        }
    }
    lightList_ = result;
    return result;
}

// The configuration's "LightInfo" is indexed first by device slot, then by the current mode minus
// firstCustomMode_. With firstCustomMode_ at its initial 0, mode 7 selects entry 7. A null
// configuration or negative index or slot gives a null entry and so no steps.
std::vector<LedEffectStep> CBasicProfiledata::ReadCustomEffect() {
    std::vector<LedEffectStep> steps;
    const int index = currentLight_.bytes[LightSetting::kMode] - firstCustomMode_;
    const Json::Value& entry = (lightConfig_.isNull() || index < 0 || deviceSlot_ < 0)
                                   ? Json::Value::nullSingleton()
                                   : Element(Element(Member(lightConfig_, "LightInfo"),
                                                     static_cast<Json::ArrayIndex>(deviceSlot_)),
                                             static_cast<Json::ArrayIndex>(index));
    const std::string guid = json::ToString(Member(entry, "Guid"));
    // The effect file lies beside the light configuration; an unsafe or missing name, or a
    // configuration without a folder, never reaches the file system.
    const std::filesystem::path folder = lightConfigPath_.parent_path();
    // The effect file is the Guid plus ".light" in the configuration's folder.
    if (IsPlainFileName(guid) && !folder.empty()) {
        const Json::Value effect = JsonFileIO::ReadJsonFile(folder / PathFromUtf8(guid + ".light"));
        const Json::Value& list = Member(effect, "LEDEffectList");
        // A missing or unreadable effect file gives no list and empty steps. Each element gives
        // one step, and a missing member is converted from null.
        if (list.isArray()) {
            for (const Json::Value& element : list) {
                LedEffectStep step;
                step.mode = json::ToU8(Member(element, "LEDREGMode"));
                step.brightness = json::ToU8(Member(element, "LEDBrightness"));
                step.speed = json::ToU8(Member(element, "LEDSpeed"));
                step.direction = json::ToU8(Member(element, "LEDDirection"));
                step.multiColor = json::ToU8(Member(element, "LEDMultiColor"));
                step.red = json::ToU8(Member(element, "red"));
                step.green = json::ToU8(Member(element, "green"));
                step.blue = json::ToU8(Member(element, "blue"));
                step.time = json::ToI32(Member(element, "Time"));
                step.cycle = json::ToI32(Member(element, "Cyle"));
                steps.push_back(step);
            }
        }
    }
    // Stored even when empty, so EffectSteps always matches the last call.
    effectSteps_ = steps;
    return steps;
}

// Each "KeyList" element yields its current and default assignment, both tagged with the element's
// position. For example, the packed value 0x020304 unpacks to type 2, value 3 and code 4; bits 24
// to 31 are dropped.
std::vector<KeyEntry> CBasicProfiledata::KeysFrom(const Json::Value& document) {
    std::vector<KeyEntry> keys;
    const Json::Value& list = Member(document, "KeyList");
    if (!list.isArray()) return keys;
    keys.reserve(list.size());
    const auto unpack = [](const Json::Value& packed, std::uint16_t index) {
        const auto bits = static_cast<std::uint32_t>(json::ToInt64(packed));
        KeyAssignment assignment;
        assignment.keyIndex = index;
        assignment.type = static_cast<std::uint8_t>(bits >> 16);
        assignment.value = static_cast<std::uint8_t>(bits >> 8);
        assignment.code = static_cast<std::uint8_t>(bits);
        return assignment;
    };
    // The position is cut to 16 bits, so element 65536 would get key index 0.
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const auto index = static_cast<std::uint16_t>(i);
        keys.push_back({unpack(Member(list[i], "Assignment"), index),
                        unpack(Member(list[i], "DefaultAssignment"), index)});
    }
    return keys;
}

// Writes only "Assignment", and only in the first keys.size() elements. A longer stored list keeps
// its tail, and "DefaultAssignment" stays as stored.
void CBasicProfiledata::KeysInto(const std::vector<KeyEntry>& keys, Json::Value* document) {
    Json::Value& list = json::WritableArray(*document, "KeyList");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Json::Value& element = json::WritableObjectAt(list, static_cast<Json::ArrayIndex>(i));
        element["Assignment"] = Json::Value(keys[i].current.Packed());
    }
}

std::vector<KeyEntry> CBasicProfiledata::ReadKeyList() {
    keyList_ = KeysFrom(document_);
    return keyList_;
}

std::vector<KeyEntry> CBasicProfiledata::ReadSecondaryKeyList() {
    secondaryKeyList_ = KeysFrom(secondaryDocument_);
    return secondaryKeyList_;
}

// Marks the origin edited first, so a later LoadProfile of unchanged bytes parses again instead of
// keeping these in-memory assignments.
void CBasicProfiledata::WriteKeyList(const std::vector<KeyEntry>& keys) {
    documentOrigin_.edited = true;
    KeysInto(keys, &document_);
    keyList_ = keys;
}

void CBasicProfiledata::WriteSecondaryKeyList(const std::vector<KeyEntry>& keys) {
    secondaryOrigin_.edited = true;
    KeysInto(keys, &secondaryDocument_);
    secondaryKeyList_ = keys;
}

}  // namespace rerov
