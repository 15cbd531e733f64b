// A sound server that keeps the connection but sends nothing is a stall after the timeout:
// the decision on an injected clock, with no waiting.

#include "tools/rerov-audio-capture/stall_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace rerov::capture {
namespace {

using std::chrono::milliseconds;

TEST(StallWatch, QuietForTheTimeoutSinceTheLastDataIsAStall) {
    // The watch reads this variable through the captured reference, so each step moves time by
    // adding to it and the watch sees the new time on its next call, with no real waiting.
    int64_t nowUs = 1'000'000;
    StallWatch watch(milliseconds(300), [&] { return nowUs; });
    EXPECT_EQ(watch.Timeout(), milliseconds(300));
    struct Step {
        const char* what;
        int64_t advanceUs;
        bool feed;
        bool stalled;
        int64_t dueUs;
    };
    // Each step advances the clock, feeds if asked, then checks. Traced: data at 1,250,000 and
    // 299,999 µs of quiet leave 1 µs due; one more µs is a stall with 0 due, and 10 s later it is
    // still 0, never negative.
    const Step steps[] = {
        {"just connected", 0, false, false, 300'000},
        {"quiet a while", 200'000, false, false, 100'000},
        {"data came", 50'000, true, false, 300'000},
        {"quiet again", 299'999, false, false, 1},
        {"quiet for the timeout", 1, false, true, 0},
        {"long past it", 10'000'000, false, true, 0},
        {"data again", 0, true, false, 300'000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        nowUs += s.advanceUs;
        // Feeding restarts the quiet period at the current time, so even after a long stall the
        // full 300 ms is due again.
        if (s.feed) watch.Fed();
        EXPECT_EQ(watch.Stalled(), s.stalled);
        EXPECT_EQ(watch.DueInUs(), s.dueUs);
    }
}

TEST(StallWatch, ATimeoutUnderAMillisecondIsOne) {
    int64_t nowUs = 0;
    StallWatch watch(milliseconds(0), [&] { return nowUs; });
    // A zero timeout reads back as one millisecond, so 1000 µs after construction is already a
    // stall.
    EXPECT_EQ(watch.Timeout(), milliseconds(1));
    EXPECT_FALSE(watch.Stalled());
    nowUs = 1000;
    EXPECT_TRUE(watch.Stalled());
}

TEST(StallWatch, TheDefaultIsFiveSecondsOnTheSteadyClock) {
    StallWatch watch;
    EXPECT_EQ(watch.Timeout(), milliseconds(5000));
    EXPECT_FALSE(watch.Stalled());
    // The watch reads the real clock here, so some time may pass before this check; it only asks
    // that most of the five seconds is still due.
    EXPECT_GT(watch.DueInUs(), 4'000'000);
}

}  // namespace
}  // namespace rerov::capture
