#include "TestComponents.h"

namespace nw::test {

NW_COMPONENT(Recorder) { type.Field("label", &Recorder::label); }

NW_COMPONENT(Stepper) {
    type.Field("steps", &Stepper::steps);
    type.Field("waitSeconds", &Stepper::waitSeconds);
    type.Op("CountSteps", &Stepper::CountSteps);
    type.Op("Forever", &Stepper::Forever);
    type.Op("Tick", &Stepper::Tick);
    type.Op("AddSteps", &Stepper::AddSteps);
}

}  // namespace nw::test
