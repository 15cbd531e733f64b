#pragma once
// CZidiraKeyboardDevice: the keyboard, by cable or through its receiver. It learns the
// keyboard's geometry from the device (ReadGeometry), keeps the key list, the system
// settings and the parameter block of the profile shown, and writes them to the device in
// the apply order: parameter block, macros, key table. Its input threads read the device's
// own events (configuration and profile changes, key presses) from the secondary interface
// and hand every UI effect to the UI thread. Its animation thread plays the lighting
// preview (an AnimationRunner) into the light colour list. Headless: the CLI and the tests
// drive it without a page; it announces its changes to its observer (DeviceObserver).
//
// Threads: everything below runs on the UI thread (the owner's thread when headless)
// unless its comment says otherwise.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device_link/device_event_codes.h"
#include "device_link/protocol.h"
#include "devices/commit_outcome.h"
#include "devices/keyboard/light_tables.h"
#include "devices/keyed_device.h"
#include "devices/light_frame_sender.h"
#include "devices/preview/animation_runner.h"
#include "profiles/keyboard_profile_data.h"
#include "profiles/profile_records.h"

namespace rerov {

/// Key indices of the page; only the first kDownloadKeyCount take part in downloads.
inline constexpr int kKeyboardKeyCount = 170;
inline constexpr int kDownloadKeyCount = 126;
/// Size of the keyboard's tables as the device object keeps them (factory, LED, Fn base).
inline constexpr size_t kKeyboardTableSize = kTablePageSize;
/// The keyboard's parameter block of one onboard profile (device_link/protocol.h).
using keyboard::kParameterBlockSize;
/// "No such position / LED" in the keyboard's position and LED maps (the mouse's buttons use
/// mouse::kNoButtonPosition, another value).
inline constexpr uint8_t kNoKeyboardPosition = 255;
/// The profile-reload marker's value after event 0x402 (shared by every keyboard page).
inline constexpr uint16_t kProfileReloadMarker = event_code::kProfileDataChanged;

class CZidiraKeyboardDevice : public CZidiraKeyedDevice {
  public:
    /// Kind 1, DeviceSlot 0 of its profile data; both links on `backend` (null: the
    /// process-wide one).
    explicit CZidiraKeyboardDevice(std::shared_ptr<HidBackend> backend = nullptr);
    /// Stops the input threads before the base closes the secondary interfaces.
    ~CZidiraKeyboardDevice() override;
    std::string GetClass() const override { return "ZidiraKeyboardDevice"; }

    // --- Page set-up and read-out ---

    /// Reads the information block, the factory key table and the LED table and rebuilds
    /// the position maps; IsReadOut says whether all three came whole. False when the link
    /// is not connected, a read failed (the last good tables stay) or the device reports
    /// more than 170 key positions (the read-out stops after the information block, as the
    /// device expects).
    bool ReadGeometry() override;
    /// A copy of the LED table as last read (kKeyboardTableSize bytes).
    std::vector<uint8_t> LedTable() const;
    /// Key index -> device key position / device LED number (kNoKeyboardPosition when none), from
    /// the published position maps: the keyboard keeps key index -> position in their
    /// `keyPosition` and key index -> LED number in their `lightPosition` (a key index is
    /// also its light index); an absent entry is kNoKeyboardPosition.
    uint8_t KeyPosition(int key) const;
    uint8_t LedNumber(int key) const;

    // --- Profile (the profile shown: the profile store's current profile) ---

    /// Takes the profile's light setting into the lighting state and, with the per-light
    /// records, the custom effect steps, the custom group's colours and the audio light
    /// setting, into the preview.
    bool ApplyLighting() override;

    // --- Commit operations (UI thread; see CZidiraUSBDevice) ---

    /// The system settings (three words, first value in the low half: Repeat and
    /// RepeatDelay, Key6Flag and PollingRate, WFlag and WinFlag): stored, the parameter
    /// block written, saved. Refused: the object keeps the settings it had.
    CommitOutcome CommitSystemSettings(const KeyboardSystemSettings& settings);
    /// Mode 19: lights `lights` take the lighting's colour; with a custom group selected
    /// (`group` not -1) the colours are saved as the group's and the custom slot is written
    /// as a palette map (`paletteIndex`: the lighting editor's palette position of the
    /// colour, -1 none). Refused: the lights get their colours back. Nothing happens outside
    /// mode 19.
    CommitOutcome CommitCustomColours(const std::vector<int>& lights, int paletteIndex, int group);
    /// The lighting editor's choice of custom group, kept in the profile (no device write
    /// of its own: the group goes with the next block).
    CommitOutcome CommitCustomGroup(int group);
    /// The open profile's custom group.
    int ProfileCustomGroup() { return profile_.ReadCustomGroupIndex(); }
    /// After a read of the device (arrival, a change made on the device): the lighting and
    /// the system settings it decoded from the block become the profile's, saved.
    CommitOutcome CommitDeviceSettings() override;

