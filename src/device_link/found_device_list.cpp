/*
 * A thread-shared table of supported-device rows, each either absent or claimed by one interface
 * path; a single mutex guards it. Every public method takes the lock, while PresentLocked assumes
 * the caller already holds it. A row counts as present only when its flag is set and its path is
 * non-empty. The scanner asks WantsInterface before opening an interface, claims a row with
 * MarkPresent, and releases it with MarkAbsent. Readers get copies, so nothing returned stays tied
 * to the lock.
 */
#include "device_link/found_device_list.h"

#include "device_link/interface_match.h"

namespace rerov {

FoundDeviceList::FoundDeviceList(std::vector<SupportedDevice> rows) : rows_(std::move(rows)) {
    // Every row starts absent, whatever present flag or path the given rows carried.
    for (SupportedDevice& row : rows_) {
        row.present = 0;
        row.path.clear();
    }
}

FoundDeviceList::FoundDeviceList() : FoundDeviceList(SupportedDevices()) {}

// Caller holds mutex_ and has checked that index is in range.
bool FoundDeviceList::PresentLocked(size_t index) const {
    return rows_[index].present != 0 && !rows_[index].path.empty();
}

SupportedDevice FoundDeviceList::Entry(size_t index) const {
    std::lock_guard lock(mutex_);
    // An out-of-range index gives a default-constructed row. The row is returned by copy so it can
    // be read after the lock is released.
    return index < rows_.size() ? rows_[index] : SupportedDevice{};
}

bool FoundDeviceList::IsPresent(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < rows_.size() && PresentLocked(index);
}

std::string FoundDeviceList::PathOf(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < rows_.size() ? rows_[index].path : std::string();
}

// False for an empty table. The scanner enumerates only while this is true, so it stops
// enumerating once every row is claimed.
bool FoundDeviceList::AnyAbsent() const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!PresentLocked(i)) return true;
    }
    return false;
}

bool FoundDeviceList::WantsInterface(uint16_t vendorId, uint16_t productId,
                                     uint16_t interfaceNumber, uint16_t collectionNumber) const {
    const InterfaceIdentity identity{vendorId, productId, interfaceNumber, collectionNumber};
    std::lock_guard lock(mutex_);
    for (const SupportedDevice& row : rows_) {
        // A row must both name the interface and be free (flag zero, path empty). An interface
        // whose matching rows are all claimed is therefore skipped.
        if (RowNamesInterface(row, identity) && row.present == 0 && row.path.empty()) return true;
    }
    return false;
}

int FoundDeviceList::MarkPresent(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                                 uint16_t collectionNumber, uint16_t usagePage, uint16_t usage,
                                 const std::string& path) {
    if (path.empty()) return -1;  // an empty path would read as absent
    const InterfaceIdentity identity{vendorId,         productId, interfaceNumber,
                                     collectionNumber, usagePage, usage};
    std::lock_guard lock(mutex_);
    // The match uses the full identity, usage page and usage included; a negative result means no
    // row describes this interface.
    const int match = MatchingRow(rows_, identity);
    if (match < 0) return -1;
    const SupportedDevice wanted = rows_[static_cast<size_t>(match)];
    // The claimed row can differ from the matched one. The first free row of the same device
    // interface is taken, so a second identical row is filled when the first is already present.
    // When all such rows are claimed, the result is -1.
    for (size_t i = 0; i < rows_.size(); ++i) {
        SupportedDevice& entry = rows_[i];
        if (SameDeviceInterface(entry, wanted) && entry.present == 0 && entry.path.empty()) {
            entry.present = 1;
            entry.path = path;
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool FoundDeviceList::MarkAbsent(size_t index) {
    std::lock_guard lock(mutex_);
    // False for an out-of-range or already absent row. The scanner then skips its removal
    // callback, so a row is reported gone only once per claim.
    if (index >= rows_.size() || !PresentLocked(index)) return false;
    rows_[index].present = 0;
    rows_[index].path.clear();
    return true;
}

// Index and path pairs are copied under the lock, so the caller can probe devices unlocked; rows
// may change after the copy is returned.
std::vector<std::pair<size_t, std::string>> FoundDeviceList::PresentEntries() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<size_t, std::string>> present;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (PresentLocked(i)) present.emplace_back(i, rows_[i].path);
    }
    return present;
}

}  // namespace rerov
