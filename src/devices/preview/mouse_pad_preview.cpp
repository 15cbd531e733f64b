/*
 * Builds a runner for the mouse pad's modes, seeded from the clock, with the caller's sink and
 * link flags; its thread is not started.
 */
#include "devices/preview/mouse_pad_preview.h"

#include <utility>

namespace rerov::preview {

AnimationRunner MakeMousePadPreview(ColourSink sink, RunnerPredicate connected,
                                    RunnerPredicate lightingSync) {
    // Returned as a prvalue, built in place by guaranteed elision, since the runner cannot be
    // copied or moved.
    return AnimationRunner(std::move(sink), std::move(connected), std::move(lightingSync),
                           ClockSeededRandom(), PreviewFamily::MousePad);
}

}  // namespace rerov::preview
