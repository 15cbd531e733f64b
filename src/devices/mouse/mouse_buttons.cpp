/*
 * Holds the eleven buttons' factory codes and name keys. It finds each button's device position by
 * matching its three code bytes against the key table, scanning positions from the first.
 */
#include "devices/mouse/mouse_buttons.h"

#include <algorithm>

namespace rerov::mouse {

const std::array<ButtonDefault, kButtonCount> kButtonDefaults{{
    {{kFactoryButtonCodes[0]}, "mouse_key_left"},
    {{kFactoryButtonCodes[1]}, "mouse_key_right"},
    {{kFactoryButtonCodes[2]}, "mouse_key_middle"},
    {{kFactoryButtonCodes[3]}, "mouse_key_forward"},
    {{kFactoryButtonCodes[4]}, "mouse_key_back"},
    {{kFactoryButtonCodes[5]}, "mouse_key_DPI_add"},
    {{kFactoryButtonCodes[6]}, "mouse_key_DPI_sub"},
    {{kFactoryButtonCodes[7]}, "mouse_key_DPI_loop"},
    {{kFactoryButtonCodes[8]}, "keyboard_key_GM"},
    {{kFactoryButtonCodes[9]}, "mouse_key_M8_key"},
    {{kFactoryButtonCodes[10]}, "mouse_key_fire_key"},
}};

std::array<uint8_t, kButtonCount> MapButtons(const std::vector<uint8_t>& keyTable,
                                             int positionCount) {
    std::array<uint8_t, kButtonCount> positions;
    positions.fill(kNoButtonPosition);
    // Positions are one byte on the wire; the table holds three bytes per position.
    const int count = std::clamp(positionCount, 0, 255);
    // A table shorter than count × 3 bytes limits the search to its whole entries; for example, 10
    // bytes give 3 positions.
    const int inTable = std::min<int>(count, static_cast<int>(keyTable.size() / 3));
    for (int button = 0; button < kButtonCount; ++button) {
        const ButtonDefault& d = kButtonDefaults[static_cast<size_t>(button)];
        // The first matching position wins, so a later position holding the same code is ignored.
        for (int k = 0; k < inTable; ++k) {
            const size_t at = static_cast<size_t>(k) * 3;
            if (keyTable[at] == d.type && keyTable[at + 1] == d.code &&
                keyTable[at + 2] == d.secondCode) {
                positions[static_cast<size_t>(button)] = static_cast<uint8_t>(k);
                break;
            }
        }
    }
    return positions;
}

}  // namespace rerov::mouse
