/*
 * Shows queued messages one at a time in a panel that show() builds when no overlay exists.
 * enqueue() starts the first message at once, Update() counts its time down, and showNext() moves
 * to the next or hides the panel. An empty current_ stands for "nothing showing" throughout.
 */
#include "engine/ui/Toasts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace lr {

namespace {
// A Ref yields null once its object is destroyed, so show() then builds a new overlay instead of
// using a dead one.
Ref<Toasts>& overlay() {
    static Ref<Toasts> ref;
    return ref;
}
}  // namespace

Toasts* Toasts::instance() {
    return overlay().get();
}

void Toasts::show(const std::string& text) {
    // Headless runs have no screen to read it from: the log keeps it.
    Log::info("toast: " + text);
    if (!Runtime::hasCurrent()) return;
    Toasts* t = instance();
    if (!t) {
        Runtime& rt = Runtime::current();
        GameObject* root = rt.createObject("Toasts");
        Canvas* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = 30000;  // above every page and pop-up
        t = root->AddComponent<Toasts>();
        GameObject* panel = rt.createObject("ToastPanel", root);
        auto* prt = panel->AddComponent<RectTransform>();
        // Anchor and pivot both sit at the bottom centre, so the panel grows evenly to both sides
        // when showNext() changes its width.
        prt->anchorMin = prt->anchorMax = {0.5f, 0.0f};
        prt->pivot = {0.5f, 0.0f};
        prt->sizeDelta = {200.0f, 56.0f};
        prt->setAnchoredPosition({0.0f, 72.0f});
        auto* bg = panel->AddComponent<Image>();
        bg->sprite = Sprites::roundedRect(20.0f);
        bg->type = Image::Type::Sliced;
        bg->color = {0.08f, 0.08f, 0.1f, 0.85f};
        bg->raycastTarget = false;  // a toast never swallows a tap
        GameObject* label = rt.createObject("ToastText", panel);
        label->AddComponent<RectTransform>()->stretch();
        auto* text = label->AddComponent<Text>();
        text->fontSize = 26;
        text->alignment = TextAnchor::MiddleCenter;
        // showNext() measures with a width of 0, which with wrapping on would become a wrap width
        // of one pixel.
        text->wordWrap = false;
        text->raycastTarget = false;
        // Hidden until showNext() has given it a text and a width.
        panel->SetActive(false);
        t->panel_ = panel;
        t->label_ = text;
        rt.DontDestroyOnLoad(root);
        overlay() = t;
    }
    t->enqueue(text);
}

void Toasts::enqueue(const std::string& text) {
    // An empty message would look like "nothing showing" to Update() and would never be timed out.
    if (text.empty()) return;
    queue_.push_back(text);
    if (current_.empty()) showNext();
}

void Toasts::showNext() {
    GameObject* panel = panel_.get();
    if (queue_.empty()) {
        current_.clear();
        if (panel) panel->SetActive(false);
        return;
    }
    current_ = queue_.front();
    queue_.pop_front();
    // Each message gets the full duration; time overshot on the one before is not carried over.
    left_ = duration;
    if (Text* label = label_.get()) {
        label->text = current_;
        // Lays the text out now, as preferredSize() would otherwise still describe the previous
        // message. Scale 1 is enough for measuring; the draw rasterises again if its own scale
        // needs other pixels.
        label->rebuild(1.0f, 0.0f);
        // Leaves 24 units on either side of the centred text, up to 1200 in all: a text 300 wide
        // gives a panel of 348.
        if (panel)
            if (auto* rt = panel->GetComponent<RectTransform>())
                rt->sizeDelta.x = std::min(1200.0f, label->preferredSize().x + 48.0f);
    }
    if (panel) panel->SetActive(true);
}

void Toasts::Update() {
    if (current_.empty()) return;
    left_ -= Runtime::current().time().unscaledDeltaTime();
    if (left_ <= 0.0f) showNext();
}

}  // namespace lr
