#pragma once
// The mouse pad's lighting preview, as the pad device uses it: the same engine and runner as
// the keyboard's and the mouse's, playing the pad's mode table (preview_family.h):
//
//   mode 0 colour wave over the lights one by one, 1 to 4 the base steps (spectrum,
//   breathing, static, flash), 6 the chase over the lights, 7 the chase over the seven pairs
//   (light 0 left alone), 8 off; 5 and 9 or more play the custom light effect. Every mode
//   steps after 8, 6, 4, 2 or 1 ticks by the speed (64 ticks a second), the effect on every
//   tick. Nothing steps while the link is down or the lighting synchronisation holds the
//   colours; nothing wakes while the preview is hidden.
//
// The pad device holds the runner as its last member, made by MakeMousePadPreview, and
// hands it (any thread; the runner applies each on its own thread):
//   - ApplyLighting(LightingInputOf(setting), per-light records) when it took the profile's
//     lighting (the mode starts afresh), SetEffectSteps(the custom effect's steps) before it;
//   - SetLighting(LightingInputOf(setting)) for an edit or a block read back from the pad (a
//     new mode index starts afresh, the same one goes on);
//   - Start() at the end of its read-out, Stop() first in its destructor and when the pad is
//     gone, SetVisible(...) when its page is shown or hidden, Wake() after it cleared the
//     lighting synchronisation.
// The sink receives the colours (byte 0 red, 1 green, 2 blue, 3 brightness) on the runner's
// thread: the first kMousePadLights are the pad's, for its light colour list.

#include "devices/preview/animation_runner.h"
#include "devices/preview/preview_family.h"

namespace rerov::preview {

/// The pad device's constructor, for its runner member: a runner of the pad's modes whose
/// thread calls `sink` with the colours, asks `connected` and `lightingSync` (the main link's
/// flags) before each pass and takes its randomness from the clock. Not started.
AnimationRunner MakeMousePadPreview(ColourSink sink, RunnerPredicate connected,
                                    RunnerPredicate lightingSync);

}  // namespace rerov::preview
