#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"

namespace lr {

class Graphic;

/// Base of the UI controls that take presses (Button, InputField, Scrollbar): the
/// interactable switch and the colour tint of a target graphic for the normal, pressed and
/// disabled states. The target defaults to the Graphic on the same object.
class Selectable : public Behaviour {
  public:
    struct Colors {
        Vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
        Vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    bool interactable = true;
    /// The page's first choice: Enter presses it while the keyboard has chosen nothing on
    /// screen, and the arrows start from it.
    bool isDefault = false;
    /// Pressed by the back key (Escape, a controller's B) while it is the topmost such control
    /// on screen: the close of a pop-up, an advert, a dialog.
    bool answersBack = false;
    Colors colors;
    /// Graphic tinted by the state (null: the Graphic on this object, if any).
    Ref<Graphic> targetGraphic;

    /// Interactable, live, and no CanvasGroup above switches interaction off.
    bool isInteractable() const;
    /// At least one pointer holds this control down.
    bool isPressed() const { return pressCount_ > 0; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  protected:
    friend class UiSystem;
    void pressChanged(int delta);
    void applyTint();
    Graphic* tintTarget() const;
    int pressCount_ = 0;
};

}  // namespace lr
