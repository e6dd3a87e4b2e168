/*
 * Lets the player rearrange the riding buttons, with a separate layout for each screen shape.
 * begin() sets up the state: it restores the buttons, captures them as builtIn_, and lays stored
 * places over that to get layout_. Edits then change layout_, show() puts it on the screen and
 * keep() stores it. A drag runs through Pick(), Drag() and Drop(), in that order, because Pick()
 * sets the chosen button and the grab offset the others rely on. The page's own tools are placed
 * last, around the buttons.
 */
#include "game/menu/Hudlayoutpage.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/Pageprotocol.h"
#include "game/menu/Settingspage.h"

lr::Ref<Hudlayoutpage> Hudlayoutpage::Obj;

namespace {

using Hudlayouts::Layout;
using Hudlayouts::Mode;
using Hudlayouts::Place;

void setText(const lr::Ref<lr::Text>& t, const std::string& s) {
    if (lr::Text* text = t.get()) text->text = s;
}

// A child that is not found is skipped, so controls lacking one of the named groups still work.
void showChild(lr::GameObject* controls, const char* name, bool on) {
    if (lr::Transform* t = controls->transform().find(name)) t->gameObject().SetActive(on);
}

}  // namespace

void Hudlayoutpage::Awake() {
    Obj = this;
    gameObject().SetActive(false);
}

void Hudlayoutpage::OnEnable() {
    begin();
}

void Hudlayoutpage::LateUpdate() {
    lr::UiSystem* ui = lr::UiSystem::current();
    // A rotated or resized screen can have another shape and so another stored layout, which is
    // why everything is set up again. begin() records the new size, so this does not repeat each
    // frame.
    if (ui && (ui->screenWidth() != w_ || ui->screenHeight() != h_)) begin();
}

void Hudlayoutpage::Layoutup() {
    Pageprotocol::Open(*this, Setanim);
}

void Hudlayoutpage::LayoutDown() {
    Pageprotocol::Slideout(Setanim);
    Closepopup();
}

void Hudlayoutpage::Closepopup() {
    Pageprotocol::Closepopup(*this);
}

void Hudlayoutpage::Disablenow() {
    gameObject().SetActive(false);
}

void Hudlayoutpage::Backtosettings() {
    LayoutDown();
    Pageprotocol::Openlater(Settingspage::Obj, "Settingsup");
}

Hudlayouts::Screen Hudlayoutpage::Screennow() const {
    return Hudlayouts::screenNow(gameObject(), Keepoff);
}

void Hudlayoutpage::begin() {
    lr::UiSystem* ui = lr::UiSystem::current();
    lr::GameObject* controls = Controls.get();
    if (!ui || !controls) return;
    w_ = ui->screenWidth();
    h_ = ui->screenHeight();
    // The buttons as the race builds them, whatever this page did to them before.
    if (built_.empty()) built_.take(*controls);
    built_.restore();
    shape_ = Hudlayouts::shapeOf(w_, h_);
    const Hudlayouts::Screen s = Screennow();
    // Must follow the restore: otherwise places from an earlier edit would be captured as the
    // built-in ones, and the presets and the reset would start from them.
    builtIn_ = Hudlayouts::capture(*controls, s);
    layout_ = builtIn_;
    Layout stored;
    // Stored places replace built-in ones id by id, so a button missing from the stored layout
    // keeps its built-in place.
    if (Hudlayouts::load(shape_, stored))
        for (const auto& [id, place] : stored) layout_[id] = place;
    // Only a layout with stored places is fitted; without them the built-in places are used
    // exactly as captured.
    if (!stored.empty()) Hudlayouts::fit(layout_, s);
    chosen_.clear();
    show();
    // Comes after show(), since the search for free room measures the buttons where they now
    // stand.
    placeTools();
}

