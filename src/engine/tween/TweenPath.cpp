/*
 * Supplies the nodes of path moves and turns them into a curve walked at even speed. TweenPath
 * finds a path by name and reports its points; TweenCurve measures the spline once, on
 * construction, and at uses that length table to convert distance into a spline parameter.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace lr {

std::vector<Vec3> TweenPath::points() const {
    if (!nodes.empty()) return nodes;
    std::vector<Vec3> out;
    for (Transform* t : transform().children()) out.push_back(t->position());
    return out;
}

TweenPath* TweenPath::find(std::string_view pathName) {
    for (GameObject* root : Runtime::current().rootObjects())
        for (TweenPath* p : root->GetComponentsInChildren<TweenPath>())
            if (p->isLive() && p->name == pathName) return p;
    return nullptr;
}

TweenCurve::TweenCurve(std::vector<Vec3> points) : points_(std::move(points)) {
    // Fewer than two points leave the table empty and the length 0. Both at and tangent test for
    // this before calling raw, which needs at least one segment.
    if (points_.size() < 2) return;
    // Arc length at evenly spaced raw parameters; walking it backwards gives constant speed.
    const size_t samples = 32 * (points_.size() - 1);
    // Three nodes make 64 samples and 65 entries, the first being length 0.
    table_.reserve(samples + 1);
    table_.push_back(0.0f);
    Vec3 prev = raw(0.0f);
    for (size_t i = 1; i <= samples; ++i) {
        Vec3 p = raw(static_cast<float>(i) / static_cast<float>(samples));
        table_.push_back(table_.back() + glm::length(p - prev));
        prev = p;
    }
    length_ = table_.back();
}

Vec3 TweenCurve::raw(float s) const {
    const size_t n = points_.size();
    const size_t segments = n - 1;
    float f = math::clamp01(s) * static_cast<float>(segments);
    // With four nodes, s = 0.5 gives f = 1.5, halfway between nodes 1 and 2. The min matters at s
    // = 1, where f = 3 would name a segment past the last; it becomes segment 2 with t = 1.
    size_t i = std::min(static_cast<size_t>(f), segments - 1);
    float t = f - static_cast<float>(i);
    // The ends are mirrored so the curve starts and stops on the first and last node.
    Vec3 p1 = points_[i];
    Vec3 p2 = points_[i + 1];
    Vec3 p0 = i > 0 ? points_[i - 1] : p1 + (p1 - p2);
    Vec3 p3 = i + 2 < n ? points_[i + 2] : p2 + (p2 - p1);
    float t2 = t * t;
    float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

Vec3 TweenCurve::at(float u) const {
    if (points_.empty()) return Vec3(0.0f);
    if (points_.size() == 1 || length_ <= 0.0f) return points_.front();
    // Eases may overshoot; beyond the ends the curve's end segments carry on.
    if (u <= 0.0f || u >= 1.0f) {
        float s = u <= 0.0f ? 0.0f : 1.0f;
        Vec3 dir = tangent(s);
        // On a curve of length 10, u = 1.1 lands 1 unit beyond the last node along the end
        // direction.
        return raw(s) + dir * ((u - s) * length_);
    }
    float target = u * length_;
    // Finds the two samples around the wanted length and interpolates between them. If
    // neighbouring entries were 1 and 4, a target of 2 would lie a third of the way. The lower
    // limit of 1 keeps lo from wrapping below zero.
    auto it = std::lower_bound(table_.begin(), table_.end(), target);
    size_t hi = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - table_.begin()));
    size_t lo = hi - 1;
    float span = table_[hi] - table_[lo];
    float frac = span > 0.0f ? (target - table_[lo]) / span : 0.0f;
    float s = (static_cast<float>(lo) + frac) / static_cast<float>(table_.size() - 1);
    return raw(s);
}

Vec3 TweenCurve::tangent(float u) const {
    if (points_.size() < 2 || length_ <= 0.0f) return Vec3(0.0f);
    float a = math::clamp01(u - 0.001f);
    float b = math::clamp01(u + 0.001f);
    // The ends use raw because at calls tangent there, and going back through at would recurse
    // without end. Further than 0.001 outside 0..1 both samples clamp to the same end, so the
    // result is zero.
    Vec3 d = (u > 0.0f && u < 1.0f) ? at(b) - at(a) : raw(b) - raw(a);
    float len = glm::length(d);
    return len > 1e-9f ? d / len : Vec3(0.0f);
}

}  // namespace lr
