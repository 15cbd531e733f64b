// A full profile apply (parameter block, macros, key table) through the keyboard's device
// object against its floor (bench/support/download_floor.h), on the cable and through the
// receiver.

#include <memory>
#include <string>
#include <vector>

#include "../support/download_floor.h"
#include "devices/keyboard/keyboard_device.h"
#include "profiles/keyboard_profile_data.h"

namespace {

using namespace rerov::bench;

constexpr int kMacroCount = 4;
constexpr int kFirstMacroKey = 1;  // F1 onwards play the macros

constexpr BenchFamily kKeyboard{rerov::kFamilyKeyboard,
                                rerov::kKeyboardCableCommandRow,
                                rerov::kKeyboardReceiverCommandRow,
                                rerov::sim::SimPath::KeyboardCable,
                                rerov::sim::SimPath::KeyboardReceiver,
                                kFirstMacroKey,
                                kMacroCount};

void BM_ProfileApply(benchmark::State& state) {
    const bool receiver = state.range(0) == 1;
    BenchData data(REROV_BENCH_DEFAULT_DATA);
    DeviceSetup<rerov::CZidiraKeyboardDevice, rerov::CKeyboardProfiledata> setup;
    std::string error;
    if (!data.Ok() || !setup.Make(kKeyboard, receiver, &error)) {
        state.SkipWithError(data.Ok() ? error.c_str() : "no data folder");
        return;
    }
    RunAgainstFloor(
        state, *setup.bus,
        [&] { return setup.device->CommitProfile(rerov::ProfileCommit::Load).download; },
        receiver ? "receiver" : "cable");
}
BENCHMARK(BM_ProfileApply)
    ->ArgNames({"path"})
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
