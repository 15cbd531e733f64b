/*
 * Shared behaviour of the keyboard and mouse objects that own a key table. It holds the last
 * read-out (information block, factory key table, readiness), the key list taken from the profile,
 * and a macro library read through the profile folder's file cache. Key and macro downloads follow
 * one pattern. They check the link, re-read the information block so the key-position count and
 * macro memory are current, and build the data. They then write it between BeginSession and
 * EndSession, checking the link guard before each command. Each paired-cable or receiver secondary
 * interface gets an input thread while it is open.
 */
#include "devices/keyed_device.h"

// Read-out state, name lists, profile, keys, macros, input threads and power status of the
// families with a key table.

#include <json/value.h>

#include <new>

#include "devices/key_table_builder.h"
#include "devices/macro_blob.h"
#include "model/assignment/code_tables.h"
#include "profiles/json_access.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"
#include "profiles/profile_store.h"

namespace rerov {

CZidiraKeyedDevice::CZidiraKeyedDevice(std::shared_ptr<HidBackend> backend, int downloadKeyCount)
    : CZidiraUSBDevice(std::move(backend)), downloadKeyCount_(downloadKeyCount) {}

CZidiraKeyedDevice::~CZidiraKeyedDevice() { StopEventReaders(); }

// --- Read-out ---

int CZidiraKeyedDevice::KeyPositionCount() const { return DeviceInfo()[kInfoKeyPositionCount]; }

int CZidiraKeyedDevice::MacroMemorySize() const {
    // With the 128-byte unit the header names, an information byte of 4 gives 512 bytes.
    return DeviceInfo()[kInfoMacroUnits] * kMacroUnitBytes;
}

std::vector<uint8_t> CZidiraKeyedDevice::FactoryKeyTable() const {
    // The table may be read from any thread, so both reading and replacing take factoryLock_.
    // Callers get a copy, never a reference into the guarded vector.
    std::lock_guard<std::mutex> guard(factoryLock_);
    return factoryKeyTable_;
}

void CZidiraKeyedDevice::SetFactoryKeyTable(std::vector<uint8_t> table) {
    std::lock_guard<std::mutex> guard(factoryLock_);
    factoryKeyTable_ = std::move(table);
}

void CZidiraKeyedDevice::LoadNameLists() {
    DeviceNameLists& lists = NameLists();
    // The lists are reset first, so a missing file or member leaves its list empty instead of
    // keeping the old values.
    lists = DeviceNameLists{};
    lists.macroNames = Macros().Names();

    lightNames_.Fill(&lists, Config().defaultDataIndex, ProfileFolder(), folderFiles_);
}

// --- Profile ---

bool CZidiraKeyedDevice::ApplyProfile() {
    if (!OpenProfile()) return false;
    TakeProfileRecords();
    AnnounceKeys();
    return true;
}

void CZidiraKeyedDevice::ApplyDefaultProfile() {
    if (!OpenProfile()) return;
    // The factory profile becomes the document that is saved into the current profile file
    // (its name and UUID stay); without a factory profile the current one stays as it is.
    if (Profile().LoadProfile(Profile().GetDefaultPath()).isNull()) {
        // OpenProfile is called again so the object goes on from the current profile file, not
        // from the failed load.
        OpenProfile();
        return;
    }
    TakeProfileRecords();
    SaveProfile();
    AnnounceSettings();
}

void CZidiraKeyedDevice::AnnounceSettings() {
    LoadNameLists();
    CZidiraUSBDevice::AnnounceSettings();
}

// ProfileLoaded is checked first; with no profile, the save is not tried and counts as failed.
void CZidiraKeyedDevice::SaveProfile() { lastSaveOk_ = ProfileLoaded() && Profile().Save(); }

SaveResult CZidiraKeyedDevice::SaveKeyList() {
    const SaveResult saved =
        SaveRecord([this](CBasicProfiledata& data) { data.WriteKeyList(keys_); });
    // Any outcome other than Saved, NotTried included, records a failed save.
    lastSaveOk_ = saved == SaveResult::Saved;
    return saved;
}

// --- Keys ---

std::vector<KeyEntry> CZidiraKeyedDevice::KeyList() const { return keys_; }

bool CZidiraKeyedDevice::SetKeyEntry(int key, const KeyEntry& entry) {
    if (key < 0 || static_cast<size_t>(key) >= keys_.size()) return false;
    KeyEntry& stored = keys_[static_cast<size_t>(key)];
    // The stored key index survives the copy, so an entry cannot move to another key. Both current
    // and defaults get the index back.
    const uint16_t keyIndex = stored.current.keyIndex;
    stored = entry;
    stored.current.keyIndex = keyIndex;
    stored.defaults.keyIndex = keyIndex;
    AnnounceKeys();
    return true;
}

void CZidiraKeyedDevice::AnnounceKeys() {
    if (DeviceObserver* observer = Observer()) observer->KeysChanged();
}

std::vector<int> CZidiraKeyedDevice::UsedMacros() {
    const editors::MacroLibrary macros = Macros();
    return UsedMacroList(keys_, *PositionMapsSnapshot(), macros.Count(), downloadKeyCount_);
}

int CZidiraKeyedDevice::WriteKeyAssignments(int page, const std::vector<KeyEntry>& keys) {
    DeviceLink& link = MainLink();
    if (!link.IsConnected()) return kResultNoReply;
    if (page != 0) return kResultBadPage;
    if (!LinkGuard()) return kResultNoReply;
    std::array<uint8_t, kDeviceInfoBlockSize> info{};
    // Read afresh so that the KeyPositionCount used by the build is the device's present count.
    const int infoRead = link.ReadDeviceInfo(info.data());
    if (infoRead != kResultSuccess) return infoRead;
    SetDeviceInfo(info);

    const editors::MacroLibrary macros = Macros();
    const KeyTableBuild build =
        BuildKeyTable(FactoryKeyTable(), KeyPositionCount(), keys, *PositionMapsSnapshot(),
                      macros.Count(), downloadKeyCount_);
    if (!LinkGuard()) return kResultNoReply;
    int result = link.BeginSession();
    if (result != kResultSuccess) return result;
    // The link writes the block length of the last read-out.
    result = LinkGuard() ? link.WriteKeyTable(build.table.data(), page) : kResultNoReply;
    // The session is ended even when the table write failed. The write's failure wins;
    // EndSession's result is returned only when the write succeeded.
    const int ended = LinkGuard() ? link.EndSession() : kResultNoReply;
    return result != kResultSuccess ? result : ended;
}

int CZidiraKeyedDevice::DownloadKeyAssignments(int page) {
    return WriteKeyAssignments(page, KeyList());
}

void CZidiraKeyedDevice::PruneMacroAssignments() {
    LoadNameLists();
    const size_t macroCount = NameLists().macroNames.size();
    bool changed = false;
    for (KeyEntry& entry : keys_) {
        // A macro index at or past the number of macro names, for example 5 with names 0 to 4,
        // sends the key back to its default.
        if (editors::PlaysMacro(entry.current.type) && entry.current.value >= macroCount) {
            entry.current = entry.defaults;
            changed = true;
        }
    }
    if (!changed) return;
    SaveKeyList();
    AnnounceKeys();
}

// --- Macros ---

editors::MacroLibrary CZidiraKeyedDevice::Macros() {
    return editors::MacroLibrary(ProfileFolder(), &folderFiles_);
}

int CZidiraKeyedDevice::DownloadMacros(const std::vector<int>& macros) {
    DeviceLink& link = MainLink();
    // Reset on every call, so LastDownloadLink reflects this download only.
    lastDownloadLink_ = kResultSuccess;
    // The device keeps the macros it has.
    if (macros.empty()) return 0;
    // Without a device there is nothing to fill, and its macro memory is not known.
    if (!link.IsConnected() || !LinkGuard()) {
        lastDownloadLink_ = kResultNoReply;
        return 0;
    }
    std::array<uint8_t, kDeviceInfoBlockSize> info{};
    const int infoRead = link.ReadDeviceInfo(info.data());
    if (infoRead != kResultSuccess) {
        lastDownloadLink_ = infoRead;
        return 0;
    }
    SetDeviceInfo(info);

    const editors::MacroLibrary library = Macros();
    // With an empty library nothing is sent; the return is 0 and the link result stays success.
    if (library.Count() == 0) return 0;

    // Each file is read once, so the sizes checked are the sizes sent.
    std::vector<MacroBlobMacro> packed;
    std::vector<size_t> counts;
    packed.reserve(macros.size());
    for (int index : macros) {
        MacroBlobMacro events;
        // An unreadable file (or a macro past the list) contributes a macro without events.
        const Json::Value array = library.ReadEventArray(index);
        // A value that is not an array adds no events.
        for (Json::ArrayIndex i = 0; array.isArray() && i < array.size(); ++i) {
            events.push_back(MacroBlobEventFromJson(array[i]));
        }
        counts.push_back(events.size());
        packed.push_back(std::move(events));
    }
    const size_t total = MacroBlobSize(counts);
    // Checked against the macro memory from the information block just read. A positive overflow
    // returns before anything is encoded or sent.
    const int overflow = MacroOverflow(total, static_cast<size_t>(MacroMemorySize()));
    if (overflow > 0) return overflow;

    std::vector<uint8_t> blob;
    try {
        blob = EncodeMacroBlob(packed);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (blob.empty()) return -1;

    int result = LinkGuard() ? link.BeginSession() : kResultNoReply;
    if (result == kResultSuccess) {
        result = LinkGuard() ? link.WriteMacroData(blob.data(), blob.size()) : kResultNoReply;
    }
    const int ended = LinkGuard() ? link.EndSession() : kResultNoReply;
    // Link failures never reach the return value, which is 0 here. They are kept for
    // LastDownloadLink, with the write's failure ahead of EndSession's.
    lastDownloadLink_ = result != kResultSuccess ? result : ended;
    return 0;
}

// --- Input threads and power ---

void CZidiraKeyedDevice::OpenSecondary(const std::string& path, int kind) {
    // Only paired-cable and receiver interfaces are handled; any other kind is ignored and not
    // passed to the base.
    if (!IsPairedCableKind(kind) && !IsReceiverKind(kind)) return;
    // Closing first stops any reader and slot already open for this kind before the new one opens.
    CloseSecondary(kind);
    CZidiraUSBDevice::OpenSecondary(path, kind);
    StartEventReader(kind);
}

void CZidiraKeyedDevice::CloseSecondary(int kind) {
    if (!IsPairedCableKind(kind) && !IsReceiverKind(kind)) return;
    StopEventReader(kind);
    CZidiraUSBDevice::CloseSecondary(kind);
}

bool CZidiraKeyedDevice::IsReceiverLinkAlive() {
    DeviceLink& link = MainLink();
    // Short-circuits: the receiver link is queried only when the link is connected through a
    // receiver.
    return link.IsConnected() && link.IsReceiver() && link.QueryReceiverLink();
}

}  // namespace rerov
