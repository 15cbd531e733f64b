#pragma once
// CZidiraUSBDevice: the device object every family (keyboard, mouse, mouse pad, headset)
// derives from, and the interface the window, the pages, rerovctl and the device manager
// drive any family through. It owns the command link and the secondary interfaces, the
// per-light colour list, the position maps, the lighting (DeviceLighting) and the open
// profile. It knows no page, list entry or widget: it announces what changed to its one
// DeviceObserver and works without one (the CLI and the tests use it headless).
//
// Reading guide for a family class:
// - Creation: the factory hands over a DeviceConfig and the device record on the UI thread
//   before any worker thread of the device starts; neither changes afterwards.
// - Shared state may be used from any thread: each item is atomic, locked or published
//   whole, as its comment says.
// - "Operations a family overrides" are the virtuals; each says who calls it, on which
//   thread, and what its result means. The base versions are the behaviour of a device
//   that has no such feature.
// - The protected section holds what only a family's own code (read-out, preview engine,
//   input threads, commits) works on.
// Threads: UI thread unless a comment says otherwise (the owner's thread when headless).

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device_link/device_link.h"
#include "device_link/device_manager.h"
#include "device_link/protocol.h"
#include "device_link/supported_devices.h"
#include "devices/commit_outcome.h"
#include "devices/device_config.h"
#include "devices/device_lighting.h"
#include "devices/device_observer.h"
#include "devices/input_report_reader.h"
#include "devices/position_maps.h"
#include "devices/preview/animation_runner.h"
#include "model/shoot/shoot_pattern.h"
#include "profiles/basic_profile_data.h"
#include "profiles/profile_records.h"

namespace rerov {

// The name lists a family loads (LoadNameLists).
struct DeviceNameLists {
    std::vector<std::string> areaLightNames;
    std::vector<std::string> modeNames;
    std::vector<int32_t> modeVisible;
    std::vector<std::string> customLightNames;
    std::vector<std::string> macroNames;
    std::vector<int32_t> modeCodes;
    std::vector<shoot::PatternChoice> patterns;  // the mouse's guns, in order; empty elsewhere
};

// The screen size a parameter block carries (the mouse's pointer settings need it).
struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// The lighting frames of a device (CZidiraUSBDevice::LightFrames).
struct LightFrameCounters {
    uint64_t offered = 0;  // frames looked at for the observer: the timer's wake-ups while shown
    uint64_t sent = 0;     // frames sent to the device
    uint64_t skipped = 0;  // frames not sent: the previous one was still going out
    bool resting = false;  // the frame timer rests until something new is to be shown
};

// One write of a parameter block, the same for every family.
struct ParameterBlockRequest {
    int slot = 0;                      // the onboard-profile slot the block is written into
    int onboardProfile = 0;            // the onboard profile number the block carries
    std::optional<ScreenSize> screen;  // the mouse's; other families leave it empty
};

class CZidiraUSBDevice : public ManagedDevice {
  public:
    /// A device with an empty configuration and record (kind 0, family index -1, no
    /// lights); both links on `backend`, or the process-wide HID backend when null.
    explicit CZidiraUSBDevice(std::shared_ptr<HidBackend> backend = nullptr);
    /// Closes the secondary interfaces. A family stops its own worker threads in its own
    /// destructor, before this runs.
    ~CZidiraUSBDevice() override;
    CZidiraUSBDevice(const CZidiraUSBDevice&) = delete;
    CZidiraUSBDevice& operator=(const CZidiraUSBDevice&) = delete;

    /// The class name ("ZidiraUSBDevice"; each family its own). Any thread.
    virtual std::string GetClass() const { return "ZidiraUSBDevice"; }

    // --- Creation (UI thread, before any worker thread of the device runs) ---

    /// Factory and tests: takes the configuration; the light colour list gets its lights,
    /// every colour 0.
    void Configure(const DeviceConfig& config);
    /// The configuration as taken.
    const DeviceConfig& Config() const { return config_; }
    /// Factory and device manager: stores the record; the kind becomes the record's.
    void SetDeviceRecord(const SupportedDevice& record) override;
    const SupportedDevice& DeviceRecord() const override { return deviceRecord_; }
    /// Device kind of the record (1 keyboard, 2 mouse, 3 mouse pad, 7 headset; 0 unset).
    int Kind() const { return deviceRecord_.kind; }
    int FamilyIndex() const override { return config_.familyIndex; }
    bool HasPowerDisplay() const override { return config_.hasPowerDisplay; }

