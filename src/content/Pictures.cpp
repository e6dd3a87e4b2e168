#include "content/Pictures.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Mathf.h"
#include "engine/render/Color.h"
#include "engine/ui/Sprites.h"

namespace {

using lr::Vec2;
using lr::Vec3;
using lr::Vec4;

using paint::smoothEdge;
using paint::boxDistance;
using paint::over;
using paint::hex3;
using paint::polygonDistance;

}  // namespace

lr::SpriteRef coinPicture() {
    static lr::SpriteRef sprite = lr::Sprites::paintLater(128, 128, [](float x, float y) {
        const Vec2 p(x, y);
        const float r = glm::length(p - Vec2(64.0f));
        Vec4 c(0.0f);
        c = over(c, hex3(0xb9780c), smoothEdge(r - 62.0f));  // the rim
        c = over(c, hex3(0xffcf33), smoothEdge(r - 52.0f));  // the face
        // A thin inner ring, as struck coins have, and the raised bar in the middle.
        c = over(c, hex3(0xe0a41c), smoothEdge(std::fabs(r - 45.0f) - 2.0f));
        const float bar = boxDistance(p, Vec2(64.0f), Vec2(9.0f, 25.0f), 5.0f);
        c = over(c, hex3(0xc98a12), smoothEdge(boxDistance(p, Vec2(66.0f, 66.0f), Vec2(9.0f, 25.0f), 5.0f)));
        c = over(c, hex3(0xfff0a0), smoothEdge(bar));
        // Light from the upper left across the face.
        const float shine = smoothEdge(r - 52.0f) * lr::math::clamp01((64.0f - (x + y) * 0.5f) / 64.0f);
        c = over(c, Vec3(1.0f), shine * 0.35f);
        return c;
    });
    return sprite;
}

lr::SpriteRef boltPicture() {
    static lr::SpriteRef sprite = lr::Sprites::paintLater(64, 64, [](float x, float y) {
        // Two slanted halves that meet at a step: the upper one points down-left, the lower one
        // down to the tip.
        const Vec2 p(x, y);
        const Vec2 upper[] = {Vec2(38.0f, 4.0f), Vec2(14.0f, 36.0f), Vec2(30.0f, 36.0f), Vec2(46.0f, 4.0f)};
        const Vec2 lower[] = {Vec2(34.0f, 28.0f), Vec2(22.0f, 60.0f), Vec2(50.0f, 28.0f)};
        const float d = std::min(polygonDistance(p, upper), polygonDistance(p, lower));
        return Vec4(1.0f, 1.0f, 1.0f, smoothEdge(d));
    });
    return sprite;
}
