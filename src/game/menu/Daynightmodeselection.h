#pragma once
#include <string>

#include "engine/core/Engine.h"

namespace lr {
class Animator;
}

/// The free ride's pop-up: day or night, one-way or two-way traffic, then the garage.
/// Main thread only.
class Daynightmodeselection : public lr::Behaviour {
  public:
    static lr::Ref<Daynightmodeselection> Obj;

    lr::Ref<lr::Animator> Setanim;
    // The four choice buttons.
    lr::Ref<lr::GameObject> Daymodeoneway;
    lr::Ref<lr::GameObject> Daymodetwoway;
    lr::Ref<lr::GameObject> Nightmodeoneway;
    lr::Ref<lr::GameObject> Nightmodetwoway;

    void Awake() override;

    void Daynightpopup();
    void DaynightpopDown();
    void Closepopup();
    void Disablenow();

    // Buttons. `status` is true for a night ride.
    void Onewayclicked(bool status);
    void Twowayclicked(bool status);
    void Showupgradenow();
    void Showmodespage();

    const lr::OpTable* operations() const override;

  private:
    // Button bindings carry their argument as text ("true" / "false").
    void Onewaybinding(const std::string& status);
    void Twowaybinding(const std::string& status);
};
