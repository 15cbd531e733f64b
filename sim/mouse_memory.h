#pragma once
// The mouse model's memory as named areas (info, keytable, params, macros, shoot, power),
// for rerovctl sim memory and tests.

#include <vector>

#include "sim/device_memory.h"
#include "sim/mouse_model.h"

namespace rerov::sim {

// The mouse's areas, in listing order.
std::vector<MemoryAreaName> MouseMemoryAreaNames();

// Every area of the mouse's memory, copied at one instant under the model's lock; the power
// status as the mouse reports it over `link`.
std::vector<MemoryArea> MouseMemoryAreas(const MouseModel& model, MouseLink link);

}  // namespace rerov::sim