void Hudlayoutpage::placeTools() {
    lr::RectTransform* tools = Tools.get();
    lr::GameObject* controls = Controls.get();
    if (!tools || !controls) return;
    // As large as a finger needs, where they cover no button shown and no readout: under the
    // booster gauge, or else over the middle of the road, smaller if they must be.
    lr::Canvas* canvas = lr::Canvas::drawnWith(gameObject());
    const float scale = canvas ? canvas->scaleFactor(w_, h_) : 1.0f;
    // The enlargement that brings the tools to finger height. If the minimum were 90 pixels and
    // the tools 60 pixels high on this canvas, the result would be 1.5; it stays between 1 and 2.
    const float finger =
        std::clamp(Hudlayouts::minimumPixels(lr::Screen::dpi()) / (Toolheight * scale), 1.0f, 2.0f);
    struct Spot {
        lr::Vec2 anchor, pivot, at;
    };
    const Spot spots[] = {{lr::Vec2(0.5f, 1.0f), lr::Vec2(0.5f, 1.0f), lr::Vec2(0.0f, -82.0f)},
                          {lr::Vec2(0.5f, 0.55f), lr::Vec2(0.5f), lr::Vec2(0.0f)}};
    // Measures the tools as they stand, so the caller has to set anchor, position and scale before
    // asking.
    auto clear = [&]() {
        const lr::UiRect t = tools->screenRect();
        auto meets = [&](const lr::UiRect& r) {
            const lr::UiRect cut = lr::UiRect::intersect(t, r);
            // Half a pixel of overlap is tolerated, so rectangles that merely touch, or are off by
            // rounding, do not count as meeting.
            return cut.width > 0.5f && cut.height > 0.5f;
        };
        if (t.x < 0.0f || t.y < 0.0f || t.xMax() > static_cast<float>(w_) ||
            t.yMax() > static_cast<float>(h_))
            return false;
        for (const auto& k : Keepoff)
            if (k && k.get() != tools && meets(k->screenRect())) return false;
        for (auto* rt : controls->GetComponentsInChildren<lr::RectTransform>())
            if (rt->gameObject().GetComponent<lr::Selectable>() && meets(rt->screenRect())) return false;
        return true;
    };
    // Both spots are tried at one size before the size shrinks, so a larger size wins over the
    // preferred spot. From 1.25 the sizes are 1.25, 1.15 and 1.05; the next, 0.95, ends the loop.
    for (float grow = finger; grow >= 1.0f; grow -= 0.1f)
        for (const Spot& spot : spots) {
            tools->anchorMin = tools->anchorMax = spot.anchor;
            tools->pivot = spot.pivot;
            tools->setAnchoredPosition(spot.at);
            tools->transform().setLocalScale(lr::Vec3(grow, grow, 1.0f));
            if (clear()) return;
        }
    // Nothing was clear: the tools go to the first spot at their normal size, even if they overlap
    // something there.
    tools->anchorMin = tools->anchorMax = spots[0].anchor;
    tools->pivot = spots[0].pivot;
    tools->setAnchoredPosition(spots[0].at);
    tools->transform().setLocalScale(lr::Vec3(1.0f));
}

void Hudlayoutpage::show() {
    lr::GameObject* controls = Controls.get();
    if (!controls) return;
    Hudlayouts::apply(*controls, layout_);
    const bool tilt = mode_ == Mode::Tilt;
    showChild(controls, "Tiltcontrols", tilt);
    showChild(controls, "Arrowkeycontrols", !tilt);
    // The switch shows the face a race shows with these buttons.
    showChild(controls, "Arrowcontrolbutton", tilt);
    showChild(controls, "Tiltcontrolbutton", !tilt);
    setText(Modetext, tilt ? "ON TILT" : "ON ARROWS");
    setText(Shapetext, Hudlayouts::shapeTitle(shape_));
    // The choice survives a switch of mode, but the ring and the drag hint appear only while the
    // chosen button belongs to the mode shown.
    const Hudlayouts::Movable* m = Hudlayouts::movable(chosen_);
    if (m && m->in(mode_))
        setText(Choicetext, std::string(m->title) + ": drag it, or make it smaller or bigger");
    else
        setText(Choicetext, "Press a button to move it");
    if (lr::RectTransform* ring = Selectionring.get()) {
        const bool on = m && m->in(mode_);
        if (ring->gameObject().activeSelf() != on) ring->gameObject().SetActive(on);
        if (on) {
            const Place& p = layout_[chosen_];
            // A place is a fraction of the screen, so using it as both anchors with no offset
            // centres the ring on the button. The ring is 16 units larger, 8 on each side.
            ring->anchorMin = ring->anchorMax = p.at;
            ring->pivot = lr::Vec2(0.5f);
            ring->setAnchoredPosition(lr::Vec2(0.0f));
            ring->sizeDelta = lr::Vec2(p.size + 16.0f);
        }
    }
}

