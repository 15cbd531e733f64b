// The mouse pad's own steps: the colour wave over its lights one by one, the chase over its
// lights, and the chase over its seven pairs. Both chases mark and move their peak on every
// second step; the pairs' ring of eight runs against the direction and light 0 is no pair's.
#include "devices/preview/preview_engine.h"

namespace rerov::preview {

void PreviewEngine::RunMousePadStep(FamilyStep step) {
    switch (step) {
        case FamilyStep::LightWave:
            StepColourWave(kMousePadSingleLights);
            break;
        case FamilyStep::LightChase:
            StepChase(kMousePadSingleLights,
                      {.ringLength = kPeakRingLength, .rotateAlong = true, .everyOtherStep = true});
            break;
        case FamilyStep::PairChase:
            StepChase(kMousePadPairs, {.ringLength = static_cast<int>(kMousePadPairs.size()) + 1,
                                       .rotateAlong = false,
                                       .everyOtherStep = true});
            break;
        default:
            break;
    }
}

}  // namespace rerov::preview
