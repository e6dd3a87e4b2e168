/*
 * Turns the store's save trouble into a warning card at the top of the screen. Each call of
 * follow() has wordsFor() put the store's state into words, builds the overlay if there is
 * something to tell and none exists yet, and passes the words to update(). That keeps the grace
 * period, logs and toasts the changes, and calls layout() when the words or the canvas width
 * differ from what was last laid out. An empty title means "no trouble" all the way through. The
 * built overlay is kept in one static reference, which instance() reads.
 */
#include "game/shared/SaveNotice.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/Color.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toasts.h"
#include "game/race/Gamecontrol.h"

namespace {

lr::Ref<SaveNotice>& overlay() {
    static lr::Ref<SaveNotice> ref;
    return ref;
}

const lr::Color kGold = lr::hexColor(0xffc928);
constexpr float kMark = 24.0f;     // the gold mark's diameter
constexpr float kPad = 14.0f;      // inside the card, left and right
constexpr float kGap = 10.0f;      // between the mark, the title and the detail
constexpr float kHidden = 12.0f;   // the card's top, rounded corners and all, sits off screen
constexpr float kLine = 30.0f;     // one line of text
constexpr float kMargin = 24.0f;   // kept free at either side of the screen

// Pins both anchors to one point, so the sizeDelta set later is the size itself and does not
// depend on the parent's. An existing RectTransform is reused.
lr::RectTransform* placed(lr::GameObject* g, lr::Vec2 anchor, lr::Vec2 pivot) {
    auto* rt = g->GetComponent<lr::RectTransform>();
    if (!rt) rt = g->AddComponent<lr::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    return rt;
}

// The line hangs from the parent's top left corner by the middle of its own left edge, so layout()
// can give the mark, title and detail the same y and have them centred on one line.
lr::Text* label(lr::GameObject* parent, const char* name, int size, bool bold, const lr::Color& colour) {
    lr::GameObject* g = lr::Runtime::current().createObject(name, parent);
    placed(g, {0.0f, 1.0f}, {0.0f, 0.5f});
    auto* t = g->AddComponent<lr::Text>();
    t->fontSize = size;
    t->bold = bold;
    t->color = colour;
    t->alignment = lr::TextAnchor::MiddleLeft;
    t->wordWrap = false;
    t->raycastTarget = false;
    t->shadow = true;
    return t;
}

// The width of the screen in the canvas's reference units.
float canvasWidth(const lr::Canvas& canvas) {
    const int w = lr::Screen::width(), h = lr::Screen::height();
    // With a scale factor of 2, a screen 1920 pixels wide is 960 units here.
    return static_cast<float>(w) / canvas.scaleFactor(w, h);
}

}  // namespace

SaveNotice::Words SaveNotice::wordsFor(const lr::Store& store) {
    using lr::SaveTrouble;
    // Asked first because the same trouble reads differently here: the file could not be opened at
    // all, rather than a write having failed. Any trouble but the two named ones gets the disk
    // error text.
    if (store.unreadable()) {
        const char* why = store.trouble() == SaveTrouble::NoPermission
                              ? "No permission to read it. It is kept; play is not saved."
                          : store.trouble() == SaveTrouble::InUse
                              ? "Another program holds it. It is kept; play is not saved."
                              : "The disk reported an error. It is kept; play is not saved.";
        return {"SAVE FILE NOT OPENED", why};
    }
    switch (store.trouble()) {
        case SaveTrouble::None:
            return {};
        case SaveTrouble::DiskFull:
            return {"PROGRESS NOT SAVED", "The disk is full. Free some space and it saves again."};
        case SaveTrouble::NoPermission:
            return {"PROGRESS NOT SAVED", "The game has no permission to write its save file."};
        case SaveTrouble::InUse:
            return {"PROGRESS NOT SAVED", "Another program is using the save file. Waiting for it."};
        case SaveTrouble::DiskError:
            return {"PROGRESS NOT SAVED", "The disk reported an error. Trying again."};
    }
    // Reached only by a value outside the enumeration; it counts as no trouble.
    return {};
}

SaveNotice* SaveNotice::instance() {
    return overlay().get();
}

void SaveNotice::follow(const lr::Store& store) {
    if (!lr::Runtime::hasCurrent()) return;
    Words words = wordsFor(store);
    SaveNotice* notice = instance();
    if (!notice) {
        // Without trouble nothing is built. Once the notice exists, empty words must still reach
        // update(), which ends the trouble there.
        if (words.title.empty()) return;
        notice = build();
    }
    // While a race is ridden the road needs the whole screen; the halt pages show it again.
    const bool riding = Gamecontrol::Obj && !Gamecontrol::Gamestopnow;
    notice->update(words, riding);
}

void SaveNotice::update(const Words& words, bool riding) {
    const double now = lr::Runtime::current().time().unscaledTime();
    if (words.title.empty()) {
        // A negative time means no trouble is running, so the next one gets a full grace period.
        // Trouble that ends within its grace was never shown and ends without a toast.
        troubleSince_ = -1.0;
        if (shown_) {
            shown_ = false;
            words_ = {};
            lr::Log::info("notice: progress is saved again");
            lr::Toasts::show("Progress saved");
        }
        if (lr::GameObject* card = card_.get()) card->SetActive(false);
        return;
    }
    if (troubleSince_ < 0.0) troubleSince_ = now;
    // Trouble first seen at 10.0 is still held back at 10.3 and shown from 10.5. The clock runs on
    // if the kind of trouble changes meanwhile.
    if (now - troubleSince_ < kGraceSeconds && !shown_) return;
    // Only a first showing or changed words get in here, so the log gets one line per change and
    // not one per frame.
    if (!shown_ || words.title != words_.title || words.detail != words_.detail) {
        shown_ = true;
        words_ = words;
        std::string logged = "notice: ";
        logged.append(words.title).append(" - ").append(words.detail);
        lr::Log::warning(logged);
        layout();
    } else if (lr::Canvas* canvas = canvas_.get(); canvas && canvasWidth(*canvas) != laidOutFor_) {
        layout();  // the window changed shape
    }
    // Set on every call, so the card follows the ride in and out. shown_ stays true while the card
    // is hidden for riding.
    if (lr::GameObject* card = card_.get()) card->SetActive(!riding);
}

