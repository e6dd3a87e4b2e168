#pragma once

#include <memory>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/ui/RecordingPainter.h"
#include "engine/ui/Ui.h"
#include "support/TestWorld.h"

namespace lr::test {

/// A runtime with a UI system and one 1280x720 canvas; helpers build elements on it.
struct UiWorld {
    TestWorld w;
    UiSystem* ui;
    Canvas* canvas;

    InputSystem* input = nullptr;

    /// With `withInput` an InputSystem runs before the UI in each frame, as in the game.
    explicit UiWorld(bool withInput = false) {
        if (withInput) input = w.rt.addSystem(std::make_unique<InputSystem>());
        ui = w.rt.addSystem(std::make_unique<UiSystem>());
        canvas = makeCanvas("Canvas", 0);
    }

    Canvas* makeCanvas(const std::string& name, int order) {
        GameObject* g = GameObject::Create(name);
        auto* c = g->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }

    /// An element anchored (and pivoted) at `anchor` of its parent, at `pos` from there.
    GameObject* element(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos = Vec2(0.0f),
                        Vec2 anchor = Vec2(0.5f)) {
        GameObject* g = GameObject::Create(name, parent ? parent : &canvas->gameObject());
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorAt(anchor, size);
        rt->pivot = anchor;
        rt->setAnchoredPosition(pos);
        return g;
    }

    Image* image(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos = Vec2(0.0f)) {
        return element(name, parent, size, pos)->AddComponent<Image>();
    }

    Button* button(const std::string& name, Vec2 pos, Vec2 size = {200.0f, 100.0f},
                   GameObject* parent = nullptr) {
        GameObject* g = element(name, parent, size, pos);
        g->AddComponent<Image>();
        return g->AddComponent<Button>();
    }

    /// Screen centre of an element on the current screen.
    static Vec2 centre(GameObject* g) { return g->GetComponent<RectTransform>()->screenCenter(); }
};

/// A behaviour with named handlers that records calls and the pointer hooks it receives.
struct Handlers : Behaviour {
    Recorder* rec = nullptr;
    std::string tag = "h";
    void add(const std::string& s) {
        if (rec) rec->add(s);
    }
    void Accelnow() { add("Accelnow"); }
    void Disablebooster() { add("Disablebooster"); }
    void Homeclicked() { add("Homeclicked"); }
    void Challengeclicked(int n) { add("Challengeclicked " + std::to_string(n)); }
    void OnPointerDown(const PointerEvent& e) override {
        add(tag + ".OnPointerDown " + std::to_string(e.pointerId));
    }
    void OnPointerUp(const PointerEvent& e) override {
        add(tag + ".OnPointerUp " + std::to_string(e.pointerId) + (e.eligibleForClick ? " click" : ""));
    }
    const OpTable* operations() const override {
        static const OpTable table =
            OpTable::of<Handlers>({{"Accelnow", &Handlers::Accelnow},
                                   {"Disablebooster", &Handlers::Disablebooster},
                                   {"Homeclicked", &Handlers::Homeclicked},
                                   {"Challengeclicked", &Handlers::Challengeclicked}});
        return &table;
    }
};

}  // namespace lr::test
