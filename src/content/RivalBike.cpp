#include "content/RivalBike.h"

#include "engine/core/Engine.h"
#include "game/race/Gamecontrol.h"
#include "game/traffic/AIcontrol.h"

namespace {

constexpr float kProbeHeight = 0.7f;  // a car's flank, above a low bonnet's edge
constexpr float kProbeAhead = 1.3f;   // just past the front wheel
constexpr float kLaneLeft = -2.0f;    // the gap probe looks down the next lane to the left

lr::GameObject* probe(lr::GameObject& bike, const char* name, float x) {
    lr::GameObject* g = lr::GameObject::Create(name, &bike);
    g->transform().setLocalPosition(lr::Vec3(x, kProbeHeight, kProbeAhead));
    return g;
}

}  // namespace

void equipRival(lr::GameObject& bike, const Gamecontrol& player) {
    AIcontrol* rival = bike.GetComponent<AIcontrol>();
    if (!rival) return;
    rival->Nitroeffect = player.Nitroeffect;
    rival->Bikesound = player.Bikesound;
    rival->Chasisobj = player.Chasisobj;
    rival->Carbody = player.Carbody;
    rival->Sportlightobj = player.Sportlightobj;
    rival->Boostercount = 0.0f;
    rival->RaycastForward = probe(bike, "RaycastForward", 0.0f);
    rival->RaycastLeft = probe(bike, "RaycastLeft", kLaneLeft);
}