    // --- The observer (set at creation; it outlives the device's threads) ---

    /// Connects the one observer (null: none) and hands it the light colours again with
    /// the next frame. It must outlive the connection. UI thread.
    void SetObserver(DeviceObserver* observer);
    /// The input threads: one event code the device reported by itself (device_event_codes.h;
    /// any thread, UI effects are queued). A family reads the codes it knows and ignores the
    /// rest; the base has none.
    virtual void HandleEventCode(uint16_t /*code*/) {}
    /// HandleEventCode (input threads, any thread): the device reported a change of its own
    /// settings; its list entry reads it again (OnSyncRequest, UI thread) after the family's
    /// delay (Config().resyncDelayMs; DeviceObserver::ResyncWanted). Nothing without an
    /// observer.
    void RequestResync() const;

    // --- Links ---

    DeviceLink& MainLink() override { return mainLink_; }
    const DeviceLink& MainLink() const { return mainLink_; }
    /// The secondary interfaces: Wired() holds the cable path's, Receiver() the receiver
    /// path's. Open and close them only through OpenSecondary and CloseSecondary.
    DeviceLink& SecondaryLink() { return secondaryLink_; }
    /// Device manager, UI thread, on arrival of a secondary interface. Closes the slot of
    /// `kind` first, then opens `path` for reading and writing, shared: cable kinds (1, 2, 3)
    /// in the wired slot under the link's I/O lock, receiver kinds (9, 6) in the receiver
    /// slot under its second lock, and sets the slot's flag on success. Other kinds open
    /// nothing. A family starts its input thread for the slot after this.
    void OpenSecondary(const std::string& path, int kind) override;
    /// Device manager, UI thread, on removal. Closes the open slot of `kind` under its lock
    /// and clears its flag (a family stops the slot's input thread first).
    void CloseSecondary(int kind) override;
    /// True while the slot of `kind` holds an open interface. Any thread.
    bool IsSecondaryOpen(int kind) const;
    /// True while the input thread of the slot of `kind` runs (StartEventReader). Any thread.
    bool IsInputThreadRunning(int kind) const;
    /// The information block as last read (zeros until then, and for a family that reads
    /// none). Any thread.
    std::array<uint8_t, kDeviceInfoSize> DeviceInfo() const;
    /// Read-out and tests: replaces the information block. Any thread.
    void SetDeviceInfo(const std::array<uint8_t, kDeviceInfoSize>& info);

    // --- Shared state (any thread) ---

    /// The lighting state, music lighting, per-light records and effect steps.
    DeviceLighting& Lighting() { return lighting_; }
    const DeviceLighting& Lighting() const { return lighting_; }
    /// The position maps as last published by the read-out; keep the snapshot while using
    /// it, a rebuild never changes it.
    std::shared_ptr<const PositionMaps> PositionMapsSnapshot() const {
        return positionMaps_.Snapshot();
    }
    /// Number of lights of the colour list.
    int LightCount() const { return config_.lightCount; }
    /// Stores a colour (byte 0 red, 1 green, 2 blue, 3 brightness) when the light exists.
    /// Each colour is atomic: the preview, the stream and the window share the list. A
    /// colour that differs from the stored one moves LightGeneration on.
    void SetLightColor(int light, uint32_t value);
    /// Counts the changes of the colour list (any thread): the lighting frame paints the
    /// page only when it moved since the frame it painted last.
    uint64_t LightGeneration() const { return lightGeneration_.load(); }
    /// The colour of a light, 0 for an index out of range.
    uint32_t GetLightColor(int light) const;
    /// Every light's colour, light 0 first (each read atomically, not the list as one).
    std::vector<uint32_t> LightColours() const;
    /// 1 while the program drives the device lighting (SetHostLighting).
    int HostLighting() const { return hostLighting_.load(); }
    /// The observer, when it must be handed the colours again: the next lighting frame hands
    /// them over even unchanged, and a resting frame timer is woken for it.
    void RepaintLights();
    /// Page: whether it shows the light colours now; one that shows something else (the
    /// keyboard's key functions) is handed every light dark. A change repaints. True at
    /// creation.
    void SetLightColoursShown(bool shown);
    /// Whether the preview is on screen; see SetPreviewVisible.
    bool PreviewVisible() const { return previewVisible_.load(); }
    /// What the entry's frame timer did so far (`rerovctl app state` shows it). Any thread.
    LightFrameCounters LightFrames() const;

