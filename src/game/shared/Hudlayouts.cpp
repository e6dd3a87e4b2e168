/*
 * Turns a button layout, shares of the screen plus widths, into positions of the race's riding
 * buttons, and back. A layout comes from load, capture, mirrored or oneHanded; fit then makes it
 * suit a Screen from screenNow, and apply writes it to the rectangles. Builtplaces must take the
 * rectangles before the first apply, since apply overwrites their anchors, pivot and size. A Place
 * counts its height from the bottom while squares and readouts count from the top, so y is turned
 * over between them.
 */
#include "game/shared/Hudlayouts.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Hudlayouts {
namespace {

using lr::Vec2;
using lr::Vec4;

// More than half a pixel must be shared in both directions, so squares that only touch, or meet
// through float rounding, count as apart.
bool overlap(const Vec4& a, const Vec4& b) {
    const float w = std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

bool onScreen(const Vec4& r, const Screen& s) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.z <= s.width + 0.5f && r.y + r.w <= s.height + 0.5f;
}

lr::Transform* find(lr::GameObject& controls, const char* path) {
    return controls.transform().find(path);
}

// Moves a place's middle so its square lies on the screen.
void keepOn(Place& p, const Screen& s) {
    // The inner min and max keep the clamp's lower limit from passing its upper one. On 1280
    // pixels a half width of 50 allows 50 to 1230; a half width of 700 gives 640 for both limits,
    // so the button is centred.
    const float half = p.size * s.scale * 0.5f;
    const float x = std::clamp(p.at.x * s.width, std::min(half, s.width * 0.5f),
                               std::max(s.width - half, s.width * 0.5f));
    const float y = std::clamp(p.at.y * s.height, std::min(half, s.height * 0.5f),
                               std::max(s.height - half, s.height * 0.5f));
    p.at = Vec2(x / s.width, y / s.height);
}

}  // namespace

// The order is a priority: fit settles earlier entries first and moves later ones around them. The
// ids are also the keys of stored layouts, so renaming one makes load drop its place. The first
// path is the one capture measures.
const std::vector<Movable>& movables() {
    static const std::vector<Movable> list = {
        {"left", "LEFT", {"Arrowkeycontrols/Leftbutton"}, true, false, false},
        {"right", "RIGHT", {"Arrowkeycontrols/Rightbutton"}, true, false, false},
        {"arrowsgas", "GAS", {"Arrowkeycontrols/Accelerator"}, true, false, false},
        {"arrowsbrake", "BRAKE", {"Arrowkeycontrols/Brake"}, true, false, false},
        {"tiltgas", "GAS", {"Tiltcontrols/Accelerator"}, false, true, false},
        {"tiltbrake", "BRAKE", {"Tiltcontrols/Brake"}, false, true, false},
        {"boost", "BOOST", {"Boosterbutton"}, true, true, false},
        {"horn", "HORN", {"Hornbutton"}, true, true, false},
        {"camera", "CAMERA", {"Camerabutton"}, true, true, true},
        {"pause", "PAUSE", {"Pausebutton"}, true, true, true},
        {"tilttoggle", "TILT / ARROWS", {"Tiltcontrolbutton", "Arrowcontrolbutton"}, true, true, true},
    };
    return list;
}

const Movable* movable(const std::string& id) {
    for (const Movable& m : movables())
        if (id == m.id) return &m;
    return nullptr;
}

bool together(const Movable& a, const Movable& b) {
    return (a.arrows && b.arrows) || (a.tilt && b.tilt);
}

// 1024 by 768 is 1.33, a tablet; 1280 by 720 is 1.78, a desktop; 2400 by 1080 is 2.22, a phone. A
// square screen counts as a tablet, and a size of zero returns before the division.
std::string shapeOf(int width, int height) {
    if (width <= 0 || height <= 0) return "desktop";
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (aspect < 1.0f) return "upright";
    if (aspect < 1.5f) return "tablet";
    if (aspect >= 1.9f) return "phone";
    return "desktop";
}

std::string shapeTitle(const std::string& shape) {
    if (shape == "phone") return "PHONE HELD LANDSCAPE";
    if (shape == "tablet") return "TABLET";
    if (shape == "upright") return "UPRIGHT SCREEN";
    return "DESKTOP WINDOW";
}

std::string storedKey(const std::string& shape) {
    return "lr.hud." + shape;
}

bool load(const std::string& shape, Layout& out) {
    const std::string key = storedKey(shape);
    const std::string text = lr::PlayerPrefs::GetString(key);
    if (text.empty()) return false;
    // With exceptions off, a text that is not JSON gives a discarded value, which is no object, so
    // it ends in the warning below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    Layout read;
    if (doc.is_object())
        for (const auto& [id, v] : doc.items()) {
            // Each entry is [x, y, size] and is judged alone, so one bad button does not cost the
            // player the others.
            if (!movable(id) || !v.is_array() || v.size() != 3) continue;
            if (!v[0].is_number() || !v[1].is_number() || !v[2].is_number()) continue;
            const Place p{Vec2(v[0].get<float>(), v[1].get<float>()), v[2].get<float>()};
            if (!std::isfinite(p.at.x) || !std::isfinite(p.at.y) || !std::isfinite(p.size)) continue;
            if (p.at.x < 0.0f || p.at.x > 1.0f || p.at.y < 0.0f || p.at.y > 1.0f) continue;
            if (p.size < 1.0f || p.size > kLargest) continue;
            read[id] = p;
        }
    if (read.empty()) {
        lr::Log::warning("HUD layout: " + key + " holds no button's place; the buttons stand as built");
        return false;
    }
    out = std::move(read);
    return true;
}

