#pragma once
// The simulated keyboard's factory data: the board's switch matrix that places key indices
// at device positions row by row, the factory key table it gives (each key's code from the
// keyboard's key data, device_link/keyboard_keys.def), and the order of the LED chain under
// the keys.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device_link/keyboard_keys.h"

namespace rerov::sim {

// The switch matrix: 6 rows of 23 columns; device position = row × 23 + column.
inline constexpr size_t kMatrixRows = 6;
inline constexpr size_t kMatrixColumns = 23;
inline constexpr size_t kMatrixPositions = kMatrixRows * kMatrixColumns;  // 138
inline constexpr int kNoKey = -1;
extern const std::array<std::array<int, kMatrixColumns>, kMatrixRows> kSwitchMatrix;

// LED number of a position without a key.
inline constexpr uint8_t kNoLed = 0xFF;

// Factory key table bytes: 3 per device position, the factory code of the key whose switch
// sits there (positions without a switch are zero).
std::vector<uint8_t> BuildFactoryKeyTable();

// LED table bytes: one LED number per device position. The LED chain runs through the
// keys in a serpentine, left to right on even rows and right to left on odd rows;
// positions without a key hold kNoLed.
std::vector<uint8_t> BuildLedTable();

// Device position of the first matrix cell holding key index `keyIndex`; -1 if none.
int FirstPositionOfKey(int keyIndex);

}  // namespace rerov::sim
