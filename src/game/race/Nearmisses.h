#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/Engine.h"

namespace lr {
class Text;
}

/// Near misses: the bike passing a traffic vehicle side by side with less than `Gap` between
/// them, riding at `Minspeed` or faster. Each shows a line beside the overtake scores, and
/// near misses no more than `Combowindow` apart chain into a combo shown on the HUD; the
/// results page shows the count and the best combo. They are only shown and kept: they pay
/// nothing and count towards nothing else. A crash or a halt ends the chain. Main thread only.
class Nearmisses : public lr::Behaviour {
  public:
    static constexpr float Gap = 1.0f;          // world units between the bike's side and the vehicle's
    static constexpr float Minspeed = 30.0f;    // world units per second
    static constexpr float Combowindow = 3.0f;  // seconds from one near miss to the next in a chain

    // This race's figures (also read for the program's summary line); cleared at race start.
    static int32_t Count;
    static int32_t Combo;  // the chain running now, 0 when none
    static int32_t Bestcombo;

    // Set with the scene.
    lr::Ref<lr::Text> Nearmisstext;    // the line that pops up, styled as the overtake scores
    lr::Ref<lr::GameObject> Comboobj;  // "COMBO x3", while a chain of two or more runs
    lr::Ref<lr::Text> Combotext;
    lr::Ref<lr::Text> Resultstext;  // on the results page

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    void count();
    // What is known of each vehicle on the road: its hull's width (fixed, so measured once)
    // and its lead over the bike at the last step.
    struct Tracked {
        float offset = 0.0f, half = 0.0f;  // the hull's middle from the vehicle's x, and half its width
        float lead = 0.0f;
        bool measured = false;
    };
    std::unordered_map<const lr::GameObject*, Tracked> ahead_;
    float bikeOffset_ = 0.0f, bikeHalf_ = -1.0f;
    double last_ = -1e9;  // game time of the last near miss
};