void store(const std::string& shape, const Layout& layout) {
    nlohmann::json doc = nlohmann::json::object();
    // Rounds in double, so the text holds 0.5123 and not the long tail of a float. On a width of
    // 1280 pixels this moves a button by 0.064 pixels at most.
    auto rounded = [](float v, double places) {
        return std::round(static_cast<double>(v) * places) / places;
    };
    for (const auto& [id, p] : layout)
        doc[id] = {rounded(p.at.x, 1e4), rounded(p.at.y, 1e4), rounded(p.size, 10.0)};
    lr::PlayerPrefs::SetString(storedKey(shape), doc.dump());
}

void forget(const std::string& shape) {
    lr::PlayerPrefs::DeleteKey(storedKey(shape));
}

float minimumPixels(float dpi) {
    // At 160 dpi nine millimetres are 160 * 9 / 25.4 = 56.7 pixels. At 96, which also stands in
    // for an unknown density, they are 34, so the floor of 48 decides.
    const float finger = (dpi > 0.0f ? dpi : 96.0f) * kFingerMillimetres / 25.4f;
    return std::max(kFloorPixels, finger);
}

Vec4 square(const Place& p, const Screen& s) {
    // On 1280 by 720 at scale 1, a place at (0.5, 0.25) of size 100 gives x = 640 - 50 = 590 and y
    // = 540 - 50 = 490.
    const float side = p.size * s.scale;
    return Vec4(p.at.x * s.width - side * 0.5f, (1.0f - p.at.y) * s.height - side * 0.5f, side, side);
}

bool fits(const Place& p, const Screen& s, const std::vector<Place>& others) {
    const Vec4 r = square(p, s);
    if (r.z + 0.5f < s.minimum || !onScreen(r, s)) return false;
    for (const Vec4& k : s.keepOff)
        if (overlap(r, k)) return false;
    for (const Place& o : others)
        if (overlap(r, square(o, s))) return false;
    return true;
}

void fit(Layout& layout, const Screen& s) {
    // Every button at least a finger wide and no wider than the largest, then on the screen.
    for (auto& [id, p] : layout) {
        // The smallest size wins over the largest: a minimum of 48 pixels at scale 0.1 is 480
        // units, above kLargest, so both limits become 480 and the clamp stays valid. The scale
        // must not be zero.
        p.size = std::clamp(p.size, s.minimum / s.scale, std::max(kLargest, s.minimum / s.scale));
        keepOn(p, s);
    }
    // Then apart: a button that meets something already placed (a readout, or one before it
    // that shares a screen with it) moves the shortest way out, and the round is tried again.
    std::vector<std::string> order;
    for (const Movable& m : movables())
        if (layout.count(m.id)) order.push_back(m.id);
    // The rounds are limited because two blocks can push a button to and fro without end.
    for (int round = 0; round < 32; ++round) {
        bool moved = false;
        for (size_t i = 0; i < order.size(); ++i) {
            Place& p = layout[order[i]];
            std::vector<Vec4> blocks = s.keepOff;
            for (size_t j = 0; j < i; ++j)
                if (together(*movable(order[i]), *movable(order[j])))
                    blocks.push_back(square(layout[order[j]], s));
            for (const Vec4& b : blocks) {
                const Vec4 r = square(p, s);
                if (!overlap(r, b)) continue;
                // The four ways out, the shortest first that stays on the screen.
                const float outs[4] = {b.x + b.z - r.x, r.x + r.z - b.x, b.y + b.w - r.y, r.y + r.w - b.y};
                // Right, left, down and up, in step with outs. For a button spanning 100 to 200
                // across and a block spanning 180 to 280, right costs 180 and left 20.
                const Vec2 dirs[4] = {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)};
                int best = -1;
                for (int k = 0; k < 4; ++k) {
                    Place tried = p;
                    // The extra pixel takes the pair past overlap's half-pixel limit: a way out of
                    // 20 moves the button 21. The y is negated because places count up and squares
                    // down.
                    tried.at += Vec2(dirs[k].x / s.width, -dirs[k].y / s.height) * (outs[k] + 1.0f);
                    if (!onScreen(square(tried, s), s)) continue;
                    if (best < 0 || outs[k] < outs[best]) best = k;
                }
                // No way out keeps the button on the screen, so it stays put; a later round may
                // find room once others have moved.
                if (best < 0) continue;
                p.at += Vec2(dirs[best].x / s.width, -dirs[best].y / s.height) * (outs[best] + 1.0f);
                moved = true;
            }
        }
        if (!moved) break;
    }
}

