/*
 * Keeps the registry of live canvases, computes their scale and decides which of them is a drawing
 * root. onLiveChanged maintains the list that liveCanvases reads, while the other methods walk the
 * object's parents instead. An overriding inner canvas can thus be its own root and still take the
 * outermost scale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace lr {

namespace {
// Canvases come and go with their objects; weak handles keep a dead one from being drawn.
std::vector<Ref<Canvas>>& registry() {
    static std::vector<Ref<Canvas>> list;
    return list;
}
uint64_t nextSerial = 1;
}  // namespace

float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    if (const GameObject* p = gameObject().parent())
        if (const Canvas* outer = p->GetComponentInParent<Canvas>())
            return outer->scaleFactor(screenWidth, screenHeight);
    // Also keeps zero out of the divisions and logarithms below.
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    const float byWidth = static_cast<float>(screenWidth) / referenceResolution.x;
    const float byHeight = static_cast<float>(screenHeight) / referenceResolution.y;
    if (screenMatch == ScreenMatch::Expand) {
        const float whole = std::min(byWidth, byHeight);
        if (screenHeight <= screenWidth || uprightWidth <= 0.0f) return whole;
        const float tall = uprightHeight > 0.0f ? static_cast<float>(screenHeight) / uprightHeight : byHeight;
        // With the default reference, a 720x1280 screen and uprightWidth 720 give max(0.5625,
        // min(1, 1.78)) = 1; the outer max stops the result dropping below the whole-reference
        // scale.
        return std::max(whole, std::min(static_cast<float>(screenWidth) / uprightWidth, tall));
    }
    // Blend on a log scale so that matching halfway on a screen twice as wide and equally
    // tall gives the geometric mean, as players expect from phones of any shape.
    float logW = std::log2(byWidth);
    float logH = std::log2(byHeight);
    float m = math::clamp01(matchWidthOrHeight);
    // Scales 2 and 1 with m 0.5 give 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

std::vector<Canvas*> Canvas::liveCanvases() {
    auto& list = registry();
    std::vector<Canvas*> out;
    // Dead handles must go first, because the loop below dereferences each one.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Canvas>& r) { return !r; }), list.end());
    for (auto& r : list)
        if (r->isLive()) out.push_back(r.get());
    return out;
}

bool Canvas::sortsOnItsOwn() const {
    // An override that is not live falls through to the parent test, so drawnWith can pass over
    // it.
    if (overrideSorting && isLive()) return true;
    const GameObject* p = gameObject().parent();
    return !(p && p->GetComponentInParent<Canvas>());
}

Canvas* Canvas::drawnWith(const GameObject& obj) {
    for (const GameObject* g = &obj; g; g = g->parent())
        if (Canvas* c = g->GetComponent<Canvas>(); c && c->sortsOnItsOwn()) return c;
    return nullptr;
}

void Canvas::onLiveChanged(bool live) {
    auto& list = registry();
    if (live) {
        for (auto& r : list)
            if (r.get() == this) return;
        // Going live again takes a new serial and a place at the end.
        serial_ = nextSerial++;
        list.emplace_back(this);
    } else {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const Ref<Canvas>& r) { return r.get() == this || !r; }),
                   list.end());
    }
}

}  // namespace lr
