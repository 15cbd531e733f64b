/*
 * Turns the scanner's arrivals and removals of found-device entries into actions on device objects
 * through DeviceManagerHost. Entries are found by linear scans of found_, and a cable/receiver
 * pair is trusted only when each row points at the other. DeviceRecordOf maps any entry to the
 * cable command record a device object is known by, so both paths reach the same object. An
 * arriving command entry opens the link on its own path unless the paired path is present, in
 * which case a cable takes over through SwitchPath. Removing a command entry either hands the link
 * to the surviving path or disconnects it. Both the arrival path and SwitchPath set the link mode
 * before the connected flag.
 */
#include "device_link/device_manager.h"

#include <thread>

#include "device_link/discovery_log.h"
#include "device_link/entry_timers.h"

namespace rerov {
namespace {

// Marks the link unconnected and closes both its interfaces: after a device's last path
// has gone, and at shutdown, nothing may stay open.
void Disconnect(DeviceLink& link) {
    // Cleared before taking the I/O lock: new transactions return at once unsent, while one
    // already past its check finishes before the interfaces close.
    link.SetConnected(false);
    std::lock_guard io(link.IoLock());
    link.Wired().Close();
    link.Receiver().Close();
}

// Every family other than keyboard and mouse, the headset and unknown kinds included, gets the
// third message.
const char* AddedMessage(uint16_t kind) {
    switch (FamilyKindOf(kind)) {
        case DeviceKind::Keyboard:
            return "添加一个键盘设备";
        case DeviceKind::Mouse:
            return "添加一个鼠标设备";
        default:
            return "添加一个鼠标垫设备";
    }
}

// Shared: the probe and the input threads may hold the same interface.
bool OpenCommandInterface(HidDevice& device, const std::string& path) {
    return device.Open(path, kCommandAccess);
}

}  // namespace

DeviceManager::DeviceManager(FoundDeviceList& found, DeviceManagerHost& host)
    : DeviceManager(found, host, DeviceFamilies()) {}

DeviceManager::DeviceManager(FoundDeviceList& found, DeviceManagerHost& host,
                             std::vector<DeviceFamily> families)
    : found_(found),
      host_(host),
      families_(std::move(families)),
      sleep_([](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }) {}

int DeviceManager::RowOf(uint16_t vendorId, uint16_t productId, uint16_t kind,
                         uint16_t role) const {
    // First match wins, so a duplicate row further down is never returned.
    for (size_t i = 0; i < found_.Size(); ++i) {
        const SupportedDevice row = found_.Entry(i);
        if (row.vendorId == vendorId && row.productId == productId && row.kind == kind &&
            row.role == role) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int DeviceManager::FamilyOfRow(int supportedRow, int role) const {
    if (supportedRow < 0 || static_cast<size_t>(supportedRow) >= found_.Size()) return -1;
    const SupportedDevice row = found_.Entry(static_cast<size_t>(supportedRow));
    for (size_t f = 0; f < families_.size(); ++f) {
        const DeviceFamily& family = families_[f];
        // The role compared is the argument, not the row's own role.
        if (family.vendorId == row.vendorId && family.productId == row.productId &&
            family.kind == row.kind && family.role == role) {
            return static_cast<int>(f);
        }
    }
    return -1;
}

int DeviceManager::PairedEntry(size_t index) const {
    const SupportedDevice entry = found_.Entry(index);
    if (index >= found_.Size() || entry.paired == 0 || entry.pairedRow >= found_.Size()) return -1;
    const SupportedDevice other = found_.Entry(entry.pairedRow);
    // A one-way pairing is rejected: if entry 3 names 5 but 5 names 4, the result is -1.
    if (other.paired == 0 || other.pairedRow != index) return -1;
    return entry.pairedRow;
}

SupportedDevice DeviceManager::DeviceRecordOf(size_t index) const {
    if (index >= found_.Size()) return SupportedDevice{};
    size_t row = index;
    SupportedDevice record = found_.Entry(index);
    // A secondary interface maps to the command row with the same ids and kind; without one it
    // keeps its own record.
    if (record.role != kRoleCommand) {
        const int command = RowOf(record.vendorId, record.productId, record.kind, kRoleCommand);
        if (command >= 0) {
            row = static_cast<size_t>(command);
            record = found_.Entry(row);
        }
    }
    // A receiver command row becomes its cable row only when paired both ways; an unpaired
    // receiver stays its own record.
    if (IsReceiverKind(record.kind)) {
        const int cable = PairedEntry(row);
        if (cable >= 0) record = found_.Entry(static_cast<size_t>(cable));
    }
    return record;
}

void DeviceManager::CreateDevices() {
    // Every family but the last: the headset's comes with its first arrival.
    for (size_t f = 0; f + 1 < families_.size(); ++f) {
        const DeviceFamily& family = families_[f];
        const int row = RowOf(family.vendorId, family.productId, family.kind, family.role);
        // A missing row or a refused creation is only logged; start-up goes on with the next
        // family.
        if (row < 0 || !host_.CreateDevice(row, family.role)) {
            qCWarning(lcDiscovery, "no device for family %s", family.familyName);
        }
    }
}

void DeviceManager::DestroyDevices() {
    // Unlike CreateDevices, this includes the last family.
    for (const DeviceFamily& family : families_) {
        const int row = RowOf(family.vendorId, family.productId, family.kind, family.role);
        if (row < 0) continue;
        ManagedDevice* device = host_.FindDevice(found_.Entry(static_cast<size_t>(row)));
        if (device == nullptr) continue;
        // Disconnected before removal so no interface of the object stays open.
        Disconnect(device->MainLink());
        host_.RemoveDevice(device);
    }
}

void DeviceManager::OnDeviceArrival(size_t index) {
    if (index >= found_.Size()) return;
    const SupportedDevice entry = found_.Entry(index);
    const SupportedDevice record = DeviceRecordOf(index);
    // Creates the object on the first arrival of a device that has none yet, such as the headset.
    if (host_.FindDevice(record) == nullptr) {
        const int row = RowOf(record.vendorId, record.productId, record.kind, kRoleCommand);
        qCDebug(lcDiscovery, "%s", AddedMessage(record.kind));
        if (row < 0 || !host_.CreateDevice(row, kRoleCommand)) {
            qCDebug(lcDiscovery, "entry %zu: no family device for kind %u", index, record.kind);
        }
    }
    if (entry.role == kRoleCommand) {
        CommandArrival(index, entry, record);
    } else if (ManagedDevice* device = host_.FindDevice(record)) {
        device->OpenSecondary(entry.path, entry.kind);
    }
    // Runs for every in-range arrival, secondary interfaces included.
    host_.AfterArrival();
}

bool DeviceManager::OtherPathTakesOver(size_t index, const SupportedDevice& entry) {
    const int paired = PairedEntry(index);
    if (paired < 0 || !found_.IsPresent(static_cast<size_t>(paired))) return false;
    // Only cable kinds 1 and 2 switch; a receiver arriving next to a present cable returns true
    // and changes nothing.
    if (IsPairedCableKind(entry.kind)) SwitchPath(index);
    return true;
}

void DeviceManager::CommandArrival(size_t index, const SupportedDevice& entry,
                                   const SupportedDevice& record) {
    // The other path is in use: a cable replaces the receiver; a receiver waits.
    if (OtherPathTakesOver(index, entry)) return;
    ManagedDevice* device = host_.FindDevice(record);
    if (device == nullptr) return;
    DeviceLink& link = device->MainLink();
    const bool receiver = IsReceiverKind(entry.kind);
    // An already connected link keeps its open interface; only the entry and timer steps below
    // run.
    if (!link.IsConnected()) {
        bool opened = false;
        std::string error;
        {
            std::lock_guard io(link.IoLock());
            HidDevice& device = receiver ? link.Receiver() : link.Wired();
            opened = OpenCommandInterface(device, entry.path);
            if (!opened) error = device.LastError();
        }
        if (opened) {
            // The mode before the flag: a command that sees the link connected must not
            // use the other path's chunk size.
            link.SetLinkMode(receiver ? LinkMode::Receiver : LinkMode::Wired);
            link.SetConnected(true);
            // The record is stored only after a successful open.
            device->SetDeviceRecord(record);
        } else {
            qCWarning(lcDiscovery, "%s", error.c_str());
        }
    }
    // A device without an entry gets no selection and no link-check timer.
    if (!host_.HasEntry(device)) return;
    // A receiver's entry is shown by the link check once the device behind it answers.
    if (!receiver) host_.SelectDeviceEntry(device);
    // Started for both paths, the receiver's included.
    host_.StartEntryTimer(device, kTimerLinkCheck, kLinkCheckAfterConnectMs);
}

void DeviceManager::OnDeviceRemoval(size_t index) {
    if (index >= found_.Size()) return;
    const SupportedDevice entry = found_.Entry(index);
    const SupportedDevice record = DeviceRecordOf(index);
    // Only that kind's secondary interface closes; the command link stays.
    if (entry.role != kRoleCommand) {
        if (ManagedDevice* device = host_.FindDevice(record)) device->CloseSecondary(entry.kind);
        return;
    }
    if (FamilyIndexForKind(entry.kind) == kFamilyKeyboard) {
        qCDebug(lcDiscovery, "键盘设备丢失");
    } else if (FamilyIndexForKind(entry.kind) == kFamilyMouse) {
        qCDebug(lcDiscovery, "鼠标设备丢失");
    }
    // The other path is alive: losing the cable moves the link to the receiver; losing
    // the unused receiver changes nothing.
    if (OtherPathTakesOver(index, entry)) return;
    ManagedDevice* device = host_.FindDevice(record);
    if (device == nullptr) return;
    Disconnect(device->MainLink());
    host_.DeactivateDeviceEntry(device);
}

void DeviceManager::SwitchPath(size_t index) {
    const int paired = PairedEntry(index);
    if (paired < 0) return;
    ManagedDevice* device = host_.FindDevice(found_.Entry(index));
    if (device == nullptr) device = host_.FindDevice(found_.Entry(static_cast<size_t>(paired)));
    if (device == nullptr) return;
    DeviceLink& link = device->MainLink();
    // The direction follows the link's current mode, not the entry's kind: a cable arrival while
    // on the receiver goes to the cable, a cable removal while on the cable goes to the receiver.
    const bool toReceiver = !link.IsReceiver();
    bool opened = false;
    std::string error;
    {
        std::lock_guard io(link.IoLock());
        link.SetConnected(false);
        HidDevice& device = toReceiver ? link.Receiver() : link.Wired();
        // The target interface is closed before it is opened again on the entry's path.
        device.Close();
        opened = OpenCommandInterface(
            device, found_.PathOf(toReceiver ? static_cast<size_t>(paired) : index));
        if (!opened) error = device.LastError();
    }
    // On failure the link stays unconnected, since the flag was cleared above.
    if (!opened) {
        qCWarning(lcDiscovery, "%s", error.c_str());
        return;
    }
    link.SetLinkMode(toReceiver ? LinkMode::Receiver : LinkMode::Wired);
    link.SetConnected(true);
    if (toReceiver) {
        FinishSwitchToReceiver(device);
    } else {
        FinishSwitchToCable(device);
    }
}

void DeviceManager::FinishSwitchToReceiver(ManagedDevice* device) {
    DeviceLink& link = device->MainLink();
    if (device->HasPowerDisplay()) {
        // Answering false 26 times does not stop the switch: the status read follows.
        for (int attempt = 1; attempt <= kReceiverQueryAttempts; ++attempt) {
            if (link.QueryReceiverLink()) break;
            // No pause after the last attempt: 26 attempts give 25 pauses of 50 ms, at most 1250
            // ms of sleep.
            if (attempt == kReceiverQueryAttempts) break;
            qCDebug(lcDiscovery, "获取2.4G模式失败");
            sleep_(kReceiverQueryPause);
        }
        qCDebug(lcDiscovery, "获取2");
        if (!host_.HoldsPowerReads(device)) device->ReadPowerStatus();
    }
    // Without an entry there is no session, watch timer or read-out.
    if (!host_.HasEntry(device)) return;
    link.BeginSession();
    // Checked after BeginSession, so the receiver watch starts only while the link is still
    // connected.
    if (link.IsConnected()) {
        host_.StartEntryTimer(device, kTimerReceiverWatch, kReceiverWatchFirstMs);
    }
    device->ReadAll();
    host_.CloseSettingsWindow();
}

void DeviceManager::FinishSwitchToCable(ManagedDevice* device) {
    // The timer, family entry and settings window are handled only with an entry; the power read
    // below runs either way.
    if (host_.HasEntry(device)) {
        host_.StartEntryTimer(device, kTimerLinkCheck, kLinkCheckAfterConnectMs);
        host_.ShowFamilyEntry(device->FamilyIndex(), true);
        host_.CloseSettingsWindow();
    }
    if (device->HasPowerDisplay() && !host_.HoldsPowerReads(device)) device->ReadPowerStatus();
}

}  // namespace rerov
