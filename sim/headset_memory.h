#pragma once
// The headset model's memory as named areas (params, lights, power, session), for rerovctl
// sim memory and tests.

#include <vector>

#include "sim/device_memory.h"
#include "sim/headset_model.h"

namespace rerov::sim {

// The headset's areas, in listing order.
std::vector<MemoryAreaName> HeadsetMemoryAreaNames();

// Every area of the headset's memory, copied at one instant under the model's lock.
std::vector<MemoryArea> HeadsetMemoryAreas(const HeadsetModel& model);

}  // namespace rerov::sim
