/*
 * Loads, saves and resets the audio style file while keeping two things in memory: the file's
 * "Device" object and the style set parsed from it. Take is the one step that sets both, from a
 * whole document. Load prefers the working file; when that fails, it falls back to the factory
 * file and writes the factory copy as the working file if that is allowed. Save merges the set
 * into the kept "Device" object and writes it into a fresh read of the working file, so the other
 * top-level members survive. Reset copies the factory document over the working file and only then
 * takes it.
 */
#include "audio_bridge/audio_style_store.h"

#include <QLoggingCategory>

#include "profiles/factory_copy_rule.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"

Q_LOGGING_CATEGORY(lcAudioStyles, "rerov.audio.styles", QtWarningMsg)

namespace rerov::audio {
namespace {

constexpr const char* kDeviceKey = "Device";
constexpr const char* kAudioLightInfoKey = "AudioLightInfo";

// A style file is a few hundred bytes; the list limits are generous for it.
constexpr JsonReadLimits kStyleFileLimits = kListFileLimits;

std::string PathText(const std::filesystem::path& path) { return PathToUtf8(path); }

}  // namespace

AudioStyleStore::AudioStyleStore(std::filesystem::path workingFile,
                                 std::filesystem::path defaultFile)
    : workingFile_(std::move(workingFile)), defaultFile_(std::move(defaultFile)) {}

// Without a user folder the working path is empty: Load then runs from the factory file without
// writing anything, and Save always returns false.
AudioStyleStore AudioStyleStore::ForProgram() {
    const std::filesystem::path user = ProductUserFolder();
    return AudioStyleStore(user.empty() ? std::filesystem::path() : user / kAudioStyleFileName,
                           DefaultDataFolder() / kAudioStyleFileName);
}

Json::Value AudioStyleStore::ReadDefault() const {
    // The factory file is read with the outside-file limits; a result that holds no object is
    // logged and turned into null.
    const JsonReadResult read = JsonFileIO::ReadJson(defaultFile_, kOutsideFileLimits);
    if (HoldsObject(read)) return read.document;
    qCWarning(lcAudioStyles, "the factory audio styles %s cannot be used: %s",
              PathText(defaultFile_).c_str(), JsonReadStatusText(read.status));
    return Json::Value();
}

void AudioStyleStore::Take(const Json::Value& document) {
    // A document that is not an object, or a "Device" that is not one, leaves an empty "Device"
    // object; the set then comes out as the empty set.
    const Json::Value& device = document.isObject() ? document[kDeviceKey] : Json::Value::null;
    device_ = device.isObject() ? device : Json::Value(Json::objectValue);
    styles_ = StyleSetFromJson(device_[kAudioLightInfoKey]);
}

bool AudioStyleStore::Load() {
    // An empty working path skips the read and starts from a default result.
    const JsonReadResult working = workingFile_.empty()
                                       ? JsonReadResult{}
                                       : JsonFileIO::ReadJson(workingFile_, kStyleFileLimits);
    if (HoldsObject(working)) {
        Take(working.document);
        return true;
    }
    // Taken even when null, so a failed load leaves the empty set in memory instead of an earlier
    // one.
    const Json::Value factory = ReadDefault();
    Take(factory);
    if (factory.isNull()) return false;
    if (workingFile_.empty()) return true;
    // When the read status does not allow a replacement, the unreadable working file is left as it
    // is and the factory styles live only in memory.
    if (!MayReplaceWithFactoryCopy(working)) {
        qCWarning(lcAudioStyles, "the audio styles %s cannot be read (%s); factory styles used",
                  PathText(workingFile_).c_str(), JsonReadStatusText(working.status));
        return true;
    }
    // A failed write is only logged: the styles are loaded either way, so Load still returns true.
    if (!JsonFileIO::WriteJsonFile(workingFile_, factory)) {
        qCWarning(lcAudioStyles, "the audio styles %s cannot be written",
                  PathText(workingFile_).c_str());
    }
    return true;
}

bool AudioStyleStore::Save(const AudioStyleSet& styles) {
    // Memory is updated before any file check, which is why the set is the new one even when Save
    // returns false.
    styles_ = styles;
    // Writing into the existing "AudioLightInfo" keeps any members the key tables do not name.
    device_[kAudioLightInfoKey] = StyleSetToJson(styles, device_[kAudioLightInfoKey]);
    if (workingFile_.empty()) return false;
    // The working file is read again so members beside "Device" come from its current contents.
    const JsonReadResult working = JsonFileIO::ReadJson(workingFile_, kStyleFileLimits);
    Json::Value document;
    if (HoldsObject(working)) {
        document = working.document;  // members beside "Device" stay
    } else if (MayReplaceWithFactoryCopy(working)) {
        document = Json::Value(Json::objectValue);
    } else {
        qCWarning(lcAudioStyles, "the audio styles %s cannot be read (%s); not saved",
                  PathText(workingFile_).c_str(), JsonReadStatusText(working.status));
        return false;
    }
    document[kDeviceKey] = device_;
    if (!JsonFileIO::WriteJsonFile(workingFile_, document)) {
        qCWarning(lcAudioStyles, "the audio styles %s cannot be written",
                  PathText(workingFile_).c_str());
        return false;
    }
    return true;
}

bool AudioStyleStore::Reset() {
    const Json::Value factory = ReadDefault();
    // An unusable factory file leaves both the file and the memory unchanged.
    if (factory.isNull()) return false;
    // With an empty working path, only the memory is reset.
    if (!workingFile_.empty() && !JsonFileIO::WriteJsonFile(workingFile_, factory)) {
        qCWarning(lcAudioStyles, "the audio styles %s cannot be written",
                  PathText(workingFile_).c_str());
        return false;
    }
    // Taken only after the write succeeds, so a failed write leaves the set in memory unchanged.
    Take(factory);
    return true;
}

}  // namespace rerov::audio
