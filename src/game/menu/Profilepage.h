#pragma once
#include "engine/core/Engine.h"

namespace lr {
class InputField;
class Text;
}  // namespace lr

/// Asks once for the player's name and picture, shown on the multiplayer loading panel. The
/// scene shows the page; once a name is stored it hides itself whenever it is shown, so the
/// name is given for good. Main thread only.
class Profilepage : public lr::Behaviour {
  public:
    /// Fewest characters (not bytes) a name may have.
    static constexpr int Shortestname = 4;

    lr::Ref<lr::InputField> _Inputfieldref;
    lr::Ref<lr::Text> Validationtext;  // shown when the name is too short

    void Awake() override;
    void OnEnable() override;

    /// Bound to each picture button with the picture's index; stored at once.
    void Selecteduserpic(int indexvalue);
    void Continuebuttonclicked();

    const lr::OpTable* operations() const override;
};
