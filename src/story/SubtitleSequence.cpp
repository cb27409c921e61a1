/*
 * Speaks a list of lines one after another through a Subtitle, which Play looks for under the
 * player when none is set.
 */
#include "story/SubtitleSequence.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"
#include "story/Subtitle.h"

namespace nw {

void SubtitleSequence::Play() {
    StopAllRoutines();
    if (!_Subtitle.Get())
        if (SceneObject* player = GetWorld().FindWithTag(tags::Playr)) _Subtitle = player->GetComponentInChildren<Subtitle>(true);
    StartRoutine(Speak());
}

Routine SubtitleSequence::Speak() {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The wait comes before each line but the first: with an interval of 4.4, three lines go
        // out at 0, 4.4 and 8.8 seconds.
        if (i > 0) co_await Wait(interval);
        if (Subtitle* s = _Subtitle.Get()) s->NewSubtitle(lines[i]);
    }
}

void SubtitleSequence::Stop() { StopAllRoutines(); }

NW_COMPONENT(SubtitleSequence) {
    NW_FIELDS(type, _Subtitle, lines, interval);
    NW_OPS(type, Play, Stop);
}

}  // namespace nw
