/*
 * Declares which fields and methods of the two test components are exposed; Parent, Child and the
 * update counter are left out.
 */
#include "TestComponents.h"

namespace nw::test {

NW_COMPONENT(Recorder) { NW_FIELDS(type, label); }

NW_COMPONENT(Stepper) {
    NW_FIELDS(type, steps);
    NW_FIELDS(type, waitSeconds);
    NW_OPS(type, CountSteps);
    NW_OPS(type, Forever);
    NW_OPS(type, Tick);
    NW_OPS(type, AddSteps);
}

}  // namespace nw::test
