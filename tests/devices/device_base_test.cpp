// The device base without any widget: defaults, light colours, records, folders, the
// lighting part, and the families the factory makes.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "device_link/hid_device.h"
#include "devices/family_devices.h"
#include "profiles/basic_profile_data.h"
#include "profiles/profile_folders.h"
#include "sim/simulated_bus.h"
#include "tests/support/scoped_environment.h"

namespace rerov {
namespace {

// An observer that records what the device announces.
class RecordingObserver : public DeviceObserver {
  public:
    // Counts each settings announcement, so one AnnounceSettings call can be checked to arrive
    // exactly once.
    void SettingsChanged() override { ++settingsShown; }
    // Keeps only the latest audio words, which a test compares with the words it passed to
    // SetAudioLightSetting.
    void AudioLightingChanged(const AudioLightWords& words) override { audio = words; }
    void PowerStatusRead(const std::array<uint8_t, 6>&) override {}
    // Replaces painted with the whole frame and counts the hand-over. Tests clear painted before a
    // frame, so an empty painted afterwards means no frame was handed over.
    void LightColoursChanged(const std::vector<uint32_t>& colours) override {
        painted = colours;
        ++paints;
    }
    void ResyncWanted(int) override {}
    // Counted as one wake of the frame timer. Timer tests reset this before each act and compare
    // the count afterwards.
    void LightFramesWanted() override { ++wakes; }
    // Runs the posted work at once on the calling thread, so anything the device posts is done by
    // the time the posting call returns.
    void Post(std::function<void()> work) override { work(); }

    std::vector<uint32_t> painted;
    // Only ever grows. Tests take the difference across a single StreamLightFrame.
    int paints = 0;
    int settingsShown = 0;
    int wakes = 0;
    AudioLightWords audio;
};

// A configuration with `lights` lights and `keys` key buttons, and `layout` as its page.
DeviceConfig Counts(int lights, int keys = 0, const std::string& layout = "") {
    // Every other field keeps its default. Configuring again with a new count clears every colour,
    // as the colour test checks.
    DeviceConfig config;
    config.lightCount = lights;
    config.keyButtonCount = keys;
    config.pageLayoutPath = layout;
    return config;
}

// Checks the state before any Configure: no lights, family -1, host lighting 1, and a receiver
// link that reports alive while the main link is unconnected.
TEST(DeviceBase, StartsEmpty) {
    CZidiraUSBDevice device;
    EXPECT_EQ(device.GetClass(), "ZidiraUSBDevice");
    EXPECT_EQ(device.Kind(), 0);
    EXPECT_EQ(device.Config().keyButtonCount, 0);
    EXPECT_EQ(device.LightCount(), 0);
    EXPECT_EQ(device.FamilyIndex(), -1);
    EXPECT_FALSE(device.HasPowerDisplay());
    EXPECT_EQ(device.Config().defaultDataIndex, 0);
    EXPECT_EQ(device.HostLighting(), 1);
    EXPECT_EQ(device.Lighting().State(), LightingState{});
    EXPECT_FALSE(device.MainLink().IsConnected());
    EXPECT_TRUE(device.IsReceiverLinkAlive());
    // Without a link, applying a profile fails.
    EXPECT_FALSE(device.ApplyProfile());
    // An empty parameter block sent to an unconnected device reports nothing written and the
    // no-reply result.
    EXPECT_EQ(device.WriteParameterBlock({}), (DownloadReport{0, kResultNoReply}));
    EXPECT_EQ(device.ProfileName(), "");
}

// Any index outside [0, lightCount) is ignored on write and reads back as 0, whether negative, one
// past the end, or as large as 1 << 30.
TEST(DeviceBase, LightColoursOnlyInsideTheList) {
    CZidiraUSBDevice device;
    device.Configure(Counts(4));
    device.SetLightColor(0, 0x11223344u);
    device.SetLightColor(3, 0xFF0000FFu);
    device.SetLightColor(4, 0xABCDEFu);  // past the end: ignored
    device.SetLightColor(-1, 0xABCDEFu);
    EXPECT_EQ(device.GetLightColor(0), 0x11223344u);
    EXPECT_EQ(device.GetLightColor(3), 0xFF0000FFu);
    EXPECT_EQ(device.GetLightColor(-1), 0u);
    EXPECT_EQ(device.GetLightColor(4), 0u);
    EXPECT_EQ(device.GetLightColor(1 << 30), 0u);
    // A new count clears every colour.
    device.Configure(Counts(6));
    // All six lights are checked, including 4 and 5, which did not exist under the old count of
    // four.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(device.GetLightColor(i), 0u) << i;
}

TEST(DeviceBase, StreamLightFrameHandsTheColoursToTheObserver) {
    CZidiraUSBDevice device;
    RecordingObserver observer;
    device.SetObserver(&observer);
    device.Configure(Counts(3));
    device.SetLightColor(1, 0x80FF0000u);
    device.StreamLightFrame();
    // The frame carries every light in index order, with unset lights as 0: only light 1 holds the
    // stored colour.
    EXPECT_EQ(observer.painted, (std::vector<uint32_t>{0, 0x80FF0000u, 0}));
    device.SetObserver(nullptr);
    device.StreamLightFrame();  // without an observer nothing happens
}

// Each step runs its act and then streams one frame. A frame is handed over only when what the
// page shows differs from the last frame handed over. Hiding the colours hands over an all-dark
// frame. Colour changes made while hidden hand over nothing until the lights are shown again,
// which hands over the newest colours (green). A new observer gets the current frame even though
// nothing changed.
TEST(DeviceBase, AFrameIsHandedOverOnlyWhenWhatItShowsChanged) {
    CZidiraUSBDevice device;
    RecordingObserver observer;
    RecordingObserver other;
    device.SetObserver(&observer);
    device.Configure(Counts(3, 0, "page.ui"));
    const std::vector<uint32_t> dark(3, 0);
    const std::vector<uint32_t> red{0, 0x80FF0000u, 0};
    const std::vector<uint32_t> green{0, 0x8000FF00u, 0};
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<uint32_t> handed;  // empty: nothing handed over
    };
    const Step steps[] = {
        {"first frame", [] {}, dark},
        {"nothing changed", [] {}, {}},
        {"the same colour stored again", [&] { device.SetLightColor(1, 0); }, {}},
        {"a colour changed", [&] { device.SetLightColor(1, 0x80FF0000u); }, red},
        {"a light out of range", [&] { device.SetLightColor(7, 0x80FF0000u); }, {}},
        {"a repaint asked for", [&] { device.RepaintLights(); }, red},
        {"the page shows its keys", [&] { device.SetLightColoursShown(false); }, dark},
        {"a colour changed under the keys", [&] { device.SetLightColor(1, 0x8000FF00u); }, {}},
        {"the keys shown again", [&] { device.SetLightColoursShown(false); }, {}},
        {"the lights shown again", [&] { device.SetLightColoursShown(true); }, green},
        {"another observer", [&] { device.SetObserver(&other); }, green},
    };
    // The act runs before `before` is read, so the generation check covers StreamLightFrame alone.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const uint64_t before = device.LightGeneration();
        observer.painted.clear();
        other.painted.clear();
        device.StreamLightFrame();
        // Only the step that switches observers paints `other`; every other step reads `observer`.
        // Both are cleared first, so a frame left from an earlier step cannot pass for a new one.
        const std::vector<uint32_t>& handed =
            other.painted.empty() ? observer.painted : other.painted;
        EXPECT_EQ(handed, step.handed);
        // In none of the steps does streaming a frame advance LightGeneration, whether or not a
        // frame was handed over.
        EXPECT_EQ(device.LightGeneration(), before) << "a frame changed nothing";
    }
}

