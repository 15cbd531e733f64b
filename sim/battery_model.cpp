/*
 * Keeps a simulated battery level and derives the power status from it. StatusOver builds the
 * status bytes: level, charge state and link type. CountStatusRead, called once per answered
 * status read, moves the level one percent after kStatusReadsPerPercent reads. Pin freezes the
 * level and the charge state until Reset clears pinned_.
 */
#include "sim/battery_model.h"

#include <algorithm>

namespace rerov::sim {

void BatteryModel::Reset() {
    percent_ = 100;
    chargeState_ = kPowered;
    pinned_ = false;
    statusReads_ = 0;
}

BatteryModel::Status BatteryModel::StatusOver(ModelLink link) const {
    Status status{};
    status[kPowerBatteryByte] = percent_;
    if (pinned_) {
        status[kPowerChargeStateByte] = chargeState_;
    } else if (OnCable(link)) {
        status[kPowerChargeStateByte] = percent_ < 100 ? kCharging : kPowered;
    } else {
        status[kPowerChargeStateByte] = kOnBattery;
    }
    status[kPowerLinkTypeByte] = link == ModelLink::Receiver ? 1 : 0;
    return status;
}

void BatteryModel::CountStatusRead(ModelLink link) {
    if (pinned_) return;
    const bool cable = OnCable(link);
    const bool full = percent_ >= 100;
    // An empty battery stops at 1 %: the device would switch off rather than report 0.
    const bool empty = percent_ <= 1;
    // At a bound the counter is held at 0 rather than left to grow: on battery at 1 % the level
    // stays at 1, and on the cable at 100 it stays full.
    if ((cable && full) || (!cable && empty)) {
        statusReads_ = 0;
        return;
    }
    if (++statusReads_ < kStatusReadsPerPercent) return;
    statusReads_ = 0;
    percent_ = static_cast<uint8_t>(cableAttached_ ? percent_ + 1 : percent_ - 1);
}

void BatteryModel::Pin(uint8_t percent, uint8_t chargeState) {
    percent_ = std::min<uint8_t>(percent, 100);
    chargeState_ = chargeState;
    pinned_ = true;
}

void BatteryModel::SetCableAttached(bool attached) {
    // A change of cable restarts the count, so reads counted toward one direction do not carry
    // over to the other.
    if (cableAttached_ != attached) statusReads_ = 0;
    cableAttached_ = attached;
}

bool BatteryModel::OnCable(ModelLink link) const {
    return cableAttached_ || link == ModelLink::Cable;
}

}  // namespace rerov::sim