void Hudlayoutpage::keep() {
    Hudlayouts::store(shape_, layout_);
}

std::vector<Place> Hudlayoutpage::othersOf(const std::string& id) const {
    std::vector<Place> out;
    const Hudlayouts::Movable* me = Hudlayouts::movable(id);
    if (!me) return out;
    for (const Hudlayouts::Movable& m : Hudlayouts::movables()) {
        // Buttons that are not used together may share a spot, so only those that can appear
        // alongside this one count as obstacles.
        if (m.id == id || !Hudlayouts::together(*me, m)) continue;
        if (auto it = layout_.find(m.id); it != layout_.end()) out.push_back(it->second);
    }
    return out;
}

void Hudlayoutpage::Pick(const std::string& id, lr::Vec2 pointer) {
    auto it = layout_.find(id);
    // An id without a place is ignored, and the earlier choice stays.
    if (it == layout_.end()) return;
    chosen_ = id;
    const Hudlayouts::Screen s = Screennow();
    const lr::Vec4 r = Hudlayouts::square(it->second, s);
    // Keeps the distance from the pointer to the button's middle, so the button does not jump
    // under the finger. With the middle at x 300 and the pointer at 310 the offset is -10; a drag
    // to 350 then puts the middle at 340.
    grab_ = lr::Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f) - pointer;
    show();
}

void Hudlayoutpage::Drag(const std::string& id, lr::Vec2 pointer) {
    // Drags of a button other than the chosen one are ignored, as grab_ belongs to the chosen one.
    if (id != chosen_) return;
    auto it = layout_.find(id);
    if (it == layout_.end()) return;
    const Hudlayouts::Screen s = Screennow();
    const lr::Vec2 middle = pointer + grab_;
    // Pointer positions count down from the top, places up from the bottom. On a 2000 by 1000
    // screen the middle (500, 250) becomes (0.25, 0.75).
    const lr::Vec2 to(middle.x / s.width, 1.0f - middle.y / s.height);
    const std::vector<Place> others = othersOf(id);
    // Where the finger wants it, or as near as it may go along one of the two ways.
    Place& p = it->second;
    // The first candidate that fits wins: both directions, then sideways only, then up or down
    // only. This lets a button slide along an obstacle; if none fits, it stays where it was.
    for (const lr::Vec2& at : {to, lr::Vec2(to.x, p.at.y), lr::Vec2(p.at.x, to.y)}) {
        const Place tried{at, atLeastAFinger(p.size)};
        if (Hudlayouts::fits(tried, s, others)) {
            p = tried;
            break;
        }
    }
    show();
}

void Hudlayoutpage::Drop(const std::string& id) {
    // Storing on release writes once per drag instead of on every pointer move.
    if (id == chosen_ && layout_.count(id)) keep();
}

