/*
 * Keeps an object's components, activation and place in the hierarchy in step. Changes made
 * through attach, SetActive and parentChanged end in a state refresh, which is held back while the
 * object is under construction. refreshHierarchy pushes activation down from parent to child,
 * telling components first and the runtime after them. Messages take a similar downward path
 * through deliver, while creation and searches by name or tag go to the current Runtime.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string n, GameObject* parent) {
    return Runtime::current().createObject(std::move(n), parent);
}

GameObject* GameObject::Find(std::string_view n) { return Runtime::current().findObject(n); }
GameObject* GameObject::FindWithTag(std::string_view t) { return Runtime::current().findObjectWithTag(t); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    return Runtime::current().findObjectsWithTag(t);
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::setParent(GameObject* p, bool worldPositionStays) {
    transform_.setParent(p ? &p->transform() : nullptr, worldPositionStays);
}

GameObject* GameObject::child(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t ? &t->gameObject() : nullptr;
}

GameObject* GameObject::findDeep(std::string_view n) const {
    Transform* t = transform_.findDeep(n);
    return t ? &t->gameObject() : nullptr;
}

// The owner is set before the runtime or any hook sees the component, because gameObject()
// dereferences it. Remembered GetComponent answers are dropped first, as the new component may
// change them.
void GameObject::attach(std::unique_ptr<Component> c) {
    Component* p = c.get();
    p->owner_ = this;
    lookups_.forget();
    components_.push_back(std::move(c));
    Runtime::current().componentAdded(*p);
    if (!underConstruction_) p->refreshState();
}

// Sets only the object's own flag. An object switched on under an inactive parent stays inactive
// in the hierarchy until that parent becomes active.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || beingDestroyed_) return;
    activeSelf_ = active;
    if (!underConstruction_) refreshHierarchy();
}

void GameObject::parentChanged() {
    // A reparented object takes the scene of its new root and follows its activation.
    GameObject* p = parent();
    // An object moved to the root has no parent to copy from and keeps its scene.
    if (p) sceneId_ = p->sceneId_;
    if (!underConstruction_ && !beingDestroyed_) refreshHierarchy();
}

void GameObject::refreshHierarchy() {
    GameObject* p = parent();
    bool now = activeSelf_ && (!p || p->activeInHierarchy_) && !beingDestroyed_;
    if (now != activeInHierarchy_) {
        // Stored before the hooks run, so that components and children refreshed below read the
        // new state.
        activeInHierarchy_ = now;
        // Index loop: a hook may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->refreshState();
        Runtime::current().objectActivationChanged(*this, now);
    }
    // Children copied: a hook may reparent or create children.
    std::vector<Transform*> kids = transform_.children();
    // Visited even when this object did not change; a child whose own state also stays the same
    // fires no hooks. Parents must come first because each child reads its parent's
    // activeInHierarchy_.
    for (Transform* t : kids) t->gameObject().refreshHierarchy();
}

// The result says whether the operation is listed, not whether it ran: a behaviour that is no
// longer alive still counts, so the senders below report no fault for it. Activation is not
// checked here.
bool GameObject::deliver(std::string_view op, const std::string& arg, bool deep) {
    bool listed = false;
    // Indexed because an operation may add components, which would invalidate iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (!b || !b->hasOperation(op)) continue;
        listed = true;
        if (b->alive()) b->callOperation(op, arg);
    }
    if (deep) {
        std::vector<Transform*> kids = transform_.children();
        // The recursive call stands left of || so that it runs for each child; the other way
        // round, the first match would short-circuit the rest.
        for (Transform* t : kids) listed = t->gameObject().deliver(op, arg, true) || listed;
    }
    return listed;
}

void GameObject::SendMessage(std::string_view op, const std::string& arg) {
    if (!deliver(op, arg, false))
        reportFault("SendMessage: no behaviour on object '" + name + "' has operation '" + std::string(op) + "'");
}

void GameObject::BroadcastMessage(std::string_view op, const std::string& arg) {
    if (!deliver(op, arg, true))
        reportFault("BroadcastMessage: nothing under object '" + name + "' has operation '" + std::string(op) + "'");
}

}  // namespace lr
