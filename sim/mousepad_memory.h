#pragma once
// The mouse pad model's memory as named areas (info, params, session), for rerovctl sim
// memory and tests.

#include <vector>

#include "sim/device_memory.h"
#include "sim/mousepad_model.h"

namespace rerov::sim {

// The pad's areas, in listing order.
std::vector<MemoryAreaName> MousePadMemoryAreaNames();

// Every area of the pad's memory, copied at one instant under the model's lock.
std::vector<MemoryArea> MousePadMemoryAreas(const MousePadModel& model);

}  // namespace rerov::sim
