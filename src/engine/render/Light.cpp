/*
 * Keeps live lights listed in a RenderWorld, remembering in world_ which one was joined so that a
 * light leaves that same list later.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderWorld.h"

namespace lr {

Light* Light::sun() {
    for (Light* l : RenderWorld::current().lights)
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

void Light::onLiveChanged(bool live) {
    if (live) {
        world_ = &RenderWorld::current();
        RenderWorld::join(world_->lights, this);
    } else if (world_) {
        RenderWorld::leave(world_->lights, this);
        world_ = nullptr;
    }
}

}  // namespace lr
