#include "sim/precise_timers.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace rerov::sim::detail {

// Failing only costs precision, so a refused prctl leaves the slack as it was.
PreciseTimers::PreciseTimers() {
#ifdef __linux__
    const int previous = prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    if (previous > 0 && prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0) previous_ = previous;
#endif
}

PreciseTimers::~PreciseTimers() {
#ifdef __linux__
    if (previous_ > 0 &&
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(previous_), 0UL, 0UL, 0UL) != 0) {
        // the finer slack stays: only the thread's later timers wake more precisely
    }
#endif
}

}  // namespace rerov::sim::detail