// A device with three lights, its frames asked for by a counting observer.
struct FramedDevice {
    // The observer is set before Configure, so anything the configuration announces already
    // reaches it.
    FramedDevice() {
        device.SetObserver(&observer);
        device.Configure(Counts(3, 0, "page.ui"));
    }
    // Declared before device, so it is built first and destroyed last. The device's pointer to it
    // stays valid for the device's whole life.
    RecordingObserver observer;
    CZidiraUSBDevice device;
};

// The frame timer rests once the page shows the newest colours, and whatever the page must
// show next wakes it once: a changed colour, a new page or key mapping, a repaint the page
// asks for (its function switch). A change that shows nothing new wakes nothing.
TEST(DeviceBase, TheFrameTimerRestsUntilThePageHasSomethingNewToShow) {
    FramedDevice framed;
    RecordingObserver& entry = framed.observer;
    CZidiraUSBDevice& device = framed.device;
    // Each step pairs an act with the number of frame requests it must cause while the timer
    // rests.
    struct Step {
        const char* what;
        std::function<void()> act;
        int wakes;  // asks for frames made by the act while resting
    };
    const Step steps[] = {
        {"nothing changed", [] {}, 0},
        {"the same colour stored again", [&] { device.SetLightColor(1, 0); }, 0},
        {"a colour changed", [&] { device.SetLightColor(1, 0x80FF0000u); }, 1},
        {"two colours changed",
         [&] {
             device.SetLightColor(0, 1);
             device.SetLightColor(2, 1);
         },
         1},
        {"a light out of range", [&] { device.SetLightColor(7, 0x80FF0000u); }, 0},
        {"another observer", [&] { device.SetObserver(&entry); }, 1},
        {"the page repaints", [&] { device.RepaintLights(); }, 1},
        {"the page shows its keys", [&] { device.SetLightColoursShown(false); }, 1},
        {"a colour changed under the keys", [&] { device.SetLightColor(1, 9); }, 0},
        {"the lights shown again", [&] { device.SetLightColoursShown(true); }, 1},
    };
    // The frame that shows something new keeps the timer at its period; the next one that
    // finds nothing new lets it rest.
    auto settle = [&] {
        // The first frame may still show a change, which keeps the timer running. A second frame
        // then finds nothing new and must let the timer rest, so at most two frames are needed.
        device.StreamLightFrame();
        if (!device.RestLightFrames()) {
            device.StreamLightFrame();
            EXPECT_TRUE(device.RestLightFrames());
        }
        EXPECT_TRUE(device.LightFrames().resting);
    };
    // Starts every step from a resting timer, so any wake counted comes from the act alone.
    settle();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        entry.wakes = 0;
        step.act();
        // A change wakes the resting timer once. Two colours changed in a row still count as one
        // wake, because the first already woke it.
        EXPECT_EQ(entry.wakes, step.wakes);
        // Woken, it does not rest before the frame that shows the change.
        if (step.wakes > 0) {
            // A woken timer keeps running until a frame shows the change, so RestLightFrames
            // refuses before that frame.
            EXPECT_FALSE(device.LightFrames().resting);
            EXPECT_FALSE(device.RestLightFrames());
        }
        device.StreamLightFrame();
        // When the act changed nothing, the very next frame may rest. When it woke the timer, that
        // frame shows the change and keeps the timer running.
        EXPECT_EQ(device.RestLightFrames(), step.wakes == 0);
        settle();
    }
    // Hidden, nothing asks: the frames have nowhere to go.
    device.SetPreviewVisible(false);
    entry.wakes = 0;
    // With the preview hidden, even a real colour change asks for no frame.
    device.SetLightColor(1, 7);
    EXPECT_EQ(entry.wakes, 0);
}

