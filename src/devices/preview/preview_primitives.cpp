// The primitives the mode steps share: level decay and painting, the peak ring of the chases,
// and the four bit planes that carry travelling points and rings over the key matrix.
#include <algorithm>

#include "devices/preview/preview_engine.h"
#include "devices/preview/preview_math.h"

namespace rerov::preview {

namespace {

// A light index is valid from 0 to kLightSlots - 1; the helpers below test it so that a negative
// or too large index leaves levels_ and wheelPositions_ untouched.
bool IsLight(int light) { return light >= 0 && light < kLightSlots; }

// Each of the four planes keeps one byte per key column, bit r standing for row r, and carries its
// points in its own diagonal direction.
enum PlaneIndex { kUpLeft = 0, kUpRight = 1, kDownRight = 2, kDownLeft = 3 };

}  // namespace

// Moves the level one step down with DecayedLevel for the given curve; an invalid light is
// ignored.
void PreviewEngine::DecayLevel(int light, int curve) {
    if (IsLight(light)) levels_[light] = DecayedLevel(levels_[light], curve);
}

// Brightness comes from the light's level, and the colour comes from its own wheel position only
// in multi-colour mode.
void PreviewEngine::PaintByLevel(int light) {
    if (!IsLight(light)) return;
    const Rgb colour =
        lighting_.multiColour ? WheelColour(wheelPositions_[light]) : lighting_.colour;
    SetColour(light, colour, ScaledBrightness(levels_[light]));
}

void PreviewEngine::MarkPeaks(int count) {
    // Only the first kPeakRingLength entries can be marked, so a count of 30 still marks at most
    // that many and a negative count marks none.
    const int marked = std::clamp(count, 0, kPeakRingLength);
    for (int entry = 0; entry < marked; ++entry) {
        if (peaks_[entry] != 0) levels_[entry] = 255;
    }
}

void PreviewEngine::RotatePeaks(int length, bool towardsEnd) {
    const int rotated = std::clamp(length, 0, kPeakRingLength);
    // Rotating fewer than two entries would change nothing; only the first `rotated` entries take
    // part, and the rest of the ring stays where it is.
    if (rotated < 2) return;
    const auto first = peaks_.begin();
    if (towardsEnd) {
        // The last entry of the range moves to the front and every other entry moves one index
        // higher, so peaks {a, b, c} become {c, a, b}.
        std::rotate(first, first + rotated - 1, first + rotated);
    } else {
        // The first entry moves to the back, so {a, b, c} becomes {b, c, a}.
        std::rotate(first, first + 1, first + rotated);
    }
}

void PreviewEngine::SeedPlanes(int light, int action) {
    // Only action 1 seeds; the light's cell gets its row bit in all four planes, so one point
    // starts out in every direction, and the search stops at the first matching cell.
    if (action != 1 || !IsLight(light)) return;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (kKeyMatrix[c][r] != light) continue;
            for (auto& plane : planes_) plane[c] |= static_cast<uint8_t>(1u << r);
            return;
        }
    }
}

void PreviewEngine::LightPlanes() {
    for (int c = 0; c < kColumns; ++c) {
        const uint8_t any = planes_[0][c] | planes_[1][c] | planes_[2][c] | planes_[3][c];
        for (int r = 0; r < kRows; ++r) {
            if ((any & (1u << r)) == 0) continue;
            const uint8_t light = kKeyMatrix[c][r];
            // Cells holding kNoLight are skipped, because that value is not below kLightSlots.
            if (light >= kLightSlots) continue;
            levels_[light] = 255;
            if (lighting_.multiColour) wheelPositions_[light] = Random192();
        }
    }
}

void PreviewEngine::SpreadPlanes() {
    // Every column reads from this copy, so a bit moved into a column is not moved again within
    // the same step.
    const auto old = planes_;
    // Bits are rows (bit 0 on top), so a right shift moves up and a left shift moves down;
    // bits shifted out of the byte are lost.
    for (int c = 0; c < kColumns; ++c) {
        const bool first = c == 0;
        const bool last = c == kColumns - 1;
        // A point in column c and row r gives row r - 1 in column c and row r in column c - 1.
        planes_[kUpLeft][c] =
            static_cast<uint8_t>((old[kUpLeft][c] >> 1) | (last ? 0 : old[kUpLeft][c + 1]));
        planes_[kUpRight][c] =
            static_cast<uint8_t>((old[kUpRight][c] >> 1) | (first ? 0 : old[kUpRight][c - 1]));
        planes_[kDownRight][c] =
            static_cast<uint8_t>((old[kDownRight][c] << 1) | (first ? 0 : old[kDownRight][c - 1]));
        planes_[kDownLeft][c] =
            static_cast<uint8_t>((old[kDownLeft][c] << 1) | (last ? 0 : old[kDownLeft][c + 1]));
    }
}

// Reads from a copy, so each column takes its neighbour's old bits: down-left moves one column
// left and up-right one column right, rows unchanged, and the other two planes are emptied.
void PreviewEngine::ShiftPlanesSideways() {
    const auto old = planes_;
    planes_[kUpLeft].fill(0);
    planes_[kDownRight].fill(0);
    for (int c = 0; c < kColumns; ++c) {
        planes_[kDownLeft][c] = c == kColumns - 1 ? 0 : old[kDownLeft][c + 1];
        planes_[kUpRight][c] = c == 0 ? 0 : old[kUpRight][c - 1];
    }
}

}  // namespace rerov::preview
