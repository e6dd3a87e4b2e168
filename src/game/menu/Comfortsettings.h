#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class Image;
class Text;
}  // namespace lr

/// The control and comfort rows of the settings page: tilt calibration and tuning, the
/// accessibility switches, and the way to the HUD layout and key pages. Each press stores the
/// setting (Controlsettings) and shows it at once. Main thread only.
class Comfortsettings : public lr::Behaviour {
  public:
    /// A switch on the page: its stored key, and the caption and face that show it.
    struct Switchview {
        std::string key;
        lr::Ref<lr::Text> caption;
        lr::Ref<lr::Image> face;
    };

    // Set with the scene.
    lr::Ref<lr::Text> Sensitivitytext;
    lr::Ref<lr::Text> Deadzonetext;
    lr::Ref<lr::Text> Textsizetext;
    lr::Ref<lr::Text> Calibratedtext;  // how the tilt is calibrated
    std::vector<Switchview> Switches;

    void OnEnable() override;

    // Buttons.
    void Calibratetilt();
    void Moresensitive();
    void Lesssensitive();
    void Widerdeadzone();
    void Narrowerdeadzone();
    void Switchsetting(const std::string& key);
    void Switchtextsize();
    void ShowControlsnow();
    void ShowHudlayoutnow();

    /// Every row shows what is stored.
    void Refresh();

    const lr::OpTable* operations() const override;
};
