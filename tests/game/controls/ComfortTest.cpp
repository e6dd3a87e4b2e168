// The comfort settings: each is switched on the settings page, kept in the store, and does
// what it says in the race as built.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/Pickups.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "game/controls/ControlsFixture.h"
#include "game/menu/MenuFixture.h"
#include "game/race/Soundcues.h"
#include "game/race/Speedfeel.h"
#include "game/shared/Controlsettings.h"

using namespace lr;
using test::QuietRoad;

namespace {

// ---- Colour: what a screen's colour looks like to eyes without one kind of cone -------------

float linear(float c) {
    // The sRGB decoding curve, with a straight part near black. A channel of 0.5 comes out at
    // about 0.214; the matrices below work on such linear light and would give wrong colours on
    // stored values.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Full protanopia and deuteranopia as Machado, Oliveira and Fernandes (2009) give them, on
// linear RGB.
const Mat3 kProtan = glm::transpose(Mat3(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f,
                                         -0.003882f, -0.048116f, 1.051998f));
// The coefficients are written row by row while glm fills a matrix by columns, hence the
// transpose. Each row sums to 1 within rounding, so greys look the same through either matrix.
const Mat3 kDeutan = glm::transpose(Mat3(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f,
                                         -0.011820f, 0.042940f, 0.968881f));

// Takes linear RGB through XYZ, scaled to the D65 white, to CIE L*a*b*, where distance roughly
// follows how different colours look. White gives L = 100 with a and b close to 0.
Vec3 lab(Vec3 lin) {
    const Vec3 xyz = glm::transpose(Mat3(0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f, 0.0722f, 0.0193f,
                                         0.1192f, 0.9505f)) *
                     lin / Vec3(0.95047f, 1.0f, 1.08883f);
    // The cube root is too steep near zero, so small values use a straight line. At 0 it gives
    // 16/116, which makes the lightness of black exactly 0.
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return Vec3(116.0f * f(xyz.y) - 16.0f, 500.0f * (f(xyz.x) - f(xyz.y)), 200.0f * (f(xyz.y) - f(xyz.z)));
}

// How far apart two colours look (CIE76), seen through `eye` (null: full colour vision).
float apart(Vec4 a, Vec4 b, const Mat3* eye) {
    auto seen = [eye](Vec4 c) {
        Vec3 l(linear(c.r), linear(c.g), linear(c.b));
        // The matrices have negative terms, so a strong colour can leave the range: pure blue
        // through `kProtan` gets a red of about -0.2. Without the clamp that would distort the
        // distance.
        if (eye) l = glm::clamp(*eye * l, Vec3(0.0f), Vec3(1.0f));
        return lab(l);
    };
    // Equal colours give 0, and black against white gives about 100. Alpha plays no part.
    return glm::length(seen(a) - seen(b));
}

// The colour an element shows: a riding button's is its rim's, round a see-through face.
Vec4 colourOf(const std::string& path) {
    // The path is relative to the HUD, which must be loaded. A missing element returns a red of
    // -1, which no real colour has, so callers can tell a wrong path from a dark colour.
    Transform* t = GameObject::Find("HUD")->transform().find(path);
    if (!t) return Vec4(-1.0f);
    if (Transform* rim = t->find("Rim")) t = rim;
    return t->gameObject().GetComponent<Image>()->color;
}

TEST(SafeColours, SignalsThatRunTogetherForColourBlindEyesStandApart) {
    // The pairs a rider tells apart by colour at a glance.
    const std::pair<const char*, const char*> pairs[] = {
        {"Ingamecontrols/Tiltcontrols/Accelerator", "Ingamecontrols/Tiltcontrols/Brake"},
        {"Ingamecontrols/Arrowkeycontrols/Accelerator", "Ingamecontrols/Arrowkeycontrols/Brake"},
        {"Multiplayerset/Rivaltrack/Playericon", "Multiplayerset/Rivaltrack/AIplayericon"},
        {"Ingamecontrols/Boosterbutton", "Ingamecontrols/Tiltcontrols/Brake"},
    };
    constexpr float kDistinct = 40.0f;  // plainly different colours, not shades of one
    for (bool safe : {false, true}) {
        test::RaceHud r;
        // Stored before `load`, so the HUD is built with the setting already on.
        if (safe) r.store->setString(Controlsettings::SafeColoursKey, "true");
        r.load();
        // The smallest distance over the pairs and both kinds of eye. Above the limit it proves
        // that the whole safe palette is distinct; for the standard palette one pair running
        // together is enough to bring it down.
        float worst = 1e9f;
        for (auto [a, b] : pairs) {
            const Vec4 ca = colourOf(a), cb = colourOf(b);
            ASSERT_GE(ca.r, 0.0f) << a;
            ASSERT_GE(cb.r, 0.0f) << b;
            for (const Mat3* eye : {&kProtan, &kDeutan}) worst = std::min(worst, apart(ca, cb, eye));
            if (safe) {
                // The safe palette must also serve full colour vision, so that is checked pair by
                // pair.
                EXPECT_GT(apart(ca, cb, nullptr), kDistinct) << a << " / " << b;
            }
        }
        if (safe)
            EXPECT_GT(worst, kDistinct) << "the safe palette keeps every pair apart";
        else
            EXPECT_LT(worst, 15.0f) << "the standard green and red, which this palette is for, run together";
    }
}

TEST(SafeColours, TheMagnetPickupAndTheBrakeLampsChangeToo) {
    // Builds a separate world for each reading, so the setting of one can't affect the other. The
    // colour is returned as a copy because the mesh belongs to a world that ends with the call.
    auto magnetColour = [](bool safe) {
        test::RaceWorld w;
        if (safe) w.store->setString(Controlsettings::SafeColoursKey, "true");
        registerPickups(w.w.rt.resources());
        GameObject* pickup = Instantiate(Paths::Booster, Vec3(0.0f));
        const auto& mesh =
            pickup->transform().find("Magnetobj")->gameObject().GetComponent<MeshRenderer>()->mesh;
        return Vec4(mesh->vertices.at(0).color);
    };
    const Vec4 plain = magnetColour(false), safe = magnetColour(true);
    EXPECT_GT(plain.r, plain.b) << "red";
    EXPECT_GT(safe.b, safe.r) << "blue, far from the orange booster";

    QuietRoad r(50.0f, false, {Controlsettings::SafeColoursKey});
    MovingAICar* car = r.vehicleAt(1, Vec3(2.0f, 0.0f, 40.0f));
    EXPECT_EQ(car->Brakelights.at(0)->color, hexColor(0xff7a1a));
}

// ---- Motion ---------------------------------------------------------------------------------

TEST(ReduceMotion, NoShakeNoCrackedGlassAndASteadierLens) {
    struct Seen {
        float shake = 0.0f;       // furthest the shake layer moved in the crash
        bool glass = false;       // the crash's overlay is up
        bool cracks = false;      // with its cracked-glass picture
        float swing = 0.0f;       // how far the lens is from the rig's sideways place, just after a lean
        bool speedStill = false;  // the speed's widening, streaks and tremble held still
    };
    // Rides the same course with and without the setting, so a difference between the two results
    // comes from the setting. The readings are copied out before the world goes.
    auto ride = [](bool reduced) {
        QuietRoad r(50.0f, true,
                    reduced ? std::vector<std::string>{Controlsettings::ReduceMotionKey}
                            : std::vector<std::string>{});
        Seen s;
        // A static flag, so it is noted during this ride, before another world can change it.
        s.speedStill = Speedfeel::reduceMotion;
        Camera* lens = Camfollow::Obj->_Camobj.get();
        // A quick lean right on the arrows: the rig follows the bike at once.
        r.ui->click("ShowTitlcontrol");
        r.ui->press("Rightmove");
        r.ride(0.4);
        r.ui->release("Rightmove");
        // Measured right at the end of the lean: given time to settle, an easing lens would catch
        // up with the rig and the difference would be gone.
        s.swing = std::fabs(lens->transform().position().x - Camfollow::Obj->transform().position().x);
        r.ui->release("Accelnow");
        test::roadblock();
        r.ui->press("Accelnow");
        // Steps until the crash overlay shows. The bound of 256 steps lets a crash that never
        // shows fail the checks on `glass` instead of hanging.
        for (int i = 0; i < 64 * 4 && !test::shown(UIcontrol::Obj->Glasseffectimage); ++i) {
            r.step();
            s.shake = std::max(s.shake, glm::length(Camfollow::Obj->Cameranim->transform().localPosition()));
        }
        Image* glass = UIcontrol::Obj->Glasseffectimage.get();
        s.glass = test::shown(UIcontrol::Obj->Glasseffectimage);
        s.cracks = glass->sprite != nullptr && glass->color.a > 0.5f;
        return s;
    };
    const Seen plain = ride(false), reduced = ride(true);
    EXPECT_FALSE(plain.speedStill);
    EXPECT_TRUE(reduced.speedStill);
    EXPECT_GT(plain.shake, 0.05f);
    // Exactly zero: the shake layer must not move at all, rather than shake less.
    EXPECT_EQ(reduced.shake, 0.0f);
    EXPECT_TRUE(plain.glass && plain.cracks);
    EXPECT_TRUE(reduced.glass) << "the crash still shows";
    EXPECT_FALSE(reduced.cracks) << "as a soft shade, not cracked glass";
    EXPECT_LT(plain.swing, 0.05f) << "the lens rides with the rig";
    EXPECT_GT(reduced.swing, plain.swing + 0.1f) << "the lens eases after it";
}

// ---- The held throttle ----------------------------------------------------------------------

TEST(AutoAccelerate, ARaceRidesWithNoThrottlePressedAndTheBrakeStillBrakes) {
    QuietRoad plain(50.0f, false);
    plain.ride(5.0);
    EXPECT_NEAR(plain.bike()->speed, 10.0f, 0.01f) << "without it the bike keeps its start speed";

    QuietRoad r(50.0f, false, {Controlsettings::AutoAccelerateKey});
    r.ride(5.0);
    // Speed rises by 10 a second, as the last check on the throttle shows, so going from 10 to 50
    // takes four of these five seconds.
    EXPECT_NEAR(r.bike()->speed, 50.0f, 0.01f) << "at top speed with nothing pressed";
    EXPECT_GT(Gamecontrol::Travelleddistance, 40.0f);

    ASSERT_TRUE(r.ui->press("Deaccel"));
    r.ride(1.0);
    // One second of braking takes off 18, leaving 32. If the automatic throttle still pulled
    // against the brake, the speed would end up higher.
    EXPECT_NEAR(r.bike()->speed, 50.0f - 18.0f, 0.5f)
        << "braking off the throttle, as with a finger lifted from GAS";
    r.ui->release("Deaccel");
    r.ride(1.0);
    // One second of throttle adds 10 to the 32 left by the brake.
    EXPECT_NEAR(r.bike()->speed, 42.0f, 0.5f) << "and the throttle comes back";

    // After a crash the riding buttons go; back on them after the resume, it holds again.
    ASSERT_TRUE(test::crashIntoRoadblock(*r.ui, [&r] { r.step(); }));
    // Half a second gives the setting time to press the throttle again by mistake while the riding
    // buttons are gone.
    r.ride(0.5);
    EXPECT_FALSE(Gamecontrol::Accel);
}

// ---- Sound cues -----------------------------------------------------------------------------

TEST(SoundCues, ASirenBehindShowsOnItsSideOfTheBottomEdge) {
    QuietRoad off(50.0f, true);
    off.vehicleAt(6, Vec3(-3.0f, 0.0f, off.bike()->transform().position().z - 20.0f));
    off.ride(0.2);
    // With the setting off the holder object itself is absent, even with a siren 20 behind.
    EXPECT_FALSE(GameObject::Find("Soundcues")) << "only for those who ask";

    QuietRoad r(50.0f, true, {Controlsettings::SoundCuesKey});
    // Gathers the cues anew at each call, since they come and go as the race runs. The holder must
    // exist, so this is used just in the world that has the setting on.
    auto markers = [] {
        std::vector<RectTransform*> out;
        for (RectTransform* rt : GameObject::Find("Soundcues")->GetComponentsInChildren<RectTransform>())
            if (rt->gameObject().name == "Soundcue") out.push_back(rt);
        return out;
    };
    EXPECT_TRUE(markers().empty()) << "nothing to hear";
    const float z = r.bike()->transform().position().z;
    // The two cars are equally far behind, on opposite sides, so the single cue and its side can
    // come from nothing but the siren.
    MovingAICar* police = r.vehicleAt(6, Vec3(-3.0f, 0.0f, z - 12.0f));  // a siren, left behind
    r.vehicleAt(1, Vec3(3.0f, 0.0f, z - 12.0f));                         // a quiet car
    r.step();
    ASSERT_TRUE(police->Siresound && police->Siresound->isPlaying());
    auto seen = markers();
    ASSERT_EQ(seen.size(), 1u) << "one cue, for the siren";
    // Screen x 640 is the middle; the cue must be left of 512, clearly to one side.
    EXPECT_LT(seen[0]->screenCenter().x, 640.0f * 0.8f) << "on the left";
    EXPECT_NE(seen[0]->gameObject().GetComponentInChildren<Text>()->text.find("SIREN"), std::string::npos);

    // The siren starts 12 behind, so after this ride the gap is about `Reach` + 22.
    r.ride((Soundcues::Reach + 10.0f) / 30.0f);  // the bike draws away at 30 a second
    EXPECT_TRUE(markers().empty()) << "out of hearing";
}

// ---- The page and the store -----------------------------------------------------------------

TEST(ComfortSettings, EverySwitchIsStoredAndKeptAcrossRestarts) {
    const std::pair<const char*, const char*> switches[] = {
        {"Reducemotionswitch", Controlsettings::ReduceMotionKey},
        {"Safecoloursswitch", Controlsettings::SafeColoursKey},
        {"Highcontrastswitch", Controlsettings::HighContrastKey},
        {"Autoaccelerateswitch", Controlsettings::AutoAccelerateKey},
        {"Soundcuesswitch", Controlsettings::SoundCuesKey},
        {"Invertswitch", Controlsettings::TiltInvertKey},
    };
    auto caption = [](const std::string& name) {
        return GameObject::Find(name)->GetComponentInChildren<Text>()->text;
    };
    // Declared outside the block so that the store outlives the first menu, standing in for the
    // file that stays between two starts.
    std::unique_ptr<Store> kept;
    {
        menutest::MenuWorld m;
        m.go("ShowSettingsnow");
        for (auto [button, key] : switches) {
            // A missing key reads as off, so opening the page must not write the defaults.
            EXPECT_FALSE(m.store->hasKey(key)) << key << ": not written until changed";
            EXPECT_EQ(caption(button), "OFF");
            m.go(button, 0.05);
            EXPECT_EQ(m.store->getString(key), "true");
            EXPECT_EQ(caption(button), "ON");
        }
        // Four presses go once round the sizes and one further. Ending on 125% leaves a value
        // other than the default for the restart to bring back.
        for (const char* scale : {"125%", "150%", "100%", "125%"}) {
            m.go("Textsizebutton", 0.05);
            EXPECT_EQ(caption("Textsizebutton"), scale);
        }
        EXPECT_FLOAT_EQ(Text::scale(), 1.25f);
        kept = std::move(m.store);
    }

    // A new start reads them all back; the page shows them.
    Text::setScale(1.0f);
    // Starts without the menu, so that the kept store can be put in place before `loadMenu` reads
    // the settings.
    menutest::MenuWorld again(false);
    again.store = std::move(kept);
    // The assignment above destroyed the store this world was made with, so the prefs must be
    // pointed at the kept one before anything reads them.
    PlayerPrefs::use(again.store.get());
    again.loadMenu();
    again.wait(1.5);
    // The static scale was set back to 1 after the first menu, so 1.25 here has to come from the
    // store.
    EXPECT_FLOAT_EQ(Text::scale(), 1.25f);
    again.go("ShowSettingsnow");
    for (auto [button, key] : switches) EXPECT_EQ(caption(button), "ON") << key;
    Text::setScale(1.0f);
}

TEST(ComfortSettings, LargerTextGrowsWhereItHasRoomAndNeverShrinks) {
    struct Laid {
        float height, width;
    };
    // Lays out one label at font size 30 in the given box and returns the size its words take. The
    // static text scale is in force at the time of the call, so the same helper measures before
    // and after it changes.
    auto laidOut = [](const std::string& words, Vec2 box) {
        test::TestWorld w;
        GameObject* g = GameObject::Create("Label");
        g->AddComponent<RectTransform>()->sizeDelta = box;
        Text* t = g->AddComponent<Text>();
        t->text = words;
        t->fontSize = 30;
        t->rebuild(1.0f, box.x, box.y);
        return Laid{t->preferredSize().y, t->preferredSize().x};
    };
    if (!Text::fontAvailable()) GTEST_SKIP() << "no font on this machine";
    // Both baselines are taken at normal scale, so they must come before `setScale(1.5f)`.
    const Laid normal = laidOut("SPEED", Vec2(400.0f, 200.0f));
    const Laid brake = laidOut("BRAKE", Vec2(400.0f, 300.0f));
    Text::setScale(1.5f);
    EXPECT_NEAR(laidOut("SPEED", Vec2(400.0f, 200.0f)).height / normal.height, 1.5f, 0.08f) << "room to grow";
    // The box leaves room for a tenth more, so the 1.5 asked for can't be reached. The extra pixel
    // in the check allows for rounding.
    const float tight = laidOut("SPEED", Vec2(400.0f, normal.height * 1.1f)).height;
    EXPECT_LE(tight, normal.height * 1.1f + 1.0f) << "grows only as far as its box";
    EXPECT_GE(tight, normal.height) << "never below its own size";
    EXPECT_GE(laidOut("SPEED", Vec2(400.0f, normal.height * 0.5f)).height, normal.height)
        << "a box too small already: as it was";
    // A word in a button just wider than it: it grows no further than the button, and is never
    // broken over two lines.
    const Laid word = laidOut("BRAKE", Vec2(brake.width * 1.2f, 300.0f));
    // At 1.5 the word would be wider than the button, which is 1.2 times its normal width, so
    // growth has to stop in between.
    EXPECT_LE(word.width, brake.width * 1.2f);
    EXPECT_GT(word.width, brake.width) << "a little larger";
    // Growth of up to 1.2 keeps one line below 1.4 times the normal height, while two lines would
    // come to about twice it.
    EXPECT_LT(word.height, brake.height * 1.4f) << "one line";
    Text::setScale(1.0f);
}

TEST(ComfortSettings, HighContrastPutsTheReadoutsOnSolidPlates) {
    for (bool high : {false, true}) {
        test::RaceHud r;
        if (high) r.store->setString(Controlsettings::HighContrastKey, "true");
        r.load();
        // Comparing with `high` checks both ways: the plates are opaque black with the setting on,
        // and must not be with it off.
        for (const char* plate :
             {"Speedpanel/Plate", "Distancepanel/Plate", "Coinpanel/Plate", "Boostergauge/Plate"})
            EXPECT_EQ(colourOf(plate).a == 1.0f && colourOf(plate).r == 0.0f, high) << plate;
        // Reads the button's own image, because `colourOf` would return the colour of its rim
        // instead of its face.
        Transform* gas = GameObject::Find("HUD")->transform().find("Ingamecontrols/Tiltcontrols/Accelerator");
        EXPECT_EQ(gas->gameObject().GetComponent<Image>()->color.a == 1.0f, high) << "a solid face";
    }
}

}  // namespace
