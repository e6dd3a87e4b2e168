#pragma once
// The menu's building blocks: colours, labels, buttons, cards and the page frame every menu
// page is made of, shared by the menu scene and the control pages beside it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Color.h"
#include "engine/ui/Ui.h"

namespace lr {
class AnimatorController;
class Animator;
}  // namespace lr

namespace menuui {

using lr::Color;
using lr::GameObject;
using lr::Vec2;

inline const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Color kMuted = lr::hexColor(0xb8c2d6);
inline const Color kGold = lr::hexColor(0xffc928);
inline const Color kCard = lr::hexColor(0x151b2b, 1.0f);
inline const Color kGreen = lr::hexColor(0x2fb35a);
inline const Color kBlue = lr::hexColor(0x2f7de0);
inline const Color kPurple = lr::hexColor(0x8a4fd8);
inline const Color kOrange = lr::hexColor(0xff8a1f);
inline const Color kRed = lr::hexColor(0xd8413a);
inline const Color kGrey = lr::hexColor(0x3b4356);
inline const Color kTeal = lr::hexColor(0x178f8f);

GameObject* uiNode(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                   Vec2 pivot = Vec2(0.5f));
GameObject* fullScreen(GameObject* parent, const std::string& name);
lr::Image* addImage(GameObject* g, const Color& colour, lr::SpriteRef sprite = nullptr, bool catches = true);
lr::Text* addText(GameObject* g, const std::string& text, int size, lr::TextAnchor align, const Color& colour,
                  bool bold);
lr::Text* label(GameObject* parent, const std::string& name, const std::string& text, int size,
                lr::TextAnchor align, Vec2 anchor, Vec2 position, Vec2 box, const Color& colour = kWhite,
                bool bold = true);
lr::Text* caption(GameObject* parent, const std::string& text, int size, const Color& colour = kWhite);
/// A button bound to a named operation (with an optional argument), with press feedback.
lr::Button* button(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                   const Color& colour, const std::string& text, int fontSize, lr::Behaviour* target,
                   const char* operation, const std::string& arg = {}, lr::SpriteRef sprite = nullptr);
lr::Button* roundButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, float size,
                        const Color& colour, const std::string& glyph, lr::Behaviour* target,
                        const char* operation);
/// Content that scrolls inside `view`: as wide as it, `height` tall, hung from its top.
std::pair<lr::ScrollRect*, lr::RectTransform*> scrollingList(GameObject* view, const std::string& name,
                                                             float height);
GameObject* card(GameObject* parent, const std::string& name, Vec2 size, Vec2 position = Vec2(0.0f));
void hide(GameObject* g);

/// Slides in and out: the content grows into place while it fades in, and fades out growing a
/// little. A page that is fading out no longer takes presses, so the next page can.
std::shared_ptr<const lr::AnimatorController> pageAnimations();

/// Stands parts of a page at one place while the screen is wider than tall and at another on
/// an upright one (a row of cards as a grid); placed again only when the screen turns.
class Uprightplaces : public lr::Behaviour {
  public:
    struct Place {
        lr::Ref<lr::RectTransform> rect;
        Vec2 wide, upright;
    };
    std::vector<Place> places;
    void OnEnable() override { arrange(true); }
    void LateUpdate() override { arrange(false); }

  private:
    void arrange(bool always);
    int upright_ = -1;
};

struct Page {
    GameObject* root = nullptr;     // the canvas; carries the page's behaviour
    GameObject* content = nullptr;  // what the animations move and fade
    lr::Animator* anim = nullptr;
};
Page makePage(const std::string& name, int sortingOrder, const Color* backdrop = nullptr);
lr::Text* pageTitle(GameObject* content, const std::string& text);

/// Scrolls a list so a button chosen with the arrow keys (anywhere inside its content) is in view.
class Scrolltoselected : public lr::Behaviour {
  public:
    lr::Ref<lr::ScrollRect> scroll;
    void LateUpdate() override;

  private:
    static float pixelsPerUnit(const lr::ScrollRect& s);
};

}  // namespace menuui
