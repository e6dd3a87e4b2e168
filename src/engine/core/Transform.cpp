/*
 * Stores each pose relative to the parent and derives world values by walking up the parent chain.
 * Only the node's own local matrix is cached, so moving a parent needs no invalidation in its
 * children. In return, every change to local position, rotation or scale must clear the cache
 * flag. World setters convert through the current parent, so the parent link has to be right
 * before they run.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace lr {

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.0f));
}

// Each ancestor multiplies on the left, so the result runs from root to this node. Scale plays no
// part.
Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// A plain per-axis product that ignores rotation, so it is only approximate when a rotated child
// sits under a non-uniformly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p;
    localCached_ = false;
}

void Transform::setRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    localCached_ = false;
}

Mat4 Transform::localMatrix() const {
    if (localCached_) return localMatrix_;
    // Translate * rotate * scale, written out: world poses walk this for every ancestor.
    Mat4 m = glm::mat4_cast(localRotation_);
    // Scaling the three basis columns equals multiplying by a scale matrix on the right, and
    // column 3 carries the translation, which saves two full matrix products.
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition_, 1.0f);
    localMatrix_ = m;
    localCached_ = true;
    return m;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = localMatrix();
    for (Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

// An inverse exists only while no scale along the chain is zero on an axis.
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

// World space puts the new turn on the left of the world rotation; local space puts it on the
// right, so it turns about the object's own axes.
void Transform::rotate(const Vec3& e, bool worldSpace) {
    Quat r = math::euler(e);
    if (worldSpace)
        setRotation(r * rotation());
    else
        localRotation_ = glm::normalize(localRotation_ * r);
    localCached_ = false;
}

void Transform::rotate(const Vec3& axis, float degrees, bool worldSpace) {
    Quat r = math::angleAxis(degrees, axis);
    if (worldSpace)
        setRotation(r * rotation());
    else
        localRotation_ = glm::normalize(localRotation_ * r);
    localCached_ = false;
}

// The local case turns d by the world rotation but does not scale it. Facing 90 degrees about Y,
// (0, 0, 1) moves one world unit along +X, even under a parent scaled by 2.
void Transform::translate(const Vec3& d, bool worldSpace) {
    if (worldSpace)
        setPosition(position() + d);
    else
        setPosition(position() + rotation() * d);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - position();
    // Too short a direction gives no usable heading, so the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(math::lookRotation(dir, up));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(this)) return;  // would make a cycle
    // The world pose must be read before the link changes, since it is computed through the old
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 becomes a local 0.5. Where the parent scale
        // is zero, the world value is kept to avoid dividing by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
        localCached_ = false;
    }
    owner_->parentChanged();
}

// An empty path returns this transform. The first child with a matching name is taken at each
// level without backtracking, so "Body/Wheel" fails if only a second "Body" has the wheel.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A match deep under an earlier child wins over a direct child that comes later.
Transform* Transform::findDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->owner_->name == name) return c;
        if (Transform* t = c->findDeep(name)) return t;
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after removal, so the valid range is that of the other siblings: moving A in A, B, C
    // to index 5 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

// A transform counts as a child of itself. setParent() uses this walk to refuse a parent from its
// own subtree.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace lr