// A running effect changes colours at every preview step (64 a second); the frame timer
// keeps its own period then: no step asks for a frame of its own.
TEST(DeviceBase, ARunningEffectPaintsAtTheTimersPeriodNotAtEveryStep) {
    FramedDevice framed;
    // Both names refer to the one observer, so paints and wakes are counted on the same object.
    RecordingObserver& view = framed.observer;
    RecordingObserver& entry = framed.observer;
    CZidiraUSBDevice& device = framed.device;
    // This first frame hands over the configured colours, so the timer is not yet allowed to rest
    // when the loop begins.
    device.StreamLightFrame();
    uint32_t colour = 1;
    for (int tick = 0; tick < 5; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_FALSE(device.RestLightFrames());  // the frame showed a change: keep running
        entry.wakes = 0;
        // Three colour changes per tick stand in for the effect's steps. With the timer running,
        // none of them asks for a frame.
        for (int step = 0; step < 3; ++step) device.SetLightColor(step, ++colour);
        EXPECT_EQ(entry.wakes, 0);
        const int paintsBefore = view.paints;
        device.StreamLightFrame();
        // Each tick's single frame paints once and carries the last colour written. On tick 0 the
        // lights get 2, 3 and 4, so painted[2] must be 4.
        EXPECT_EQ(view.paints, paintsBefore + 1);
        EXPECT_EQ(view.painted[2], colour);
    }
    // The effect stops: one more frame finds nothing new, and the timer rests.
    device.StreamLightFrame();
    EXPECT_TRUE(device.RestLightFrames());
}

TEST(DeviceBase, RecordGivesKind) {
    // SetDeviceRecord keeps the record whole, path included, and takes the device's kind from it.
    CZidiraUSBDevice device;
    SupportedDevice record = SupportedDevices(DeviceIds{})[2];  // keyboard receiver, command
    record.path = "vid_0000&pid_0000&mi_01&col04#x";
    device.SetDeviceRecord(record);
    EXPECT_EQ(device.Kind(), kKindKeyboardReceiver);
    EXPECT_EQ(device.DeviceRecord().path, record.path);
    EXPECT_TRUE(device.DeviceRecord() == record);
}

// SetAudioLightSetting both stores the words in the lighting part and passes them to the observer.
// AnnounceSettings results in one SettingsChanged call.
TEST(DeviceBase, AudioSettingAndSettingsReachTheObserver) {
    CZidiraUSBDevice device;
    RecordingObserver view;
    device.SetObserver(&view);
    device.SetAudioLightSetting({3, 0x00FF00, 1});
    EXPECT_EQ(device.Lighting().Audio(), (AudioLightWords{3, 0x00FF00, 1}));
    EXPECT_EQ(view.audio, (AudioLightWords{3, 0x00FF00, 1}));
    device.AnnounceSettings();
    EXPECT_EQ(view.settingsShown, 1);
}

