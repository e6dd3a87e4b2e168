#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "game/records/Posetrack.h"

namespace lr {
class Material;
class Text;
}  // namespace lr

/// Races the player against a ghost: the best ride of the day's highway (and, when the
/// setting asks for it, of the kind of free ride) played back from its poses on the ride
/// clock, as a see-through copy of the bike and rider that nothing in the race can touch or
/// see. The HUD's gap readout says how far ahead ("+1.4 s") or behind ("−22 m") the player
/// is. Main thread only.
class Ghostrider : public lr::Behaviour {
  public:
    static lr::Ref<Ghostrider> Obj;
    /// Race the free ride's ghost whatever the setting says (--ghost).
    static bool Forced;
    /// The gap of the last race run against a ghost: seconds ahead, negative behind.
    static std::optional<float> Lastgap;
    /// The stored setting that brings the best free ride's ghost along: "true" or "false".
    static constexpr const char* kFreeGhostKey = "lr.setting.freeghost";
    static bool freeGhostOn();
    static void setFreeGhost(bool on);

    lr::Ref<lr::GameObject> Gapobj;  // the readout's plate
    lr::Ref<lr::Text> Gaptext;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool racing() const { return !track_.empty(); }
    /// Races against this track from now on, in place of the stored ghost.
    void setTrack(Posetrack track) { track_ = std::move(track); }
    const Posetrack& track() const { return track_; }
    /// Seconds ahead of the ghost at ride time `t` at `z` along the road (negative behind).
    float gapSeconds(float t, float z) const;
    /// The readout for that moment: "+1.4 s" ahead, "−22 m" behind (a fraction of a second
    /// when less than a metre behind).
    std::string gapText(float t, float z) const;
    /// The see-through bike, once the player's bike is there to copy.
    lr::GameObject* ghost() const { return ghost_.get(); }
    /// The ghost this race is run against ("" when none).
    static std::string ghostName();

    /// Gives the ghost its looks: see-through, tinted, faintly lit.
    static std::shared_ptr<lr::Material> ghostMaterial(const std::shared_ptr<lr::Material>& original);

  private:
    Posetrack track_;
    lr::Ref<lr::GameObject> ghost_;
};
