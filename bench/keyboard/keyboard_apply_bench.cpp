// A full profile apply (parameter block, macros, key table) through the keyboard's device
// object against its floor (bench/support/download_floor.h), on the cable and through the
// receiver.

#include <memory>
#include <string>
#include <vector>

#include "../support/download_floor.h"
#include "devices/family_devices.h"
#include "devices/keyboard/keyboard_device.h"
#include "profiles/keyboard_profile_data.h"
#include "profiles/profile_store.h"

namespace {

using namespace rerov::bench;

constexpr int kMacroCount = 4;
constexpr int kFirstMacroKey = 1;  // F1 onwards play the macros

struct Setup {
    std::shared_ptr<rerov::sim::SimulatedBus> bus = std::make_shared<rerov::sim::SimulatedBus>();
    std::unique_ptr<rerov::CZidiraKeyboardDevice> keyboard;

    bool Make(bool receiver, std::string* error) {
        const int row =
            receiver ? rerov::kKeyboardReceiverCommandRow : rerov::kKeyboardCableCommandRow;
        std::unique_ptr<rerov::CZidiraUSBDevice> made = rerov::CreateFamilyDevice(
            rerov::kFamilyKeyboard, rerov::SupportedDevices()[static_cast<size_t>(row)], bus);
        keyboard.reset(dynamic_cast<rerov::CZidiraKeyboardDevice*>(made.get()));
        if (!keyboard) {
            *error = "no keyboard device object";
            return false;
        }
        made.release();
        if (!OpenSimulatedLink(*bus,
                               receiver ? rerov::sim::SimPath::KeyboardReceiver
                                        : rerov::sim::SimPath::KeyboardCable,
                               row, receiver, *keyboard, error)) {
            return false;
        }
        rerov::ProfileStore store(keyboard->Kind(), keyboard->ProfileFolder(),
                                  keyboard->DefaultProfilePath());
        if (store.Build() != rerov::StoreResult::Ok) {
            *error = "the profile store cannot be built";
            return false;
        }
        if (!AddMacros(keyboard->ProfileFolder(), kMacroCount) ||
            !AssignMacros<rerov::CKeyboardProfiledata>(store.CurrentProfilePath(),
                                                       keyboard->DefaultProfilePath(),
                                                       kFirstMacroKey, kMacroCount)) {
            *error = "the macros cannot be set up";
            return false;
        }
        if (!keyboard->ReadGeometry()) {
            *error = "the geometry cannot be read";
            return false;
        }
        return true;
    }
};

void BM_ProfileApply(benchmark::State& state) {
    const bool receiver = state.range(0) == 1;
    BenchData data(REROV_BENCH_DEFAULT_DATA);
    Setup setup;
    std::string error;
    if (!data.Ok() || !setup.Make(receiver, &error)) {
        state.SkipWithError(data.Ok() ? error.c_str() : "no data folder");
        return;
    }
    RunAgainstFloor(
        state, *setup.bus,
        [&] { return setup.keyboard->CommitProfile(rerov::ProfileCommit::Load).download; },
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
