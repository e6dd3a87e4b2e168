#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/shared/Hudlayouts.h"

namespace lr {
class Animator;
class RectTransform;
class Text;
}  // namespace lr

/// The page where the race's riding buttons move to where the player's thumbs are: the race
/// HUD stands behind it as a race builds it, each button drags into place and grows or
/// shrinks, and the layouts for the right hand, the left (mirrored) and one hand are a press
/// away. A button never goes under another or a readout, off the screen or below a finger's
/// width. The layout is kept for the shape of screen it was made on. Opened from the settings
/// page, and back to it. Main thread only.
class Hudlayoutpage : public lr::Behaviour {
  public:
    static lr::Ref<Hudlayoutpage> Obj;
    static constexpr float Sizestep = 12.0f;  // reference units a press on SMALLER or BIGGER takes

    // Set with the scene.
    lr::Ref<lr::Animator> Setanim;
    lr::Ref<lr::GameObject> Controls;                 // the riding buttons shown behind the page
    std::vector<lr::Ref<lr::RectTransform>> Keepoff;  // the readouts, and the page's own tools
    lr::Ref<lr::RectTransform> Selectionring;         // round the chosen button
    lr::Ref<lr::RectTransform> Tools;                 // the page's own buttons, grown to a finger's width
    float Toolheight = 48.0f;                         // one of them, reference units
    lr::Ref<lr::Text> Shapetext;                      // the shape being laid out
    lr::Ref<lr::Text> Choicetext;                     // the chosen button, or what to do
    lr::Ref<lr::Text> Modetext;                       // the caption of the arrows / tilt switch

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    void Layoutup();
    void LayoutDown();
    void Closepopup();
    void Disablenow();

    // Buttons.
    void Switchlayoutmode();
    void Righthanded();
    void Lefthanded();
    void Onehanded();
    void Resetlayout();
    void Smallerbutton();
    void Biggerbutton();
    void Backtosettings();

    // The riding buttons' handles.
    void Pick(const std::string& id, lr::Vec2 pointer);
    void Drag(const std::string& id, lr::Vec2 pointer);
    void Drop(const std::string& id);

    const Hudlayouts::Layout& Layoutnow() const { return layout_; }
    Hudlayouts::Mode Mode() const { return mode_; }
    const std::string& Shape() const { return shape_; }
    const std::string& Chosen() const { return chosen_; }
    /// The screen the page lays out for, as the race will see it.
    Hudlayouts::Screen Screennow() const;

    const lr::OpTable* operations() const override;

  private:
    void begin();
    void show();
    void keep();
    /// Every other shown place that shares a screen with the button.
    std::vector<Hudlayouts::Place> othersOf(const std::string& id) const;
    void setPreset(Hudlayouts::Layout layout);
    void placeTools();
    float atLeastAFinger(float size) const;

    Hudlayouts::Layout builtIn_, layout_;
    Hudlayouts::Mode mode_ = Hudlayouts::Mode::Tilt;
    std::string shape_, chosen_;
    lr::Vec2 grab_{0.0f};  // from the pointer to the chosen button's middle, pixels
    int w_ = 0, h_ = 0;
    Hudlayouts::Builtplaces built_;
};