// SetLightSetting replaces only the setting inside the lighting state; word0 and half, set earlier
// through SetState, survive.
TEST(DeviceBase, SetLightSettingKeepsTheExtraFields) {
    CZidiraUSBDevice device;
    LightingState state;
    state.word0 = 7;
    state.half = 3;
    device.Lighting().SetState(state);
    LightSetting setting;
    setting.bytes[LightSetting::kMode] = 12;
    setting.bytes[LightSetting::kRed] = 200;
    device.SetLightSetting(setting);
    EXPECT_EQ(device.Lighting().Setting(), setting);
    EXPECT_EQ(device.Lighting().State().word0, 7u);
    EXPECT_EQ(device.Lighting().State().half, 3);
}

// The mode observer fires only when the stored mode byte changes, whether through SetSetting or
// SetState. It reads the mode back, so it runs after the store. The expected sequence: 29 for the
// first setting; nothing for the red change, the word0 change or the audio words; then 1 for the
// state's new mode.
TEST(DeviceBase, TheLightingPartTellsItsObserverWhenTheStoredModeChanges) {
    DeviceLighting lighting;
    std::vector<int> seen;  // the mode the observer reads back, once per call
    lighting.SetModeObserver(
        [&] { seen.push_back(lighting.Setting().bytes[LightSetting::kMode]); });
    LightSetting setting;
    setting.bytes[LightSetting::kMode] = 29;
    lighting.SetSetting(setting);
    setting.bytes[LightSetting::kRed] = 200;  // the same mode: nobody is told
    lighting.SetSetting(setting);
    LightingState state = lighting.State();
    state.word0 = 5;
    lighting.SetState(state);
    state.setting.bytes[LightSetting::kMode] = 1;
    lighting.SetState(state);
    lighting.SetAudio({3, 0, 0});  // the music words are not the mode
    EXPECT_EQ(seen, (std::vector<int>{29, 1}));
}

// Only the keyboard with mode 29 or 30 uses the sound. The neighbouring modes 28 and 31, and every
// other family, do not.
TEST(DeviceBase, OnlyTheKeyboardsAudioModesUseTheSound) {
    const std::vector<SupportedDevice> rows = SupportedDevices(DeviceIds{});
    for (int family : {kFamilyMouse, kFamilyKeyboard, kFamilyMousePad, kFamilyHeadset}) {
        // Every family is built from the same first supported-device row, so only the family index
        // differs between them.
        std::unique_ptr<CZidiraUSBDevice> device = CreateFamilyDevice(family, rows[0]);
        ASSERT_NE(device, nullptr) << family;
        for (int mode : {0, 1, 28, 29, 30, 31}) {
            LightSetting setting;
            setting.bytes[LightSetting::kMode] = uint8_t(mode);
            device->Lighting().SetSetting(setting);
            const bool audio = family == kFamilyKeyboard && (mode == 29 || mode == 30);
            EXPECT_EQ(device->UsesAudioLighting(), audio) << family << " mode " << mode;
        }
    }
}

// The profile folder sits under XDG_DATA_HOME, pointed at a fresh temporary directory, and
// ProfileFolder creates it on the first call.
TEST(DeviceBase, ProfileFolderCreatedOnFirstUse) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", home.path().toUtf8());
    const std::filesystem::path product =
        std::filesystem::path(home.path().toStdString()) / "REROV ER60 EVER";
    // Confirmed absent first, so the later is_directory check proves that ProfileFolder made it.
    ASSERT_FALSE(std::filesystem::exists(product));

    CZidiraUSBDevice device;
    DeviceConfig config;
    config.familyName = "MousePad";
    device.Configure(config);
    const std::filesystem::path folder = device.ProfileFolder();
    EXPECT_EQ(folder, product / "MousePad");
    EXPECT_TRUE(std::filesystem::is_directory(product / "MousePad"));
    // The default profile is named after the family with a .Json suffix. It lives in
    // DefaultDataFolder, not in the profile folder.
    EXPECT_EQ(device.DefaultProfilePath().filename(), "MousePad.Json");
    EXPECT_EQ(device.DefaultProfilePath().parent_path(), DefaultDataFolder());

    // A family name that is not a plain name never becomes a folder.
    config.familyName = "../escape";
    device.Configure(config);
    EXPECT_TRUE(device.ProfileFolder().empty());
    // Joined under the product folder, "../escape" would resolve to home/escape, so that path must
    // not exist.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(home.path().toStdString()) / "escape"));
}

