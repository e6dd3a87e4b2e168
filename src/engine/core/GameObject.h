#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeLookups.h"

namespace lr {

class Runtime;

/// A named object in a scene: tag, layer (0..31), active flag, a Transform and components.
/// Created through GameObject::Create or a prefab; owned by the runtime. Main thread only.
class GameObject : public Object {
public:
    ~GameObject() override;

    /// Creates an active object at the root (or under `parent`) of the current scene.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    /// First active object of that name, or null.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    GameObject* parent() const;
    void setParent(GameObject* parent, bool worldPositionStays = true);
    /// Descendant by slash-separated path of names, or null.
    GameObject* child(std::string_view path) const;
    /// Descendant at any depth by name, or null.
    GameObject* findDeep(std::string_view name) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* p = c.get();
        attach(std::move(c));
        return p;
    }
    template <class T>
    T* GetComponent() const {
        T* found = nullptr;
        if (lookups_.find(found)) return found;
        for (auto& c : components_)
            if (c->alive())
                if (auto* p = dynamic_cast<T*>(c.get())) {
                    found = p;
                    break;
                }
        return lookups_.remember(found);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* p = GetComponent<T>()) return p;
        for (Transform* t : transform_.children())
            if (T* p = t->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent())
            if (T* p = g->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls operation `op` on every behaviour of this object that has it; a fault (see
    /// reportFault) when none of them lists it.
    void SendMessage(std::string_view op, const std::string& arg = {});
    /// SendMessage on this object and all its descendants; a fault when no object has `op`.
    void BroadcastMessage(std::string_view op, const std::string& arg = {});

    bool isUnderConstruction() const { return underConstruction_; }
    bool isBeingDestroyed() const { return beingDestroyed_; }
    int sceneId() const { return sceneId_; }

private:
    friend class Runtime;
    friend class Transform;
    explicit GameObject(std::string n);
    void attach(std::unique_ptr<Component> c);
    void parentChanged();
    // Sends `op` to this object's behaviours (and its descendants' with `deep`); whether any
    // of them lists it.
    bool deliver(std::string_view op, const std::string& arg, bool deep);
    void refreshHierarchy();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (c->alive())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (Transform* t : transform_.children()) t->gameObject().collectInChildren<T>(out, includeInactive);
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    // GetComponent's answers; forgotten whenever a component comes, goes or is destroyed.
    mutable TypeLookups lookups_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool underConstruction_ = false;
    bool beingDestroyed_ = false;
    int sceneId_ = 0;
    size_t index_ = 0;  // slot in the runtime's object list
};

}  // namespace lr
