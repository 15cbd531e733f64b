/*
 * Works out the user and factory folders of each device family and the file paths inside them.
 * User folders sit under the product folder in the platform's writable data location and are
 * created on demand by EnsureFolder. Factory files come from DefaultDataFolder. Family names must
 * pass IsPlainFileName before they become path parts, and a path that cannot be formed comes back
 * empty.
 */
#include "profiles/profile_folders.h"

#include <QStandardPaths>
#include <QString>
#include <array>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "profiles/install_layout.h"
#include "profiles/json_file_io.h"
#include "profiles/plain_file_name.h"

namespace rerov {

namespace {

// Lookup is a linear, case-sensitive match, so "Mouse" is unknown and gives 0.
constexpr std::array<std::pair<const char*, DeviceKind>, 4> kFamilyKinds{{
    {kFamilyNameKeyboard, DeviceKind::Keyboard},
    {kFamilyNameMouse, DeviceKind::Mouse},
    {kFamilyNameMousePad, DeviceKind::MousePad},
    {kFamilyNameHeadset, DeviceKind::Headset},
}};

std::filesystem::path FromQString(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

bool EnsureFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // An existing folder skips creation. create_directories also returns false for a folder that
    // already exists, so the answer comes from a second is_directory check. A file with the name
    // gives false.
    if (std::filesystem::is_directory(folder, error)) return true;
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

}  // namespace

int DeviceKindOfFamily(const std::string& family) {
    for (const auto& [name, kind] : kFamilyKinds) {
        if (family == name) return KindNumber(kind);
    }
    return 0;
}

std::filesystem::path ProductUserFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return {};
    const std::filesystem::path folder = FromQString(base) / kProductName;
    // A failed creation is not fatal here: the file operation that follows reports it.
    EnsureFolder(folder);
    return folder;
}

std::filesystem::path ProfileFolder(const std::string& family) {
    if (!IsPlainFileName(family)) return {};
    const std::filesystem::path product = ProductUserFolder();
    if (product.empty()) return {};
    const std::filesystem::path folder = product / PathFromUtf8(family);
    EnsureFolder(folder);
    return folder;
}

std::filesystem::path DefaultDataFolder() {
    const QString override = qEnvironmentVariable("REROV_DEFAULT_DATA");
    if (!override.isEmpty()) return FromQString(override);
    const std::filesystem::path data = RuntimeDataFolder();
    return data.empty() ? std::filesystem::path() : data / "DefaultData";
}

std::filesystem::path DefaultProfilePath(const std::string& family) {
    if (!IsPlainFileName(family)) return {};
    const std::filesystem::path folder = DefaultDataFolder();
    if (folder.empty()) return {};
    // The extension is ".Json" exactly as written, which matters on case-sensitive file systems.
    return folder / PathFromUtf8(family + ".Json");
}

std::filesystem::path LightConfigPath(const std::filesystem::path& profileFolder) {
    if (profileFolder.empty()) return {};
    // Appended to the path, not to a temporary string: GCC 12 warns falsely (-Warray-bounds)
    // on the inlined string concatenation.
    std::filesystem::path file = profileFolder / kLightFileName;
    // += extends the file name without a separator, giving zired_light.config.
    file += ".config";
    return file;
}

}  // namespace rerov
