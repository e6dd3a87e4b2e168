#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace lr {
class GameObject;
class Canvas;
class RectTransform;
class Store;
class Text;
}  // namespace lr

/// A card hanging from the top edge of the screen that tells the player, in plain words, that their
/// progress is not being saved and why (a full disk, no permission, the file held by another
/// program, a save file that cannot be read). It appears once the trouble has lasted half a
/// second, stays while it lasts (out of the way while a race is ridden, back on its halt
/// pages), and goes when everything is saved again, with a toast to say so. It never catches
/// a press. The overlay builds itself when first needed and survives scene loads.
class SaveNotice : public lr::Behaviour {
  public:
    struct Words {
        std::string title;   // empty: nothing to tell
        std::string detail;
    };
    /// What to tell the player about `store` now.
    static Words wordsFor(const lr::Store& store);
    /// Follows the store: shows, changes or hides the notice. Call once a frame.
    static void follow(const lr::Store& store);
    /// The notice of the current runtime, or null before it was first needed.
    static SaveNotice* instance();

    /// The card is on screen (or would be, headless).
    bool shown() const { return shown_; }
    const Words& words() const { return words_; }

    static constexpr double kGraceSeconds = 0.5;

  private:
    static SaveNotice* build();
    void update(const Words& words, bool riding);
    void layout();
    Words words_;
    bool shown_ = false;
    double troubleSince_ = -1.0;
    float laidOutFor_ = 0.0f;  // the canvas width the card was laid out for
    lr::Ref<lr::Canvas> canvas_;
    lr::Ref<lr::GameObject> card_;
    lr::Ref<lr::RectTransform> mark_;
    lr::Ref<lr::Text> title_;
    lr::Ref<lr::Text> detail_;
};
