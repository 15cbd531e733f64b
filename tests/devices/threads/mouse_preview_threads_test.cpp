// The mouse's preview thread against everything else that touches it: the input thread
// hands in the mouse's flashes (its 0x0403 reports from the simulated mouse) while the UI
// thread changes the lighting, the visibility and the synchronisation flag and repaints from
// the colour list; then the mouse goes while its reports still arrive. Run in the
// ThreadSanitizer build (label `threads`), any unguarded access is reported.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "device_link/hid_device.h"
#include "device_link/supported_devices.h"
#include "devices/family_devices.h"
#include "devices/mouse/mouse_device.h"
#include "sim/simulated_bus.h"
#include "tests/support/family_device.h"
#include "tests/support/sim_paths.h"

namespace rerov {
namespace {

// Only a guard against a hang; meeting takes well under a second.
constexpr std::chrono::seconds kGiveUpAfter{120};
constexpr int kMeetings = 20;
constexpr uint16_t kFlash = 0x0403;

class MousePreviewThreads : public ::testing::Test {
  protected:
    void SetUp() override {
        bus_ = std::make_shared<sim::SimulatedBus>();
        mouse_ =
            test::MakeFamilyDevice<CZidiraMouseDevice>(kFamilyMouse, kMouseCableCommandRow, bus_);
        ASSERT_NE(mouse_, nullptr);
        bus_->Plug(sim::SimPath::MouseCable);
        ASSERT_TRUE(mouse_->MainLink().Wired().Open(test::PathOfRow(*bus_, kMouseCableCommandRow),
                                                    kCommandAccess));
        mouse_->MainLink().SetLinkMode(LinkMode::Wired);
        mouse_->MainLink().SetConnected(true);
        mouse_->OpenSecondary(test::PathOfRow(*bus_, kMouseCableEventRow), kKindMouse);
        ASSERT_TRUE(mouse_->IsInputThreadRunning(kKindMouse));
    }
    void TearDown() override { mouse_.reset(); }

    void SetMode(int mode, int round) {
        LightSetting setting = mouse_->Lighting().Setting();
        setting.bytes[LightSetting::kMode] = static_cast<uint8_t>(mode);
        setting.bytes[LightSetting::kSpeed] = 4;
        setting.bytes[LightSetting::kBrightness] = static_cast<uint8_t>(1 + round % 4);
        setting.bytes[LightSetting::kMultiColor] = static_cast<uint8_t>(round % 2);
        mouse_->SetLightSetting(setting);
    }

    std::shared_ptr<sim::SimulatedBus> bus_;
    std::unique_ptr<CZidiraMouseDevice> mouse_;
};

TEST_F(MousePreviewThreads, TheAnimationMeetsFlashesLightingChangesAndRepaints) {
    mouse_->StartAnimation();
    std::atomic<bool> stop{false};
    std::thread presses([&] {
        while (!stop.load()) {
            bus_->SendDeviceEvent(sim::SimDevice::Mouse, kFlash);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    constexpr int kModes[] = {6, 0, 5, 9, 6, 1};
    int meetings = 0;
    uint64_t ticksSeen = mouse_->AnimationCounters().ticks;
    const auto giveUpAt = std::chrono::steady_clock::now() + kGiveUpAfter;
    for (int round = 0; meetings < kMeetings && std::chrono::steady_clock::now() < giveUpAt;
         ++round) {
        SetMode(kModes[(round / 4) % std::size(kModes)], round);
        mouse_->SetPreviewVisible(round % 5 != 0);
        mouse_->MainLink().SetLightingSync(round % 7 == 0);
        mouse_->StreamLightFrame();
        for (int light = 0; light < mouse_->LightCount(); ++light) {
            (void)mouse_->GetLightColor(light);
        }
        const uint64_t ticks = mouse_->AnimationCounters().ticks;
        if (ticks != ticksSeen) ++meetings;
        ticksSeen = ticks;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const uint64_t flashes = mouse_->ReactiveFlashes();
    // The mouse goes while its reports still arrive: the input thread and the preview end
    // before the object does.
    mouse_.reset();
    stop.store(true);
    presses.join();

    EXPECT_GE(meetings, kMeetings);
    EXPECT_GT(flashes, 0u) << "no flash reached the mouse";
}

}  // namespace
}  // namespace rerov
