#pragma once
// BusTrace: every report that crosses a simulated bus, in both directions, kept so a test
// can assert on the bytes a device received and wait for requests an input or worker
// thread sends.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "device_link/command_report.h"
#include "device_link/protocol.h"
#include "sim/simulated_bus.h"

namespace rerov::test {

class BusTrace {
  public:
    // Starts keeping the bus's reports (the bus must outlive the trace or Detach).
    void Attach(sim::SimulatedBus& bus) {
        bus.SetTraceSink(
            [this](sim::TraceDirection direction, const uint8_t* report, size_t length) {
                std::lock_guard<std::mutex> lock(mutex_);
                trace_.push_back({direction, std::vector<uint8_t>(report, report + length)});
                changed_.notify_all();
            });
    }
    static void Detach(sim::SimulatedBus& bus) { bus.SetTraceSink(nullptr); }

    // Requests the device received (optionally of one command), in order.
    std::vector<CommandReport> Sent(int command = -1) const {
        return Reports(sim::TraceDirection::HostToDevice, command);
    }
    std::vector<CommandReport> Replies(int command = -1) const {
        return Reports(sim::TraceDirection::DeviceToHost, command);
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        trace_.clear();
    }
    // Waits (generously: the machine is shared) until the device saw `count` requests.
    bool WaitForSent(int command, size_t count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] {
            return CountLocked(sim::TraceDirection::HostToDevice, command) >= count;
        });
    }

  private:
    struct Traced {
        sim::TraceDirection direction;
        std::vector<uint8_t> bytes;
    };
    std::vector<CommandReport> Reports(sim::TraceDirection direction, int command) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<CommandReport> out;
        for (const Traced& t : trace_) {
            if (t.direction != direction || t.bytes.size() < kCommandReportSize) continue;
            CommandReport report;
            std::copy_n(t.bytes.begin(), kCommandReportSize, report.bytes.begin());
            if (command < 0 || report.Command() == command) out.push_back(report);
        }
        return out;
    }
    size_t CountLocked(sim::TraceDirection direction, int command) const {
        size_t n = 0;
        for (const Traced& t : trace_) {
            if (t.direction == direction && t.bytes.size() > kReportCommandOffset &&
                (command < 0 || t.bytes[kReportCommandOffset] == command))
                ++n;
        }
        return n;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Traced> trace_;
};

}  // namespace rerov::test
