/*
 * Builds a second object tree that shows the same meshes as a source, copying mesh renderers,
 * names and local transforms but no other components. copyVisuals makes the root and copyInto
 * descends through the active children.
 */
#include "game/records/Visualcopy.h"

#include "engine/render/MeshRenderer.h"

namespace {

void copyInto(const lr::GameObject& from, lr::GameObject& to, const Restyle& restyle) {
    // An object with nothing to draw gets no renderer, but its children are still visited.
    if (const auto* mr = from.GetComponent<lr::MeshRenderer>(); mr && mr->visible && mr->mesh) {
        auto* copy = to.AddComponent<lr::MeshRenderer>();
        copy->mesh = mr->mesh;
        copy->fogCulled = mr->fogCulled;
        for (const auto& m : mr->materials) {
            std::shared_ptr<lr::Material> styled = restyle ? restyle(m) : nullptr;
            // Without a restyled material, the copy shares the source's own.
            copy->materials.push_back(styled ? styled : m);
        }
    }
    for (const lr::Transform* t : from.transform().children()) {
        const lr::GameObject& child = t->gameObject();
        if (!child.activeSelf()) continue;
        lr::GameObject* c = lr::GameObject::Create(child.name, &to);
        c->transform().setLocalPosition(t->localPosition());
        c->transform().setLocalRotation(t->localRotation());
        c->transform().setLocalScale(t->localScale());
        copyInto(child, *c, restyle);
    }
}

}  // namespace

lr::GameObject* copyVisuals(const lr::GameObject& source, const std::string& name, const Restyle& restyle) {
    lr::GameObject* root = lr::GameObject::Create(name);
    // The root has no parent, so it takes the source's world scale.
    root->transform().setLocalScale(source.transform().lossyScale());
    copyInto(source, *root, restyle);
    return root;
}