    // --- Folders and the open profile ---

    /// The family's user data folder (created on first use); empty when unknown.
    std::filesystem::path ProfileFolder() const;
    /// The family's factory profile: the factory data folder + family name + ".Json".
    std::filesystem::path DefaultProfilePath() const;
    /// Profile bar, page and family: opens the profile store's current profile of the
    /// family (its file, name and the light configuration) as the one copy the object
    /// edits. False when the family has no profile (no data folder, no list, no readable
    /// file); the object then keeps what it had.
    bool OpenProfile();
    /// True once OpenProfile found a profile.
    bool ProfileLoaded() const { return profileLoaded_; }
    /// The open profile's file (empty before OpenProfile found one).
    std::filesystem::path ProfilePath() const { return profile_->GetProfilePath(); }
    /// The open profile's name; "" before OpenProfile found one.
    const std::string& ProfileName() const { return profileName_; }
    /// The open profile's light setting and music-lighting record.
    LightSetting ProfileLighting() { return profile_->ReadLightInfo(); }
    rerov::AudioLightSetting ProfileAudioLighting() { return profile_->ReadAudioLightInfo(); }
    /// The name lists: LoadNameLists fills them, and the page's lighting editor puts the
    /// lighting modes it read from the default data there.
    DeviceNameLists& NameLists() { return nameLists_; }

    // --- Commit operations (the page's commit worker, one at a time, while its UI thread
    //     holds off; the owner's thread when headless) ---
    // Each takes one edited record through the one path to the device: the object stores
    // it, the device gets it, the profile file keeps it (read again first and replaced
    // whole), and the outcome says what was saved and what reached the device. A record
    // the device refuses is not kept: the object goes back to what it had. No device
    // connected is no failure: the profile reaches it on its arrival.

    /// Lighting editor and rerovctl: the light setting (extra fields kept). The device
    /// stops following the lighting synchronisation first: the user's change wins.
    CommitOutcome CommitLighting(const LightSetting& setting);
    /// Lighting editor: the music lighting's record, kept in the profile and shown by the
    /// preview; no device write of its own.
    CommitOutcome CommitAudioLighting(const rerov::AudioLightSetting& setting);

    // --- The family interface: read-out and profile ---
    // What every family implements (the virtuals; the base's version is that of a device
    // without the feature) or takes from the base as it is.

    /// Device manager (the entry's link-check timer), once a device arrived: the one
    /// arrival order of every family. ReadIdentity, ApplyProfile, then:
    /// - when the profile holds edits the device was not sent (made while it was away, by
    ///   the window or rerovctl), they reach it first and nothing read from it replaces them
    ///   (WriteProfileToDevice; the mark is cleared once the device took them);
    /// - otherwise, where the family takes the device's own settings
    ///   (TakesDeviceSettingsOnArrival), ReadParameterBlock and, when it read,
    ///   CommitDeviceSettings;
    /// then AnnounceSettings, StartAnimation, and last the family's OnArrived.
    void ReadAll() final;
    /// The entry's sync timer, after the device reported a change of its own
    /// (RequestResync): the family's BeforeSyncRead, then ReadParameterBlock and, when it read,
    /// CommitDeviceSettings (what the user changed on the device becomes the profile's),
    /// then AnnounceSettings.
    void OnSyncRequest();
    /// The entry's power timer, on devices with a power display: while connected and,
    /// through a receiver, in reach, reads the 6-byte status at 0;
    /// byte 3 becomes the host's link type (1 receiver, 0 cable) and the bytes are
    /// announced (DeviceObserver::PowerStatusRead). A failed read changes and announces
    /// nothing.
    void ReadPowerStatus() override;
    /// The power status as last read (zeros before a read). Any thread.
    std::array<uint8_t, kPowerStatusSize> PowerStatus() const;
    /// The entry's receiver watch: true while the device behind the receiver answers.
    /// True in the base (no receiver to lose).
    virtual bool IsReceiverLinkAlive() { return true; }
    /// Window, profile bar and page, after a profile switch: opens the profile and takes
    /// its records into the object. False when there is no profile (the base has none).
    virtual bool ApplyProfile() { return false; }
    /// Page or profile bar, when the profile's lighting was loaded or changed: takes the
    /// lighting and the per-light records into the preview. False in the base (no preview).
    virtual bool ApplyLighting() { return false; }
    /// AnnounceSettings: fills NameLists() from the family's data. Nothing in the base.
    virtual void LoadNameLists() {}
    /// Window, commits or the UI thread after an input thread's report: tells the observer
    /// that the settings changed (DeviceObserver::SettingsChanged), after what the family
    /// shows them with (its name lists) was loaded.
    virtual void AnnounceSettings();
    /// Commits and tests: writes the parameter block of `request.slot` carrying
    /// `request.onboardProfile` (and the screen size where the family's block has one).
    /// The report's link is the first command result that was not success (1 written,
    /// 0 not connected); the base has no block: {0, kResultNoReply}, nothing sent.
    virtual DownloadReport WriteParameterBlock(const ParameterBlockRequest& /*request*/) {
        return {0, kResultNoReply};
    }

