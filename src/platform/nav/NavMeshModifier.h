#pragma once
// Marks an object (and everything below it) for the walk-mesh build: with
// `ignore` its shapes are left out, so agents walk where it stands.
#include "platform/core/Component.h"

namespace nw {

class NavMeshModifier : public Component {
public:
    bool ignore = true;
};

}  // namespace nw
