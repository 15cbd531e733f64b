/*
 * Sets up what a rerovctl command runs against. Start installs a simulated bus built from the
 * options as the HID backend and opens the trace file. AttachTrace then hooks each opened link so
 * that its reports are written to that file, and FinishTrace closes the file and reports whether
 * any line was lost. AttachTrace does nothing unless Start has opened a trace file.
 */
#include "cli/cli_session.h"

#include <QCoreApplication>
#include <chrono>
#include <iostream>
#include <vector>

#include "device_link/link_trace.h"
#include "sim/simulated_bus.h"

namespace rerov::cli {

std::unique_ptr<QCoreApplication> MakeCoreApplicationIfNone() {
    // When an application object already exists, null is returned, so only the first caller owns
    // one.
    if (QCoreApplication::instance() != nullptr) return nullptr;
    // These are static because QCoreApplication keeps references to argc and argv for as long as
    // it lives.
    static int argc = 1;
    static char name[] = "rerovctl";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

CliSession::CliSession() = default;

// The simulator stays installed until the process ends: links may still hold it.
CliSession::~CliSession() = default;

bool CliSession::Start(const CommandLine& options, std::string* error, bool* usageError) {
    *usageError = false;
    receiver_ = options.receiver;
    if (options.simulate) {
        std::vector<sim::SimPath> paths;
        std::string parseError;
        if (!sim::ParseSimPathList(options.simulateList, &paths, &parseError)) {
            *error = "--simulate: " + parseError;
            *usageError = true;
            return false;
        }
        bus_ = std::make_shared<sim::SimulatedBus>();
        // The path is taken by value, so the change to the receiver path does not alter the parsed
        // list.
        for (sim::SimPath path : paths) {
            // --receiver moves the simulated keyboard from its cable to its receiver.
            if (receiver_ && path == sim::SimPath::KeyboardCable) {
                path = sim::SimPath::KeyboardReceiver;
            }
            bus_->Plug(path);
            // Every fault is armed on every plugged path: two paths and three faults make six
            // injections.
            for (const sim::SimFault& fault : options.simFaults) bus_->InjectFault(path, fault);
        }
        if (options.simLatencyUs >= 0) {
            bus_->SetLatency(std::chrono::microseconds(options.simLatencyUs));
        }
        // Every receiver of the bus loses the device behind it.
        if (options.simOutOfReach) {
            // Both receiver paths are marked out of reach, whether or not they were plugged.
            for (sim::SimPath path :
                 {sim::SimPath::KeyboardReceiver, sim::SimPath::MouseReceiver}) {
                bus_->SetInReach(path, false);
            }
        }
        InstallHidBackend(bus_);
    }
    if (!options.traceFile.empty()) {
        tracePath_ = options.traceFile;
        // An existing file is emptied, not appended to.
        trace_.open(options.traceFile, std::ios::out | std::ios::trunc);
        if (!trace_) {
            *error = "cannot write the trace file " + options.traceFile;
            return false;
        }
    }
    return true;
}

void CliSession::AttachTrace(DeviceLink& link) {
    // With no trace file, no hook is installed, and the link reports nothing.
    if (!trace_.is_open()) return;
    link.SetReportTraceHook(
        [this](ReportDirection direction, const uint8_t* report, size_t length) {
            trace_ << FormatReportTraceLine(direction, report, length) << '\n';
            // Flushed per line so the trace is complete up to a crash; a write fails here.
            if (!trace_.flush()) traceFailed_ = true;
        });
}

bool CliSession::FinishTrace(std::string* error) {
    if (!trace_.is_open()) return true;
    trace_.close();
    // This covers a write that failed inside the hook as well as a failure while closing.
    if (traceFailed_.load() || trace_.fail()) {
        *error = "cannot write the trace file " + tracePath_;
        return false;
    }
    return true;
}

void PrintError(const std::string& message) { std::cerr << "rerovctl: " << message << '\n'; }

std::string DescribeResult(int code) {
    return "result " + std::to_string(code) + " (" + ResultCodeMeaning(code) + ")";
}

}  // namespace rerov::cli
