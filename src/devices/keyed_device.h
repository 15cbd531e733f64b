#pragma once
// CZidiraKeyedDevice: what the keyboard and the mouse do alike, kept once. Both learn their
// key positions from the device (information block, factory key table), keep a key list of
// the profile shown, play macros from the user's macro files, send a profile in the same
// apply order (parameter block, macros, key table), read their own events from the
// secondary interface on input threads, and show a battery when behind a receiver.
//
// A family derives from it, says how many of its keys take part in the key table, and
// fills in the hooks: the records of its profile (TakeProfileRecords), its event codes
// (HandleEventCode), its block request and, where the device wants more before talking, its
// link guard. A change of its keys is announced to the page (DeviceObserver::KeysChanged),
// which labels and marks them; the object knows no label, mark or selection.
//
// Threads: UI thread (the owner's thread when headless) unless a comment says otherwise.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device_link/protocol.h"
#include "devices/commit_outcome.h"
#include "devices/czidira_usb_device.h"
#include "devices/input_report_reader.h"
#include "devices/light_name_lists.h"
#include "model/macro/macro_library.h"
#include "profiles/json_file_cache.h"
#include "profiles/profile_records.h"

namespace rerov {

/// The information block's bytes both families read the same way (device_link/protocol.h):
/// the key-position count and the macro memory in units of kMacroUnitBytes.
using keyboard::kInfoKeyPositionCount;
using keyboard::kInfoMacroUnits;
using keyboard::kMacroUnitBytes;
/// Length of the device information block, as the command set reads it.
inline constexpr size_t kDeviceInfoBlockSize = kDeviceInfoSize;

/// How CommitProfile takes the profile to the device.
enum class ProfileCommit {
    /// The profile shown changed (a switch, an import, a copy): the profile file's records
    /// become the object's and go to the device in the apply order, onboard profile 0 (the
    /// slot that carries whatever profile the host selects).
    Load,
    /// As Load after the profile file was reset to the factory profile by the profile list:
    /// the keyboard writes its custom slot again too, or it keeps the old per-key colours.
    LoadReset,
    /// The device came back (arrival, resume from standby): as Load, but the block carries
    /// the onboard profile the device is on, so a re-plug never switches it.
    Reapply,
    /// The factory profile replaces the profile shown (its name and UUID stay), is saved,
    /// and goes to the device as LoadReset does.
    Defaults,
};

class CZidiraKeyedDevice : public CZidiraUSBDevice {
  public:
    /// `downloadKeyCount`: keys 0 to this - 1 of the key list take part in the key table
    /// and the macro numbering. Both links on `backend` (null: the process-wide one).
    CZidiraKeyedDevice(std::shared_ptr<HidBackend> backend, int downloadKeyCount);
    /// Stops the input threads (a family stops them in its own destructor already, since
    /// they call its HandleEventCode).
    ~CZidiraKeyedDevice() override;

    // --- Read-out ---

    /// The key-position count of the last information block read (byte 5).
    int KeyPositionCount() const;
    /// The macro memory of the last information block read, in bytes (byte 6 × 128).
    int MacroMemorySize() const;
    /// A copy of the factory key table as last read (kTablePageSize bytes). Any thread.
    std::vector<uint8_t> FactoryKeyTable() const;
    /// True once the device's key geometry was read whole since it connected; until then
    /// every write is refused unsent (kDownloadNotReadOut). Any thread.
    bool IsReadOut() const { return readOut_.load(); }
    /// The first command result of the last ReadGeometry that was not success (1 when the
    /// read-out was whole; 0 when not connected, the link guard failed or the device has
    /// more key positions than a table page holds). Any thread.
    int ReadOutResult() const { return readOutResult_.load(); }
    /// Fills the name lists: macro names ("macro.config"), mode names, visibility flags and
    /// codes and area light names ("default_light.json"), custom light names
    /// ("zired_light.config"). A missing file or member leaves its list empty. The factory
    /// file is read once per device (factory data does not change while the program runs);
    /// the two files of the profile folder are read on every call (and parsed again only
    /// when their bytes changed).
    void LoadNameLists() override;

    // --- Profile (the profile shown: the profile store's current profile) ---

