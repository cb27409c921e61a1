#pragma once
// Several spoken lines in a row (a voice on the radio, a longer thought): each
// goes to the subtitle as NewSubtitle, `interval` seconds after the one before.
// A call list starts it with Play; Play again starts over from the first line.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class Subtitle;

class SubtitleSequence : public Component {
public:
    Ref<Subtitle> _Subtitle;         // empty: the subtitle under the player
    std::vector<std::string> lines;  // in the order they are spoken
    float interval = 4.4f;           // game seconds from one line to the next (a line shows for 4.2)

    void Play();
    Routine Speak();
    void Stop();
};

}  // namespace nw
