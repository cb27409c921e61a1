/*
 * Registers three marker components that list no fields or operations.
 */
#include "settings/SaveMarkers.h"

namespace nw {

NW_COMPONENT(Save_Enables) {}
NW_COMPONENT(Save_Moving) {}
NW_COMPONENT(Save_Switch) {}

}  // namespace nw
