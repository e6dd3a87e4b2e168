#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

/// A picture, RGBA8, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return rgba.empty(); }
};

/// The picture "save picture" writes: the ride's best moment with the distance and the records
/// printed on it. Main thread only.
class Ridepicture {
  public:
    /// The words on the picture.
    struct Caption {
        std::string title;               // the kind of race, top left
        std::string distance;            // large, bottom left
        std::vector<std::string> lines;  // the records, bottom right
    };

    /// The moment's picture, at least 1280 across, with the caption over it; without one (no
    /// window draws the world), a painted road at dusk in its place.
    static Picture compose(const Picture& moment, const Caption& caption);
    /// Writes it as a PNG into `folder` (made when missing) under a name of its own
    /// ("lanerush-2024-05-01-203015.png"); the path written, or "" with the reason in `why`.
    static std::string save(const Picture& picture, const std::string& folder, std::string& why);
};

/// Keeps a picture of the ride's best moment: the fastest it went, a jump counting for more,
/// taken from the frame as drawn (without the HUD) at most every two seconds. A run without a
/// window keeps none. Main thread only.
class Bestmoment : public lr::Behaviour {
  public:
    static lr::Ref<Bestmoment> Obj;
    static constexpr int kWidth = 640;  // widest picture kept: under a megabyte

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    const Picture& picture() const { return picture_; }
    float score() const { return best_; }

  private:
    Picture picture_;
    float best_ = 0.0f;
    double lastAsked_ = -1e9;
    bool asking_ = false;
};
