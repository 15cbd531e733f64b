#pragma once
// The device kinds of the supported-device table and the family each belongs to. Pure
// constants and constexpr helpers, no Qt: every layer may include it.

#include <cstdint>

namespace rerov {

// The kind a table row, a product record or a profile names. The values are the table's
// and the profile files'; a receiver has a kind of its own.
enum class DeviceKind : uint16_t {
    None = 0,
    Keyboard = 1,
    Mouse = 2,
    MousePad = 3,
    MouseReceiver = 6,
    Headset = 7,
    KeyboardReceiver = 9,
};

// The number stored for a kind (table rows, profile files, editors).
constexpr uint16_t KindNumber(DeviceKind kind) { return static_cast<uint16_t>(kind); }

// The family kind of a record kind: a receiver counts as the device behind it (9 gives
// Keyboard, 6 gives Mouse); Keyboard, Mouse, MousePad and Headset are their own family;
// any other number gives None.
constexpr DeviceKind FamilyKindOf(int recordKind) {
    switch (recordKind) {
        case KindNumber(DeviceKind::Keyboard):
        case KindNumber(DeviceKind::KeyboardReceiver):
            return DeviceKind::Keyboard;
        case KindNumber(DeviceKind::Mouse):
        case KindNumber(DeviceKind::MouseReceiver):
            return DeviceKind::Mouse;
        case KindNumber(DeviceKind::MousePad):
            return DeviceKind::MousePad;
        case KindNumber(DeviceKind::Headset):
            return DeviceKind::Headset;
        default:
            return DeviceKind::None;
    }
}

// The family kind's number of a record kind (0 for an unknown kind), for callers that
// store kinds as numbers.
constexpr int FamilyKindNumberOf(int recordKind) { return KindNumber(FamilyKindOf(recordKind)); }

// True for the kinds reached through a receiver (9 and 6).
constexpr bool IsReceiverKind(int recordKind) {
    return recordKind == KindNumber(DeviceKind::KeyboardReceiver) ||
           recordKind == KindNumber(DeviceKind::MouseReceiver);
}

// True for the cable kinds that also have a receiver (1 and 2).
constexpr bool IsPairedCableKind(int recordKind) {
    return recordKind == KindNumber(DeviceKind::Keyboard) ||
           recordKind == KindNumber(DeviceKind::Mouse);
}

}  // namespace rerov