// One row of the factory table: what CreateFamilyDevice must set up for one family index.
struct FamilyCase {
    int family;
    const char* className;
    const char* familyName;
    int keys, lights;
    bool power;
    const char* layout;
    int defaultDataIndex;
};

TEST(DeviceBase, FactoryMakesEachFamily) {
    const FamilyCase cases[] = {
        {kFamilyMouse, "ZidiraMouseDevice", "mouse", 11, 15, true,
         "XML\\DeviceXml\\mousedevice.xml", 1},
        {kFamilyKeyboard, "ZidiraKeyboardDevice", "keyboard", 170, 170, true,
         "XML\\DeviceXml\\keyboarddevice.xml", 0},
        {kFamilyMousePad, "ZidiraMousePadDevice", "MousePad", 0, 15, false,
         "XML\\DeviceXml\\mousepaddevice.xml", 2},
        {kFamilyHeadset, "ZidiraRI6533Device", "HD", 0, 13, false,
         "XML\\DeviceXml\\ri6533device.xml", 3},
    };
    const std::vector<SupportedDevice> rows = SupportedDevices(DeviceIds{});
    for (const FamilyCase& c : cases) {
        std::unique_ptr<CZidiraUSBDevice> device = CreateFamilyDevice(c.family, rows[0]);
        ASSERT_NE(device, nullptr) << c.family;
        EXPECT_EQ(device->GetClass(), c.className);
        EXPECT_EQ(device->Config().familyName, c.familyName);
        EXPECT_EQ(device->FamilyIndex(), c.family);
        EXPECT_EQ(device->Config().keyButtonCount, c.keys);
        EXPECT_EQ(device->LightCount(), c.lights);
        EXPECT_EQ(device->HasPowerDisplay(), c.power);
        EXPECT_EQ(device->Config().pageLayoutPath, c.layout);
        EXPECT_EQ(device->Config().lightFileName, "zired_light");
        EXPECT_EQ(device->Config().defaultDataIndex, c.defaultDataIndex);
        // The highest index in the list exists and starts dark, showing that the factory created
        // LightCount lights.
        EXPECT_EQ(device->GetLightColor(c.lights - 1), 0u);
    }
    // Indices outside the four families, here 4 and -1, make the factory return null instead of a
    // device.
    EXPECT_EQ(CreateFamilyDevice(4, rows[0]), nullptr);
    EXPECT_EQ(CreateFamilyDevice(-1, rows[0]), nullptr);
}

// The interface of supported-device row `row` on a simulated bus, or "".
std::string InterfacePath(sim::SimulatedBus& bus, size_t row) {
    // Parses vendor, product, interface and collection from each enumerated path and returns the
    // first path that matches all four fields of the row. Rows come from LoadDeviceIds, not from
    // the empty DeviceIds{} used elsewhere.
    const SupportedDevice record = SupportedDevices(LoadDeviceIds())[row];
    for (const std::string& path : bus.EnumeratePaths()) {
        if (VendorIdFromPath(path) == record.vendorId &&
            ProductIdFromPath(path) == record.productId &&
            InterfaceFromPath(path) == record.interfaceNumber &&
            CollectionFromPath(path) == record.collectionNumber) {
            return path;
        }
    }
    // Empty when no plugged device exposes that interface; callers assert the result is not empty.
    return {};
}

constexpr size_t kKeyboardCommandRow = 0;    // kind 1, role 0
constexpr size_t kKeyboardSecondaryRow = 1;  // kind 1, role 255

// The simulated bus, noting how each interface was opened and which of the secondary
// link's locks were held at that moment (looked at from another thread, which is the only
// well-defined way to ask whether a mutex is held).
class OpenRecordingBus : public HidBackend {
  public:
    // One Open call: the mode flags it asked for, and whether each lock of the watched link was
    // held at that moment.
    struct OpenCall {
        bool read, write, exclusive;
        bool ioLockHeld, secondLockHeld;
    };
    std::vector<std::string> EnumeratePaths() override { return bus->EnumeratePaths(); }
    std::unique_ptr<HidConnection> Open(const std::string& path, HidOpenMode mode,
                                        std::string* error) override {
        // Both lock flags start false, and that is what gets recorded when no link is watched.
        OpenCall call{mode.read, mode.write, mode.exclusive, false, false};
        if (watched != nullptr) {
            // A successful try_lock is undone at once, so the probe never leaves a lock held. A
            // failed one means the lock was held during Open.
            std::thread probe([&] {
                call.ioLockHeld = !watched->IoLock().try_lock();
                if (!call.ioLockHeld) watched->IoLock().unlock();
                call.secondLockHeld = !watched->SecondaryLinkLock().try_lock();
                if (!call.secondLockHeld) watched->SecondaryLinkLock().unlock();
            });
            // Joined before the call is stored, so the flags are final and `call` outlives the
            // probe's reference to it.
            probe.join();
        }
        calls.push_back(call);
        // The call is recorded whether or not the real Open succeeds.
        return bus->Open(path, mode, error);
    }