    /// OpenProfile, then the family's records of the profile become the object's and the
    /// page is told its keys changed. False when there is no profile.
    bool ApplyProfile() override;
    /// The same from the default profile, then saved as the current profile and shown
    /// (CommitProfile(Defaults) also sends it).
    void ApplyDefaultProfile();
    /// LoadNameLists, then the page shows the settings (and labels the keys with the macro
    /// names read), queued to its UI thread.
    void AnnounceSettings() override;
    /// Writes the profile data to its file (see LastSaveSucceeded).
    void SaveProfile();
    /// True when the last save of the profile replaced the file.
    bool LastSaveSucceeded() const { return lastSaveOk_; }
    /// The device's current onboard profile number as last read or reported. Any thread.
    int CurrentOnboardProfile() const { return currentProfile_.load(); }

    // --- Commit operations (see CZidiraUSBDevice) ---

    /// The profile in the apply order: ApplyProfile (or the factory profile, for Defaults),
    /// PruneMacroAssignments, AnnounceSettings, WriteParameterBlock (slot 0), UsedMacros,
    /// DownloadMacros, then the key table unless the macros overflowed, then what the family
    /// adds (AfterProfileDownload).
    CommitOutcome CommitProfile(ProfileCommit how);
    /// Key `key`'s entry becomes `entry` (its key index kept), saved, then the macros and
    /// the key table go to the device. A download the device refuses is reported and keeps
    /// the profile (the page's key marks show it is not on the device). Nothing happens (save
    /// NotTried, nothing sent) for a key the list does not have.
    CommitOutcome CommitKey(int key, const KeyEntry& entry);
    /// The whole key list becomes `keys` (one entry per key index), saved, then the macros
    /// and the key table go to the device (a list that could not be saved is not sent).
    CommitOutcome CommitKeys(const std::vector<KeyEntry>& keys);
    /// After a macro changed (saved in its own file by the macro editor): the macros and
    /// the key table go to the device when a key runs one.
    CommitOutcome CommitMacros();

    /// Key editor's "save": the key list as the object holds it is saved, then the apply
    /// order without ApplyProfile sends everything (nothing is sent when the save failed).
    CommitOutcome CommitAll();

    /// The language key of the message that refuses to open key `key` in the key editor,
    /// "" when it may be edited (the mouse keeps one button on the left click).
    virtual std::string KeyEditRefusal(int /*key*/) const { return {}; }

    // --- Keys and macros ---

    /// A copy of the key list (one entry per key index).
    std::vector<KeyEntry> KeyList() const;
    /// Key `key`'s entry becomes `entry` in the object only (its key index kept; the page is
    /// told, KeysChanged); CommitAll or CommitKey keep and send it. False for a key the list
    /// does not have.
    bool SetKeyEntry(int key, const KeyEntry& entry);
    /// Macro indices the keys of the key table refer to, in order of first use (keys
    /// without a device position and macros past the list are left out).
    std::vector<int> UsedMacros();
    /// Writes the key table built from `keys` (page 0 only): the factory table with every
    /// key that has a position, macros renumbered as UsedMacros lists them and references
    /// to macros that no longer exist sent as the key's default. 1 when every report went
    /// through, 0 when the link is not connected (or the link guard failed), else the
    /// failing command's result.
    int WriteKeyAssignments(int page, const std::vector<KeyEntry>& keys);
    /// Writes the object's key list as key table page `page`; a result code as above.
    int DownloadKeyAssignments(int page);
    /// Assignments of macros that no longer exist go back to their defaults (saved and
    /// announced when any did).
    void PruneMacroAssignments();
    /// Packs the listed macros into one blob and writes it. 0 when sent or nothing to do,
    /// -1 when the blob could not be made, positive: the overflow in 4-byte units against
    /// the device's macro memory (nothing sent). A failure of the link is kept in
    /// LastDownloadLink.
    int DownloadMacros(const std::vector<int>& macros);
    /// The first command result of the last macro download that was not 1 (1 when none).
    int LastDownloadLink() const { return lastDownloadLink_; }

    // --- Device events and power ---

    /// Device manager: opens the slot (base) and starts its input thread.
    void OpenSecondary(const std::string& path, int kind) override;
    /// Device manager: stops the slot's input thread (it may be blocked in a read), then
    /// closes the slot.
    void CloseSecondary(int kind) override;
    /// The entry's receiver watch: connected through the receiver and the device answers.
    bool IsReceiverLinkAlive() override;

