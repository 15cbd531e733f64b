// The constant tables of the lighting preview. The curves and the wheel are built from their
// defining ramps at compile time, so each number appears once; the key matrix comes from the
// keyboard's key data (device_link/keyboard_keys.def) and the ring mode's band from the
// matrix; the other paths are plain data.
#include "devices/preview/preview_tables.h"

#include <cstddef>

#include "device_link/keyboard_keys.h"

namespace rerov::preview {

namespace {

// The wheel's rising ramp (one channel going up over 32 entries) and its falling ramp.
constexpr std::array<uint8_t, 32> kRisingRamp{1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                              44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                              140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
constexpr std::array<uint8_t, 32> kFallingRamp{
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

// The rising half of the breathing curve; the falling half mirrors it.
constexpr std::array<uint8_t, 64> kBreathingRise{
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

// The pulse curve's non-zero start; the rest of its 192 entries are 0.
constexpr uint8_t kPulseStart[] = {
    0,   4,   8,   14,  22,  33,  45,  61,  77,  84,  100, 110, 120, 130, 140, 150, 158, 166,
    175, 182, 191, 204, 220, 234, 255, 248, 241, 234, 227, 220, 213, 206, 200, 194, 188, 182,
    176, 170, 164, 158, 152, 146, 140, 134, 129, 124, 119, 114, 109, 104, 99,  94,  89,  85,
    81,  77,  73,  69,  65,  61,  57,  53,  49,  45,  42,  39,  36,  33,  30,  27,  24,  22,
    20,  18,  16,  14,  12,  10,  9,   8,   7,   6,   5,   4,   3,   2,   2,   1};
static_assert(std::size(kPulseStart) == 88);

constexpr std::array<Rgb, 256> BuildColourWheel() {
    std::array<Rgb, 256> wheel{};
    for (int i = 0; i < 32; ++i) {
        const uint8_t up = kRisingRamp[i];
        const uint8_t down = kFallingRamp[i];
        wheel[i] = {255, up, 0};          // red to yellow
        wheel[32 + i] = {down, 255, 0};   // yellow to green
        wheel[64 + i] = {0, 255, up};     // green to cyan
        wheel[96 + i] = {0, down, 255};   // cyan to blue
        wheel[128 + i] = {up, 0, 255};    // blue to magenta
        wheel[160 + i] = {255, 0, down};  // magenta to red
    }
    // Any 8-bit index is valid: 192..255 repeat the start of the circle.
    for (int i = kWheelHues; i < 256; ++i) wheel[i] = wheel[i - kWheelHues];
    return wheel;
}

constexpr std::array<uint8_t, 128> BuildBreathingCurve() {
    std::array<uint8_t, 128> curve{};
    for (int i = 0; i < 64; ++i) {
        curve[i] = kBreathingRise[i];
        curve[127 - i] = kBreathingRise[i];
    }
    return curve;
}

constexpr std::array<uint8_t, 128> kBreathing = BuildBreathingCurve();

constexpr std::array<uint8_t, 96> BuildWaveCurve() {
    std::array<uint8_t, 96> curve{};
    for (int i = 0; i < 96; ++i) curve[i] = kBreathing[16 + i];
    return curve;
}

constexpr std::array<uint8_t, 192> BuildPulseCurve() {
    std::array<uint8_t, 192> curve{};
    for (size_t i = 0; i < std::size(kPulseStart); ++i) curve[i] = kPulseStart[i];
    return curve;
}

// A fixed-size table from a shorter list, the rest filled with `fill`.
template <size_t N, size_t M>
constexpr std::array<uint8_t, N> Padded(const uint8_t (&values)[M], uint8_t fill) {
    static_assert(M <= N);
    std::array<uint8_t, N> table{};
    for (size_t i = 0; i < N; ++i) table[i] = i < M ? values[i] : fill;
    return table;
}

constexpr LevelTable kDefaultIntervals{8, 5, 3, 1, 0};

constexpr std::array<LevelTable, 31> BuildStepIntervals() {
    std::array<LevelTable, 31> table{};
    for (auto& row : table) row = kDefaultIntervals;
    table[2] = {12, 8, 5, 0, 0};
    table[17] = {3, 3, 3, 3, 0};
    table[19] = {3, 3, 3, 3, 0};
    return table;
}

constexpr uint8_t kKeyOrderKeys[] = {
    17,  18,  19, 20, 15, 14,  13,  12,  11,  10,  9,   8,   7,   6,   5,   4,   3,   2,   1,
    0,   21,  42, 63, 84, 105, 106, 107, 108, 109, 125, 110, 111, 112, 113, 114, 115, 116, 117,
    118, 119, 41, 40, 39, 38,  37,  36,  35,  34,  33,  32,  31,  30,  29,  28,  27,  26,  25,
    24,  23,  22, 43, 64, 102, 85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,
    98,  99,  78, 61, 60, 59,  58,  57,  56,  55,  54,  53,  52,  51,  50,  49,  48,  47,  46,
    45,  44,  65, 66, 67, 68,  69,  70,  71,  72,  73,  74,  62,  75,  76,  77};
static_assert(std::size(kKeyOrderKeys) == 111);

constexpr uint8_t kSnakeLights[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  17,  18,
    19,  20,  41,  40,  39,  38,  37,  36,  35,  34,  33,  32,  31,  30,  29,  28,  27,  26,
    25,  24,  23,  22,  21,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,
    55,  56,  57,  58,  59,  60,  61,  119, 78,  77,  76,  75,  170, 74,  73,  72,  71,  70,
    69,  68,  67,  66,  65,  64,  63,  84,  170, 85,  86,  87,  88,  89,  90,  91,  92,  93,
    94,  95,  96,  97,  98,  99,  118, 117, 116, 115, 114, 113, 112, 111, 110, 109, 108, 107,
    106, 105, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170};
static_assert(std::size(kSnakeLights) == 126);

// Light index per cell, from each key index's cell in the keyboard's key data.
constexpr std::array<std::array<uint8_t, kRows>, kColumns> BuildKeyMatrix() {
    std::array<std::array<uint8_t, kRows>, kColumns> matrix{};
    for (auto& column : matrix) column.fill(kNoLight);
    for (size_t light = 0; light < kKeyboardKeys.size(); ++light) {
        const KeyboardKey& key = kKeyboardKeys[light];
        if (key.column == kNoCell) continue;
        matrix[static_cast<size_t>(key.column)][static_cast<size_t>(key.row)] =
            static_cast<uint8_t>(light);
    }
    return matrix;
}

constexpr std::array<std::array<uint8_t, kRows>, kColumns> kMatrix = BuildKeyMatrix();

using SpreadRow = std::array<uint8_t, 12>;

// The lights of key columns `first` and then `second` (a column outside the matrix adds
// none), each top to bottom without its empty cells; kNoLight fills the rest of the row.
constexpr SpreadRow SpreadBand(int first, int second) {
    SpreadRow row{};
    row.fill(kNoLight);
    size_t next = 0;
    for (const int column : {first, second}) {
        if (column < 0 || column >= kColumns) continue;
        for (const uint8_t light : kMatrix[static_cast<size_t>(column)]) {
            if (light != kNoLight) row[next++] = light;
        }
    }
    return row;
}

// Rows 0, 1, 24, 25, 50 and 51 are the device's; the rows between them sweep a band two key
// columns wide from the left edge to the right (2 to 23: columns i and i + 1) and back (26
// to 48: columns 22 - i and 21 - i, the last one column 0 alone), and row 49 turns it into
// the last two rows' lines along the top of the keyboard.
constexpr std::array<SpreadRow, 52> BuildSpreadPath() {
    std::array<SpreadRow, 52> path{{
        {170, 25, 26, 50, 51, 170, 170, 170, 170, 170, 170, 170},
        {0, 26, 27, 50, 51, 170, 170, 170, 170, 170, 170, 170},
    }};
    for (int i = 0; i + 1 < kColumns; ++i) path[static_cast<size_t>(2 + i)] = SpreadBand(i, i + 1);
    path[24] = {41, 40, 38, 52, 54, 53, 55, 39, 170, 170, 170, 170};
    path[25] = {119, 61, 60, 59, 58, 57, 56, 62, 54, 53, 52, 170};
    for (int i = 0; i < kColumns; ++i) {
        path[static_cast<size_t>(26 + i)] = SpreadBand(kColumns - 1 - i, kColumns - 2 - i);
    }
    path[49] = {120, 121, 21, 42, 22, 43, 170, 170, 170, 170, 170, 170};
    path[50] = {121, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 170};
    path[51] = {51, 21, 22, 23, 24, 48, 49, 50, 120, 170, 170, 170};
    return path;
}

constexpr std::array<SpreadRow, 52> kSpread = BuildSpreadPath();

}  // namespace

const std::array<Rgb, 256> kColourWheel = BuildColourWheel();

const std::array<Rgb, 4> kBasicColours{{{0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}}};

const std::array<uint8_t, 128> kBreathingCurve = kBreathing;
const std::array<uint8_t, 96> kWaveCurve = BuildWaveCurve();
const std::array<uint8_t, 192> kPulseCurve = BuildPulseCurve();

const std::array<std::array<uint8_t, kRows>, kColumns> kColumnPhases{{
    {72, 52, 32, 12, 182, 162},  {72, 52, 32, 12, 182, 162},   {120, 100, 80, 60, 40, 20},
    {92, 82, 72, 62, 52, 42},    {160, 140, 120, 100, 80, 60}, {80, 70, 60, 50, 20, 10},
    {90, 30, 0, 160, 130, 100},  {50, 30, 10, 180, 160, 140},  {32, 22, 12, 2, 182, 172},
    {120, 100, 80, 60, 40, 20},  {20, 5, 185, 170, 155, 140},  {60, 35, 15, 180, 155, 130},
    {120, 110, 100, 90, 80, 70}, {192, 162, 132, 102, 72, 32}, {80, 70, 60, 50, 20, 10},
    {100, 95, 90, 85, 80, 75},   {90, 80, 70, 60, 50, 40},     {140, 110, 80, 50, 20, 180},
    {70, 55, 40, 25, 10, 190},   {120, 100, 80, 60, 40, 20},   {92, 82, 72, 62, 52, 42},
    {60, 50, 40, 30, 20, 10},    {192, 162, 132, 102, 72, 32},
}};

const std::array<LevelTable, 31> kStepIntervals = BuildStepIntervals();

const std::array<std::array<uint8_t, kRows>, kColumns> kKeyMatrix = kMatrix;

const std::array<uint8_t, 126> kKeyOrder = Padded<126>(kKeyOrderKeys, kNoLight);

const std::array<std::array<uint8_t, 12>, 12> kDiagonalMatrix{{
    {51, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170},
    {30, 50, 71, 72, 52, 31, 170, 170, 170, 170, 170, 170},
    {8, 29, 49, 70, 91, 92, 93, 73, 53, 32, 170, 170},
    {7, 28, 48, 69, 90, 109, 94, 74, 54, 33, 9, 62},
    {6, 27, 47, 68, 89, 110, 95, 75, 55, 34, 10, 11},
    {5, 26, 46, 67, 88, 108, 111, 112, 56, 35, 12, 125},
    {4, 25, 45, 66, 87, 113, 96, 57, 36, 13, 170, 170},
    {3, 24, 44, 65, 86, 114, 115, 58, 37, 15, 14, 170},
    {2, 23, 43, 64, 85, 107, 97, 76, 59, 38, 170, 170},
    {1, 22, 42, 63, 84, 106, 116, 98, 77, 60, 39, 102},
    {0, 21, 105, 117, 99, 78, 61, 40, 170, 170, 170, 170},
    {118, 119, 41, 170, 170, 170, 170, 170, 170, 170, 170, 170},
}};

const std::array<uint8_t, 104> kDropList{
    88,  24,  101, 57,  16, 69, 35, 34, 36,  51,  78,  18, 12,  66,  97, 9,  33, 41, 55, 52, 48,
    95,  77,  70,  104, 10, 23, 39, 3,  102, 17,  65,  22, 105, 31,  4,  85, 76, 15, 60, 54, 21,
    106, 83,  94,  6,   61, 49, 20, 5,  14,  107, 68,  98, 71,  27,  81, 1,  0,  87, 46, 75, 37,
    73,  32,  79,  8,   29, 72, 56, 44, 99,  13,  47,  42, 93,  108, 91, 80, 86, 89, 43, 28, 58,
    59,  109, 38,  53,  2,  62, 64, 90, 96,  74,  110, 92, 40,  25,  26, 7,  30, 50, 84, 45};

const std::array<std::array<uint8_t, 12>, 52> kSpreadPath = kSpread;

const std::array<std::array<uint8_t, 6>, 20> kOpeningSequence{{
    {0, 118, 255, 255, 255, 255}, {1, 117, 255, 255, 255, 255}, {2, 116, 255, 255, 255, 255},
    {3, 115, 21, 118, 255, 255},  {4, 114, 22, 99, 255, 255},   {5, 113, 23, 98, 255, 255},
    {6, 112, 24, 97, 42, 119},    {7, 111, 25, 96, 43, 78},     {8, 125, 26, 95, 44, 77},
    {9, 109, 27, 94, 45, 76},     {33, 92, 28, 93, 46, 255},    {54, 71, 29, 92, 47, 75},
    {74, 50, 30, 71, 48, 62},     {94, 30, 31, 50, 49, 74},     {93, 31, 52, 30, 50, 73},
    {92, 32, 72, 31, 51, 72},     {71, 33, 71, 52, 52, 71},     {50, 54, 50, 72, 53, 255},
    {30, 74, 255, 255, 255, 255}, {31, 94, 255, 255, 255, 255},
}};

const std::array<std::array<uint8_t, 2>, 16> kPairList{{
    {30, 94},
    {31, 93},
    {32, 92},
    {33, 71},
    {54, 50},
    {74, 30},
    {94, 31},
    {93, 32},
    {92, 33},
    {71, 54},
    {50, 74},
    {51, 73},
    {52, 72},
    {53, 51},
    {73, 52},
    {72, 53},
}};

// The snake's 126 path entries, then 44 zeros that keep light 0 lit while it passes them.
const std::array<uint8_t, 170> kSnakePath = Padded<170>(kSnakeLights, 0);

}  // namespace rerov::preview