    std::shared_ptr<sim::SimulatedBus> bus = std::make_shared<sim::SimulatedBus>();
    // Null until a test points it at a link; while it is null, no lock is probed.
    DeviceLink* watched = nullptr;
    std::vector<OpenCall> calls;
};

struct SecondaryCase {
    int kind;
    bool receiverSlot;
};

TEST(DeviceBase, SecondaryInterfaceOpensInTheSlotOfItsKind) {
    // Cable kinds use the wired slot under the I/O lock, receiver kinds the receiver slot
    // under the second lock; both open for reading and writing, shared.
    const SecondaryCase cases[] = {{kKindKeyboard, false},
                                   {kKindMouse, false},
                                   {kKindKeyboardReceiver, true},
                                   {kKindMouseReceiver, true}};
    for (const SecondaryCase& c : cases) {
        auto backend = std::make_shared<OpenRecordingBus>();
        backend->bus->Plug(sim::SimPath::KeyboardCable);
        const std::string path = InterfacePath(*backend->bus, kKeyboardSecondaryRow);
        ASSERT_FALSE(path.empty());
        CZidiraUSBDevice device(backend);
        // Set after the device is built, so only opens made through OpenSecondary are probed and
        // counted.
        backend->watched = &device.SecondaryLink();

        device.OpenSecondary(path, c.kind);
        HidDevice& used =
            c.receiverSlot ? device.SecondaryLink().Receiver() : device.SecondaryLink().Wired();
        HidDevice& other =
            c.receiverSlot ? device.SecondaryLink().Wired() : device.SecondaryLink().Receiver();
        EXPECT_TRUE(used.IsOpen()) << c.kind;
        EXPECT_FALSE(other.IsOpen()) << c.kind;
        EXPECT_TRUE(device.IsSecondaryOpen(c.kind)) << c.kind;
        // IsConnected follows the wired slot and IsReceiver the receiver slot, so exactly one of
        // them is true after an open.
        EXPECT_EQ(device.SecondaryLink().IsConnected(), !c.receiverSlot) << c.kind;
        EXPECT_EQ(device.SecondaryLink().IsReceiver(), c.receiverSlot) << c.kind;
        // Exactly one Open reached the backend, so the slot of the other kind was never tried.
        ASSERT_EQ(backend->calls.size(), 1u) << c.kind;
        const OpenRecordingBus::OpenCall& call = backend->calls[0];
        EXPECT_TRUE(call.read && call.write && !call.exclusive) << c.kind;
        // The wired slot opens under the I/O lock only, and the receiver slot under the second
        // lock only.
        EXPECT_EQ(call.ioLockHeld, !c.receiverSlot) << c.kind;
        EXPECT_EQ(call.secondLockHeld, c.receiverSlot) << c.kind;
        EXPECT_FALSE(device.MainLink().IsConnected());  // the command link is not touched

        device.CloseSecondary(c.kind);
        EXPECT_FALSE(used.IsOpen()) << c.kind;
        EXPECT_FALSE(device.IsSecondaryOpen(c.kind)) << c.kind;
        // Closing clears whichever of the two flags the open had set.
        EXPECT_FALSE(device.SecondaryLink().IsConnected() || device.SecondaryLink().IsReceiver());
    }
}

// Cable and receiver kinds open the same path into separate slots, and closing one leaves the
// other open.
TEST(DeviceBase, SecondaryInterfaceSlotsAreIndependent) {
    auto bus = std::make_shared<sim::SimulatedBus>();
    bus->Plug(sim::SimPath::KeyboardCable);
    const std::string path = InterfacePath(*bus, kKeyboardSecondaryRow);
    ASSERT_FALSE(path.empty());
    CZidiraUSBDevice device(bus);

    device.OpenSecondary(path, kKindKeyboard);
    device.OpenSecondary(path, kKindKeyboardReceiver);
    EXPECT_TRUE(device.IsSecondaryOpen(kKindKeyboard));
    EXPECT_TRUE(device.IsSecondaryOpen(kKindKeyboardReceiver));
    device.CloseSecondary(kKindKeyboardReceiver);  // the cable slot stays open
    EXPECT_TRUE(device.SecondaryLink().Wired().IsOpen());
    EXPECT_TRUE(device.IsSecondaryOpen(kKindKeyboard));
    EXPECT_FALSE(device.IsSecondaryOpen(kKindKeyboardReceiver));

    // Opening again closes the slot first; a path that does not open leaves it closed.
    device.OpenSecondary(path + "-gone", kKindKeyboard);
    // The failed open still closed the cable slot that was open before, so the slot ends up closed
    // rather than left on the old path.
    EXPECT_FALSE(device.SecondaryLink().Wired().IsOpen());
    EXPECT_FALSE(device.IsSecondaryOpen(kKindKeyboard));
}