    // --- Keys ---

    /// The Fn-layer key list becomes `keys`, written with WriteSecondaryKeyList.
    void SetSecondaryKeyList(const std::vector<KeyEntry>& keys);

    // --- Parameter block, system settings, lighting data (keyboard_device_params.cpp) ---

    /// Writes the block of the request's slot carrying its onboard profile (the keyboard's
    /// block has no screen size). link 1 when written, 0 when not connected, else the
    /// failing command's result.
    DownloadReport WriteParameterBlock(const ParameterBlockRequest& request) override;
    /// Reads the current onboard profile number and its block and takes the lighting and
    /// the system settings from it into the object (the profile file is not touched: see
    /// CommitDeviceSettings). Nothing changes when the link is not connected. 1 when read,
    /// else the failing result.
    int ReadParameterBlock(int* currentProfile);
    int ReadParameterBlock() override { return ReadParameterBlock(nullptr); }
    /// The block as last read or written.
    std::array<uint8_t, kParameterBlockSize> ParameterBlock() const;
    /// Stores the six system settings in the object (not in the profile: see
    /// CommitSystemSettings).
    void SetSystemSettings(uint32_t repeatWord, uint32_t flagWord, uint32_t lockWord);
    KeyboardSystemSettings SystemSettings() const;
    /// Mode 19: every LED in the colour of the last CommitCustomColours. A result code.
    int FillCustomSlot();
    /// The custom group's colours from the profile into the colour list, written as an
    /// RGB table. A result code (kResultSuccess when there was nothing to write).
    int WriteCustomColors();
    /// Shows the colour list on the page while the preview is visible and, in modes 29 and
    /// 30 while the host drives the lighting, hands it as one frame (visible or not) to the
    /// frame sender's worker, which sends it: the caller never waits on the device. A frame
    /// that finds the previous one still waiting, being sent or in the pause after a
    /// failed send is skipped (LightFrames().skipped). UI thread.
    void StreamLightFrame() override;
    /// With the host driving the lighting: while the preview is on screen, and in modes 29
    /// and 30 (the device shows the frames) whether it is or not.
    bool WantsLightFrames() const override;
    /// In modes 29 and 30 the keyboard takes a frame every period: the timer never rests.
    bool SendsLightFrames() const override { return UsesAudioLighting(); }
    /// Tests and benchmarks: waits until the frame handed over last was sent (and the pause
    /// after a failed one is over).
    void WaitFramesSent() const { frameSender_.WaitIdle(); }
    /// Frames the keyboard refused or did not answer. Any thread.
    uint64_t LightFramesFailed() const { return frameSender_.Failures(); }
    /// Stores the flag; a non-zero flag also hands the lighting to the host (0x1C).
    void SetHostLighting(int on) override;

    // --- Device events, power (keyboard_device_events.cpp) ---

    /// The input thread's handling of one event code (any thread; UI effects are queued).
    void HandleEventCode(uint16_t code) override;
    /// After a configuration change on the device, before the block is read again (the
    /// base's OnSyncRequest): reloads the profile when the device said its profile data
    /// changed.
    void BeforeSyncRead() override;
    /// A key at device position `position` was pressed (1) or released (2). Input thread.
    void OnKeyEvent(int position, int action);
    /// The device reports its active onboard profile (codes 0x10nn and 0x11nn). Input
    /// thread; AnnounceSettings reaches the UI thread queued.
    void OnProfileReport(uint16_t code);

    // --- Lighting preview (keyboard_preview.cpp) ---

