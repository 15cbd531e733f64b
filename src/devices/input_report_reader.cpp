/*
 * Runs a thread that turns input reports from one slot of a DeviceLink into event codes. Each pass
 * of Run takes the slot's lock to check the slot is open and read its report length, reads without
 * the lock and without time-out, then takes the lock again to unpack the report and find a code.
 * The handler is called after that lock is released. Stop sets the flag under stopMutex_, wakes
 * any retry pause, closes the slot to end a blocked read, then joins. Start does nothing while a
 * thread is joinable.
 */
#include "devices/input_report_reader.h"

#include <algorithm>
#include <vector>

#include "device_link/hid_backend.h"

namespace rerov {
namespace {

// The event report is 3 bytes; a slot whose descriptor says nothing still gets room for it.
constexpr size_t kMinimumReportLength = 3;

}  // namespace

bool EventCodeFromDescriptors(const std::vector<HidDataDescriptor>& descriptors, uint8_t reportId,
                              uint16_t* code) {
    for (const HidDataDescriptor& d : descriptors) {
        if (!d.isButton || d.reportId != reportId || !d.isDataSet) continue;
        // A matching button descriptor with a non-zero status or no usable first usage ends the
        // search with false; later descriptors are not consulted.
        if (d.lastStatus != 0 || d.usages.empty() || d.usages.front() == 0) return false;
        *code = d.usages.front();
        return true;
    }
    return false;
}

InputReportReader::InputReportReader(DeviceLink& link, bool receiver, EventHandler onEvent)
    : link_(link), receiver_(receiver), onEvent_(std::move(onEvent)) {}

InputReportReader::~InputReportReader() { Stop(); }

HidDevice& InputReportReader::Slot() { return receiver_ ? link_.Receiver() : link_.Wired(); }

std::mutex& InputReportReader::SlotLock() {
    return receiver_ ? link_.SecondaryLinkLock() : link_.IoLock();
}

bool InputReportReader::SlotOpen() const {
    return receiver_ ? link_.IsReceiver() : link_.IsConnected();
}

void InputReportReader::Start() {
    if (thread_.joinable()) return;
    stop_.store(false);
    running_.store(true);
    thread_ = std::thread([this] { Run(); });
}

void InputReportReader::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(stopMutex_);
        // Setting the flag under stopMutex_ keeps it from falling between WaitForStop's predicate
        // check and its wait, so the notify is not missed.
        stop_.store(true);
    }
    stopSignal_.notify_all();
    {
        // Close releases a Read blocked without time-out; the reader then sees the stop.
        std::lock_guard<std::mutex> guard(SlotLock());
        Slot().Close();
    }
    thread_.join();
    running_.store(false);
}

bool InputReportReader::WaitForStop(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> lock(stopMutex_);
    return stopSignal_.wait_for(lock, pause, [this] { return stop_.load(); });
}

void InputReportReader::Run() {
    std::vector<uint8_t> report;
    while (!stop_.load()) {
        size_t length = 0;
        {
            std::lock_guard<std::mutex> guard(SlotLock());
            // Length stays 0 while the slot is closed, which sends the loop into a retry pause.
            if (SlotOpen()) length = Slot().Caps().inputReportByteLength;
        }
        if (length == 0) {
            if (WaitForStop(kRetryPause)) break;
            continue;
        }
        report.assign(std::max(length, kMinimumReportLength), 0);
        size_t received = 0;
        // Without time-out: a report, or Stop's Close, ends the read.
        if (!Slot().Read(report.data(), report.size(), &received, kInfiniteTimeout) ||
            received == 0) {
            if (WaitForStop(kRetryPause)) break;
            continue;
        }
        uint16_t code = 0;
        bool haveCode = false;
        {
            std::lock_guard<std::mutex> guard(SlotLock());
            // Stop sets the flag before it closes the slot under this lock, so seeing no stop here
            // means the slot has not been closed by Stop yet.
            if (stop_.load()) break;
            HidDevice& slot = Slot();
            haveCode = slot.UnpackInputReport(report.data(), received) &&
                       EventCodeFromDescriptors(slot.InputDescriptors(), report[0], &code);
        }
        // The handler runs on the reader's thread, outside the slot's lock.
        if (haveCode) onEvent_(code);
    }
}

}  // namespace rerov