    /// Arrival and rerovctl: reads the information block and the key tables and rebuilds
    /// the position maps; IsReadOut says whether they came whole. False when not connected
    /// or a read failed (the last good tables stay; ReadOutResult holds the failing result).
    virtual bool ReadGeometry() = 0;

  protected:
    /// Arrival: the geometry first (ReadGeometry).
    void ReadIdentity() final { ReadGeometry(); }
    /// The keyboard's and the mouse's own settings win over the profile's on arrival.
    bool TakesDeviceSettingsOnArrival() const final { return true; }
    /// Arrival with unsent edits: the whole profile in the apply order, on the onboard
    /// profile the device is on.
    DownloadReport WriteProfileToDevice() final {
        return DownloadInApplyOrder(CurrentOnboardProfile());
    }

    // --- Hooks of the family ---

    /// ApplyProfile and ApplyDefaultProfile: the open profile's records (keys, lighting,
    /// the family's settings) become the object's.
    virtual void TakeProfileRecords() = 0;
    /// The block request of the apply order and the lighting write, carrying
    /// `onboardProfile` in slot 0 (the mouse adds its screen size).
    virtual ParameterBlockRequest BlockRequest(int onboardProfile) const {
        return {.slot = 0, .onboardProfile = onboardProfile, .screen = std::nullopt};
    }
    /// CommitProfile, after the apply order reached the device whole: what the family sends
    /// besides (the keyboard's custom slot after a reset). Nothing in the base.
    virtual DownloadReport AfterProfileDownload(ProfileCommit /*how*/, DownloadReport report) {
        return report;
    }
    // --- For the family's own code ---

    /// Read-out: whether the geometry came whole, and the factory key table it read.
    void SetReadOut(bool whole) { readOut_.store(whole); }
    void SetReadOutResult(int result) { readOutResult_.store(result); }
    void SetFactoryKeyTable(std::vector<uint8_t> table);
    /// Input thread or UI thread: the device's onboard profile number.
    void SetCurrentOnboardProfile(int profile) { currentProfile_.store(profile); }
    /// The key list or the macro names changed: the page is told (KeysChanged).
    void AnnounceKeys();
    /// The user's macros, read through the folder's file cache.
    editors::MacroLibrary Macros();
    /// The macro list, macro files and light configuration of the profile folder, read
    /// again for every apply and download and parsed again only when they changed.
    JsonFileCache& FolderFiles() { return folderFiles_; }
    /// The key list into the profile file (SaveRecord); remembered in LastSaveSucceeded.
    SaveResult SaveKeyList();
    /// The object's key list (one entry per key index).
    std::vector<KeyEntry>& Keys() { return keys_; }
    const std::vector<KeyEntry>& Keys() const { return keys_; }
    /// What a write meets before anything is sent: no device ({0, kResultNoReply}), or a
    /// device not read out ({0, kDownloadNotReadOut}); nothing (true) when it may go.
    bool MaySend(DownloadReport* refusal);
    /// The apply order after ApplyProfile, the block carrying `onboardProfile`.
    DownloadReport DownloadInApplyOrder(int onboardProfile);
    /// Macros (when a key runs one), then the key table (skipped on an overflow).
    DownloadReport DownloadKeysAndMacros();
    /// The block of slot 0 with `onboardProfile`, as a download report.
    DownloadReport WriteBlockReport(int onboardProfile);

    static CommitOutcome Outcome(CommitRecord record, SaveResult save, DownloadReport download);

  private:
    const int downloadKeyCount_;
    bool lastSaveOk_ = true;
    std::atomic<bool> readOut_{false};
    std::atomic<int> readOutResult_{kResultNoReply};
    std::atomic<int> currentProfile_{0};
    mutable std::mutex factoryLock_;  // guards the factory key table
    std::vector<uint8_t> factoryKeyTable_ = std::vector<uint8_t>(kTablePageSize, 0);
    std::vector<KeyEntry> keys_;
    int lastDownloadLink_ = 1;
    JsonFileCache folderFiles_;
    LightNameLists lightNames_;
};

}  // namespace rerov