    // --- The family interface: lighting, its frames and its preview ---

    /// The entry's lighting timer, every 50 ms while connected and WantsLightFrames: hands
    /// the colour list to the observer when it changed since the last frame handed over; a
    /// family that streams its lighting also sends the frame.
    virtual void StreamLightFrame();
    /// The entry's lighting timer (UI thread), before re-arming: true while a frame has
    /// somewhere to go. The base paints the page only, so only while the preview is on
    /// screen; a family that streams frames to the device also while the device shows them.
    /// Once this turns true again the device asks for the timer
    /// (DeviceObserver::LightFramesWanted).
    virtual bool WantsLightFrames() const { return PreviewVisible(); }
    /// The entry's lighting timer (UI thread), after a frame: true when the timer may rest
    /// because the frame found nothing new to show (the page shows the newest colours) and
    /// the device takes no frames from the host. After a frame that showed a change it
    /// keeps running: a running effect changes colours at every preview step, and a timer
    /// woken by each step would paint at the step rate instead of its own period. Once
    /// resting, the next colour change, repaint or function switch asks the entry for
    /// frames again (DeviceObserver::LightFramesWanted), so a static effect wakes nothing.
    bool RestLightFrames();
    /// Lighting editor: stores the light setting into Lighting() (extra fields kept); a
    /// family also hands it to its preview.
    virtual void SetLightSetting(const LightSetting& setting);
    /// Lighting editor or AnnounceSettings: stores the music lighting's words and announces
    /// them (DeviceObserver::AudioLightingChanged); a family also hands them to its preview.
    virtual void SetAudioLightSetting(const AudioLightWords& words);
    /// Main window, on every device when the lighting control changes: stores the
    /// host-lighting flag (1 while the program drives the device lighting); the keyboard
    /// also hands the lighting to the host.
    virtual void SetHostLighting(int on);
    /// Page: whether the preview is on screen (the window shown and not minimised, the
    /// page the one shown). The lighting frame paints the page only while it is; the
    /// preview stops animating what nobody sees. True at creation.
    void SetPreviewVisible(bool visible);
    /// Window's audio check (UI thread), after a device came or went or its lighting mode
    /// changed (DeviceLighting's mode observer): true while the lighting mode stored in
    /// Lighting() is drawn from the sound, so the capture companion must run. Reads the
    /// stored setting only. False in the base (no audio modes).
    virtual bool UsesAudioLighting() const { return false; }
    /// Audio bridge thread: one spectrum record for the audio-reactive lighting.
    virtual void OnAudioSpectrum(const uint8_t* /*data*/, size_t /*length*/) {}
    /// Audio bridge thread: one record of level words.
    virtual void OnAudioLevels(const uint32_t* /*data*/, size_t /*count*/) {}
    /// Window, when the device's last path is gone (and the destructor of a family with a
    /// preview): stops the preview's thread (joined; it never blocks on anything but its own
    /// wake-up). A family that sends frames stops that too.
    virtual void StopAnimation();
    /// End of a family's read-out: (re)starts the preview's thread. It steps only while the
    /// link is connected, the lighting synchronisation does not hold the colours and the
    /// preview is on screen. Nothing for a family without a preview.
    void StartAnimation();
    /// Whether the preview's thread runs, and its counters (passes, ticks, inputs dropped).
    /// Any thread.
    bool IsAnimationRunning() const;
    preview::RunnerCounters AnimationCounters() const;

  protected:
    // --- The steps of the arrival and sync order (ReadAll, OnSyncRequest) ---

