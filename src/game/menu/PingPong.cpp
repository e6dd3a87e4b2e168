#include "game/menu/PingPong.h"

#include "engine/tween/Tween.h"

void PingPong::OnEnable() {
    if (!hasRestscale_) {
        restscale_ = transform().localScale();
        hasRestscale_ = true;
    }
    Invoke("PingPongAnim", startAfter);
}

void PingPong::PingPongAnim() {
    // The swing of an earlier showing still runs; it would set the size this new one starts from.
    lr::Tween::Stop(&gameObject());
    transform().setLocalScale(restscale_);
    lr::Tween::ScaleBy(&gameObject(), {{"x", X},
                                       {"y", Y},
                                       {"time", time},
                                       {"islocal", true},
                                       {"easetype", effectType},
                                       {"looptype", lr::LoopType::PingPong}});
}

const lr::OpTable* PingPong::operations() const {
    static const lr::OpTable table = lr::OpTable::of<PingPong>({{"PingPongAnim", &PingPong::PingPongAnim}});
    return &table;
}
