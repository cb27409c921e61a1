#pragma once
// Writing a stage: one block in the stage file of its level scene
// (story/stages/Level1.cpp ...), inside namespace nw, following its step list.
//
//   NW_STAGE(4) {
//       if (Player* p = director.ThePlayer()) {
//           p->DisableControls(false);
//           p->CloseEyesFast();
//       }
//       co_await Wait(2.0);
//       director.GoToLevel("Level_2");
//   }
//
// The block is a routine with `director`, the stage director, to build steps
// from. It registers itself as the director's routine "Stage" + number, which is
// how NextStage and call lists find it; it runs on the director's object and
// stops with it. After its last step every stage waits one frame and ends, so a
// stage that does nothing is `NW_STAGE(6) { co_return; }`. A number written
// twice fails the link.
#include "story/Stages.h"

namespace nw {

using StageScript = Routine (*)(Stages& director);

struct StageRegistrar {
    StageRegistrar(int number, StageScript script);
};

}  // namespace nw

#define NW_STAGE(N)                                                                                 \
    static_assert((N) > 0, "stage numbers start at 1");                                             \
    ::nw::Routine nwStage##N(::nw::Stages& director);                                               \
    [[maybe_unused]] static const ::nw::StageRegistrar nwStageRegistrar##N{(N), &nwStage##N};       \
    ::nw::Routine nwStage##N([[maybe_unused]] ::nw::Stages& director)