    /// ReadAll, first: reads what identifies the device and its layout (the information
    /// block, a keyed family's key tables). Nothing in the base.
    virtual void ReadIdentity() {}
    /// ReadAll: whether the device's own settings win over the profile's on arrival.
    virtual bool TakesDeviceSettingsOnArrival() const { return false; }
    /// Reads the device's current parameter block into the object (the profile is not
    /// touched). 1 when read, else the failing result; nothing changes on a failure. The
    /// base has no block: kResultNoReply.
    virtual int ReadParameterBlock() { return kResultNoReply; }
    /// After a successful ReadParameterBlock: what the object took from the device becomes
    /// the profile's (saved; nothing is written to the device, it holds it already).
    virtual CommitOutcome CommitDeviceSettings() { return {}; }
    /// OnSyncRequest, first: what the family does before reading the block again.
    virtual void BeforeSyncRead() {}
    /// ReadAll, last: what the family does on arrival besides.
    virtual void OnArrived() {}
    /// ReadAll, when the profile holds edits the device was not sent: writes the profile's
    /// records to the device (the base: the lighting, WriteLightingToDevice). link 1 when
    /// the device took them.
    virtual DownloadReport WriteProfileToDevice() { return WriteLightingToDevice(); }

    // --- For the family's own code ---

    /// Creation: the family's profile data class takes the place of the plain one (it
    /// must live as long as the object; the family holds it as a member).
    void UseProfileData(CBasicProfiledata& profile) { profile_ = &profile; }
    /// The open profile: the one copy of the profile data the object edits.
    CBasicProfiledata& Profile() { return *profile_; }
    const CBasicProfiledata& Profile() const { return *profile_; }
    /// The rule every commit operation saves by: the profile file is read again (another
    /// program, or another record's commit, may have saved its part of it since), `write`
    /// puts the record in, and the file is replaced whole. Saved while the device is away,
    /// the profile is marked as holding edits the device was not sent.
    SaveResult SaveRecord(const std::function<void(CBasicProfiledata&)>& write);
    /// Runs `work` on the observer's UI thread (queued); at once when there is none. Input
    /// threads hand every effect on the page or the profile to the UI thread with it.
    void OnUiThread(std::function<void()> work);
    /// ApplyLighting: the open profile's "LightInfo" into the lighting state (its other
    /// fields kept), "LightList" into the per-light records, the custom effect's steps into
    /// the lighting part. False (nothing taken) without a profile.
    bool TakeProfileLighting();
    /// ReadParameterBlock of a family: clears the lighting synchronisation (the page now
    /// follows the device's own lighting), then reads the device's current profile number
    /// (1 byte at 0) into *profile and `size` bytes of its block at profile × `stride` into
    /// `block`. kResultNoReply when not connected (nothing read), else the first failing
    /// read's result, or success.
    int ReadCurrentBlock(uint8_t* profile, uint8_t* block, size_t size, uint32_t stride);
    /// OpenSecondary of a family, once the slot of `kind` was opened: an input thread reads
    /// the slot's input reports and hands each event code to HandleEventCode. A thread
    /// already running for the slot is stopped first.
    void StartEventReader(int kind);
    /// CloseSecondary of a family, before the slot closes: stops the slot's input thread (it
    /// may be blocked in a read). Nothing when none runs.
    void StopEventReader(int kind);
    /// A family's destructor, first thing: stops every input thread (they call its
    /// HandleEventCode) before its members go.
    void StopEventReaders();
    /// Before every session step: true when the device may be talked to. The base asks
    /// only whether the link is connected; a family whose receiver may lose the device
    /// asks the receiver too.
    virtual bool LinkGuard();
    /// Every family's parameter-block write ends here: not connected is kResultNoReply; a
    /// slot whose address (slot × stride) the parameter area cannot hold is refused
    /// (kResultWriteFailed, nothing sent); then BeginSession, WriteParameters of `size` bytes of
    /// `block` at slot × stride and EndSession, each while LinkGuard holds (a failed BeginSession
    /// ends it; a failed write still ends the session). The results combine as Note keeps them
    /// (kResultNoReply for a step LinkGuard stopped): success only when every step succeeded.
    int WriteBlockSession(int slot, uint32_t stride, const uint8_t* block, size_t size);
    /// Creation: the family's preview, a member of the family (its last, so it is destroyed
    /// first; the family's destructor stops it before anything it uses goes). Its colours
    /// reach the light colour list through PublishPreviewColours.
    void UsePreview(preview::AnimationRunner& runner) { previewRunner_ = &runner; }
    /// The preview's thread: the first LightCount() colours into the light colour list.
    void PublishPreviewColours(const std::array<uint32_t, preview::kLightSlots>& colours);
    /// Keeps the first result of a download that was not success; a failure of the link is
    /// never hidden behind an earlier step that found no device.
    static void Note(DownloadReport* report, int result);
    /// A device that was there when the download began and then gave no reply broke it off.
    static DownloadReport Finished(DownloadReport report, bool connectedAtStart);
    /// CommitLighting: the family sends the lighting now stored to the device and says what
    /// came of it. The base has no such write: {0, kResultNoReply}, nothing sent.
    virtual DownloadReport WriteLightingToDevice() { return {0, kResultNoReply}; }

