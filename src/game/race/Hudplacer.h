#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/shared/Hudlayouts.h"

/// Stands the race's riding buttons where the player put them for this shape of screen (the
/// layout page), fitted to the screen, and again whenever the window changes size; without a
/// layout for the shape they stand as the race builds them. Main thread only.
class Hudplacer : public lr::Behaviour {
  public:
    lr::Ref<lr::GameObject> Controls;                 // the HUD's riding buttons
    std::vector<lr::Ref<lr::RectTransform>> Keepoff;  // readouts no button may cover

    void Start() override;
    void LateUpdate() override;

    /// Stands the buttons for the screen as it is now.
    void Place();
    /// The screen as the layouts see it now (size, scale, smallest button, what to keep off).
    Hudlayouts::Screen Screennow() const;
    /// The shape whose layout is in force ("" before the first placing).
    const std::string& Shape() const { return shape_; }

  private:
    Hudlayouts::Builtplaces built_;
    int w_ = 0, h_ = 0;
    std::string shape_;
};