void Hudlayoutpage::Smallerbutton() {
    auto it = layout_.find(chosen_);
    if (it == layout_.end()) return;
    const Place tried{it->second.at, atLeastAFinger(it->second.size - Sizestep)};
    // The finger minimum can make a "smaller" button grow: with a size of 40, a step of 10 and a
    // minimum of 50, tried is 50. Only then is room checked, since shrinking around the same
    // middle takes no new space.
    if (tried.size > it->second.size && !Hudlayouts::fits(tried, Screennow(), othersOf(chosen_))) return;
    it->second = tried;
    keep();
    show();
}

void Hudlayoutpage::Biggerbutton() {
    auto it = layout_.find(chosen_);
    if (it == layout_.end()) return;
    const Hudlayouts::Screen s = Screennow();
    // The upper limit is applied last, so it wins if the finger minimum is ever larger.
    const Place tried{it->second.at,
                      std::min(Hudlayouts::kLargest, atLeastAFinger(it->second.size + Sizestep))};
    if (!Hudlayouts::fits(tried, s, othersOf(chosen_))) {
        // Returns without show(), which would replace this message with the usual hint.
        setText(Choicetext, "No room to grow there: move it first");
        return;
    }
    it->second = tried;
    keep();
    show();
}

void Hudlayoutpage::setPreset(Layout layout) {
    // The layout is passed by value, so fitting changes a copy and builtIn_ stays as captured.
    Hudlayouts::fit(layout, Screennow());
    layout_ = std::move(layout);
    keep();
    show();
}

// A button below a finger's width grows to it as soon as it is touched.
float Hudlayoutpage::atLeastAFinger(float size) const {
    const Hudlayouts::Screen s = Screennow();
    // Dividing by the scale converts the minimum to the units sizes are kept in: 120 at a scale of
    // 2 gives 60, so a size of 50 becomes 60 and 80 is unchanged.
    return std::max(size, s.minimum / s.scale);
}

void Hudlayoutpage::Righthanded() {
    setPreset(builtIn_);
}

void Hudlayoutpage::Lefthanded() {
    // Mirrors the built-in layout, not the current one, so a second press gives the same result
    // instead of flipping back. Earlier edits are replaced.
    setPreset(Hudlayouts::mirrored(builtIn_));
}

void Hudlayoutpage::Onehanded() {
    setPreset(Hudlayouts::oneHanded(builtIn_, Screennow()));
}

void Hudlayoutpage::Resetlayout() {
    // Removes the stored layout for this shape instead of storing the built-in one, so the next
    // begin() finds no stored places to lay over it. Other shapes keep theirs.
    Hudlayouts::forget(shape_);
    layout_ = builtIn_;
    chosen_.clear();
    show();
    placeTools();
}

void Hudlayoutpage::Switchlayoutmode() {
    // Changes only which set of buttons is previewed; layout_ holds the places for both modes, so
    // nothing needs storing.
    mode_ = mode_ == Mode::Tilt ? Mode::Arrows : Mode::Tilt;
    show();
}

const lr::OpTable* Hudlayoutpage::operations() const {
    // Pick(), Drag() and Drop() are not listed because Hudhandle calls them directly.
    static const lr::OpTable table = lr::OpTable::of<Hudlayoutpage>({
        {"Layoutup", &Hudlayoutpage::Layoutup},
        {"LayoutDown", &Hudlayoutpage::LayoutDown},
        {"Closepopup", &Hudlayoutpage::Closepopup},
        {"Disablenow", &Hudlayoutpage::Disablenow},
        {"Switchlayoutmode", &Hudlayoutpage::Switchlayoutmode},
        {"Righthanded", &Hudlayoutpage::Righthanded},
        {"Lefthanded", &Hudlayoutpage::Lefthanded},
        {"Onehanded", &Hudlayoutpage::Onehanded},
        {"Resetlayout", &Hudlayoutpage::Resetlayout},
        {"Smallerbutton", &Hudlayoutpage::Smallerbutton},
        {"Biggerbutton", &Hudlayoutpage::Biggerbutton},
        {"Backtosettings", &Hudlayoutpage::Backtosettings},
    });
    return &table;
}
