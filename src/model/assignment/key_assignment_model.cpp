/*
 * Translates between a key's assignment bytes and the fields of the key editor form, in both
 * directions. SetKeyEntry stores the current and factory assignments and runs ShowAssignment,
 * which picks the form category and fills the fields from Type, Value and Code. After the user's
 * edits change form_, ComposeAssignment runs ComposeFromFields to rebuild the bytes and stores
 * them in entry_. CaptureKey is a third way in: it turns a scan code from a keyboard hook into a
 * key assignment through the scan and key tables. Combo selections in form_ are table row indices,
 * and -1 means no row.
 */
#include "model/assignment/key_assignment_model.h"

#include <cctype>
#include <limits>
#include <span>

#include "model/assignment/code_tables.h"

namespace rerov::editors {

namespace {

// Only Type, Value and Code are compared; keyIndex and reserved are ignored.
bool SameFunction(const KeyAssignment& a, const KeyAssignment& b) {
    return a.type == b.type && a.value == b.value && a.code == b.code;
}

// Copies Type, Value and Code of a table row; index and reserved byte stay.
void TakeRow(const CodeRow& row, KeyAssignment* assignment) {
    assignment->type = row.type;
    assignment->value = row.value;
    assignment->code = row.code;
}

// The row at a combo selection, or null when nothing (or nothing valid) is selected.
const CodeRow* RowAt(std::span<const CodeRow> table, int selection) {
    // A selection of -1, as SelectionOf gives for an unmatched assignment, or one past the table
    // yields null. The callers then leave the assignment unchanged.
    if (selection < 0 || static_cast<std::size_t>(selection) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(selection)];
}

int SelectionOf(std::span<const CodeRow> table, std::uint8_t value, std::uint8_t code) {
    return FindValueCode(table, value, code).value_or(-1);
}

// Only the low eight bits are kept, so negative numbers wrap: -3 gives 0xFD and 300 gives 0x2C.
std::uint8_t LowByte(long number) { return static_cast<std::uint8_t>(number & 0xFF); }

// High nibble delay, low nibble speed: each keeps only its low four bits.
std::uint8_t PackDelaySpeed(const std::string& delay, const std::string& speed) {
    // Example: delay "3" and speed "5" give 0x35. Delay "20" keeps 20 & 0x0F = 4, so out-of-range
    // text changes the stored value without any error.
    return static_cast<std::uint8_t>(((ParseDecimal(delay) & 0x0F) << 4) |
                                     (ParseDecimal(speed) & 0x0F));
}

}  // namespace

// Skips leading white space, reads an optional sign and the leading digits, and ignores the rest.
// "12ab" gives 12 and " -7" gives -7; empty, "-" or non-numeric text gives 0.
long ParseDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Saturates rather than overflowing; the callers keep only the low bits anyway.
        if (value > (std::numeric_limits<long>::max() - 9) / 10) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Categories outside 0 to kCategoryCount - 1 are not offered, including the -1 that ShowAssignment
// leaves for an unknown Type.
bool KeyAssignmentModel::IsCategoryOffered(int category) const {
    if (category < 0 || category >= kCategoryCount) return false;
    if (kind_ == kKindKeyboard) return category != kCategoryDpi && category != kCategoryGunKey;
    return true;
}

// The defaults must be stored before ShowAssignment runs, because it compares against them to
// choose the default category.
void KeyAssignmentModel::SetKeyEntry(const KeyAssignment& current, const KeyAssignment& defaults) {
    entry_.current = current;
    entry_.defaults = defaults;
    ShowAssignment(entry_.current);
}

// Afterwards exactly one option is true, or none when n is out of range, so SelectedModifierOption
// returns n or -1.
void KeyAssignmentModel::SelectModifierOption(int n) {
    form_.modifierOptions.fill(false);
    if (n >= 0 && n < kModifierOptionCount)
        form_.modifierOptions[static_cast<std::size_t>(n)] = true;
}

int KeyAssignmentModel::SelectedModifierOption() const {
    for (int n = 0; n < kModifierOptionCount; ++n) {
        if (form_.modifierOptions[static_cast<std::size_t>(n)]) return n;
    }
    return -1;
}

// Switching to the keyboard page drops the shown key and modifier. ComposeFromFields then writes
// Value 0 and Code 0 until a key is captured.
void KeyAssignmentModel::ChooseCategory(int category) {
    form_.category = category;
    if (category == kCategoryKeyboard) {
        form_.keyTextKey.clear();
        form_.modifierOptions.fill(false);
    }
}

void KeyAssignmentModel::ChooseMacroRunMode(int item) {
    form_.macroRunMode = item;
    form_.macroRepeatVisible = item == kMacroRepeatItem;
}

void KeyAssignmentModel::ResetFields() {
    form_.mouseButton = 0;
    form_.dpiAction = 0;
    form_.fireInterval = "50";
    form_.fireCount = "2";
    form_.media = 0;
    form_.system = 0;
    form_.macro = 0;
    form_.macroRunMode = 0;
    form_.macroRepeatCount = "1";
    form_.gunKey = 0;
    form_.shortcut = 0;
}

// The composed bytes replace entry_.current before the entry is returned, so a later
// ComposeFromFields starts from them.
KeyEntry KeyAssignmentModel::ComposeAssignment() {
    entry_.current = ComposeFromFields(entry_.current);
    return entry_;
}

// Starts from `current` and overwrites only what the chosen category defines, so an invalid
// selection returns the input unchanged.
KeyAssignment KeyAssignmentModel::ComposeFromFields(KeyAssignment current) const {
    const KeySetForm& f = form_;
    const auto take = [&current](std::span<const CodeRow> table, int selection) {
        if (const CodeRow* row = RowAt(table, selection)) TakeRow(*row, &current);
    };
    switch (f.category) {
        case kCategoryMouseButton:
            take(MouseButtonTable(), f.mouseButton);
            break;
        case kCategoryTilt: {
            current.type = kTypeTilt;
            current.value = PackDelaySpeed(f.tiltDelay, f.tiltSpeed);
            const long n = ParseDecimal(f.tiltCount);
            // Bit 7 of Code is the direction and bits 0-6 the count. Direction 1 with count 4
            // gives 0x84, direction 0 gives 0x04, and any other direction leaves Code as it was.
            if (f.tiltDirection == 1) current.code = LowByte(n) | 0x80;
            if (f.tiltDirection == 0) current.code = LowByte(n) & 0x7F;
            break;
        }
        case kCategoryWheel: {
            current.type = kTypeWheel;
            current.value = PackDelaySpeed(f.wheelDelay, f.wheelSpeed);
            // ShowAssignment undoes the direction-1 form as 128 - (Code & 0x7F): 0xFD & 0x7F =
            // 125, and 128 - 125 = 3.
            const long n = ParseDecimal(f.wheelCount);
            // Down is the two's complement of the count: down 3 is 0xFD.
            if (f.wheelDirection == 1) current.code = LowByte(128 - n) | 0x80;
            if (f.wheelDirection == 0) current.code = LowByte(n) & 0x7F;
            break;
        }
        case kCategoryDpi:
            take(DpiActionTable(), f.dpiAction);
            break;
        case kCategoryFire:
            current.type = kTypeFire;
            current.value = LowByte(ParseDecimal(f.fireInterval));
            current.code = LowByte(ParseDecimal(f.fireCount));
            break;
        case kCategoryKeyboard: {
            current.type = kTypeKey;
            // Only the left-hand bit of the selected option is written, and option 0 or no option
            // gives Value 0. Code is not rebuilt from the key text: it keeps the usage already in
            // `current`, as CaptureKey stores it, and is zeroed only when no key is shown.
            const int n = SelectedModifierOption();
            current.value = n <= 0 ? 0 : ModifierBitOfOption(n);
            if (f.keyTextKey.empty()) current.code = 0;
            break;
        }
        case kCategoryMedia:
            take(MediaKeyTable(), f.media);
            break;
        case kCategorySystem:
            take(SystemKeyTable(), f.system);
            break;
        case kCategoryShortcut:
            take(ShortcutKeyTable(), f.shortcut);
            break;
        case kCategoryMacro:
            // Value becomes the macro index, and Code becomes either the repeat count or the run
            // mode item.
            if (f.macro < 0 || f.macro >= macroCount_) break;
            current.value = static_cast<std::uint8_t>(f.macro);
            if (f.macroRunMode == kMacroRepeatItem) {
                current.type = kTypeMacroRepeat;
                current.code = LowByte(ParseDecimal(f.macroRepeatCount));
            } else {
                current.type = kTypeMacro;
                // No run mode selected counts as the first one.
                current.code = static_cast<std::uint8_t>(f.macroRunMode < 0 ? 0 : f.macroRunMode);
            }
            break;
        case kCategoryGunKey:
            // No pattern chosen, or one whose file holds none: the key keeps what it had.
            if (f.gunKey < 0 || f.gunKey >= PatternCount() ||
                !patternUsable_[static_cast<size_t>(f.gunKey)]) {
                break;
            }
            current.type = kTypeGunKey;
            current.value = LowByte(f.gunKey);
            current.code = 0;
            break;
        default:  // the default category and anything unknown: the factory function
            // Every byte of the factory assignment is restored here, key index and reserved
            // included, while the other categories keep those two bytes.
            current.type = entry_.defaults.type;
            current.value = entry_.defaults.value;
            current.code = entry_.defaults.code;
            current.reserved = entry_.defaults.reserved;
            current.keyIndex = entry_.defaults.keyIndex;
            break;
    }
    return current;
}

void KeyAssignmentModel::ShowAssignment(const KeyAssignment& assignment) {
    KeySetForm& f = form_;
    int category = -1;
    // The factory function wins over its Type: a key reset to its default shows the default page
    // even when that default is, for example, a mouse button.
    if (SameFunction(assignment, entry_.defaults)) {
        category = kCategoryDefault;
    } else {
        switch (assignment.type) {
            case kTypeDefault:
                category = kCategoryDefault;
                break;
            case kTypeMouseButton:
                category = kCategoryMouseButton;
                f.mouseButton = SelectionOf(MouseButtonTable(), assignment.value, assignment.code);
                break;
            case kTypeDpiAction:
                category = kCategoryDpi;
                f.dpiAction = SelectionOf(DpiActionTable(), assignment.value, assignment.code);
                break;
            case kTypeMedia:
                category = kCategoryMedia;
                f.media = SelectionOf(MediaKeyTable(), assignment.value, assignment.code);
                break;
            case kTypeSystem:
                category = kCategorySystem;
                f.system = SelectionOf(SystemKeyTable(), assignment.value, assignment.code);
                break;
            case kTypeTilt:
                category = kCategoryTilt;
                f.tiltDelay = std::to_string(assignment.value >> 4);
                f.tiltSpeed = std::to_string(assignment.value & 0x0F);
                f.tiltDirection = (assignment.code & 0x80) != 0 ? 1 : 0;
                f.tiltCount = std::to_string(assignment.code & 0x7F);
                break;
            case kTypeWheel:
                category = kCategoryWheel;
                f.wheelDelay = std::to_string(assignment.value >> 4);
                f.wheelSpeed = std::to_string(assignment.value & 0x0F);
                f.wheelDirection = (assignment.code & 0x80) != 0 ? 1 : 0;
                f.wheelCount =
                    std::to_string((assignment.code & 0x80) != 0 ? 128 - (assignment.code & 0x7F)
                                                                 : assignment.code);
                break;
            case kTypeFire:
                category = kCategoryFire;
                f.fireInterval = std::to_string(assignment.value);
                f.fireCount = std::to_string(assignment.code);
                break;
            case kTypeKey:
                category = kCategoryKeyboard;
                // Value 0 is a plain key: its row is found by the usage in Code and shown with
                // option 0 selected.
                if (assignment.value == 0) {
                    if (const auto row = FindKeyRowByUsage(assignment.code)) {
                        SelectModifierOption(0);
                        f.keyTextKey = KeyCodeTable()[static_cast<std::size_t>(*row)].nameKey;
                    } else {
                        // A key without a table row cannot be shown: it becomes "nothing".
                        f.modifierOptions.fill(false);
                        f.keyTextKey.clear();
                        // The cleared copy is written to entry_.current, so the stored assignment
                        // loses the unshowable key as well, not only the form.
                        KeyAssignment cleared = assignment;
                        cleared.value = 0;
                        cleared.code = 0;
                        entry_.current = cleared;
                    }
                } else if (assignment.value == kShortcutModifier) {
                    // Any Value equal to kShortcutModifier lands on the shortcut page. Its usage
                    // selects the matching shortcut row, or -1 when none matches.
                    category = kCategoryShortcut;
                    f.shortcut = SelectionOf(ShortcutKeyTable(), assignment.value, assignment.code);
                } else if (assignment.value <= 0x80) {
                    // A single modifier bit selects its option, so 0x20 gives row 5 and option 2.
                    // Several bits find no row and select option 0, and the key is then looked up
                    // past the modifier rows.
                    const auto modifier = FindModifierRow(assignment.value);
                    SelectModifierOption(modifier ? ModifierOptionOfRow(*modifier) : 0);
                    const auto row = FindKeyRowByUsage(assignment.code, kModifierRowCount);
                    f.keyTextKey =
                        row ? KeyCodeTable()[static_cast<std::size_t>(*row)].nameKey : "";
                }
                // Several modifiers at once: the keyboard page with its fields as they are.
                break;
            case kTypeMacro:
            case kTypeMacroRepeat: {
                category = kCategoryMacro;
                // An index past the device's macro list shows neither macro nor run mode. For the
                // repeat type Code is the repeat count, shown even when the index is unknown. For
                // the single type Code is the run mode item, or -1 when out of range.
                const bool known = assignment.value < macroCount_;
                const bool repeat = assignment.type == kTypeMacroRepeat;
                if (!known) {
                    f.macro = -1;
                    f.macroRunMode = -1;
                } else {
                    f.macro = assignment.value;
                    if (repeat) {
                        f.macroRunMode = kMacroRepeatItem;
                    } else {
                        f.macroRunMode =
                            assignment.code < kMacroRunModeCount ? assignment.code : -1;
                    }
                }
                f.macroRepeatVisible = repeat && known;
                if (repeat) {
                    f.macroRepeatCount = std::to_string(assignment.code);
                    f.macroRunMode = known ? kMacroRepeatItem : -1;
                }
                break;
            }
            case kTypeGunKey:
                category = kCategoryGunKey;
                // Only the range is checked here; whether the pattern is usable matters only when
                // composing.
                f.gunKey = assignment.value < PatternCount() ? assignment.value : -1;
                break;
            case kTypeShortcutNone:
                category = kCategoryShortcut;
                f.shortcut = -1;
                break;
            default:
                break;
        }
    }
    // When the body is hidden, form_.category keeps its earlier value. This happens for an unknown
    // Type (category -1) and for a category the keyboard kind does not offer.
    if (!IsCategoryOffered(category)) {
        f.bodyVisible = false;
        return;
    }
    f.bodyVisible = true;
    f.category = category;
}

bool KeyAssignmentModel::CaptureKey(std::uint8_t scanCode, std::uint32_t flags) {
    // Bit 0 of `flags` is the extended flag. The row index from the scan table is valid for
    // KeyCodeTable because both tables run in the same order.
    const auto row = FindScanRow(scanCode, (flags & 1u) != 0);
    if (!row) return false;
    const CodeRow& code = KeyCodeTable()[static_cast<std::size_t>(*row)];
    if (code.type != kTypeKey) return false;
    KeyAssignment captured = entry_.current;
    TakeRow(code, &captured);
    // For an ordinary key with no option selected, option 0 is set and Value stays 0 from the row.
    // Otherwise the Value the current option composes is kept, so the Ctrl option and key A give
    // Value 0x01 with usage 0x04.
    if (*row >= kModifierRowCount) {
        if (SelectedModifierOption() < 0) {
            SelectModifierOption(0);
        } else {
            captured.value = ComposeFromFields(entry_.current).value;
        }
        form_.keyTextKey = code.nameKey;
    } else {
        // A modifier alone: its option, and no key.
        SelectModifierOption(ModifierOptionOfRow(*row));
        form_.keyTextKey.clear();
    }
    StoreCurrent(captured);
    return true;
}

}  // namespace rerov::editors
