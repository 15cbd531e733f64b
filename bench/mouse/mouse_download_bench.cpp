// Through the mouse's device object, against the floor of bench/support/download_floor.h,
// on the cable and through the receiver: a full profile apply (parameter block, macros,
// key table) with buttons that play macros, and the shooting-pattern download (the four
// factory patterns as one blob).

#include <memory>
#include <string>
#include <vector>

#include "../support/download_floor.h"
#include "devices/mouse/mouse_device.h"
#include "devices/mouse/shoot_data.h"
#include "profiles/mouse_profile_data.h"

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

constexpr BenchFamily kMouse{rerov::kFamilyMouse,
                             rerov::kMouseCableCommandRow,
                             rerov::kMouseReceiverCommandRow,
                             rerov::sim::SimPath::MouseCable,
                             rerov::sim::SimPath::MouseReceiver,
                             kFirstMacroButton,
                             kMacroCount};

// Arg 0: the path (0 cable, 1 receiver).
template <class Download>
void RunOnPath(benchmark::State& state, const Download& download) {
    const bool receiver = state.range(0) == 1;
    BenchData data(REROV_BENCH_DEFAULT_DATA);
    DeviceSetup<rerov::CZidiraMouseDevice, rerov::CMouseProfiledata> setup;
    std::string error;
    if (!data.Ok() || !setup.Make(kMouse, receiver, &error) ||
        !CopyFactoryPatterns(setup.device->ProfileFolder())) {
        state.SkipWithError(!data.Ok()      ? "no data folder"
                            : error.empty() ? "no shooting patterns"
                                            : error.c_str());
        return;
    }
    RunAgainstFloor(
        state, *setup.bus, [&] { return download(*setup.device); },
        receiver ? "receiver" : "cable");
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
