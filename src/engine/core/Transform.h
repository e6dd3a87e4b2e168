#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Mathf.h"

namespace lr {

class GameObject;

/// Position, rotation and scale of a game object relative to its parent.
/// World values are computed through the parents on demand. Angles in degrees.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        localCached_ = false;
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        localCached_ = false;
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        localCached_ = false;
    }
    Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) {
        localRotation_ = math::euler(e);
        localCached_ = false;
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(math::euler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 localMatrix() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    /// Rotates by Euler angles, in local space (default) or world space.
    void rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void rotate(const Vec3& axis, float degrees, bool worldSpace = false);
    void translate(const Vec3& d, bool worldSpace = false);
    void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    Transform* parent() const { return parent_; }
    /// Reparents; with worldPositionStays the world pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    /// Finds a descendant by a slash-separated path of names ("Body/Wheel").
    Transform* find(std::string_view path) const;
    /// Finds a descendant at any depth by name (depth first).
    Transform* findDeep(std::string_view name) const;
    Transform* root();
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform* other) const;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    // localMatrix() as last built: every world pose multiplies it in for each ancestor, and
    // most ancestors stand still between one look and the next.
    mutable Mat4 localMatrix_{1.0f};
    mutable bool localCached_ = false;
};

}  // namespace lr