// Kinds other than the two cable and two receiver kinds, including 0, -1 and the headset, neither
// open nor close anything.
TEST(DeviceBase, SecondaryInterfaceOfAnotherKindOpensNothing) {
    auto backend = std::make_shared<OpenRecordingBus>();
    backend->bus->Plug(sim::SimPath::KeyboardCable);
    const std::string path = InterfacePath(*backend->bus, kKeyboardSecondaryRow);
    CZidiraUSBDevice device(backend);
    for (int kind : {0, int{kKindHeadset}, 4, 5, 8, -1}) {
        device.OpenSecondary(path, kind);
        device.CloseSecondary(kind);  // nothing to close either
        EXPECT_FALSE(device.IsSecondaryOpen(kind)) << kind;
    }
    // Not even a failed open was attempted: the backend saw no Open call at all.
    EXPECT_TRUE(backend->calls.empty());
    EXPECT_FALSE(device.SecondaryLink().Wired().IsOpen());
    EXPECT_FALSE(device.SecondaryLink().Receiver().IsOpen());
}

// KeyAtPosition scans keyPosition only and returns the lowest key whose position matches, or -1
// when none does. Position 0x23 belongs to keys 3 and 40, so the answer is 3.
TEST(DeviceBase, KeyAtPositionFindsTheLowestKeyOfAPosition) {
    PositionMaps maps;
    maps.keyPosition = {{3, 0x23}, {9, 0x10}, {40, 0x23}, {170, 0x00}};
    maps.lightPosition = {{1, 0x55}};  // other maps do not count
    EXPECT_EQ(KeyAtPosition(maps, 0x23), 3);
    EXPECT_EQ(KeyAtPosition(maps, 0x10), 9);
    // Position 0 is a real position, matched by key 170, and is not taken as "none".
    EXPECT_EQ(KeyAtPosition(maps, 0x00), 170);
    EXPECT_EQ(KeyAtPosition(maps, 0x55), -1);
    // An empty map also gives -1.
    EXPECT_EQ(KeyAtPosition(PositionMaps{}, 0x23), -1);
}

TEST(DeviceBase, CustomLightsRoundTripTheProfileLightList) {
    // A profile's "LightList" becomes one LightSetting per light with fresh timers; a null
    // element is a light without a record (valid 0).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "p.Json";
    {
        // Opened in binary mode, so the text reaches LoadProfile byte for byte.
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const char* text = R"({"Device":[{"LightList":[
            {"LEDREGMode":3,"LEDBrightness":4,"LEDSpeed":2,"LEDMultiColor":1,"LEDDirection":0,
             "red":10,"green":20,"blue":30},
            null,
            {"LEDREGMode":2,"LEDBrightness":1,"LEDSpeed":9,"LEDMultiColor":0,"LEDDirection":1,
             "red":255,"green":0,"blue":128}]}]})";
        ASSERT_EQ(std::fputs(text, out) >= 0, true);
        ASSERT_EQ(std::fclose(out), 0);
    }
    CBasicProfiledata profile;
    // ReadLightList hands over the parsed list, which the lighting part then loads.
    profile.LoadProfile(file);

    DeviceLighting lighting;
    lighting.CustomLights().Load(profile.ReadLightList());
    const std::vector<LightSetting> lights = lighting.CustomLights().Settings();
    ASSERT_EQ(lights.size(), 3u);
    // Loading keeps the list as it was: the lighting part's settings equal what the profile holds.
    EXPECT_EQ(lights, profile.LightList());
    EXPECT_EQ(lights[0].bytes[LightSetting::kMode], 3);
    EXPECT_EQ(lights[0].bytes[LightSetting::kBrightness], 4);
    EXPECT_EQ(lights[0].bytes[LightSetting::kBlue], 30);
    // A light with a record is marked valid with 1.
    EXPECT_EQ(lights[0].bytes[LightSetting::kValid], 1);
    EXPECT_EQ(lights[1].bytes[LightSetting::kValid], 0);
    EXPECT_EQ(lights[2].bytes[LightSetting::kRed], 255);
    EXPECT_EQ(lights[2].bytes[LightSetting::kDirection], 1);

    // Timers start at zero, the interval and blink period taken by the record's speed; a
    // speed past the tables takes their fastest entry.
    const std::vector<CustomLight> timed = lighting.CustomLights().Snapshot();
    // Speed 2 gives interval 4 and an 800 ms blink. Speed 9 lies past the tables and gives their
    // fastest entry: interval 1 and 200 ms.
    EXPECT_EQ(timed[0].timers.interval, 4);
    EXPECT_EQ(timed[0].timers.blinkPeriodMs, 800u);
    EXPECT_EQ(timed[2].timers.interval, 1);
    EXPECT_EQ(timed[2].timers.blinkPeriodMs, 200u);
    for (const CustomLight& light : timed) {
        EXPECT_EQ(light.timers.phase, 0);
        EXPECT_EQ(light.timers.counter, 0);
        EXPECT_EQ(light.timers.wheelPosition, 0);
        EXPECT_FALSE(light.timers.on);
        EXPECT_EQ(light.timers.lastToggleMs, 0u);
    }

    // A reload resets the timers the preview advanced.
    lighting.CustomLights().Update([](std::vector<CustomLight>& list) {
        for (CustomLight& light : list) light.timers.phase = 77;
    });
    lighting.CustomLights().Load(profile.ReadLightList());
    EXPECT_EQ(lighting.CustomLights().Snapshot()[0].timers.phase, 0);
}

