#pragma once
// Simulated reports are due at exact times that model the bus; the kernel's default timer
// slack (50 us on Linux) would add itself to every timed wait for one of them. A scope that
// waits for such a time gives the calling thread the finest slack and puts the old one back.

namespace rerov::sim::detail {

class PreciseTimers {
  public:
    PreciseTimers();
    ~PreciseTimers();
    PreciseTimers(const PreciseTimers&) = delete;
    PreciseTimers& operator=(const PreciseTimers&) = delete;

  private:
    long previous_ = -1;  // the thread's slack before, in ns; -1 when it was left alone
};

}  // namespace rerov::sim::detail
