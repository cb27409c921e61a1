// A stage for the event triggers' tests: it says when its first step runs.
#include "platform/core/Log.h"
#include "story/StageScript.h"

namespace nw {

NW_STAGE(910) {
    Log("stage 910 runs");
    co_return;
}

}  // namespace nw
