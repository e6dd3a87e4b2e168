#pragma once
#include <functional>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/ui/Text.h"

namespace lr {
class Button;
class GameObject;
}  // namespace lr

namespace lr::services {

/// Builds the stand-ins' screens from the UI components: a canvas over the game that lives
/// across scene loads, panels, labels and buttons placed by their offset from the parent's
/// centre (reference units, y up). Main thread only.
class OverlayKit {
  public:
    /// Sorting orders of the stand-ins' canvases: above every page of the game, below toasts.
    static constexpr int kAdOrder = 20000;
    static constexpr int kPushOrder = 19500;
    static constexpr int kLeaderboardOrder = 19000;
    static constexpr int kWebOrder = 18500;

    /// The game's colours, so that the stand-ins' screens look like the rest of it: dark cards
    /// with lighter tiles, gold titles, white words and muted small print.
    static constexpr Vec4 kCard{0.082f, 0.106f, 0.169f, 1.0f};
    static constexpr Vec4 kTile{0.13f, 0.16f, 0.24f, 1.0f};
    static constexpr Vec4 kGold{1.0f, 0.788f, 0.157f, 1.0f};
    static constexpr Vec4 kGreen{0.184f, 0.702f, 0.353f, 1.0f};
    static constexpr Vec4 kRed{0.847f, 0.255f, 0.227f, 1.0f};
    static constexpr Vec4 kGrey{0.231f, 0.263f, 0.337f, 1.0f};
    static constexpr Vec4 kMuted{0.722f, 0.761f, 0.839f, 1.0f};
    static constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    /// A full-screen canvas with a backdrop of `backdrop` colour. A blocking backdrop
    /// catches every tap, so the game beneath cannot be played through it, and holds the back
    /// key for the screen's own back control (a Selectable with `answersBack`).
    static GameObject* screen(const std::string& name, int sortingOrder, Vec4 backdrop, bool blocking = true);
    static GameObject* panel(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset, Vec4 color,
                             Vec2 anchor = {0.5f, 0.5f});
    static Text* label(GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                       Vec2 size, Vec2 offset, TextAnchor align = TextAnchor::MiddleCenter,
                       Vec4 color = {1.0f, 1.0f, 1.0f, 1.0f});
    static Button* button(GameObject* parent, const std::string& name, const std::string& caption, Vec2 size,
                          Vec2 offset, Vec4 color, std::function<void()> onClick);
    /// A round badge with a word or a number in it (a rank, a tick).
    static GameObject* badge(GameObject* parent, const std::string& name, const std::string& text, float size,
                             Vec2 offset, Vec4 color, Vec4 ink = kWhite);
    /// Destroys a screen built here, if it still exists.
    static void close(GameObject* screen);
};

}  // namespace lr::services
