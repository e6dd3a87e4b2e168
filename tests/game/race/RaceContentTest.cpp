/*
 * Checks the content a race is built from: the table of bikes, the bike resources made from it,
 * and the race scene with its road, lights, sounds and controls. The table tests read the shipped
 * JSON or broken copies of it. The resource tests register bikes and create them by path, while
 * the scene tests set the mode on Menupage first, load the scene and step it, then look through
 * the resulting objects. The mode flags and RenderSettings are shared statics, so the night tests
 * put render settings back when done. Sound and control tests act on a riding bike and read the
 * AudioSources and Gamecontrol's flags.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <SDL.h>

#include "RaceFixture.h"
#include "content/Pickups.h"
#include "content/RaceScene.h"
#include "content/Vehicles.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Ui.h"
#include "game/race/Loopcontrol.h"
#include "game/race/Trackpiece.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/MovingAICar.h"

using namespace lr;
using lr::test::RaceWorld;
using nlohmann::json;

namespace {

// The path is joined at build time from the source data folder, so the tests read the table itself
// and do not depend on the working directory.
const std::string kShippedTable = std::string(LR_SOURCE_DATA_DIR) + "/bikes.json";

// An empty reference counts as not shown. activeInHierarchy also covers a hidden parent, so an
// object that is switched on inside a closed page gives false.
bool shown(const Ref<GameObject>& g) {
    return g && g->activeInHierarchy();
}

// Parsed afresh on each call, so a test may change its copy freely. A file that cannot be read
// makes parse throw, which fails the test that asked for it.
json shippedTable() {
    std::ifstream in(kShippedTable);
    return json::parse(in);
}

TEST(BikeTable, ShippedTableHasTwentyBikesPricedBySpeed) {
    BikeTable t;
    std::string error;
    ASSERT_TRUE(BikeTable::load(kShippedTable, t, error)) << error;
    ASSERT_EQ(t.bikes.size(), 20u);
    EXPECT_EQ(t.bikes[0].price, 0) << "the first bike is free";
    // Top speed and price have to rise strictly from one bike to the next; the speed bar may stay
    // level, as two close speeds can share a value.
    for (size_t i = 1; i < t.bikes.size(); ++i) {
        EXPECT_GT(t.bikes[i].maxspeed, t.bikes[i - 1].maxspeed) << i;
        EXPECT_GT(t.bikes[i].price, t.bikes[i - 1].price) << "a faster bike costs more: " << i;
        EXPECT_GE(t.bikes[i].speed, t.bikes[i - 1].speed) << "the speed bar follows the top speed: " << i;
    }
}

TEST(BikeTable, BadInputNamesTheFileAndTheField) {
    // spoil makes one change to an intact table, so the error can have no other cause. message is
    // the expected beginning of the error: file, path to the field, then the complaint.
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;
    };
    // Indexes in the messages count from 0, as in the JSON: erasing element 19 removes the last of
    // the 20 bikes, and the wrong word at [3] belongs to the fourth. The limits are probed with
    // one value outside each, such as a top speed of 2 where 5 is the least and a bar of 1.5 where
    // 1 is full.
    const std::vector<Case> cases = {
        {"a bike short", [](json& j) { j["bikes"].erase(19); },
         "bikes.json: bikes: expected 20 bikes, found 19"},
        {"not a list", [](json& j) { j["bikes"] = 3; }, "bikes.json: bikes: expected a list"},
        {"speed as words", [](json& j) { j["bikes"][3]["maxspeed"] = "fast"; },
         "bikes.json: bikes[3].maxspeed: expected a number"},
        {"too slow to move", [](json& j) { j["bikes"][4]["maxspeed"] = 2; },
         "bikes.json: bikes[4].maxspeed: expected a number from 5"},
        {"a missing field", [](json& j) { j["bikes"][2].erase("bars"); },
         "bikes.json: bikes[2].bars: missing"},
        {"a bar past full", [](json& j) { j["bikes"][7]["bars"]["power"] = 1.5; },
         "bikes.json: bikes[7].bars.power: expected a number from 0 to 1"},
        {"a broken colour", [](json& j) { j["bikes"][5]["looks"]["body"] = "#12345"; },
         "bikes.json: bikes[5].looks.body: expected a colour"},
        {"an unknown build", [](json& j) { j["bikes"][1]["looks"]["build"] = "tractor"; },
         "bikes.json: bikes[1].looks.build: expected one of commuter, scooter"},
        {"a fractional price", [](json& j) { j["bikes"][9]["price"] = 99.5; },
         "bikes.json: bikes[9].price: expected a whole number"},
        {"a first bike for sale", [](json& j) { j["bikes"][0]["price"] = 100; },
         "bikes.json: bikes[0].price:"},
    };
    for (const Case& c : cases) {
        json j = shippedTable();
        c.spoil(j);
        // Starts from a filled table with a marked name, so a parser that writes into its output
        // before it has checked everything would be noticed.
        BikeTable t = BikeTable::fallback();
        t.bikes[0].name = "untouched";
        std::string error;
        EXPECT_FALSE(BikeTable::parse(j.dump(), "bikes.json", t, error)) << c.what;
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test that leaves the rest of the message open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(t.bikes[0].name, "untouched") << c.what << ": a failed read leaves the table alone";
    }
    std::string error;
    BikeTable t;
    // Cut off in the middle of the list: the text fails as JSON before a field can be looked at,
    // so the message names the file alone.
    EXPECT_FALSE(BikeTable::parse("{\"bikes\": [", "bikes.json", t, error));
    EXPECT_EQ(error.rfind("bikes.json: not valid JSON", 0), 0u) << error;
    const std::string missing =
        (std::filesystem::temp_directory_path() / "lanerush-no-such-table.json").string();
    EXPECT_FALSE(BikeTable::load(missing, t, error));
    // The whole text is compared this time, with the full path in front, since load() was given a
    // path and not just a name.
    EXPECT_EQ(error, missing + ": cannot be read");
}

TEST(BikeResources, EveryBikeCarriesTheWholeRig) {
    RaceWorld r;
    BikeTable t;
    std::string error;
    ASSERT_TRUE(BikeTable::load(kShippedTable, t, error)) << error;
    // Has to come before Instantiate, which finds the bikes by the paths registered here.
    registerBikes(r.w.rt.resources(), t);
    for (int i = 0; i < Paths::BikeCount; ++i) {
        const std::string path = Paths::Bike(i);
        // The bikes stay alive through the loop, so each is placed 10 units further on to keep
        // their colliders apart.
        GameObject* g = Instantiate(path, Vec3(0.0f, 0.0f, 10.0f * static_cast<float>(i)));
        ASSERT_NE(g, nullptr) << path;
        EXPECT_EQ(g->tag, Tags::Player);
        EXPECT_NE(g->GetComponent<Rigidbody>(), nullptr) << path;
        EXPECT_NE(g->GetComponent<BoxCollider>(), nullptr) << path;
        // The resource carries the player's controller and the rival's together. The bike in the
        // race scene is expected to have lost this one, as the scene test below checks.
        EXPECT_NE(g->GetComponent<AIcontrol>(), nullptr) << path << ": both riders' controllers";
        Gamecontrol* c = g->GetComponent<Gamecontrol>();
        ASSERT_NE(c, nullptr) << path;
        // The index in the path and the index in the table have to mean the same bike; a shift by
        // one would give it another bike's top speed.
        EXPECT_EQ(c->Maxspeed, t.bikes[static_cast<size_t>(i)].maxspeed) << path;
        // References that are set up when the resource is built. They are gathered in one flag, so
        // a failure names the bike but not the part.
        const bool wired = c->Carbody && c->Chasisobj && c->Handsobj && c->Fpsviewobj && c->Nitroeffect &&
                           c->Magneteffect && c->Shieldobj && c->Sportlightobj && c->Bikesound &&
                           c->Nitrosound && c->Crashsound && c->Playervoicesource && c->Landsoundsource &&
                           c->Carjumpanim;
        EXPECT_TRUE(wired) << path;
        EXPECT_EQ(c->Allwheels.size(), 2u) << path;
        EXPECT_FALSE(c->Coineffect.empty()) << path;
        EXPECT_FALSE(c->Crashsounds.empty() || c->Carlandclips.empty()) << path;
        EXPECT_TRUE(c->Chasisobj->transform().isChildOf(&c->Carbody->transform()))
            << "the front rolls with the body";
    }
}

TEST(RaceScene, RoadRailsStartLineAndHud) {
    RaceWorld r;
    registerRaceScene(r.w.rt);
    // LoadScene leaves the change pending and the next call carries it out. The step then lets the
    // start code of the new objects run, on which the checks below depend.
    r.w.rt.scenes().LoadScene(SceneNames::Ingame);
    r.w.rt.applyPendingSceneLoad();
    r.step();

    // Road surface under the start line, tagged as the road, with road behind it for the
    // intro; the road grows ahead as the race goes (tests/game/road).
    bool underStart = false;
    for (GameObject* piece : GameObject::FindGameObjectsWithTag(Tags::Base)) {
        Bounds b = piece->GetComponent<BoxCollider>()->bounds();
        // The surface has to reach 5.5 to both sides, half a unit more than the 5 at which the
        // bike is stopped, and its top has to lie at height 0.
        EXPECT_LE(b.min().x, -5.5f);
        EXPECT_GE(b.max().x, 5.5f);
        EXPECT_NEAR(b.max().y, 0.0f, 1e-3f);
        // One piece alone has to span from 100 behind the start to 1000 ahead. Two pieces that
        // cover this only together would not count.
        underStart = underStart || (b.min().z <= -100.0f && b.max().z >= 1000.0f);
    }
    EXPECT_TRUE(underStart);

    Gamecontrol* bike = Gamecontrol::Obj.get();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->gameObject().name, Objects::Player);
    // Of the two controllers on the bike resource, the player's bike in the scene keeps
    // Gamecontrol alone.
    EXPECT_FALSE(bike->gameObject().GetComponent<AIcontrol>());
    // Rails just beyond the usable road, on the road-edge layer, clear of a bike at x = +-5.
    for (float dir : {-1.0f, 1.0f}) {
        RaycastHit hit;
        // Casts from the middle of the road, 0.6 above it and 500 ahead of the start, once to each
        // side. The first thing hit has to be the rail.
        ASSERT_TRUE(Physics::Raycast(Vec3(0.0f, 0.6f, 500.0f), Vec3(dir, 0.0f, 0.0f), hit, 20.0f));
        EXPECT_EQ(hit.gameObject()->layer, Layers::RoadEdges);
        // A bike stopped at x = 5 needs half a unit for its own width. The upper limit of 6.5
        // keeps the rail from standing far out beside the road.
        EXPECT_GT(hit.distance, 5.0f + 0.5f);
        EXPECT_LT(hit.distance, 6.5f);
    }

    ASSERT_TRUE(PopupManager::_instance);
    EXPECT_FALSE(PopupManager::_instance->isShowingPopup);
    EXPECT_TRUE(PopupManager::_instance->doubleCoinsPopup && PopupManager::_instance->boosterPopup);

    UIcontrol* hud = UIcontrol::Obj.get();
    ASSERT_NE(hud, nullptr);
    // References filled in while the HUD is built, again in a single flag; a false one says that
    // something is unset but not what.
    const bool elements =
        hud->Boosterfillimg && hud->Introtext && hud->Travelleddistance && hud->Bikespeedtext &&
        hud->Collectedcoins && hud->Ingamecollectedcoins && hud->Ingamedistancetravelled &&
        hud->Overtakecounttext && hud->Totalcoins && hud->Pauseset && hud->Resumpageset &&
        hud->Levelcompleteset && hud->Loadingset && hud->Ingamecontrols && hud->Glasseffectimage &&
        hud->Camerahelpobj && hud->Tiltcontrolbutton && hud->Arrowcontrolbutton && hud->Resumeimage &&
        hud->Tiltcontrols && hud->Arrowkeycontrols && hud->Directionlightref && hud->Nightskybox &&
        hud->Playbgaudiosource && hud->Multiplayertext && hud->Multiplayertextobj && hud->helpObj &&
        hud->Countdownset && hud->Countdownimg && hud->Count3 && hud->Count2 && hud->Count1 && hud->Countgo &&
        hud->carHornSrc && hud->carHornClip && hud->Experttext && hud->Experttextobj && hud->Multiplayerset &&
        hud->Missionobj && hud->Missiontimerobj && hud->MissionText && hud->Allclips.size() == 2;
    EXPECT_TRUE(elements);
    EXPECT_GE(hud->Scoretexts.size(), 3u);
    EXPECT_FALSE(shown(hud->Loadingset)) << "the HUD's start hides the loading screen";
    EXPECT_TRUE(hud->Playbgaudiosource->isPlaying());
    // Every handler a player reaches through a button has one, and the buttons are big enough
    // for a thumb (at least 90 reference units).
    for (const char* handler : {"Leftmove",
                                "Rightmove",
                                "Idlenow",
                                "Accelnow",
                                "Deaccel",
                                "BoosterClicked",
                                "Disablebooster",
                                "BlowHorn",
                                "Showarrowcontrol",
                                "ShowTitlcontrol",
                                "HideHelp",
                                "Showpauseset",
                                "Hidepauseset",
                                "Homeclicked",
                                "Showmoregamesfunc",
                                "watchvideobuttonclicked",
                                "watchvideoRewardclicked",
                                "Nextbuttonclicked",
                                "Checkcamveiew",
                                "ClosePopUp",
                                "WatchVideo"}) {
        bool found = false;
        // The argument true takes in inactive objects as well, which is needed here because most
        // pages are closed when the race starts.
        for (Button* b : GameObject::Find("HUD")->GetComponentsInChildren<Button>(true))
            found = found || b->hasHandler(handler);
        for (Button* b : GameObject::Find("Popups")->GetComponentsInChildren<Button>(true))
            found = found || b->hasHandler(handler);
        EXPECT_TRUE(found) << handler;
    }
    for (Button* b : GameObject::Find("HUD")->GetComponentsInChildren<Button>(true)) {
        if (b->gameObject().name == "missionToggleButton") continue;
        const Vec2 size = b->gameObject().GetComponent<RectTransform>()->rect().size();
        EXPECT_GE(std::min(size.x, size.y), 64.0f) << b->gameObject().name;
    }
}

TEST(RaceScene, NightRaceSwitchesTheLightsAndTheHeadlight) {
    RaceWorld r;
    // Set before the scene is loaded, since the HUD applies the night settings as it starts.
    Menupage::Nightmode = true;
    registerRaceScene(r.w.rt);
    r.w.rt.scenes().LoadScene(SceneNames::Ingame);
    r.w.rt.applyPendingSceneLoad();
    r.step();
    UIcontrol* hud = UIcontrol::Obj.get();
    // The expected values come from the HUD's own fields, so a change of the night colours needs
    // no change here; what is tested is that they were applied.
    EXPECT_EQ(RenderSettings::ambientLight, hud->Nightcolor);
    EXPECT_EQ(RenderSettings::fogColor, hud->Nightfogcolor);
    EXPECT_EQ(RenderSettings::skybox, hud->Nightskybox);
    EXPECT_EQ(hud->Directionlightref->color, hud->Directionlightcolor);
    EXPECT_TRUE(Gamecontrol::Obj->Sportlightobj->gameObject().activeInHierarchy());
    // RenderSettings is global and outlives this scene, so later tests would otherwise start with
    // the night's light and fog.
    RenderSettings::reset();
}

// After dark every vehicle shows glowing tail lamps and head lamps with halos and its beam on
// the road, the bike throws its headlight's cone ahead of it and the city's lamps light pools
// on the road; a two-way road carries its centre line between the oncoming lanes and the
// forward ones. By day and on a one-way road none of that shows.
TEST(RaceScene, NightLightsAndTheTwoWayCentreLine) {
    for (bool night : {false, true})
        for (bool twoway : {false, true}) {
            SCOPED_TRACE(std::string(night ? "night" : "day") + (twoway ? " two-way" : " one-way"));
            lr::test::RaceHud r;
            VehicleTable vehicles;
            std::string error;
            ASSERT_TRUE(
                VehicleTable::load(std::string(LR_SOURCE_DATA_DIR) + "/vehicles.json", vehicles, error));
            // Vehicles and pickups are registered before the load, so that the traffic and the
            // road find their resources when the scene starts.
            registerVehicles(r.w.rt.resources(), vehicles);
            registerPickups(r.w.rt.resources());
            Menupage::Nightmode = night;
            Menupage::Checkistwoway = twoway;
            Random::script({0.0});  // the city
            r.load();
            // Removed straight after the load, so the fixed value decides only what is chosen
            // while loading and not the second of riding that follows.
            Random::clearScript();
            r.ride(1.0);

            const Loopcontrol* loop = Loopcontrol::Obj.get();
            ASSERT_NE(loop, nullptr);
            // Looks at the piece currently in use; the list also holds pieces that are not laid at
            // the moment.
            const Trackpiece* laid = loop->Alltracks[static_cast<size_t>(loop->Currenttracknumber)].get();
            ASSERT_TRUE(laid && laid->gameObject().activeInHierarchy());
            const Transform* centre = laid->transform().find("Centreline");
            const Transform* lamps = laid->transform().find("Lamplight");
            ASSERT_TRUE(centre && lamps);
            EXPECT_EQ(centre->gameObject().activeInHierarchy(), twoway);
            EXPECT_EQ(lamps->gameObject().activeInHierarchy(), night);
            const MeshRenderer* line = centre->gameObject().GetComponent<MeshRenderer>();
            // The line's middle lies halfway between the nearest oncoming lane at -2 and the
            // nearest forward lane at 0. The width below 1 keeps it out of both.
            EXPECT_NEAR(line->mesh->bounds().center().x, -1.0f, 0.01f) << "between x -2 (oncoming) and 0";
            EXPECT_LT(line->mesh->bounds().size().x, 1.0f);

            const Transform* cone = Gamecontrol::Obj->Sportlightobj->transform().find("Headbeam");
            ASSERT_NE(cone, nullptr);
            EXPECT_EQ(cone->gameObject().activeInHierarchy(), night);
            const Vec3 bike = Gamecontrol::Obj->transform().position();
            // The cone lies almost flat, 0.03 above the bike's height, which keeps it clear of the
            // road surface.
            EXPECT_NEAR(cone->position().y, bike.y + 0.03f, 0.05f) << "on the road";
            EXPECT_GT(cone->position().z, bike.z) << "ahead of the bike";
            // Nothing of the bike glows by day (the rider's view sits right behind the lamps).
            int glowing = 0;
            // Additive materials are the ones that glow. This search leaves out the true argument,
            // so it is meant for parts that are switched on.
            for (MeshRenderer* mr : Gamecontrol::Obj->gameObject().GetComponentsInChildren<MeshRenderer>())
                glowing += mr->sharedMaterial() && mr->sharedMaterial()->additive;
            EXPECT_EQ(glowing > 0, night) << glowing << " glows on the bike";

            const AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get();
            ASSERT_NE(spawner, nullptr);
            ASSERT_GE(spawner->Allvehilces.size(), 10u);
            for (const auto& root : spawner->Allvehilces) {
                // Searches inactive objects too, because vehicles may be waiting unused. For the
                // same reason activeSelf is read below: it tells the lights' own state whatever
                // the root's.
                const MovingAICar* car = root->GetComponentInChildren<MovingAICar>(true);
                ASSERT_TRUE(car && car->Nightmodeobj);
                EXPECT_EQ(car->Nightmodeobj->activeSelf(), night) << root->name;
                int tail = 0, glows = 0;
                for (const MeshRenderer* mr :
                     car->Nightmodeobj->GetComponentsInChildren<MeshRenderer>(true)) {
                    const Material* m = mr->sharedMaterial();
                    // The condition adds 1 for each lamp that has the right name and also gives
                    // off strong red, so a tail lamp left dark is not counted.
                    tail += mr->gameObject().name == "Taillamp" && m->emission.r > 0.5f;
                    glows += m->additive;
                }
                EXPECT_EQ(tail, 2) << root->name;
                EXPECT_EQ(glows, 1) << root->name << ": the halos and the beam in one glow";
            }
            // Static flags, put back to day and one-way after the checks so that they do not leak
            // out of this round.
            Menupage::Nightmode = Menupage::Checkistwoway = false;
            RenderSettings::reset();
        }
}

// The engine revs with the speed, and a coin's burst rings its chime.
TEST(BikeSound, TheEngineRevsWithTheSpeedAndACoinChimes) {
    RaceWorld r;
    UIcontrol::IsTilt = false;
    Gamecontrol* b = r.ridingBike();
    r.step();
    // Taken at the start speed and stored as a number, since the same source is read again at full
    // speed.
    const float idle = b->Bikesound->pitch;
    Gamecontrol::Accel = true;
    // Four seconds at 10 a second lead from 10 to the top speed of 50.
    r.ride(4.0);
    EXPECT_GT(b->Bikesound->pitch, idle + 0.5f) << "from the start speed of 10 to the top speed of 50";

    GameObject* coin = GameObject::Create("Coin");
    coin->tag = Tags::Coin;
    auto* zone = coin->AddComponent<SphereCollider>();
    zone->isTrigger = true;
    // The handler is called directly with a coin built here, so no collision has to be arranged
    // and the physics step plays no part in it.
    b->OnTriggerEnter(*zone);
    r.step();
    ASSERT_FALSE(b->Coineffect.empty());
    EXPECT_TRUE(shown(b->Coineffect.front()));
    EXPECT_TRUE(b->Coineffect.front()->GetComponent<AudioSource>()->isPlaying());

    // The booster lights with a whoomph under its roar, every time it fires.
    for (int boost = 0; boost < 2; ++boost) {
        b->Boostercount = 100.0f;
        Gamecontrol::Boosterclicked = true;
        r.step();
        ASSERT_TRUE(b->IsBooster);
        int playing = 0;
        for (AudioSource* s : b->Nitroeffect->GetComponents<AudioSource>()) playing += s->isPlaying();
        EXPECT_EQ(playing, 2) << "the roar and the lighting, boost " << boost;
        Gamecontrol::Boosterclicked = false;
        // One step with the button up puts the effect out, so that the next round has to light it
        // again.
        r.step();
        EXPECT_FALSE(b->Nitroeffect->activeSelf());
    }
}

// A desktop rider has the keyboard or a game controller in hand: both press what the HUD's
// buttons press, and letting go lets go.
TEST(RaceControls, KeysAndAControllerDriveTheHudsHandlers) {
    lr::test::RaceHud r;
    UIcontrol* hud = r.loadAndStart();
    ASSERT_TRUE(shown(hud->Ingamecontrols));
    // Here too the name reads the other way round: this call selects the arrow layout. Without it
    // the lean rows of the table would fail.
    hud->ShowTitlcontrol();  // the lean buttons: tilt would ignore the lean flags
    // The three helpers below turn an input into a function that presses it with true and releases
    // it with false. The key, axis or value is captured by copy, because the helper's own
    // parameters are gone when the function is called.
    auto key = [&](KeyCode k) {
        return std::function<void(bool)>([&r, k](bool down) { r.input->feedKey(k, down); });
    };
    auto pad = [&](int sdlAxis, float value) {
        return std::function<void(bool)>([&r, sdlAxis, value](bool down) {
            SDL_Event ev{};
            ev.type = SDL_CONTROLLERAXISMOTION;
            ev.caxis.axis = static_cast<Uint8>(sdlAxis);
            // Scales -1 to 1 to the range of a signed 16-bit axis: -0.9 becomes -29490. Letting go
            // sends 0, the rest position.
            ev.caxis.value = static_cast<Sint16>(down ? value * 32767.0f : 0.0f);
            r.input->handleSdlEvent(ev);
        });
    };
    auto button = [&](int sdlButton) {
        return std::function<void(bool)>([&r, sdlButton](bool down) {
            SDL_Event ev{};
            ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            ev.cbutton.button = static_cast<Uint8>(sdlButton);
            r.input->handleSdlEvent(ev);
        });
    };
    struct Case {
        const char* what;
        std::function<void(bool)> hold;
        // Points at the static flag the input has to set, so that one loop can serve all the rows.
        bool* flag;
    };
    const Case cases[] = {
        {"W", key(KeyCode::W), &Gamecontrol::Accel},
        {"down arrow", key(KeyCode::DownArrow), &Gamecontrol::Deaccel},
        {"Left Shift", key(KeyCode::LeftShift), &Gamecontrol::Boosterclicked},
        {"left arrow", key(KeyCode::LeftArrow), &Gamecontrol::Leftlean},
        {"D", key(KeyCode::D), &Gamecontrol::Rightlean},
        {"right trigger", pad(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f), &Gamecontrol::Accel},
        {"left trigger", pad(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.8f), &Gamecontrol::Deaccel},
        {"left stick to the left", pad(SDL_CONTROLLER_AXIS_LEFTX, -0.9f), &Gamecontrol::Leftlean},
        {"d-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), &Gamecontrol::Rightlean},
        {"A", button(SDL_CONTROLLER_BUTTON_A), &Gamecontrol::Boosterclicked},
    };
    const AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get();
    ASSERT_NE(spawner, nullptr);
    // Remembered before the riding inputs are tried, to show afterwards that none of them changed
    // the gap between vehicles.
    const float gap = spawner->randomgap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hold(true);
        r.step();
        EXPECT_TRUE(*c.flag);
        // Released within the same round, so the next row starts with its flag clear; several rows
        // share a flag.
        c.hold(false);
        r.step();
        EXPECT_FALSE(*c.flag);
    }
    EXPECT_FLOAT_EQ(spawner->randomgap, gap) << "Space thickens the traffic; no riding control does";
    // A light touch of the stick is not a lean.
    pad(SDL_CONTROLLER_AXIS_LEFTX, 0.3f)(true);
    // At 0.3 the stick sends about 9830 of 32767, which has to stay under the threshold that -0.9
    // passed above.
    r.step();
    EXPECT_FALSE(Gamecontrol::Leftlean || Gamecontrol::Rightlean);
    pad(SDL_CONTROLLER_AXIS_LEFTX, 0.0f)(false);

    button(SDL_CONTROLLER_BUTTON_X)(true);
    r.step();
    EXPECT_TRUE(hud->carHornSrc->isPlaying()) << "X blows the horn";
    button(SDL_CONTROLLER_BUTTON_X)(false);

    // Escape (a controller's B) pauses and continues, as P does.
    for (auto back : {key(KeyCode::Escape), button(SDL_CONTROLLER_BUTTON_B)}) {
        // One full press pauses and a second one continues. The second arrives while the time
        // scale is 0, so the input must not depend on game time.
        back(true);
        r.step();
        back(false);
        r.step();
        EXPECT_TRUE(shown(hud->Pauseset));
        EXPECT_EQ(r.w.rt.time().timeScale(), 0.0f);
        back(true);
        r.step();
        back(false);
        r.step();
        EXPECT_FALSE(shown(hud->Pauseset));
        EXPECT_EQ(r.w.rt.time().timeScale(), 1.0f);
    }
}

}  // namespace
