/*
 * Adapts a finished race HUD and camera rig to the player's comfort settings. applyRaceComfort
 * reads the settings and calls one helper for each; the helpers find HUD elements by object name
 * and change their colours, or add objects and components of their own. An element that is renamed
 * is passed over without an error, so names here must match those the HUD is built with. It has to
 * run after the HUD and the rig are complete, and once for each scene, since a second run would
 * add another prompt and another set of markers. The tilt prompt is built whatever the settings
 * say.
 */
#include "content/RaceComfort.h"

#include <string>

#include "content/HudParts.h"
#include "content/Safepalette.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/ui/Ui.h"
#include "game/race/Autothrottle.h"
#include "game/race/Camfollow.h"
#include "game/race/Soundcues.h"
#include "game/race/Speedfeel.h"
#include "game/race/Steadycam.h"
#include "game/race/Tiltcalibration.h"
#include "game/shared/Controlsettings.h"

using lr::Color;
using lr::GameObject;
using lr::Vec2;
using lr::Vec3;
using namespace hudparts;

namespace {

// Every object of that name below `root`, hidden ones too.
template <class F>
void eachNamed(GameObject* root, const std::string& name, F f) {
    // A match does not end the walk, so elements sharing a name are all reached: "Brake" and
    // "Accelerator" exist under both the tilt and the arrow controls.
    if (root->name == name) f(*root);
    for (lr::Transform* t : root->transform().children()) eachNamed(&t->gameObject(), name, f);
}

// The element's colour and its rim's, each keeping its own alpha.
void recolour(GameObject* root, const std::string& name, uint32_t rgb) {
    // Keeping alpha matters for the riding buttons, whose disc is at 0.3 and rim at 0.95: one
    // shared alpha would either hide the road under the disc or wash out the rim. Elements without
    // a "Rim" child, such as the track icons, just have their own image recoloured.
    eachNamed(root, name, [rgb](GameObject& g) {
        if (auto* img = g.GetComponent<lr::Image>()) img->color = lr::hexColor(rgb, img->color.a);
        if (lr::Transform* rim = g.transform().find("Rim"))
            if (auto* img = rim->gameObject().GetComponent<lr::Image>())
                img->color = lr::hexColor(rgb, img->color.a);
    });
}

void safeColours(GameObject* hud) {
    recolour(hud, "Accelerator", Safepalette::Throttle);
    recolour(hud, "Brake", Safepalette::Brake);
    recolour(hud, "Boosterbutton", Safepalette::Boost);
    recolour(hud, "Playericon", Safepalette::Player);
    recolour(hud, "AIplayericon", Safepalette::Rival);
}

void highContrast(GameObject* hud) {
    // Readouts on black with a white rim; the words on them white.
    for (const char* panel : {"Speedpanel", "Distancepanel", "Coinpanel", "Missiontimerobj", "Boostergauge"})
        eachNamed(hud, panel, [](GameObject& g) {
            // A readout panel's own image is the rim: its "Plate" child is 4 units smaller each
            // way and covers all but a 2 unit border.
            if (auto* rim = g.GetComponent<lr::Image>()) rim->color = Color(1.0f, 1.0f, 1.0f, 0.95f);
            if (lr::Transform* plate = g.transform().find("Plate"))
                if (auto* img = plate->gameObject().GetComponent<lr::Image>())
                    img->color = Color(0.0f, 0.0f, 0.0f, 1.0f);
        });
    // The goal line has no separate plate, so its own image turns black.
    eachNamed(hud, "Missionobj", [](GameObject& g) {
        if (auto* img = g.GetComponent<lr::Image>()) img->color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    });
    for (const char* words : {"Speedunit", "Distanceunit", "Missiontimertext", "Boosterlabel"})
        eachNamed(hud, words, [](GameObject& g) {
            if (auto* t = g.GetComponent<lr::Text>()) t->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
        });
    // The riding buttons solid, their words outlined.
    eachNamed(hud, "Ingamecontrols", [](GameObject& controls) {
        // The `true` takes in inactive objects. The controls are hidden when the HUD is built, so
        // without it no button would be found.
        for (lr::Button* b : controls.GetComponentsInChildren<lr::Button>(true)) {
            // Just the alpha is raised, so the button keeps its hue, from the safe palette or not.
            if (auto* img = b->gameObject().GetComponent<lr::Image>()) img->color.a = 1.0f;
            for (lr::Text* t : b->gameObject().GetComponentsInChildren<lr::Text>(true)) {
                t->outline = true;
                t->outlineColor = lr::Vec4(0.0f, 0.0f, 0.0f, 0.9f);
            }
        }
    });
}

void calmCrash(GameObject* hud) {
    // The crash still shows (the race's watchers look for it), as a still, soft shade.
    eachNamed(hud, "Glasseffectimage", [](GameObject& g) {
        if (auto* img = g.GetComponent<lr::Image>()) {
            // Without the sprite the image is a flat tint. The object's active state is left
            // alone, so it is shown and hidden as before.
            img->sprite = nullptr;
            img->color = Color(0.05f, 0.06f, 0.09f, 0.3f);
        }
    });
}

void steadyLens(Camfollow* camera) {
    // With no camera, no lens or no parent above the lens there is no layer to slip in, and the
    // rig stays as it is.
    lr::Camera* lens = camera ? camera->_Camobj.get() : nullptr;
    lr::Transform* shake = lens ? lens->transform().parent() : nullptr;
    if (!shake) return;
    // rig -> steady layer -> shake layer -> lens
    lr::Transform* rig = shake->parent();
    GameObject* steady = GameObject::Create("Camsteady", rig ? &rig->gameObject() : nullptr);
    // Passing false keeps the shake layer's local pose; under the new, unmoved parent that leaves
    // the lens where it was.
    shake->setParent(&steady->transform(), false);
    steady->AddComponent<Steadycam>()->Rig = camera;
}

void soundCues(GameObject* hud) {
    GameObject* layer = filling(hud, "Soundcues");
    auto* cues = layer->AddComponent<Soundcues>();
    // All three markers start hidden at the same spot at the bottom centre. Soundcues gets each
    // one's rectangle and text as a pair, so up to three can be up at once.
    for (int i = 0; i < 3; ++i) {
        GameObject* m = node(layer, "Soundcue", Vec2(0.5f, 0.0f), Vec2(0.0f, 10.0f), Vec2(150.0f, 60.0f),
                             Vec2(0.5f, 0.0f));
        plate(m, Color(0.98f, 0.85f, 0.2f, 0.92f), 16.0f);
        lr::Text* t =
            words(filling(m, "Soundcuetext"), "\u25BC", 24, Color(0.05f, 0.05f, 0.08f, 1.0f), true, false);
        m->SetActive(false);
        cues->Markers.push_back({m->GetComponent<lr::RectTransform>(), t});
    }
}

void calibrationPrompt(GameObject* hud) {
    // Low on the screen, under the countdown and clear of the riding buttons, which are not up
    // while it shows.
    GameObject* panel = node(hud, "Tiltcalibrationpanel", Vec2(0.5f, 0.0f), Vec2(0.0f, 40.0f),
                             Vec2(600.0f, 150.0f), Vec2(0.5f, 0.0f));
    plate(panel, Color(0.09f, 0.11f, 0.16f, 0.92f), 24.0f, true);
    words(node(panel, "Tiltcalibrationtext", Vec2(0.5f, 1.0f), Vec2(0.0f, -10.0f), Vec2(560.0f, 50.0f),
               Vec2(0.5f, 1.0f)),
          "Hold the device as you ride, then tap", 24, Color(1.0f), false);
    GameObject* set = node(panel, "Calibratenowbutton", Vec2(0.5f, 0.0f), Vec2(0.0f, 16.0f),
                           Vec2(380.0f, 72.0f), Vec2(0.5f, 0.0f));
    plate(set, lr::hexColor(0x2f7de0), 22.0f, true);
    // The component sits on the HUD, not on the panel: the panel starts inactive, and a behaviour
    // on it would not run to bring it up.
    auto* prompt = hud->AddComponent<Tiltcalibration>();
    prompt->Panel = panel;
    // The handler is bound by its name as text, so renaming the method means changing this string
    // too.
    set->AddComponent<lr::Button>()->bind(lr::UiEvent::Click, prompt, "Calibratenow");
    words(filling(set, "Caption"), "RIDE STRAIGHT HERE", 26, Color(1.0f), true, false);
    panel->SetActive(false);
}

}  // namespace

void applyRaceComfort(GameObject* hud, Camfollow* camera) {
    // Without a HUD nothing is applied, not even the camera's part.
    if (!hud) return;
    calibrationPrompt(hud);
    // The speed's cues that move the picture have their own switch; this setting turns it.
    Speedfeel::reduceMotion = Controlsettings::Reducemotion();
    // The two colour passes can be combined: the safe palette changes hue and keeps alpha, while
    // high contrast raises the riding buttons' alpha and keeps their hue.
    if (Controlsettings::Safecolours()) safeColours(hud);
    if (Controlsettings::Highcontrast()) highContrast(hud);
    // The shared Speedfeel flag above is set on every call, on or off, so it cannot linger from an
    // earlier race. These two changes have no way back and last as long as the scene's objects.
    if (Controlsettings::Reducemotion()) {
        calmCrash(hud);
        steadyLens(camera);
    }
    if (Controlsettings::Autoaccelerate()) hud->AddComponent<Autothrottle>();
    if (Controlsettings::Soundcues()) soundCues(hud);
}
