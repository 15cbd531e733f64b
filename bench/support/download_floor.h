#pragma once
// What the download benchmarks of the device objects share: a user data folder of their own
// with a few real macros, the device object's main link opened on a simulated path, and the
// timing of one download per iteration against its floor. The simulator runs at the latency
// of a full-speed USB device (1 ms per report and direction); the floor is what the bus and
// the protocol cannot avoid: two latencies per report plus the 10 ms each EndSession waits.
// The reports and sessions are counted from the simulator's own trace, not assumed.
// prep_ms is the device object's work before its first report leaves (reading the profile
// store and the profile); bus_vs_floor is the rest of the download against the floor, so
// the link's own cost is not mistaken for the profile layer's.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_link/command_report.h"
#include "device_link/hid_device.h"
#include "device_link/supported_devices.h"
#include "devices/commit_outcome.h"
#include "devices/czidira_usb_device.h"
#include "devices/family_devices.h"
#include "model/macro/macro_event.h"
#include "model/macro/macro_library.h"
#include "profiles/profile_records.h"
#include "profiles/profile_store.h"
#include "sim/simulated_bus.h"

namespace rerov::bench {

using namespace std::chrono_literals;

inline constexpr auto kLatency = 1ms;
inline constexpr auto kEndSessionWait = 10ms;
inline constexpr uint8_t kCmdEndSession = 0x02;
inline constexpr uint8_t kMacroType = 0x70;
inline constexpr int kStepsPerMacro = 24;  // a typed word with its key-ups

// A user data folder of its own; the factory data of the source tree (`defaultData`).
class BenchData {
  public:
    explicit BenchData(const char* defaultData) {
        if (!home_.isValid()) return;
        ok_ = setenv("XDG_DATA_HOME", home_.path().toUtf8().constData(), 1) == 0 &&
              setenv("REROV_DEFAULT_DATA", defaultData, 1) == 0;
    }
    bool Ok() const { return ok_; }

  private:
    QTemporaryDir home_;
    bool ok_ = false;
};

// `count` macros of kStepsPerMacro key steps each in the family's macro files.
inline bool AddMacros(const std::filesystem::path& folder, int count) {
    editors::MacroLibrary library(folder);
    for (int m = 0; m < count; ++m) {
        int index = -1;
        if (library.Add(nullptr, &index) != editors::MacroResult::Ok) return false;
        std::vector<editors::MacroEvent> steps;
        for (int s = 0; s < kStepsPerMacro; ++s) {
            steps.push_back({editors::kStepKey, 0x04 + (s / 2) % 26, s % 2 == 0, 20});
        }
        if (library.WriteSteps(index, steps) != editors::MacroResult::Ok) return false;
    }
    return true;
}

// Keys firstKey .. firstKey + count - 1 of the profile at `profilePath` play macros 0 ..
// count - 1 (`ProfileData`: the family's profile data class).
template <class ProfileData>
bool AssignMacros(const std::filesystem::path& profilePath,
                  const std::filesystem::path& defaultPath, int firstKey, int count) {
    ProfileData profile;
    profile.SetDefaultPath(defaultPath);
    profile.SetProfilePath(profilePath);
    profile.SetDeviceSlot(0);
    if (profile.LoadProfile(profilePath).isNull()) return false;
    std::vector<KeyEntry> keys = profile.ReadKeyList();
    if (keys.size() < static_cast<size_t>(firstKey + count)) return false;
    for (int m = 0; m < count; ++m) {
        KeyAssignment& current = keys[static_cast<size_t>(firstKey + m)].current;
        current.type = kMacroType;
        current.value = static_cast<uint8_t>(m);
        current.code = 0;
    }
    profile.WriteKeyList(keys);
    return profile.Save();
}

// Plugs `path` into the bus and opens the command interface of table row `row` on the
// device's main link, as discovery would.
inline bool OpenSimulatedLink(sim::SimulatedBus& bus, sim::SimPath path, int row, bool receiver,
                              CZidiraUSBDevice& device, std::string* error) {
    bus.Plug(path);
    const SupportedDevice wanted = SupportedDevices()[static_cast<size_t>(row)];
    std::string found;
    for (const std::string& candidate : bus.EnumeratePaths()) {
        if (VendorIdFromPath(candidate) == wanted.vendorId &&
            ProductIdFromPath(candidate) == wanted.productId &&
            InterfaceFromPath(candidate) == wanted.interfaceNumber &&
            CollectionFromPath(candidate) == wanted.collectionNumber) {
            found = candidate;
        }
    }
    DeviceLink& link = device.MainLink();
    HidDevice& hid = receiver ? link.Receiver() : link.Wired();
    if (found.empty() || !hid.Open(found, kCommandAccess)) {
        *error = "the command interface cannot be opened";
        return false;
    }
    link.SetLinkMode(receiver ? LinkMode::Receiver : LinkMode::Wired);
    link.SetConnected(true);
    return true;
}

// Where a family's device is on the simulated bus, and which of its keys play macros.
struct BenchFamily {
    int familyIndex;
    int cableRow, receiverRow;
    sim::SimPath cablePath, receiverPath;
    int firstMacroKey, macroCount;
};

// A family's device object (`Device`, its profile data `ProfileData`) on a bus of its own,
// its link open, the selected profile's keys playing real macros, its name lists loaded and
// its geometry read, as the program has it after the arrival.
template <class Device, class ProfileData>
struct DeviceSetup {
    std::shared_ptr<sim::SimulatedBus> bus = std::make_shared<sim::SimulatedBus>();
    std::unique_ptr<Device> device;