    /// Stops the animation thread and the frame sender, and waits for both (prompt: neither
    /// blocks).
    void StopAnimation() override;
    /// Stores the light setting; the preview takes it (a new mode index restarts the mode).
    void SetLightSetting(const LightSetting& setting) override;
    /// Stores the audio light setting (words as PackAudioLight makes them); the preview
    /// takes it.
    void SetAudioLightSetting(const AudioLightWords& words) override;
    /// Audio bridge thread: handed to the animation thread in order.
    void OnAudioSpectrum(const uint8_t* data, size_t length) override;
    /// True in the host-driven modes 29 and 30, which draw the companion's records.
    bool UsesAudioLighting() const override;
    void OnAudioLevels(const uint32_t* data, size_t count) override;

    /// The program-wide profile-reload marker (0 or kProfileReloadMarker). Any thread.
    static uint16_t ProfileReloadMarker();
    static void SetProfileReloadMarker(uint16_t marker);
    /// Creation: what OnSyncRequest runs first after the device said its profile data
    /// changed (event 0x402): the page layer's reload of the profile bar's list, so that
    /// the profile applied next is the one the list now selects (the page also clears its
    /// key marks then: a profile just loaded carries no edits). Unset: nothing.
    void SetProfileListReload(std::function<void()> reload);

    /// A lighting write that failed costs this pause (not retried: the next frame or edit
    /// sends new data): the frame sender's before its next frame, the calling thread's after
    /// a custom-slot write.
    static constexpr std::chrono::milliseconds kFailedLightWritePause{200};

  protected:
    /// The read-out's end: the position maps of a whole read-out are published and the
    /// keyboard counts as read out (IsReadOut).
    void PublishGeometry(PositionMaps maps);
    /// The reactive lighting step of `mode` (7, 8, 9, 25) for key index `key`, pressed (1)
    /// or released (2): hands the key's light (a key index is also its light index) to the
    /// preview. Input thread.
    /// A subclass that overrides it stops the input threads in its own destructor
    /// (CloseSecondary of both kinds), since they may call it until they end.
    virtual void ReactiveKeyStep(int mode, int key, int action);
    /// ReadParameterBlock took a mode index from the device that differs from the page's,
    /// or the custom mode 19: the preview resets and starts the mode.
    virtual void OnModeChanged(int mode);
    /// The pause after a failed lighting write (kFailedLightWritePause on the calling
    /// thread); a test overrides it to observe it.
    virtual void PauseAfterFailedLightWrite();
    /// The key list, the lighting (ApplyLighting) and the system settings of the open
    /// profile become the object's.
    void TakeProfileRecords() override;
    /// After a reset (LoadReset, Defaults) the custom slot is written again too.
    DownloadReport AfterProfileDownload(ProfileCommit how, DownloadReport report) override;

  private:
    // --- read-out, profile, keys and macros (keyboard_device.cpp) ---
    CKeyboardProfiledata profile_;
    mutable std::mutex tablesLock_;  // guards the two tables below
    std::vector<uint8_t> ledTable_ = std::vector<uint8_t>(kKeyboardTableSize, 0);
    std::vector<uint8_t> fnBaseTable_ = std::vector<uint8_t>(kKeyboardTableSize, 0);
    std::vector<KeyEntry> secondaryKeys_;
    /// CommitLighting's write: the block of slot 0, onboard profile 0.
    DownloadReport WriteLightingToDevice() override;

    // --- parameter block, system settings, lighting data (keyboard_device_params.cpp) ---
    mutable std::mutex parametersLock_;  // guards the block and the system settings
    std::array<uint8_t, kParameterBlockSize> parameterBlock_{};
    KeyboardSystemSettings systemSettings_;
    int lastPaletteIndex_ = 0;
    // Every light with its LED number and colour, for the lighting tables.
    std::vector<keyboard::LedColour> LedColours() const;
    // The block of `slot` carrying onboard profile `profile`: a command result code.
    int WriteBlock(int slot, int profile);
    // Writes a table into the custom slot of the light setting.
    int WriteCustomSlot(const std::vector<uint8_t>& table);

    // --- device events and power (keyboard_device_events.cpp) ---
    std::function<void()> profileListReload_;

    // --- lighting preview (keyboard_preview.cpp) ---
    // The light setting as the preview reads it.
    preview::LightingInput PreviewLighting() const;
    // The custom group's colours of the profile, one word per light.
    std::vector<uint32_t> CustomGroupColours();
    // The preview's colours into the light colour list (animation thread).
    // The worker that sends the frames of modes 29 and 30.
    LightFrameSender frameSender_;
    // Last: its thread ends before anything it uses goes.
    preview::AnimationRunner runner_;
};

}  // namespace rerov