Layout mirrored(const Layout& builtIn) {
    // With left at 0.1 and right at 0.25, mirroring gives 0.9 and 0.75; the swap then puts left at
    // 0.75 and right at 0.9, their sizes changing hands too.
    Layout out = builtIn;
    for (auto& [id, p] : out)
        if (const Movable* m = movable(id); m && !m->corner) p.at.x = 1.0f - p.at.x;
    // The arrows keep their order: the left one still on the left.
    if (out.count("left") && out.count("right")) std::swap(out["left"], out["right"]);
    return out;
}

Layout oneHanded(const Layout& builtIn, const Screen& s) {
    // Under the right thumb: offsets from the lower right corner and widths, in reference
    // units. The buttons of the top corner stay where they are.
    struct Spot {
        const char* id;
        Vec2 fromCorner;
        float size;
    };
    // Arrow and tilt buttons may share a spot, as the two gas buttons do, because they are never
    // shown together. At 1280 by 720 and scale 1 the gas stands at (1175, 105), a share of (0.918,
    // 0.146).
    const Spot spots[] = {
        {"arrowsgas", {-105.0f, 105.0f}, 170.0f}, {"tiltgas", {-105.0f, 105.0f}, 170.0f},
        {"right", {-285.0f, 80.0f}, 120.0f},      {"left", {-415.0f, 80.0f}, 120.0f},
        {"tiltbrake", {-285.0f, 80.0f}, 120.0f},  {"arrowsbrake", {-285.0f, 215.0f}, 110.0f},
        {"boost", {-105.0f, 280.0f}, 120.0f},     {"horn", {-415.0f, 212.0f}, 88.0f},
    };
    Layout out = builtIn;
    for (const Spot& sp : spots) {
        const Vec2 px(s.width + sp.fromCorner.x * s.scale, sp.fromCorner.y * s.scale);
        out[sp.id] = Place{Vec2(px.x / s.width, px.y / s.height), sp.size};
    }
    return out;
}

Screen screenNow(const lr::GameObject& where, const std::vector<lr::Ref<lr::RectTransform>>& keepOff) {
    Screen s;
    lr::UiSystem* ui = lr::UiSystem::current();
    // With no UI the default 1280 by 720 screen comes back, with nothing to keep off.
    if (!ui) return s;
    s.width = static_cast<float>(ui->screenWidth());
    s.height = static_cast<float>(ui->screenHeight());
    lr::Canvas* canvas = lr::Canvas::drawnWith(where);
    s.scale = canvas ? canvas->scaleFactor(ui->screenWidth(), ui->screenHeight()) : 1.0f;
    s.minimum = minimumPixels(lr::Screen::dpi());
    for (const auto& k : keepOff)
        if (k && k->gameObject().activeInHierarchy()) {
            const lr::UiRect r = k->screenRect();
            s.keepOff.emplace_back(r.x, r.y, r.width, r.height);
        }
    return s;
}

void Builtplaces::take(lr::GameObject& controls) {
    rects_.clear();
    for (const Movable& m : movables())
        for (const char* path : m.paths)
            if (lr::Transform* t = find(controls, path))
                if (auto* rt = t->gameObject().GetComponent<lr::RectTransform>())
                    rects_.push_back(
                        {rt, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition(), rt->sizeDelta});
}

void Builtplaces::restore() const {
    for (const Rect& r : rects_)
        if (lr::RectTransform* rt = r.rect.get()) {
            rt->anchorMin = r.anchorMin;
            rt->anchorMax = r.anchorMax;
            rt->pivot = r.pivot;
            rt->setAnchoredPosition(r.position);
            rt->sizeDelta = r.size;
        }
}

Layout capture(lr::GameObject& controls, const Screen& s) {
    Layout out;
    for (const Movable& m : movables()) {
        lr::Transform* t = find(controls, m.paths.front());
        auto* rt = t ? t->gameObject().GetComponent<lr::RectTransform>() : nullptr;
        if (!rt) continue;
        const Vec2 c = rt->screenCenter();
        out[m.id] = Place{Vec2(c.x / s.width, 1.0f - c.y / s.height), rt->sizeDelta.x};
    }
    return out;
}

void apply(lr::GameObject& controls, const Layout& layout) {
    for (const Movable& m : movables()) {
        auto it = layout.find(m.id);
        if (it == layout.end()) continue;
        for (const char* path : m.paths) {
            lr::Transform* t = find(controls, path);
            auto* rt = t ? t->gameObject().GetComponent<lr::RectTransform>() : nullptr;
            if (!rt) continue;
            // With both anchors on the place and the pivot in the middle, a zero offset centres
            // the button there, and sizeDelta is its whole size.
            rt->anchorMin = rt->anchorMax = it->second.at;
            rt->pivot = Vec2(0.5f);
            rt->setAnchoredPosition(Vec2(0.0f));
            rt->sizeDelta = Vec2(it->second.size);
        }
    }
}

}  // namespace Hudlayouts
