/*
 * Shows messages one at a time in a panel on its own canvas, which the first show() builds and
 * keeps across scene loads. A message is logged, queued, and moved by showNext() into current_,
 * which is non-empty while a toast is up. Update() checks the place again and counts down, then
 * calls showNext(), which hides the panel once the queue is empty. place() weighs a few fixed
 * slots by what the panel would cover in each.
 */
#include "engine/ui/Toasts.h"

#include <iterator>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace lr {

namespace {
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
    // With no runtime there is nowhere to build the overlay, so the message is logged but not
    // queued.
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
        prt->anchorMin = prt->anchorMax = {0.5f, 0.0f};
        prt->pivot = {0.5f, 0.0f};
        // Only the height lasts: showNext() sets the width, and place() the anchors, pivot and
        // position.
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
        // One line, so preferredSize() gives the full width of the message.
        text->wordWrap = false;
        text->raycastTarget = false;
        panel->SetActive(false);
        // showNext() reads both, so they are set before the first enqueue().
        t->panel_ = panel;
        t->label_ = text;
        rt.DontDestroyOnLoad(root);
        overlay() = t;
    }
    t->enqueue(text);
}

void Toasts::enqueue(const std::string& text) {
    // An empty current_ means no toast is up, so an empty text on show would never count down in
    // Update().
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
    left_ = duration;
    if (Text* label = label_.get()) {
        label->text = current_;
        // preferredSize() comes from the last layout, so the label is laid out now; the width of 0
        // plays no part with wrapping off. A message 300 units wide gets a panel of 348, and from
        // 1152 up the panel stays at 1200.
        label->rebuild(1.0f, 0.0f);
        if (panel)
            if (auto* rt = panel->GetComponent<RectTransform>())
                rt->sizeDelta.x = std::min(1200.0f, label->preferredSize().x + 48.0f);
    }
    if (panel) panel->SetActive(true);
    place(true);
}

namespace {

// Where a toast may stand, first choice first: low in the middle, high in the middle, and
// halfway between the middle and the bottom or the top.
struct Slot {
    Vec2 anchor, pivot, position;
};
constexpr Slot kSlots[] = {
    {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 24.0f}},
    {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -24.0f}},
    {{0.5f, 0.25f}, {0.5f, 0.5f}, {0.0f, 0.0f}},
    {{0.5f, 0.75f}, {0.5f, 0.5f}, {0.0f, 0.0f}},
};

bool overlaps(const UiRect& a, const UiRect& b) {
    const UiRect i = UiRect::intersect(a, b);
    // Half a pixel of slack keeps rectangles that only touch from counting.
    return i.width > 0.5f && i.height > 0.5f;
}

}  // namespace

void Toasts::place(bool fresh) {
    GameObject* panel = panel_.get();
    auto* rt = panel ? panel->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    // What a toast must not hide: the controls on screen above all, then the cards they sit on,
    // then words.
    std::vector<UiRect> controls, cards, words;
    const Canvas* own = gameObject().GetComponent<Canvas>();
    UiSystem* ui = UiSystem::current();
    // Without a UiSystem the area is 0 and no image passes the card test below.
    const float screenArea =
        ui ? static_cast<float>(ui->screenWidth()) * static_cast<float>(ui->screenHeight()) : 0.0f;
    for (Canvas* c : Canvas::liveCanvases()) {
        if (c == own || !c->sortsOnItsOwn()) continue;
        for (Selectable* s : c->gameObject().GetComponentsInChildren<Selectable>())
            if (s->isInteractable())
                if (auto* r = s->gameObject().GetComponent<RectTransform>())
                    controls.push_back(r->screenRect());
        for (Image* img : c->gameObject().GetComponentsInChildren<Image>())
            if (img->raycastTarget && img->color.a > 0.0f)
                if (auto* r = img->gameObject().GetComponent<RectTransform>()) {
                    const UiRect box = r->screenRect();
                    if (box.width * box.height < 0.9f * screenArea) cards.push_back(box);  // not a dimmer
                }
        for (Text* t : c->gameObject().GetComponentsInChildren<Text>())
            if (!t->text.empty())
                if (auto* r = t->gameObject().GetComponent<RectTransform>()) words.push_back(r->screenRect());
    }
    // Moves the panel into the slot to measure it, and leaves it there. A slot over one button,
    // its card and its label costs 111; one over two labels costs 2.
    auto cost = [&](const Slot& slot) {
        rt->anchorMin = rt->anchorMax = slot.anchor;
        rt->pivot = slot.pivot;
        rt->setAnchoredPosition(slot.position);
        const UiRect here = rt->screenRect();
        int n = 0;
        for (const UiRect& r : controls) n += overlaps(here, r) ? 100 : 0;
        for (const UiRect& r : cards) n += overlaps(here, r) ? 10 : 0;
        for (const UiRect& r : words) n += overlaps(here, r) ? 1 : 0;
        return n;
    };
    // A toast stays put while its place is clear, and moves only when something comes under it.
    const size_t now = slot_;
    if (!fresh && cost(kSlots[now]) == 0) return;
    // Only a strictly lower cost wins below, so ties go to the first choice for a new toast and to
    // the current place for one already up.
    size_t best = fresh ? 0 : now;
    int bestCost = cost(kSlots[best]);
    for (size_t i = 0; i < std::size(kSlots) && bestCost > 0; ++i) {
        const int c = cost(kSlots[i]);
        if (c < bestCost) best = i, bestCost = c;
    }
    slot_ = best;
    // The last slot tried may not be the best one, so this call is made for its move alone.
    cost(kSlots[best]);
}

void Toasts::Update() {
    if (current_.empty()) return;
    place(false);
    // Unscaled time keeps a toast's stay the same when the game clock is slowed or stopped.
    left_ -= Runtime::current().time().unscaledDeltaTime();
    if (left_ <= 0.0f) showNext();
}

}  // namespace lr
