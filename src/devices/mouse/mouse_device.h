#pragma once
// CZidiraMouseDevice: the mouse, by cable or through its receiver. It learns its eleven
// buttons' device positions from the mouse's key table, keeps the profile's stages, report
// rate, pointer settings, key list and lighting, and writes them as the 71-byte parameter
// block, the macros, the key table and the shooting patterns. Through the receiver every
// session step first asks the receiver whether the mouse is in reach (the link guard). Its
// input threads read the mouse's own reports (a change made with its buttons) and hand
// every UI effect to the UI thread. Its lighting preview (an AnimationRunner playing the
// mouse's modes) paints the light colour list, which the page shows. Headless: it announces
// its changes to its observer (DeviceObserver), and its page asks it what to show.
//
// Threads: UI thread (the owner's thread when headless) unless a comment says otherwise.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/keyed_device.h"
#include "devices/mouse/mouse_buttons.h"
#include "devices/mouse/mouse_parameter_block.h"
#include "devices/mouse/resolution_scale.h"
#include "devices/preview/animation_runner.h"
#include "profiles/mouse_profile_data.h"

namespace rerov {

class CZidiraMouseDevice : public CZidiraKeyedDevice {
  public:
    /// Kind 2, DeviceSlot 0 of its profile data; both links on `backend` (null: the
    /// process-wide one).
    explicit CZidiraMouseDevice(std::shared_ptr<HidBackend> backend = nullptr);
    /// Stops the input threads and the preview before the base closes the secondary
    /// interfaces.
    ~CZidiraMouseDevice() override;
    std::string GetClass() const override { return "ZidiraMouseDevice"; }

    // --- Read-out ---

    /// Information block and key table, in one session; the first failing step ends it (no
    /// end of session then, as the mouse expects), the last good table stays and the mouse
    /// is not read out. Then MapMouseButtons. False when not connected, the link guard
    /// failed or a read failed (ReadOutResult holds the failing result).
    bool ReadGeometry() override;
    /// Button -> device key position (mouse::kNoButtonPosition when its factory code is not in
    /// the key table: its assignment is never written), published as the position maps'
    /// keyPosition (buttons without a position left out). Returns the map.
    std::array<uint8_t, mouse::kButtonCount> MapMouseButtons();
    /// The resolution scale of the last information block read.
    mouse::ResolutionScale Scale() const;

    // --- Profile ---

    /// Takes "LightInfo" into the lighting state and "LightList" and the custom effect into
    /// the lighting part, and all three into the preview (a changed mode starts afresh).
    /// False without a profile.
    bool ApplyLighting() override;
    /// The keyed family's lists, and the shooting patterns of the mouse's gun files as they
    /// are (a missing or broken file is listed as holding no pattern).
    void LoadNameLists() override;
    /// "message_text_6" for the one button that has the left click (no other button has
    /// it): the key editor does not open it, so the mouse always keeps a left button.
    std::string KeyEditRefusal(int button) const override;

    // --- Lighting preview ---

    /// Lighting editor and commits: stores the light setting and hands it to the preview (a
    /// new mode starts from its beginning).
    void SetLightSetting(const LightSetting& setting) override;
    /// Lighting editor and commits: stores the audio light setting (words as PackAudioLight
    /// makes them); the sound mode paints in its colours.
    void SetAudioLightSetting(const AudioLightWords& words) override;
    /// Audio bridge (UI thread): the mouse's bands of the sound, handed to the preview, whose
    /// light groups follow them in the sound mode.
    void OnAudioSpectrum(const uint8_t* data, size_t length) override;
    /// True in the sound mode: the window keeps the sound capture running for it.
    bool UsesAudioLighting() const override;

    // --- Stages, report rate, pointer settings (the object's; the commits keep them) ---
    // (the page reads them when told to show the settings: AnnounceSettings)

    /// A copy of the stage list.
    std::vector<DpiStage> GetStages() const;
    /// The active stage (0 to 4).
    int ActiveStage() const;
    /// The system words: pointer settings, and the report-rate stage in word 2's high half.
    MouseSystemSettings SystemSettings() const;
    /// The report-rate option the page selects (the stored stage, 0 outside 0 to 4).
    int ReportRateOption() const;

    // --- Commit operations (see CZidiraUSBDevice and CZidiraKeyedDevice) ---

    /// The stage list (at most five; positions past the mouse's highest are lowered to it)
    /// replaces the first stages (the profile file, and so the object, keep stages past a
    /// shorter list), the block is written and the list saved. Refused: the object keeps
    /// the list it had. The page makes the list with mouse::SetStageEnabled and friends.
    CommitOutcome CommitStages(const std::vector<DpiStage>& stages);
    /// Stage `stage` (0 to 4) becomes the active one: stored, block written, saved.
    /// Nothing happens (NotTried, nothing sent) for another number.
    CommitOutcome CommitActiveStage(int stage);
    /// The report-rate stage (sent as it is, even above 4): stored, block written, saved.
    CommitOutcome CommitReportRate(int stage);
    /// The pointer settings of `settings` (double-click time, pointer speed, precision,
    /// page scrolling, wheel lines; its report-rate half is ignored): stored and saved, never
    /// sent to the mouse nor applied to the system.
    CommitOutcome CommitMouseSystem(const MouseSystemSettings& settings);
    /// After a read of the mouse (arrival, a change made on the mouse): the lighting and the
    /// active stage it decoded from the block become the profile's, saved.
    CommitOutcome CommitDeviceSettings() override;
    /// The shooting-pattern editor's "send": DownloadShootData as an outcome.
    CommitOutcome CommitShootData();

