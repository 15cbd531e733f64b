// Through the mouse's device object, against the floor of bench/support/download_floor.h,
// on the cable and through the receiver: a full profile apply (parameter block, macros,
// key table) with buttons that play macros, and the shooting-pattern download (the four
// factory patterns as one blob).

#include <memory>
#include <string>
#include <vector>

#include "../support/download_floor.h"
#include "devices/family_devices.h"
#include "devices/mouse/mouse_device.h"
#include "devices/mouse/shoot_data.h"
#include "profiles/mouse_profile_data.h"
#include "profiles/profile_store.h"

namespace {

using namespace rerov::bench;

constexpr int kMacroCount = 3;
constexpr int kFirstMacroButton = 3;  // forward, back and resolution up play the macros

// The four factory shooting patterns into the profile folder, as the window's editor has
// them once the user opened it.
bool CopyFactoryPatterns(const std::filesystem::path& folder) {
    for (int gun = 0; gun < 4; ++gun) {
        std::error_code error;
        std::filesystem::copy_file(rerov::mouse::ShootFilePath(REROV_BENCH_DEFAULT_DATA, gun),
                                   rerov::mouse::ShootFilePath(folder, gun),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) return false;
    }
    return true;
}

struct Setup {
    std::shared_ptr<rerov::sim::SimulatedBus> bus = std::make_shared<rerov::sim::SimulatedBus>();
    std::unique_ptr<rerov::CZidiraMouseDevice> mouse;

    bool Make(bool receiver, std::string* error) {
        const int row = receiver ? rerov::kMouseReceiverCommandRow : rerov::kMouseCableCommandRow;
        std::unique_ptr<rerov::CZidiraUSBDevice> made = rerov::CreateFamilyDevice(
            rerov::kFamilyMouse, rerov::SupportedDevices()[static_cast<size_t>(row)], bus);
        mouse.reset(dynamic_cast<rerov::CZidiraMouseDevice*>(made.get()));
        if (!mouse) {
            *error = "no mouse device object";
            return false;
        }
        made.release();
        if (!OpenSimulatedLink(
                *bus,
                receiver ? rerov::sim::SimPath::MouseReceiver : rerov::sim::SimPath::MouseCable,
                row, receiver, *mouse, error)) {
            return false;
        }
        rerov::ProfileStore store(mouse->Kind(), mouse->ProfileFolder(),
                                  mouse->DefaultProfilePath());
        if (store.Build() != rerov::StoreResult::Ok) {
            *error = "the profile store cannot be built";
            return false;
        }
        if (!AddMacros(mouse->ProfileFolder(), kMacroCount) ||
            !AssignMacros<rerov::CMouseProfiledata>(store.CurrentProfilePath(),
                                                    mouse->DefaultProfilePath(), kFirstMacroButton,
                                                    kMacroCount)) {
            *error = "the macros cannot be set up";
            return false;
        }
        if (!CopyFactoryPatterns(mouse->ProfileFolder())) {
            *error = "the shooting patterns cannot be copied";
            return false;
        }
        mouse->LoadNameLists();
        if (!mouse->ReadGeometry()) {
            *error = "the geometry cannot be read";
            return false;
        }
        return true;
    }
};

// Arg 0: the path (0 cable, 1 receiver).
template <class Download>
void RunOnPath(benchmark::State& state, const Download& download) {
    const bool receiver = state.range(0) == 1;
    BenchData data(REROV_BENCH_DEFAULT_DATA);
    Setup setup;
    std::string error;
    if (!data.Ok() || !setup.Make(receiver, &error)) {
        state.SkipWithError(data.Ok() ? error.c_str() : "no data folder");
        return;
    }
    RunAgainstFloor(
        state, *setup.bus, [&] { return download(*setup.mouse); }, receiver ? "receiver" : "cable");
}

void BM_MouseApply(benchmark::State& state) {
    RunOnPath(state, [](rerov::CZidiraMouseDevice& mouse) {
        return mouse.CommitProfile(rerov::ProfileCommit::Load).download;
    });
}
BENCHMARK(BM_MouseApply)
    ->ArgNames({"path"})
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ShootDataDownload(benchmark::State& state) {
    RunOnPath(state, [](rerov::CZidiraMouseDevice& mouse) { return mouse.DownloadShootData(); });
}
BENCHMARK(BM_ShootDataDownload)
    ->ArgNames({"path"})
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
