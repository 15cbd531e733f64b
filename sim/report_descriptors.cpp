/*
 * Builds HID report descriptors byte by byte with a small chained writer. Each helper appends one
 * top-level collection, and the public builders string these helpers together. Each builder is
 * paired with a list of the output reports that the same interface accepts. The writer picks the
 * shortest data size that holds each value, so item lengths depend on the numbers passed. Each
 * Outputs list must match the Output items of its descriptor, because a connection rejects any
 * write whose id and length match none of them.
 */
#include "sim/report_descriptors.h"

#include "device_link/supported_devices.h"

namespace rerov::sim {

namespace {

// Short-item prefixes (tag and type, size bits left 0).
enum Tag : uint8_t {
    // Every prefix has its two low bits clear so Emit can OR in the size code; kReportId 0x84 with
    // one data byte goes out as 0x85.
    kInput = 0x80,
    kOutput = 0x90,
    kCollection = 0xA0,
    kEndCollection = 0xC0,
    kUsagePage = 0x04,
    kLogicalMin = 0x14,
    kLogicalMax = 0x24,
    kReportSize = 0x74,
    kReportId = 0x84,
    kReportCount = 0x94,
    kUsage = 0x08,
    kUsageMin = 0x18,
    kUsageMax = 0x28,
};

// Main item data bits.
constexpr uint32_t kData = 0x00, kConstant = 0x01, kArray = 0x00, kVariable = 0x02,
                   kAbsolute = 0x00, kRelative = 0x04;
// A physical collection still carries one data byte, because U sends the value 0 as a one-byte
// item.
constexpr uint32_t kApplication = 0x01, kPhysical = 0x00;

// Appends items to one growing vector, and every call returns *this so that items chain. Take
// hands the bytes over and leaves the vector moved from.
class DescriptorWriter {
  public:
    // An item whose data is unsigned (usages, sizes, ids, flags).
    DescriptorWriter& U(Tag tag, uint32_t value) {
        // Picks the smallest size that holds the value: U(kUsage, 0x238) needs two bytes and emits
        // 0x0A 0x38 0x02.
        if (value <= 0xFF) return Emit(tag, value, 1);
        if (value <= 0xFFFF) return Emit(tag, value, 2);
        return Emit(tag, value, 4);
    }
    // An item whose data is signed (logical limits).
    DescriptorWriter& S(Tag tag, int32_t value) {
        // Sizes follow the signed range so that the host's sign extension gives the value back.
        // S(kLogicalMax, 0xFF) takes two bytes (0xFF 0x00) so it is not read as -1, and -32767
        // goes out as 0x16 0x01 0x80.
        if (value >= -128 && value <= 127) return Emit(tag, static_cast<uint32_t>(value), 1);
        if (value >= -32768 && value <= 32767) return Emit(tag, static_cast<uint32_t>(value), 2);
        return Emit(tag, static_cast<uint32_t>(value), 4);
    }
    DescriptorWriter& End() {
        // End Collection carries no data, so only the prefix with size code 0 is written.
        bytes_.push_back(kEndCollection);
        return *this;
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    DescriptorWriter& Emit(Tag tag, uint32_t value, int size) {
        // In a short item, size code 3 means four bytes; codes 1 and 2 mean themselves.
        const uint8_t sizeCode = size == 4 ? 3 : static_cast<uint8_t>(size);
        bytes_.push_back(static_cast<uint8_t>(tag | sizeCode));
        // Data bytes go out lowest byte first.
        for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

// Three one-bit power controls under report id 1.
void SystemControl(DescriptorWriter& w) {
    w.U(kUsagePage, 0x01).U(kUsage, 0x80).U(kCollection, kApplication);
    w.U(kReportId, kSystemControlReportId);
    w.U(kUsageMin, 0x81).U(kUsageMax, 0x83);  // power down, sleep, wake up
    w.S(kLogicalMin, 0).S(kLogicalMax, 1).U(kReportSize, 1).U(kReportCount, 3);
    w.U(kInput, kData | kVariable | kAbsolute);
    // Five constant bits pad the three controls to one byte.
    w.U(kReportCount, 5).U(kInput, kConstant);
    w.End();
}

// Modifier bits and a key bitmap, so that any number of keys can be down at once.
void NkroKeyboard(DescriptorWriter& w) {
    w.U(kUsagePage, 0x01).U(kUsage, 0x06).U(kCollection, kApplication);
    w.U(kReportId, kKeyboardOrMouseReportId);
    // The eight modifier keys are one bit each and make up the first byte.
    w.U(kUsagePage, 0x07).U(kUsageMin, 0xE0).U(kUsageMax, 0xE7);
    w.S(kLogicalMin, 0).S(kLogicalMax, 1).U(kReportSize, 1).U(kReportCount, 8);
    w.U(kInput, kData | kVariable | kAbsolute);
    // Usages 0x00 to 0xA7 give 168 one-bit fields, a 21-byte key bitmap; the report size of 1
    // carries over from the modifier items.
    w.U(kUsageMin, 0x00).U(kUsageMax, 0xA7).U(kReportCount, 0xA8);
    w.U(kInput, kData | kVariable | kAbsolute);
    // Five LED bits are output, padded below to one byte, so the output report is the id plus one
    // byte, the length 2 that CommandInterfaceOutputs declares.
    w.U(kUsagePage, 0x08).U(kUsageMin, 0x01).U(kUsageMax, 0x05).U(kReportCount, 5);
    w.U(kOutput, kData | kVariable | kAbsolute);
    w.U(kReportSize, 3).U(kReportCount, 1).U(kOutput, kConstant);
    w.End();
}

// Five buttons padded to a byte, 16-bit relative X and Y, an 8-bit wheel and an 8-bit horizontal
// field, all under report id 2.
void Mouse(DescriptorWriter& w) {
    w.U(kUsagePage, 0x01).U(kUsage, 0x02).U(kCollection, kApplication);
    w.U(kReportId, kKeyboardOrMouseReportId);
    w.U(kUsage, 0x01).U(kCollection, kPhysical);
    w.U(kUsagePage, 0x09).U(kUsageMin, 1).U(kUsageMax, 5);
    w.S(kLogicalMin, 0).S(kLogicalMax, 1).U(kReportSize, 1).U(kReportCount, 5);
    w.U(kInput, kData | kVariable | kAbsolute);
    w.U(kReportSize, 3).U(kReportCount, 1).U(kInput, kConstant);
    w.U(kUsagePage, 0x01).U(kUsage, 0x30).U(kUsage, 0x31);
    w.S(kLogicalMin, -32767).S(kLogicalMax, 32767).U(kReportSize, 16).U(kReportCount, 2);
    w.U(kInput, kData | kVariable | kRelative);
    w.U(kUsage, 0x38).S(kLogicalMin, -127).S(kLogicalMax, 127).U(kReportSize, 8);
    w.U(kReportCount, 1).U(kInput, kData | kVariable | kRelative);
    // Report size, count and logical limits carry over from the wheel, so consumer usage 0x238
    // gets another 8-bit relative field in the range -127 to 127.
    w.U(kUsagePage, 0x0C).U(kUsage, 0x238).U(kInput, kData | kVariable | kRelative);
    // The first End closes the physical collection and the second closes the application
    // collection.
    w.End();
    w.End();
}

// One 16-bit array field: a media key usage, or one of the device's event codes
// (0x401 configuration changed ... 0x1100 + 16m + n profile report).
void ConsumerEvents(DescriptorWriter& w) {
    w.U(kUsagePage, 0x0C).U(kUsage, 0x01).U(kCollection, kApplication);
    w.U(kReportId, kEventReportId);
    // Logical and usage ranges both span 0 to 0x1FFF, so each value maps to one usage. The highest
    // profile code, 0x1100 + 16·15 + 15 = 0x11FF, fits within that range.
    w.S(kLogicalMin, 0).S(kLogicalMax, 0x1FFF).U(kUsageMin, 0).U(kUsageMax, 0x1FFF);
    w.U(kReportSize, 16).U(kReportCount, 1).U(kInput, kData | kArray | kAbsolute);
    w.End();
}

// The command report's fields, 63 bytes in and out, in whatever collection carries them
// (the usage page is the caller's).
void CommandReportFields(DescriptorWriter& w) {
    // No usage page is set here. VendorCommands and the headset each set one before calling this,
    // so that both share the same fields.
    w.U(kReportId, kVendorReportId);
    w.S(kLogicalMin, 0).S(kLogicalMax, 0xFF).U(kReportSize, 8);
    // Input and output each carry kVendorReportDataBytes. With the id byte, a write is 1 +
    // kVendorReportDataBytes long, as the Outputs lists state.
    w.U(kReportCount, kVendorReportDataBytes).U(kUsage, 0x01);
    w.U(kInput, kData | kVariable | kAbsolute);
    w.U(kReportCount, kVendorReportDataBytes).U(kUsage, 0x02);
    w.U(kOutput, kData | kVariable | kAbsolute);
}

void VendorCommands(DescriptorWriter& w) {
    // Opens the vendor application collection that the host matches by kCommandUsagePage and
    // kCommandUsage, then closes it after the command fields.
    w.U(kUsagePage, kCommandUsagePage).U(kUsage, kCommandUsage).U(kCollection, kApplication);
    CommandReportFields(w);
    w.End();
}

}  // namespace

// The fixed boot layout has no report id: a modifier byte, a reserved byte, five LED output bits
// and a six-key array.
std::vector<uint8_t> BootKeyboardDescriptor() {
    DescriptorWriter w;
    w.U(kUsagePage, 0x01).U(kUsage, 0x06).U(kCollection, kApplication);
    w.U(kUsagePage, 0x07).U(kUsageMin, 0xE0).U(kUsageMax, 0xE7);
    w.S(kLogicalMin, 0).S(kLogicalMax, 1).U(kReportSize, 1).U(kReportCount, 8);
    w.U(kInput, kData | kVariable | kAbsolute);
    // One constant byte sits between the modifiers and the key array.
    w.U(kReportSize, 8).U(kReportCount, 1).U(kInput, kConstant);
    w.U(kUsagePage, 0x08).U(kUsageMin, 1).U(kUsageMax, 5).U(kReportSize, 1).U(kReportCount, 5);
    w.U(kOutput, kData | kVariable | kAbsolute);
    // Three constant bits pad the LED output to one byte.
    w.U(kReportSize, 3).U(kReportCount, 1).U(kOutput, kConstant);
    w.U(kUsagePage, 0x07).U(kUsageMin, 0).U(kUsageMax, 0xFF);
    w.S(kLogicalMin, 0).S(kLogicalMax, 0xFF).U(kReportSize, 8).U(kReportCount, 6);
    // Six 8-bit slots each hold one pressed usage from 0 to 0xFF.
    w.U(kInput, kData | kArray | kAbsolute);
    w.End();
    return w.Take();
}

// Id 0 and length 2 count the id slot plus the LED byte.
std::vector<OutputReport> BootKeyboardOutputs() { return {{0, 2}}; }  // the LED byte

// The order of the calls fixes the order of the collections: system control, keyboard or mouse,
// events, then vendor commands.
std::vector<uint8_t> CommandInterfaceDescriptor(SecondCollection second) {
    DescriptorWriter w;
    SystemControl(w);
    if (second == SecondCollection::Keyboard) {
        NkroKeyboard(w);
    } else {
        Mouse(w);
    }
    ConsumerEvents(w);
    VendorCommands(w);
    return w.Take();
}

std::vector<OutputReport> CommandInterfaceOutputs(SecondCollection second) {
    std::vector<OutputReport> outputs;
    // Only the keyboard variant has an output (its LEDs). The mouse variant accepts vendor command
    // reports alone.
    if (second == SecondCollection::Keyboard) outputs.push_back({kKeyboardOrMouseReportId, 2});
    outputs.push_back({kVendorReportId, 1 + kVendorReportDataBytes});
    return outputs;
}

std::vector<uint8_t> HeadsetDescriptor() {
    DescriptorWriter w;
    w.U(kUsagePage, 0x0C).U(kUsage, 0x01).U(kCollection, kApplication);
    w.U(kReportId, kHeadsetKeysReportId);
    w.S(kLogicalMin, 0).S(kLogicalMax, 1).U(kReportSize, 1).U(kReportCount, 3);
    w.U(kUsage, 0xE9).U(kUsage, 0xEA).U(kUsage, 0xE2);  // volume up, down, mute
    w.U(kInput, kData | kVariable | kAbsolute);
    // Five constant bits pad the three key bits to one byte.
    w.U(kReportCount, 5).U(kInput, kConstant);
    // Inside the consumer collection: the host's table matches the headset's command
    // interface by that collection's usage.
    w.U(kUsagePage, kCommandUsagePage);
    CommandReportFields(w);
    // A new report id starts the light report, which has its own usage page and one usage.
    w.U(kReportId, kHeadsetLightReportId);
    w.U(kUsagePage, 0xFF00).U(kUsage, 0x01);
    w.S(kLogicalMin, 0).S(kLogicalMax, 0xFF).U(kReportSize, 8);
    w.U(kReportCount, kHeadsetLightReportDataBytes);
    w.U(kOutput, kData | kVariable | kAbsolute);
    // The only End closes the consumer collection, so the command and light fields both sit inside
    // it.
    w.End();
    return w.Take();
}

// Each length counts the id byte, the same as the descriptor's byte counts plus one.
std::vector<OutputReport> HeadsetOutputs() {
    return {{kVendorReportId, 1 + kVendorReportDataBytes},
            {kHeadsetLightReportId, 1 + kHeadsetLightReportDataBytes}};
}

}  // namespace rerov::sim