    // --- Device writes ---

    /// Writes the 71-byte block of the request's slot carrying its onboard profile, the
    /// object's lighting, stages, active stage and system words, the profile's correction
    /// preset and the request's screen size (LastScreenSize when it has none). link 1 when
    /// written, 0 when not connected or the link guard failed, else the failing result.
    DownloadReport WriteParameterBlock(const ParameterBlockRequest& request) override;
    /// Reads the mouse's current profile number (1 byte at 0) and its block (71 bytes at
    /// p × 128): the block copy, the device light record, the lighting (direction kept) and
    /// the active stage become the object's (the profile file is not touched: see
    /// CommitDeviceSettings). Not connected, the guard failing or a failed read change
    /// nothing: the stored lighting stays. 1 when read, else the failing result.
    int ReadParameterBlock() override;
    /// The block as last read from the mouse (byte 9 cleared). Any thread.
    mouse::ParameterBytes BlockCopy() const;
    /// The profile number and lighting last read or reported by the mouse. Any thread.
    mouse::DeviceLightRecord DeviceLightRecord() const;
    /// The shooting patterns of the profile folder (ShootData_0..3.Shoot, a missing one
    /// empty) as one blob, command 0x17. report -1 when the blob could not be made.
    DownloadReport DownloadShootData();

    // --- Screen size (the block carries it for the pointer settings) ---

    /// The window: the primary screen's size; kept in the object and in the family's data
    /// folder, so rerovctl sends the same one later. False when the file was not written.
    bool RecordScreenSize(ScreenSize size);
    /// The size last recorded here or by the window (0 × 0 when never); the size given to
    /// UseScreenSize instead once it was called.
    ScreenSize LastScreenSize() const;
    /// rerovctl --screen: the blocks this object writes carry `size`; the size the window
    /// recorded stays as it is in its file.
    void UseScreenSize(ScreenSize size);

    // --- Device events ---

    /// The input thread's handling of one value: 0x0401 and 0x0402 ask the list entry for a
    /// sync, 0x0403 runs the reactive flash, larger values go to OnDeviceReport; anything
    /// else is ignored. Any thread.
    void HandleEventCode(uint16_t code) override;
    /// 0x10pp / 0x11sp while connected: the device light record's profile number (and the
    /// block copy's active stage), under the parameters lock; the active stage and the
    /// settings shown follow on the UI thread (queued). Input thread.
    void OnDeviceReport(uint16_t value);
    /// Reactive flashes reported so far (0x0403). Any thread.
    uint64_t ReactiveFlashes() const { return reactiveFlashes_.load(); }

  protected:
    void TakeProfileRecords() override;
    ParameterBlockRequest BlockRequest(int onboardProfile) const override;
    /// Connected, and through the receiver the receiver says the mouse is in reach.
    bool LinkGuard() override;
    /// CommitLighting's write: the block of slot 0, onboard profile 0.
    DownloadReport WriteLightingToDevice() override;
    /// 0x0403 on the input thread: counts it and hands the flash to the preview, whose
    /// thread applies it (every light flashes up in the reactive mode, then fades).
    void OnReactiveFlash();

  private:
    CMouseProfiledata profile_;

    // The stages, active stage and system words (UI thread), and what the mouse said
    // (written by the input thread too): under parametersLock_.
    mutable std::mutex parametersLock_;
    std::vector<DpiStage> stages_;
    int activeStage_ = 0;
    MouseSystemSettings system_;
    mouse::ParameterBytes blockCopy_{};
    mouse::DeviceLightRecord lightRecord_;

    mutable std::mutex screenLock_;
    ScreenSize screen_;
    bool screenRead_ = false;

    std::atomic<uint64_t> reactiveFlashes_{0};

    // The commit of one of the block's settings: `store` puts it in the object, the block
    // goes to the mouse, and `save` puts it in the profile file; refused, the object's
    // stages, active stage and system words go back to what they were.
    CommitOutcome CommitBlockSetting(CommitRecord record, const std::function<void()>& store,
                                     const std::function<void(CMouseProfiledata&)>& save);
    void SetStages(std::vector<DpiStage> stages);
    void SetActiveStage(int stage);
    void SetSystem(const MouseSystemSettings& system);
    // The preview's colours into the light colour list (animation thread).

    // Last: it stops its thread before anything the thread reads goes.
    preview::AnimationRunner runner_;
};

}  // namespace rerov
