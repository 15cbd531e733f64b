#pragma once
// CZidiraMousePadDevice: the lit mouse pad (kind 3, a cable only). It has lighting and
// nothing else: no keys, no macros, no stages. It keeps the light record (the pad's 21-byte
// lighting block as last read, with the light mode and the speed translated), writes it as
// the block after every lighting change and reads it back when the pad reports a change of
// its own on its secondary interface. Headless: a page reaches it only through
// DevicePageView.
//
// Threads: UI thread (the owner's thread when headless) unless a comment says otherwise.
// The input thread reads the secondary interface and only asks the list entry for a sync;
// the sync itself runs on the UI thread.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "device_link/device_event_codes.h"
#include "devices/czidira_usb_device.h"
#include "devices/input_report_reader.h"
#include "devices/light_name_lists.h"
#include "devices/mousepad/pad_block.h"
#include "devices/preview/mouse_pad_preview.h"
#include "profiles/json_file_cache.h"

namespace rerov {

class CZidiraMousePadDevice : public CZidiraUSBDevice {
  public:
    /// The value the pad reports when its settings were changed on the pad.
    static constexpr uint16_t kSyncRequestCode = event_code::kConfigChanged;
    /// How long after that report the list entry runs OnSyncRequest (its timer 1002).

    /// Both links on `backend` (null: the process-wide one).
    explicit CZidiraMousePadDevice(std::shared_ptr<HidBackend> backend = nullptr);
    /// Stops the preview and the input thread before the base closes the interfaces.
    ~CZidiraMousePadDevice() override;
    std::string GetClass() const override { return "ZidiraMousePadDevice"; }

    // --- Read-out and profile ---

    /// Arrival: the information block in one session (when connected), ApplyProfile, then
    /// ReadParameterBlock; what the pad holds becomes the profile's lighting when it was
    /// read (CommitDeviceLighting). ShowSettings, and the preview starts again.
    void ReadAll() override;
    /// OpenProfile, then ApplyLighting. False without a profile (the object keeps what it
    /// had).
    bool ApplyProfile() override;
    /// The profile's "LightInfo" into the lighting state and the light record (mode,
    /// brightness, speed, multicolour, colour), "LightList" and the custom effect into the
    /// lighting part. False without a profile.
    bool ApplyLighting() override;
    /// Fills NameLists(): the pad's mode names and codes (factory row 2), its custom light
    /// names; it has no macros.
    void LoadNameLists() override;
    /// LoadNameLists, then the page shows the lighting (queued to its UI thread).
    void ShowSettings() override;
    /// Stores the setting (base) and puts its lighting fields into the light record.
    void SetLightSetting(const LightSetting& setting) override;
    /// The information block of the last read-out (zeros before one). Any thread.
    std::array<uint8_t, kDeviceInfoSize> DeviceInfo() const;

    // --- The pad's block ---

    /// Writes the block built from the light record at request.slot × 64 (the other
    /// fields of the request mean nothing to the pad): byte 1 the mode's code (a mode of 9
    /// or more sent as mode 0's), byte 3 4 minus the speed. The record keeps the mode and the
    /// speed. link 1 when written, 0 when not connected, kDownloadBrokenOff when the pad
    /// stopped answering or went away midway, else the pad's refusal.
    DownloadReport WriteParameterBlock(const ParameterBlockRequest& request) override;
    /// Clears the lighting synchronisation flag, then reads the pad's current profile number
    /// p (1 byte at 0) and its block (42 bytes at p × 42): the first 21 bytes, translated,
    /// become the light record. Not connected or a failed read change nothing: the stored
    /// record and lighting stay. 1 when read, else the failing result.
    int ReadParameterBlock();
    /// The light record (the block as last read, mode and speed translated, with the
    /// lighting stored since). Any thread.
    mousepad::LightRecord LightRecord() const;
    /// After a read of the pad: the lighting the record holds becomes the object's and the
    /// profile's (saved); the preview takes it.
    CommitOutcome CommitDeviceLighting();

    // --- The secondary interface ---

    /// Device manager, on arrival of the pad's secondary interface (kind 3): opens it in
    /// the secondary link's cable slot and starts the input thread. Nothing for another
    /// kind, nor when the slot is already open.
    void OpenSecondary(const std::string& path, int kind) override;
    /// Stops the input thread, then closes the slot (base). Nothing for another kind.
    void CloseSecondary(int kind) override;
    /// True while the input thread runs. Any thread.
    bool IsInputThreadRunning() const;
    /// The input thread's handling of one value: kSyncRequestCode asks the list entry for
    /// OnSyncRequest after its delay; anything else is ignored. Input thread (any thread).
    void HandleEventCode(uint16_t code) override;
    /// The entry's sync timer: ReadParameterBlock; when it read, CommitDeviceLighting; then
    /// ShowSettings.
    void OnSyncRequest() override;

    // --- Preview ---

    /// End of ReadAll: (re)starts the pad's preview (the shared engine playing the pad's
    /// modes into the light colour list). Stops it: StopAnimation (destructor, first thing;
    /// and the window, when the pad is gone).
    void StartAnimation();
    void StopAnimation() override;
    /// Page: whether the preview is on screen; a hidden one does not animate.
    void SetPreviewVisible(bool visible) override;
    /// Whether the preview's thread runs, and its counters. Any thread.
    bool IsAnimationRunning() const { return runner_.IsRunning(); }
    preview::RunnerCounters AnimationCounters() const { return runner_.Counters(); }

  protected:
    /// CommitLighting's write: the block of slot 0.
    DownloadReport WriteLightingToDevice() override;

  private:
    // The runner's colours into the light colour list (the runner's thread).
    void PublishPreviewColours(const std::array<uint32_t, preview::kLightSlots>& colours);

    // The light record: written by the UI thread, read by the preview (any thread).
    mutable std::mutex recordLock_;
    mousepad::LightRecord record_;
    mutable std::mutex infoLock_;
    std::array<uint8_t, kDeviceInfoSize> deviceInfo_{};
    JsonFileCache folderFiles_;
    LightNameLists lightNames_;
    // Made by OpenSecondary, stopped by CloseSecondary and the destructor.
    std::unique_ptr<InputReportReader> reader_;
    // Last: its thread calls into the members above; the destructor stops it first.
    preview::AnimationRunner runner_;
};

}  // namespace rerov