SaveNotice* SaveNotice::build() {
    lr::Runtime& rt = lr::Runtime::current();
    lr::GameObject* root = rt.createObject("SaveNotice");
    auto* canvas = root->AddComponent<lr::Canvas>();
    canvas->sortingOrder = 29999;  // over every page and pop-up, under the toasts
    auto* notice = root->AddComponent<SaveNotice>();

    lr::GameObject* card = rt.createObject("SaveNoticeCard", root);
    placed(card, {0.5f, 1.0f}, {0.5f, 1.0f});
    auto* bg = card->AddComponent<lr::Image>();
    bg->sprite = lr::Sprites::roundedRect(18.0f);
    bg->type = lr::Image::Type::Sliced;
    bg->color = {0.09f, 0.11f, 0.16f, 0.92f};
    bg->raycastTarget = false;  // never in the way of a press

    lr::GameObject* mark = rt.createObject("SaveNoticeMark", card);
    notice->mark_ = placed(mark, {0.0f, 1.0f}, {0.0f, 0.5f});
    notice->mark_->sizeDelta = {kMark, kMark};
    auto* dot = mark->AddComponent<lr::Image>();
    dot->sprite = lr::Sprites::circle(128);
    dot->color = kGold;
    dot->raycastTarget = false;
    lr::GameObject* bang = rt.createObject("SaveNoticeBang", mark);
    bang->AddComponent<lr::RectTransform>()->stretch();
    auto* bt = bang->AddComponent<lr::Text>();
    bt->text.assign(1, '!');  // not = "!": GCC 12 warns of a bogus overlap in that form
    bt->fontSize = 18;
    bt->bold = true;
    bt->color = {0.09f, 0.11f, 0.16f, 1.0f};
    bt->alignment = lr::TextAnchor::MiddleCenter;
    bt->raycastTarget = false;

    notice->title_ = label(card, "SaveNoticeTitle", 17, true, kGold);
    notice->detail_ = label(card, "SaveNoticeDetail", 17, false, {1.0f, 1.0f, 1.0f, 1.0f});
    notice->canvas_ = canvas;
    // Stays off until update() has seen the grace period out and laid the card out.
    card->SetActive(false);
    notice->card_ = card;
    rt.DontDestroyOnLoad(root);
    overlay() = notice;
    return notice;
}

// One line, the mark, the title and the detail side by side, where the screen is wide enough;
// else the detail goes under the title.
void SaveNotice::layout() {
    lr::Text* title = title_.get();
    lr::Text* detail = detail_.get();
    lr::GameObject* card = card_.get();
    lr::Canvas* canvas = canvas_.get();
    if (!title || !detail || !card || !canvas) return;
    title->text = words_.title;
    detail->text = words_.detail;
    // Noted on each layout, so update() calls again only when the width differs.
    laidOutFor_ = canvasWidth(*canvas);
    const float textX = kPad + kMark + kGap;
    // The largest size that keeps it on one line; two lines where even the smallest is too wide.
    lr::Vec2 t, d;
    bool wide = false;
    // Both texts are measured anew at each size. If none fits, t and d keep the measures of size
    // 14, which the two-line form then uses.
    for (int size : {17, 15, 14}) {
        title->fontSize = detail->fontSize = size;
        title->rebuild(1.0f, 0.0f);
        detail->rebuild(1.0f, 0.0f);
        t = title->preferredSize();
        d = detail->preferredSize();
        // With a title 200 wide and a detail 400 wide the card needs 48 + 200 + 10 + 400 + 14 =
        // 672, so one line takes a canvas of at least 720.
        wide = textX + t.x + kGap + d.x + kPad <= laidOutFor_ - 2.0f * kMargin;
        if (wide) break;
    }
    const float oneLine = textX + t.x + kGap + d.x + kPad;
    const float width = wide ? oneLine : textX + std::max(t.x, d.x) + kPad;
    const float height = wide ? kLine + 6.0f : 2.0f * kLine - 4.0f;
    auto* crt = card->GetComponent<lr::RectTransform>();
    // The card is made taller by the hidden part and pushed up by as much, so exactly `height`
    // stays in view: 36 for one line, 56 for two.
    crt->sizeDelta = {width, height + kHidden};
    crt->setAnchoredPosition({0.0f, kHidden});
    // Positions below count down from the card's top edge, past its hidden part.
    const float top = -kHidden;
    // One line is centred in the visible part, at -12 - 18 = -30. With two, the first is at -29
    // and the detail 26 below it, at -55.
    const float firstLine = top - (wide ? height * 0.5f : kLine * 0.5f + 2.0f);
    if (lr::RectTransform* mrt = mark_.get()) mrt->setAnchoredPosition({kPad, firstLine});
    auto* trt = title->gameObject().GetComponent<lr::RectTransform>();
    trt->sizeDelta = {t.x + 4.0f, kLine};
    trt->setAnchoredPosition({textX, firstLine});
    auto* drt = detail->gameObject().GetComponent<lr::RectTransform>();
    drt->sizeDelta = {d.x + 4.0f, kLine};
    drt->setAnchoredPosition(wide ? lr::Vec2(textX + t.x + kGap, firstLine) : lr::Vec2(textX, firstLine - kLine + 4.0f));
}
