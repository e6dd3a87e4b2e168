#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"

class Trackpiece;

/// The endless road: the theme's few long pieces reused in a cycle. Each time the race
/// camera sees a piece's marker, the next piece in the cycle moves one piece length further
/// ahead than the last one placed. Pieces are only ever moved, never hidden. Main thread only.
class Loopcontrol : public lr::Behaviour {
  public:
    std::vector<lr::Ref<Trackpiece>> Alltracks;  // the cycle, taken from the theme at start
    static lr::Ref<Loopcontrol> Obj;
    int32_t Currenttracknumber = 0;  // the piece placed last
    int32_t Addeddistance = 2000;    // length of one piece along z, world units
    lr::Vec3 Trackpos{0.0f};         // where the piece placed last stands

    void Start() override;
    /// Moves the next piece of the cycle one length past the last one and re-arms its marker.
    void Addtracknow();

    const lr::OpTable* operations() const override;
};
