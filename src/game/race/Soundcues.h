#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class RectTransform;
class Text;
}  // namespace lr

/// Shows the sounds that carry meaning as markers on the edge of the screen, for players who
/// cannot hear them: a siren behind the bike, and the rival rider coming up from behind in a
/// race against the rider. Each marker sits on the bottom edge towards the side the sound is
/// on and grows clearer as it comes closer. Main thread only.
class Soundcues : public lr::Behaviour {
  public:
    struct Marker {
        lr::Ref<lr::RectTransform> rect;
        lr::Ref<lr::Text> words;
    };
    std::vector<Marker> Markers;  // as many cues as can show at once

    static constexpr float Reach = 60.0f;  // world units behind the bike a sound is marked from
    static constexpr float Behind = 1.0f;  // a source this far behind the bike's middle is behind it

    /// What is behind the bike now: where along the edge (0 left .. 1 right), how near (0..1)
    /// and what it is. The race's sounds only; the bike's own are not cues.
    struct Cue {
        float across = 0.5f;
        float nearness = 0.0f;
        std::string what;
    };
    static std::vector<Cue> Cuesnow();

    void LateUpdate() override;
};
