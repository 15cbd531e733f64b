/*
 * Composes the display label of a key assignment from the key editor's code tables and a language
 * lookup. AssignmentLabel switches on the type byte and searches a table with matchers built on
 * FirstRow, each giving the first matching row. Keyboard types go through KeyboardKeyLabel, which
 * tries an exact key row first, then joins every matching row with "+", then lets a shortcut row
 * replace the result. Macro and pattern types are named from the caller's lists instead of tables.
 * The remaining functions build a key's tool tip and compare a label with the key's own name.
 */
#include "devices/keyboard/key_labels.h"

#include <cstdint>
#include <span>

#include "devices/keyboard/keyboard_key_table.h"
#include "model/assignment/code_tables.h"

namespace rerov {

namespace {

using editors::CodeRow;

// For types 0x11 and 0x12, a set high bit in the Code selects right or down; a clear one selects
// left or up.
constexpr uint8_t kTiltRightOrDownBit = 0x80;
// Without this Value the keyboard row's Value takes part in composing a label; with it
// (right Ctrl, the editing shortcuts' modifier) only the Code does.
constexpr uint8_t kValueNotComposed = 0x10;

// A missing row gives an empty label without calling the lookup.
std::string TextOfRow(const CodeRow* row, const LanguageText& text) {
    return row == nullptr ? std::string() : text(row->nameKey);
}

template <typename Match>
const CodeRow* FirstRow(std::span<const CodeRow> table, Match match) {
    for (const CodeRow& row : table) {
        if (match(row)) return &row;
    }
    return nullptr;
}

const CodeRow* RowWithValue(std::span<const CodeRow> table, uint8_t value) {
    return FirstRow(table, [&](const CodeRow& row) { return row.value == value; });
}

const CodeRow* RowWithValueCode(std::span<const CodeRow> table, uint8_t value, uint8_t code) {
    return FirstRow(table,
                    [&](const CodeRow& row) { return row.value == value && row.code == code; });
}

const CodeRow* RowWithTypeValueCode(std::span<const CodeRow> table, const KeyAssignment& a) {
    return FirstRow(table, [&](const CodeRow& row) {
        return row.type == a.type && row.value == a.value && row.code == a.code;
    });
}

std::string KeyboardKeyLabel(const KeyAssignment& a, const LanguageText& text) {
    // A row matching both Value and Code names the whole assignment by itself.
    if (const CodeRow* row = RowWithValueCode(editors::KeyCodeTable(), a.value, a.code)) {
        return text(row->nameKey);
    }
    std::string label;
    // Both zero means the nothing text, which still passes through the shortcut check below.
    if (a.value == 0 && a.code == 0) {
        label = text("com_key_nothing");
    } else {
        // Modifier rows come before key rows, so "Ctrl" + "A" reads in that order.
        for (const CodeRow& row : editors::KeyCodeTable()) {
            if (row.type != a.type) continue;
            // A row of the same Type joins when its Value matches, unless the Value is
            // kValueNotComposed, or when its Code matches; so a modifier's Value and a key's Code
            // collect both rows.
            const bool valueMatches = a.value != kValueNotComposed && row.value == a.value;
            if (!valueMatches && row.code != a.code) continue;
            if (!label.empty()) label += "+";
            label += text(row.nameKey);
        }
    }
    // Only a non-empty label can be replaced by a shortcut row's name; an assignment that matched
    // no row stays "".
    if (!label.empty()) {
        if (const CodeRow* row = RowWithValueCode(editors::ShortcutKeyTable(), a.value, a.code)) {
            label = text(row->nameKey);
        }
    }
    return label;
}

}  // namespace

std::string PatternLabel(int gun, const std::string& name, const LanguageText& text) {
    // A gun outside 0 to kGunCount - 1 gives "" rather than a text.
    if (gun < 0 || gun >= shoot::kGunCount) return {};
    const std::string own = text("shoot_gun_" + std::to_string(gun));
    // Example: gun 2 named "smg" gives the text of "shoot_gun_2" followed by " (smg)".
    return name.empty() ? own : own + " (" + name + ")";
}

std::string AssignmentLabel(const KeyAssignment& a, const std::vector<std::string>& macroNames,
                            const std::vector<shoot::PatternChoice>& patterns,
                            const LanguageText& text) {
    switch (a.type) {
        case 0x00:
        case 0x20:
            return KeyboardKeyLabel(a, text);
        case 0x10:
            return TextOfRow(RowWithValue(editors::MouseButtonTable(), a.value), text);
        case 0x11:
            return text((a.code & kTiltRightOrDownBit) != 0 ? "mouse_key_right_Swing"
                                                            : "mouse_key_left_Swing");
        case 0x12:
            return text((a.code & kTiltRightOrDownBit) != 0 ? "mouse_key_down_Swing"
                                                            : "mouse_key_up_Swing");
        case 0x13:
            return TextOfRow(RowWithValue(editors::DpiActionTable(), a.value), text);
        case 0x14:
            return text("mouse_key_fire_key");
        case 0x16:
            // The first function-key row of type 0x16 names every such assignment, whatever its
            // Value and Code hold.
            return TextOfRow(FirstRow(editors::FunctionKeyTable(),
                                      [](const CodeRow& row) { return row.type == 0x16; }),
                             text);
        case 0x22:
            return TextOfRow(RowWithValueCode(editors::ShortcutIndexTable(), a.value, a.code),
                             text);
        case 0x23:
            return TextOfRow(RowWithTypeValueCode(editors::FunctionKeyTable(), a), text);
        case 0x30:
            return TextOfRow(RowWithValueCode(editors::MediaKeyTable(), a.value, a.code), text);
        case 0x40:
            return TextOfRow(RowWithValueCode(editors::SystemKeyTable(), a.value, a.code), text);
        case 0x70:
        case 0x71:
            // A macro index past the name list gives "" rather than the off text.
            return a.value < macroNames.size() ? macroNames[a.value] : std::string();
        case 0x72: {
            // A gun at or past the mouse's count reads as off; a gun without an entry in the
            // pattern list is labelled with its own text only.
            if (a.value >= shoot::kGunCount) return text(kOffLabelKey);
            return PatternLabel(a.value, a.value < patterns.size() ? patterns[a.value].name : "",
                                text);
        }
        case 0xA0:
        case 0xD0: {
            const CodeRow* row = FirstRow(editors::FunctionKeyTable(), [&](const CodeRow& r) {
                return r.type == a.type && r.value == a.value;
            });
            // A function-key row matching Type and Value wins; otherwise the full triple is looked
            // up in the key table.
            if (row == nullptr) row = RowWithTypeValueCode(editors::KeyCodeTable(), a);
            return TextOfRow(row, text);
        }
        // These types give "", unlike an unknown type, which gets the off text.
        case 0x15:
        case 0x21:
        case 0x50:
        case 0x60:
        case 0xB0:
        case 0xC0:
            return {};
        default:
            return text(kOffLabelKey);
    }
}

std::string DefaultKeyName(int key, const LanguageText& text) {
    // An index outside the keyboard key data, or an entry with an empty name key, gives "".
    if (key < 0 || static_cast<size_t>(key) >= kKeyboardKeys.size()) return {};
    const std::string nameKey = kKeyboardKeys[static_cast<size_t>(key)].nameKey;
    return nameKey.empty() ? std::string() : text(nameKey);
}

std::string KeyToolTipText(const std::string& defaultName, const std::string& label,
                           const LanguageText& text) {
    // Plain concatenation: any spacing comes only from the joining text.
    return defaultName + text(kKeySetTextKey) + label;
}

bool LabelIsDefaultName(const std::string& defaultName, const std::string& label) {
    // Labels of different lengths never match; only ASCII A to Z are folded, so every other byte
    // must be equal.
    if (defaultName.size() != label.size()) return false;
    for (size_t i = 0; i < label.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(defaultName[i]) != lower(label[i])) return false;
    }
    return true;
}

}  // namespace rerov
