#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Color.h"
#include "game/records/Ridelog.h"

namespace lr {
class Camera;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace lr

/// Plays the last crash again from a chase camera, in place of the race view: copies of the
/// bike and of the traffic near it moved through the crash ring's frames, slowed to a quarter over the last
/// second, the contact point marked. The page it was opened from stays up and keeps counting (its card moves
/// to a corner, its shade lifts), so nothing the race has scheduled waits for it; it ends with the last page
/// it was opened over. Main thread only.
class Crashreplay : public lr::Behaviour {
  public:
    static lr::Ref<Crashreplay> Obj;

    static constexpr float kSlowSeconds = 1.0f;  // of the clip before the contact, slowed
    static constexpr float kSlowRate = 0.25f;

    /// A page the replay can be opened over: while it shows, its card sits in a corner.
    struct Page {
        lr::Ref<lr::GameObject> page;
        lr::Ref<lr::RectTransform> card;
        lr::Ref<lr::Image> shade;
    };

    lr::Ref<lr::Camera> Replaycamera;       // off until a replay plays
    lr::Ref<lr::GameObject> Contactmarker;  // over the contact point, late in the clip
    lr::Ref<lr::GameObject> Overlay;        // the replay's own labels and close button
    lr::Ref<lr::Text> Ratetext;             // "SLOW MOTION" over the last second
    std::vector<Page> Pages;
    /// The rest of the HUD, out of the way while the replay plays (faded, not hidden: what
    /// shows and what does not is the race's business).
    std::vector<lr::Ref<lr::CanvasGroup>> Hudparts;
    std::vector<lr::Ref<lr::GameObject>> Replaybuttons;  // shown while there is a crash to replay

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    /// The REPLAY buttons: plays the last crash from the start of its clip.
    void Playreplay();
    /// Back to the race view.
    void Closereplay();

    bool playing() const { return playing_; }
    /// Ride time of the clip shown now.
    float playhead() const { return playhead_; }
    /// Runs the clip forward by `seconds` of watching, as the frames do.
    void advance(float seconds);
    /// The copy of the bike the replay moves (null when not playing).
    lr::GameObject* actor() const { return bike_.get(); }

    const lr::OpTable* operations() const override;

  private:
    struct Actor {
        uint16_t vehicle;
        lr::Ref<lr::GameObject> copy;
    };
    struct Saved {
        lr::Vec2 anchorMin, anchorMax, pivot, position;
        lr::Vec3 scale;
        lr::Color shade;
        bool aside = false;
    };
    void pose();
    void fadeHud(bool out);
    void keepPagesAside();
    void restorePage(size_t i);
    void restorePages();
    void destroyActors();

    bool playing_ = false;
    float playhead_ = 0.0f;
    float held_ = 0.0f;  // seconds watched at the end of the clip
    Crashclip clip_;
    lr::Ref<lr::GameObject> bike_;
    std::vector<Actor> traffic_;
    lr::Ref<lr::Camera> raceCamera_;
    std::vector<Saved> saved_;
    lr::Vec3 eye_{0.0f};
    float fieldOfView_ = 60.0f;  // the race view's, up and down
};
