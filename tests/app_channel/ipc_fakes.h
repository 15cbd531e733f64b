/*
 * Gives the IPC tests fakes for the window, the simulator and the UI to hand to the server. Each
 * fake answers with values the test sets in public fields beforehand and records the requests it
 * gets. FakeSim's device requests accept only "keyboard" and "mouse", and it logs every accepted
 * call as one line of text in `calls`, so a test compares strings. FakeUi keeps each action's
 * completion until the test finishes it.
 */
#pragma once
// Stand-ins for the running window and the simulator that record what the IPC channel asks.

#include <string>
#include <utility>
#include <vector>

#include "app_channel/app_control.h"
#include "app_channel/ipc_requests.h"
#include "app_channel/ui_remote.h"

namespace rerov::ipc::testing {

class FakeApp : public AppControl {
  public:
    AppState State() const override { return state; }
    void BringToFront() override { ++fronts; }
    void Exit() override { ++exits; }
    // Each relay is logged as (code, value) and answered with relayOutcome, whatever its values.
    SettingsRelayOutcome RelayToSettings(int code, int value) override {
        relays.emplace_back(code, value);
        return relayOutcome;
    }
    // Opening the settings always succeeds and is counted.
    bool OpenSettings() override {
        ++settingsOpened;
        return true;
    }

    AppState state;
    int fronts = 0;
    int exits = 0;
    std::vector<std::pair<int, int>> relays;  // code, value
    SettingsRelayOutcome relayOutcome;        // what the window makes of a relay
    int settingsOpened = 0;
};

class FakeSim : public SimulatorControl {
  public:
    bool Plug(const std::string& device, std::string* error) override {
        return Record("plug " + device, device, error);
    }
    bool Unplug(const std::string& device, std::string* error) override {
        return Record("unplug " + device, device, error);
    }
    // Logged as "reach on" or "reach off" without any device check.
    void SetKeyboardInReach(bool inReach) override {
        calls.push_back(inReach ? "reach on" : "reach off");
    }

    bool ReadMemory(const std::string& device, const std::string& area, SimMemoryArea* memory,
                    std::string* error) override {
        // Only the area "info" exists. This check comes before the device check, so an unknown
        // area is reported even for an unknown device.
        if (area != "info") {
            *error = "unknown memory area " + area;
            return false;
        }
        if (!Record("memory " + device + " " + area, device, error)) return false;
        *memory = this->memory;
        return true;
    }
    bool StartTrace(const std::string& file, std::string* error) override {
        // A file name containing "unwritable" fails, which lets tests reach the error path. A
        // start while a trace is running just replaces traceFile.
        if (file.find("unwritable") != std::string::npos) {
            *error = "cannot write the trace file " + file;
            return false;
        }
        calls.push_back("trace start " + file);
        traceFile = file;
        return true;
    }
    bool StopTrace(SimTraceSummary* summary, std::string* error) override {
        // An empty traceFile means no trace is running, so a stop is refused.
        if (traceFile.empty()) {
            *error = "no trace is running";
            return false;
        }
        calls.push_back("trace stop");
        *summary = SimTraceSummary{traceFile, 4};
        traceFile.clear();
        return true;
    }

    unsigned TimingViolations() const override { return timingViolations; }

    bool PressKey(const std::string& device, int position, bool down, std::string* error) override {
        // For example, PressKey("keyboard", 5, true) logs "key keyboard 5 down".
        return Record("key " + device + " " + std::to_string(position) + (down ? " down" : " up"),
                      device, error);
    }
    bool SelectOnboardProfile(const std::string& device, int profile, int field,
                              std::string* error) override {
        return Record(
            "onboard " + device + " " + std::to_string(profile) + " " + std::to_string(field),
            device, error);
    }
    bool ReportChanged(const std::string& device, std::string* error) override {
        return Record("changed " + device, device, error);
    }
    bool SendReport(const std::string& device, int value, std::string* error) override {
        return Record("report " + device + " " + std::to_string(value), device, error);
    }
    bool SetParameterByte(const std::string& device, int offset, int value,
                          std::string* error) override {
        return Record(
            "param " + device + " " + std::to_string(offset) + " " + std::to_string(value), device,
            error);
    }

    bool ArmFault(const std::string& device, const std::string& fault, std::string* armed,
                  std::string* error) override {
        // An unknown device leaves `armed` untouched.
        if (!Record("fault " + device + " " + fault, device, error)) return false;
        *armed = armedAs;
        return true;
    }
    bool ClearFaults(const std::string& device, int* cleared, std::string* error) override {
        // The count returned is the test's stillArmed value, not the number of earlier ArmFault
        // calls.
        if (!Record("clear faults " + device, device, error)) return false;
        *cleared = stillArmed;
        return true;
    }

    std::vector<std::string> calls;
    unsigned timingViolations = 0;  // what TimingViolations reports
    std::string armedAs;            // what ArmFault says it armed
    int stillArmed = 0;             // what ClearFaults says it disarmed
    SimMemoryArea memory;           // what ReadMemory hands out
    std::string traceFile;          // the running trace, empty when none

  private:
    // Refuses every device other than keyboard and mouse with an "unknown device" error and logs
    // nothing for it.
    bool Record(const std::string& call, const std::string& device, std::string* error) {
        if (device != "keyboard" && device != "mouse") {
            *error = "unknown device " + device;
            return false;
        }
        calls.push_back(call);
        return true;
    }
};

// Controls to list, a screenshot result to give, and the actions asked for; an action's
// `done` is kept until the test calls Finish (or called at once with `refusal` when set).
class FakeUi : public UiRemote {
  public:
    std::vector<ControlInfo> Controls() const override { return controls; }
    bool SaveScreenshot(const std::string& path, ScreenshotInfo* info,
                        std::string* error) override {
        // The path is recorded even when the screenshot fails.
        shots.push_back(path);
        if (!shotError.empty()) {
            *error = shotError;
            return false;
        }
        *info = shot;
        return true;
    }
    void Perform(const UiAction& action, Done done) override {
        actions.push_back(action);
        // With refusal set, done runs at once with it and nothing is kept waiting.
        if (!refusal.empty()) {
            done(refusal);
            return;
        }
        pending.push_back(std::move(done));
    }
    // Ends the oldest action still waiting with `error` (empty: carried out).
    void Finish(const std::string& error = {}) {
        // Call this only while an action is waiting. Actions finish in the order they came, so
        // after two calls to Perform, Finish() ends the first one.
        Done done = std::move(pending.front());
        pending.erase(pending.begin());
        done(error);
    }

    std::vector<ControlInfo> controls;
    ScreenshotInfo shot;
    std::string shotError;
    std::string refusal;
    std::vector<std::string> shots;
    std::vector<UiAction> actions;
    std::vector<Done> pending;
};

}  // namespace rerov::ipc::testing
