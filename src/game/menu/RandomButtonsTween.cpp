/*
 * Runs an endless grow-and-shrink tween on one button while the object is enabled. The chosen
 * index is kept in randomNum, so that disabling stops the tween on the same button that enabling
 * started.
 */
#include "game/menu/RandomButtonsTween.h"

#include "engine/tween/Tween.h"

void RandomButtonsTween::OnEnable() {
    if (buttons.empty()) {
        lr::Log::warning("RandomButtonsTween on '" + gameObject().name + "': no buttons to pulse");
        return;
    }
    randomNum = lr::Random::Range(0, static_cast<int>(buttons.size()));
    if (lr::GameObject* b = buttons[static_cast<size_t>(randomNum)].get())
        lr::Tween::ScaleTo(b, {{"x", 1.1f},
                               {"y", 1.1f},
                               {"time", 0.35f},
                               {"easetype", lr::Ease::EaseOutSine},
                               {"looptype", lr::LoopType::PingPong}});
}

void RandomButtonsTween::OnDisable() {
    // Covers the empty list, where randomNum is still 0 and no tween was started.
    if (static_cast<size_t>(randomNum) >= buttons.size()) return;
    if (lr::GameObject* b = buttons[static_cast<size_t>(randomNum)].get()) {
        lr::Tween::Stop(b);
        // The tween can be stopped in mid-swing, say at 1.06, so the scale is put back by hand;
        // the buttons are expected to rest at scale 1.
        b->transform().setLocalScale(lr::Vec3(1.0f));
    }
}
