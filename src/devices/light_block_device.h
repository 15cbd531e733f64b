#pragma once
// CLightBlockDevice: what the families whose lighting is one 21-byte block have in common
// (the lit mouse pad, and the headset built like it): the light record (the block as last
// read, with the light mode and the speed translated), the block written after every
// lighting change and read back when the device reports a change of its own, the name
// lists, the preview, the power status read and the arrival order. A family derives from
// it and states only where it differs, through its LightBlockFamily. Headless: it announces
// its changes to its observer (DeviceObserver).
//
// Threads: UI thread (the owner's thread when headless) unless a comment says otherwise.
// The input thread reads the secondary interface and only asks to be read again;
// the sync itself runs on the UI thread.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "device_link/device_event_codes.h"
#include "devices/czidira_usb_device.h"
#include "devices/light_block.h"
#include "devices/light_name_lists.h"
#include "devices/preview/mouse_pad_preview.h"
#include "profiles/json_file_cache.h"

namespace rerov {

/// Where a light-block family differs from the others.
struct LightBlockFamily {
    /// Arrival reads the 34-byte information block first, and the device's block for the
    /// bytes past the lighting that are the device's own (the pad; the headset has neither).
    bool readsDeviceInfo = false;
};

class CLightBlockDevice : public CZidiraUSBDevice {
  public:
    /// The value the device reports when its settings were changed on the device.
    static constexpr uint16_t kSyncRequestCode = event_code::kConfigChanged;

    /// Both links on `backend` (null: the process-wide one).
    CLightBlockDevice(LightBlockFamily family, std::shared_ptr<HidBackend> backend);
    /// Stops the preview and the input thread before the base closes the interfaces.
    ~CLightBlockDevice() override;

    // --- Read-out and profile ---

    /// OpenProfile, then ApplyLighting. False without a profile (the object keeps what it
    /// had).
    bool ApplyProfile() override;
    /// The profile's "LightInfo" into the lighting state and the light record (mode,
    /// brightness, speed, multicolour, colour), "LightList" and the custom effect into the
    /// lighting part. False without a profile.
    bool ApplyLighting() override;
    /// Fills NameLists(): the family's mode names and codes (its default-data row), its
    /// custom light names; these families have no macros.
    void LoadNameLists() override;
    /// LoadNameLists, then the page shows the lighting (queued to its UI thread).
    void AnnounceSettings() override;
    /// Stores the setting (base) and puts its lighting fields into the light record.
    void SetLightSetting(const LightSetting& setting) override;

    // --- The block ---

    /// Writes the block built from the light record at request.slot × 64 (the other
    /// fields of the request mean nothing here): byte 1 the mode's code (a mode of 9
    /// or more sent as mode 0's), byte 3 4 minus the speed. The record keeps the mode and the
    /// speed. link 1 when written, 0 when not connected, kDownloadBrokenOff when the device
    /// stopped answering or went away midway, else the device's refusal.
    DownloadReport WriteParameterBlock(const ParameterBlockRequest& request) override;
    /// Clears the lighting synchronisation flag, then reads the device's current profile
    /// number p (1 byte at 0) and its block (42 bytes at p × 42): the first 21 bytes,
    /// translated, become the light record. Not connected or a failed read change nothing:
    /// the stored record and lighting stay. 1 when read, else the failing result.
    int ReadParameterBlock() override;
    /// The light record (the block as last read, mode and speed translated, with the
    /// lighting stored since). Any thread.
    light_block::LightRecord LightRecord() const;
    /// After a read of the device: the lighting the record holds becomes the object's and
    /// the profile's (saved); the preview takes it.
    CommitOutcome CommitDeviceSettings() override;

    // --- The secondary interface ---

    /// Device manager, on arrival of the family's secondary interface (its description says
    /// whether it has one): opens it in the secondary link's cable slot and starts the input
    /// thread. Nothing for another kind, nor when the slot is already open.
    void OpenSecondary(const std::string& path, int kind) override;
    /// Stops the input thread, then closes the slot (base). Nothing for another kind.
    void CloseSecondary(int kind) override;
    /// The input thread's handling of one value: kSyncRequestCode asks the list entry for
    /// OnSyncRequest after its delay; anything else is ignored. Input thread (any thread).
    void HandleEventCode(uint16_t code) override;

  protected:
    /// CommitLighting's write: the block of slot 0.
    DownloadReport WriteLightingToDevice() override;
    /// Arrival, where the family reads them (LightBlockFamily::readsDeviceInfo) and the
    /// device is connected: the information block in one session, then the device's block,
    /// whose own bytes the record keeps under the profile's lighting (ApplyProfile comes
    /// next; the profile's lighting is not replaced by the device's).
    void ReadIdentity() override;

  private:
    // Whether `kind` is this family's event interface, as its description says.
    bool IsEventInterface(int kind) const;

    const LightBlockFamily family_;
    // The light record: written by the UI thread, read by the preview (any thread).
    mutable std::mutex recordLock_;
    light_block::LightRecord record_;
    JsonFileCache folderFiles_;
    LightNameLists lightNames_;
    // Last: its thread calls into the members above; the destructor stops it first. The
    // shared engine playing the block families' modes into the light colour list.
    preview::AnimationRunner runner_;
};

}  // namespace rerov