    bool Make(const BenchFamily& family, bool receiver, std::string* error) {
        const int row = receiver ? family.receiverRow : family.cableRow;
        std::unique_ptr<CZidiraUSBDevice> made = CreateFamilyDevice(
            family.familyIndex, SupportedDevices()[static_cast<size_t>(row)], bus);
        device.reset(dynamic_cast<Device*>(made.get()));
        if (!device) {
            *error = "no device object of the family";
            return false;
        }
        made.release();
        if (!OpenSimulatedLink(*bus, receiver ? family.receiverPath : family.cablePath, row,
                               receiver, *device, error)) {
            return false;
        }
        ProfileStore store(device->Kind(), device->ProfileFolder(), device->DefaultProfilePath());
        if (store.Build() != StoreResult::Ok) {
            *error = "the profile store cannot be built";
            return false;
        }
        if (!AddMacros(device->ProfileFolder(), family.macroCount) ||
            !AssignMacros<ProfileData>(store.CurrentProfilePath(), device->DefaultProfilePath(),
                                       family.firstMacroKey, family.macroCount)) {
            *error = "the macros cannot be set up";
            return false;
        }
        device->LoadNameLists();
        if (!device->ReadGeometry()) {
            *error = "the geometry cannot be read";
            return false;
        }
        return true;
    }
};

// Counts the reports that reach the device and its end-of-session commands, and when the
// first report of an iteration arrived.
struct ReportCounter {
    std::atomic<int> reports{0};
    std::atomic<int> endSessions{0};
    std::atomic<std::chrono::steady_clock::rep> firstArrival{0};  // zero until one arrived

    void Attach(sim::SimulatedBus& bus) {
        bus.SetTraceSink([this](sim::TraceDirection direction, const uint8_t* report,
                                size_t length) {
            if (direction != sim::TraceDirection::HostToDevice) return;
            std::chrono::steady_clock::rep unset = 0;
            firstArrival.compare_exchange_strong(
                unset, std::chrono::steady_clock::now().time_since_epoch().count());
            ++reports;
            if (length > kReportCommandOffset && report[kReportCommandOffset] == kCmdEndSession) {
                ++endSessions;
            }
        });
    }
};

// Runs `download` once per iteration at kLatency per report and reports it against its
// floor (counters reports, sessions, floor_ms, apply_ms, prep_ms, vs_floor, bus_vs_floor).
inline void RunAgainstFloor(benchmark::State& state, sim::SimulatedBus& bus,
                            const std::function<DownloadReport()>& download, const char* label) {
    ReportCounter counter;
    counter.Attach(bus);
    bus.SetLatency(kLatency);
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration prep{};
    for (auto _ : state) {
        const auto iterationStart = std::chrono::steady_clock::now();
        counter.firstArrival = 0;
        const DownloadReport report = download();
        if (report.Failed() || report.report != 0) {
            state.SkipWithError("the download failed");
            break;
        }
        // The first report arrives one latency after it left the host.
        const std::chrono::steady_clock::time_point arrived{
            std::chrono::steady_clock::duration{counter.firstArrival.load()}};
        if (arrived > iterationStart + kLatency) prep += arrived - kLatency - iterationStart;
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bus.SetTraceSink(nullptr);
    const double iterations = static_cast<double>(state.iterations());
    if (iterations <= 0) return;
    const double reports = counter.reports.load() / iterations;
    const double sessions = counter.endSessions.load() / iterations;
    const double floorMs =
        2.0 * reports * std::chrono::duration<double, std::milli>(kLatency).count() +
        sessions * std::chrono::duration<double, std::milli>(kEndSessionWait).count();
    state.counters["reports"] = reports;
    state.counters["sessions"] = sessions;
    state.counters["floor_ms"] = floorMs;
    const double prepMs = std::chrono::duration<double, std::milli>(prep).count() / iterations;
    state.counters["apply_ms"] = elapsedMs / iterations;
    state.counters["prep_ms"] = prepMs;
    if (floorMs > 0) {
        state.counters["vs_floor"] = elapsedMs / iterations / floorMs;
        state.counters["bus_vs_floor"] = (elapsedMs / iterations - prepMs) / floorMs;
    }
    state.SetLabel(label);
}

}  // namespace rerov::bench