    /// Read-out: publishes rebuilt position maps; readers switch to them whole.
    void PublishPositionMaps(PositionMaps maps) { positionMaps_.Publish(std::move(maps)); }
    /// StreamLightFrame (UI thread): hands the observer the colour list (every light dark
    /// while it does not show the colours: SetLightColoursShown), unless it was handed
    /// exactly that last.
    void PaintLightFrame();
    /// The observer, or null. Any thread.
    DeviceObserver* Observer() const { return observer_.load(); }
    /// StreamLightFrame of a family that sends frames: counts one sent or skipped frame.
    void CountLightFrame(bool sent) {
        (sent ? lightFramesSent_ : lightFramesSkipped_).fetch_add(1);
    }
    /// After a change that may give frames somewhere to go again (preview shown, mode or
    /// host lighting changed): asks the entry for frames when WantsLightFrames is true.
    void WakeLightFrames();
    /// RestLightFrames: true while the family sends the frames to the device (the timer
    /// never rests then). None in the base.
    virtual bool SendsLightFrames() const { return false; }

  private:
    // ReadAll: the profile's unsent edits to the device, the mark cleared once it took them.
    void SendUnsentEdits();
    // A change the page must be shown: ends a rest of the frame timer.
    void EndLightFrameRest();

    std::atomic<DeviceObserver*> observer_{nullptr};
    CBasicProfiledata plainProfile_;
    CBasicProfiledata* profile_ = &plainProfile_;
    bool profileLoaded_ = false;
    std::string profileName_;
    DeviceConfig config_;
    SupportedDevice deviceRecord_;
    DeviceNameLists nameLists_;

    DeviceLink mainLink_;
    DeviceLink secondaryLink_;
    PublishedPositionMaps positionMaps_;
    mutable std::mutex infoLock_;
    std::array<uint8_t, kDeviceInfoSize> deviceInfo_{};
    // One per secondary slot: made by StartEventReader, stopped by StopEventReader.
    std::unique_ptr<InputReportReader> cableReader_;
    std::unique_ptr<InputReportReader> receiverReader_;
    std::unique_ptr<InputReportReader>& ReaderOf(int kind);
    const std::unique_ptr<InputReportReader>& ReaderOf(int kind) const;
    std::unique_ptr<std::atomic<uint32_t>[]> lightColours_;
    std::atomic<uint64_t> lightGeneration_{0};
    // What the observer was handed last (UI thread); a new observer repaints.
    struct PaintedFrame {
        DeviceObserver* observer = nullptr;
        bool lightsShown = false;
        uint64_t generation = 0;
        bool operator==(const PaintedFrame&) const = default;
    };
    PaintedFrame painted_;
    uint64_t seenGeneration_ = 0;  // the generation the last frame looked at (UI thread)
    // The last frame handed the page something new (UI thread): the effect may be running,
    // so the timer keeps its period instead of resting and being woken by every step.
    bool lastFrameChanged_ = false;
    std::atomic<bool> repaintLights_{true};
    std::atomic<bool> lightColoursShown_{true};
    std::atomic<bool> lightFramesResting_{false};
    std::atomic<uint64_t> lightFramesOffered_{0};
    DeviceLighting lighting_;
    mutable std::mutex powerLock_;
    std::array<uint8_t, kPowerStatusSize> powerStatus_{};
    std::atomic<int> hostLighting_{1};
    std::atomic<bool> previewVisible_{true};
    preview::AnimationRunner* previewRunner_ = nullptr;
    std::atomic<uint64_t> lightFramesSent_{0};
    std::atomic<uint64_t> lightFramesSkipped_{0};
};

}  // namespace rerov
