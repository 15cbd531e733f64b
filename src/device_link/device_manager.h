#pragma once
// The device manager's decisions on the user-interface thread: what an interface that
// arrived or vanished means for the device objects (create one, open its command link on
// the cable or the receiver, switch paths, close), independent of any widget. The shell
// implements DeviceManagerHost with its real device objects and the entries it shows for
// them; tests implement it with fakes. The scan thread that reports arrivals and removals
// is in device_scanner.h, the list it marks in found_device_list.h.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "device_link/device_link.h"
#include "device_link/found_device_list.h"
#include "device_link/supported_devices.h"

namespace rerov {

// What the manager needs of a device object (CZidiraUSBDevice implements it). Every call
// comes from the manager on the UI thread.
class ManagedDevice {
  public:
    virtual ~ManagedDevice() = default;
    // The command channel.
    virtual DeviceLink& MainLink() = 0;
    // The record the device object was created with (the command row of its cable path).
    virtual const SupportedDevice& DeviceRecord() const = 0;
    // Stores the record; the object's kind becomes the record's.
    virtual void SetDeviceRecord(const SupportedDevice& record) = 0;
    // The object's position in the family table.
    virtual int FamilyIndex() const = 0;
    // True when the device reports a battery status.
    virtual bool HasPowerDisplay() const = 0;
    // Full read-out of the device (no-op until the family implements it).
    virtual void ReadAll() = 0;
    // Reads the battery status (devices with a power display).
    virtual void ReadPowerStatus() = 0;
    // The device's secondary (event) interface of the given kind arrived / vanished.
    virtual void OpenSecondary(const std::string& path, int kind) = 0;
    virtual void CloseSecondary(int kind) = 0;
};

// What the manager asks of its host, the part of the program that owns the device
// objects and shows an entry for each (the shell's main window). UI thread.
class DeviceManagerHost {
  public:
    virtual ~DeviceManagerHost() = default;
    // The device object whose record equals `record`, or null.
    virtual ManagedDevice* FindDevice(const SupportedDevice& record) = 0;
    // Creates the device object of the family matching the row, with its entry (false
    // when no family matches or it cannot be built).
    virtual bool CreateDevice(int supportedRow, int role) = 0;
    // The host shows an entry for the device (devices made by CreateDevice have one).
    virtual bool HasEntry(ManagedDevice* device) = 0;
    // Selects the device's entry (as the active one when no other is selected).
    virtual void SelectDeviceEntry(ManagedDevice* device) = 0;
    // Marks the device's entry as no longer connected.
    virtual void DeactivateDeviceEntry(ManagedDevice* device) = 0;
    // Starts one of the entry's timers (see entry_timers.h: link check, receiver watch ...).
    virtual void StartEntryTimer(ManagedDevice* device, int timerId, int periodMs) = 0;
    // Shows (true) or hides a family's entry.
    virtual void ShowFamilyEntry(int familyIndex, bool show) = 0;
    // Closes the settings window when it is open.
    virtual void CloseSettingsWindow() = 0;
    // True while the host holds the power status reads of the device (nobody sees them):
    // the manager reads none then. Never held by default.
    virtual bool HoldsPowerReads(ManagedDevice* device) {
        (void)device;
        return false;
    }
    // After a command interface arrived: the host updates what it shows for "no device"
    // and brings itself to the front.
    virtual void AfterArrival() = 0;
    // Shutdown: the host removes the device object and everything it shows for it. The
    // default leaves them to the host's own teardown.
    virtual void RemoveDevice(ManagedDevice* device) { (void)device; }
};

// The decisions of the device manager on the user-interface thread: arrival, removal
// and the switch between cable and receiver, acting through the host and the device
// objects.
class DeviceManager {
  public:
    using SleepFunction = std::function<void(std::chrono::milliseconds)>;

    // List and host must outlive the manager. `families` defaults to the family table
    // with the ids in effect.
    DeviceManager(FoundDeviceList& found, DeviceManagerHost& host);
    DeviceManager(FoundDeviceList& found, DeviceManagerHost& host,
                  std::vector<DeviceFamily> families);

    // Replaces the sleep between QueryReceiverLink attempts (tests).
    void SetSleepFunction(SleepFunction sleep) { sleep_ = std::move(sleep); }

    // Start-up: creates the device objects of every family but the last (the headset's is
    // created on its first arrival).
    void CreateDevices();
    // Shutdown: for every family's device object, clears the link's connected flag, closes
    // both its interfaces and asks the host to remove it. The host's only device teardown.
    void DestroyDevices();

    // The scanner marked found-device entry `index` present.
    void OnDeviceArrival(size_t index);
    // The scanner marked found-device entry `index` absent.
    void OnDeviceRemoval(size_t index);

    // The family row with the vendor id, product id and kind of found-device entry
    // `supportedRow` and the given role; -1 when there is none (or the row is out of range).
    int FamilyOfRow(int supportedRow, int role) const;
    // The family table the manager works with; a family index is a position in it.
    const std::vector<DeviceFamily>& Families() const { return families_; }
    // The record a device object is known by for entry `index`: the cable command entry
    // for a receiver entry paired both ways and for a secondary interface; the entry
    // itself otherwise.
    SupportedDevice DeviceRecordOf(size_t index) const;

    // Number of QueryReceiverLink attempts after a switch to the receiver, and the pause
    // after each failed one but the last.
    static constexpr int kReceiverQueryAttempts = 26;
    static constexpr std::chrono::milliseconds kReceiverQueryPause{50};

  private:
    void CommandArrival(size_t index, const SupportedDevice& entry, const SupportedDevice& record);
    // When the paired path of entry `index` is present: a cable entry switches the link
    // over, a receiver entry changes nothing; returns true. False when the pair is absent.
    bool OtherPathTakesOver(size_t index, const SupportedDevice& entry);
    // Switch between cable and receiver for cable entry `index`.
    void SwitchPath(size_t index);
    void FinishSwitchToReceiver(ManagedDevice* device);
    void FinishSwitchToCable(ManagedDevice* device);
    // The paired entry of `index` when the pairing points back; -1 otherwise.
    int PairedEntry(size_t index) const;
    // The first entry with these ids, kind and role; -1 when none.
    int RowOf(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role) const;

    FoundDeviceList& found_;
    DeviceManagerHost& host_;
    std::vector<DeviceFamily> families_;
    SleepFunction sleep_;
};

}  // namespace rerov