// A profile without a LightList empties a list loaded earlier instead of keeping its four lights.
TEST(DeviceBase, CustomLightsEmptyWithoutLightList) {
    CBasicProfiledata profile;  // nothing loaded: no "LightList"
    DeviceLighting lighting;
    lighting.CustomLights().Load(std::vector<LightSetting>(4));
    lighting.CustomLights().Load(profile.ReadLightList());
    EXPECT_EQ(lighting.CustomLights().Size(), 0u);
}

// The requests of command `command` the simulated keyboard received.
class CommandCounter {
  public:
    // The sink sees every report, but counts only host-to-device reports longer than three bytes,
    // taking byte 3 as the command.
    explicit CommandCounter(sim::SimulatedBus& bus) : bus_(bus) {
        bus_.SetTraceSink(
            [this](sim::TraceDirection direction, const uint8_t* report, size_t length) {
                if (direction != sim::TraceDirection::HostToDevice || length <= 3) return;
                // Both the sink and Count take the lock, so counting can run while the bus is
                // still delivering reports.
                std::lock_guard<std::mutex> guard(lock_);
                commands_.push_back(report[3]);
            });
    }
    // The sink captures this, so it is removed before the counter goes away.
    ~CommandCounter() { bus_.SetTraceSink(nullptr); }
    size_t Count(uint8_t command) const {
        std::lock_guard<std::mutex> guard(lock_);
        return static_cast<size_t>(std::count(commands_.begin(), commands_.end(), command));
    }

  private:
    sim::SimulatedBus& bus_;
    mutable std::mutex lock_;
    std::vector<uint8_t> commands_;
};

constexpr uint8_t kHostLightCommand = 0x1C;

struct HostLightingCase {
    int family;
    int flag;
    size_t sent;
};

TEST(DeviceBase, HostLightingHandsTheKeyboardToTheHost) {
    // Only a keyboard page with a non-zero flag sends the hand-over to its device.
    const HostLightingCase cases[] = {
        {kFamilyKeyboard, 1, 1}, {kFamilyKeyboard, 0, 0}, {kFamilyMouse, 1, 0}};
    for (const HostLightingCase& c : cases) {
        auto bus = std::make_shared<sim::SimulatedBus>();
        bus->Plug(sim::SimPath::KeyboardCable);
        const std::string path = InterfacePath(*bus, kKeyboardCommandRow);
        ASSERT_FALSE(path.empty());
        CommandCounter counter(*bus);
        std::unique_ptr<CZidiraUSBDevice> device =
            CreateFamilyDevice(c.family, SupportedDevices(LoadDeviceIds())[0], bus);
        // The command interface opened as the device manager does on arrival.
        ASSERT_TRUE(device->MainLink().Wired().Open(path, kCommandAccess));
        // The mode and the connected flag are set by hand, so the device treats the main link as a
        // live wired link.
        device->MainLink().SetLinkMode(LinkMode::Wired);
        device->MainLink().SetConnected(true);

        device->SetHostLighting(c.flag);
        // The flag is stored for every family; only the number of requests sent differs.
        EXPECT_EQ(device->HostLighting(), c.flag);
        // The keyboard with flag 1 sends exactly one hand-over request; flag 0 and the mouse send
        // none.
        EXPECT_EQ(counter.Count(kHostLightCommand), c.sent)
            << "family " << c.family << " flag " << c.flag;
    }
}

}  // namespace
}  // namespace rerov
