#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace lr {
class GameObject;
}

/// Where the race's riding buttons stand: the player's own layout, one for each shape of
/// screen (a phone held landscape, a tablet, a desktop window, an upright screen), kept under
/// "lr.hud.<shape>". A button stands at a share of the screen's width and height and is so
/// many reference units across, so a layout scales with the window. Wherever it comes from, a
/// layout is fitted to the screen it is shown on: no button off the screen, under another or
/// under a readout, and none smaller than a finger (about 9 mm at the display's density, never
/// under 48 pixels). Without one the buttons stand as the race builds them. Main thread only.
namespace Hudlayouts {

/// One button's place: its middle as a share of the screen from its lower left corner, and
/// its width (the buttons are square) in reference units.
struct Place {
    lr::Vec2 at{0.5f};
    float size = 100.0f;
    bool operator==(const Place&) const = default;
};
using Layout = std::map<std::string, Place>;

/// The two sets of riding buttons: on the arrows and on tilt.
enum class Mode { Arrows, Tilt };

/// A button the player can move: its name as the pages show it and its objects under the
/// HUD's riding buttons (the tilt switch is two buttons in one place).
struct Movable {
    const char* id;
    const char* title;
    std::vector<const char*> paths;
    bool arrows, tilt;  // shown in that mode
    bool corner;        // one of the top corner's (camera, pause, the tilt switch), clear of the readouts
    bool in(Mode m) const { return m == Mode::Arrows ? arrows : tilt; }
};
const std::vector<Movable>& movables();
const Movable* movable(const std::string& id);
/// The movables two buttons share a screen in some mode (and so must keep apart).
bool together(const Movable& a, const Movable& b);

/// "phone" (landscape and 1.9 times as wide as tall or more), "tablet" (under 1.5), "desktop"
/// (between) or "upright".
std::string shapeOf(int width, int height);
/// "PHONE HELD LANDSCAPE", "TABLET", "DESKTOP WINDOW", "UPRIGHT SCREEN".
std::string shapeTitle(const std::string& shape);
std::string storedKey(const std::string& shape);

/// The stored layout of a shape; false (and `out` untouched) when there is none, or what is
/// stored cannot be read (a line says so) or names no button.
bool load(const std::string& shape, Layout& out);
void store(const std::string& shape, const Layout& layout);
void forget(const std::string& shape);

/// The smallest a button may be on a screen of this density, in pixels.
float minimumPixels(float dpi);
constexpr float kFingerMillimetres = 9.0f;
constexpr float kFloorPixels = 48.0f;
constexpr float kLargest = 320.0f;  // reference units

/// The screen a layout is fitted to: its size, pixels per reference unit, the smallest button
/// in pixels, and what buttons must keep off (the readouts), in pixels from the top left.
struct Screen {
    float width = 1280.0f, height = 720.0f, scale = 1.0f, minimum = kFloorPixels;
    std::vector<lr::Vec4> keepOff;  // x, y, width, height
};
/// A place's square on the screen, in pixels from the top left: x, y, width, height.
lr::Vec4 square(const Place& p, const Screen& s);
/// Whether a place may stand where it is: whole, on the screen, clear of what to keep off and
/// of `others`, and at least the smallest size.
bool fits(const Place& p, const Screen& s, const std::vector<Place>& others);
/// Brings every button of the layout onto the screen, up to the smallest size, and clear of
/// what to keep off and of each other (moving the later ones of a pair aside).
void fit(Layout& layout, const Screen& s);

/// The layouts the page offers, made from the buttons' places as the race builds them:
/// for the right hand (as built), the left (the riding buttons mirrored across the screen),
/// one hand (every riding button under the right thumb). The top corner's buttons stay in
/// their corner in each, clear of the readouts on the other side.
Layout mirrored(const Layout& builtIn);
Layout oneHanded(const Layout& builtIn, const Screen& s);

/// The screen as the UI of `where`'s canvas sees it now, keeping off the rectangles shown.
Screen screenNow(const lr::GameObject& where, const std::vector<lr::Ref<lr::RectTransform>>& keepOff);

/// The movables' rectangles as the race built them, to stand them there again before a layout
/// is put on them.
class Builtplaces {
  public:
    void take(lr::GameObject& controls);
    void restore() const;
    bool empty() const { return rects_.empty(); }

  private:
    struct Rect {
        lr::Ref<lr::RectTransform> rect;
        lr::Vec2 anchorMin, anchorMax, pivot, position, size;
    };
    std::vector<Rect> rects_;
};

/// The places of the movables below `controls` (the HUD's riding buttons) as they stand now.
Layout capture(lr::GameObject& controls, const Screen& s);
/// Stands the movables below `controls` at the layout's places (those it names).
void apply(lr::GameObject& controls, const Layout& layout);

}  // namespace Hudlayouts
