// The headset's light stream measured against the simulator: one frame (twelve 17-byte
// reports built by the codec) written to the simulated headset, with no latency (the host's
// and the simulator's own cost) and with a full-speed device's 1 ms per report, whose floor
// is twelve latencies a frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "device_link/headset_light_report.h"
#include "device_link/hid_backend.h"
#include "sim/simulated_bus.h"

namespace {

namespace hl = rerov::headset_light;

constexpr const char* kHeadsetPathMark = "sim:headset/";

void BM_HeadsetLightFrame(benchmark::State& state) {
    const auto latency = std::chrono::microseconds(state.range(0));
    rerov::sim::SimulatedBus bus;
    bus.Plug(rerov::sim::SimPath::Headset);
    bus.SetLatency(latency);
    std::unique_ptr<rerov::HidConnection> connection;
    std::string error;
    for (const std::string& path : bus.EnumeratePaths()) {
        if (path.find(kHeadsetPathMark) != std::string::npos) {
            connection = bus.Open(path, rerov::kCommandAccess, &error);
        }
    }
    if (!connection) {
        state.SkipWithError(("no headset: " + error).c_str());
        return;
    }
    hl::Planes planes{};
    uint8_t level = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (hl::Plane& plane : planes) plane.fill(level);
        level = static_cast<uint8_t>((level + 1) % hl::kMaxPlaneByte);
        for (const hl::Report& report : hl::BuildHeadsetLightFrame(planes)) {
            if (connection->Write(report.data(), report.size(), 1000) !=
                static_cast<int>(report.size())) {
                state.SkipWithError("light report write failed");
                return;
            }
        }
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double floorMs = static_cast<double>(hl::kFrameReports) *
                           std::chrono::duration<double, std::milli>(latency).count();
    state.counters["floor_ms"] = floorMs;
    if (state.iterations() > 0 && floorMs > 0) {
        state.counters["vs_floor"] = elapsedMs / static_cast<double>(state.iterations()) / floorMs;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadsetLightFrame)
    ->ArgNames({"latency_us"})
    ->Arg(0)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
