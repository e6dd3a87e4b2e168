// Tilt calibration and tuning: every reading goes through one chain before the race sees it,
// so a calibrated device rides like a level one and keys, mouse and scripts tune alike.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/TiltTuning.h"
#include "game/menu/MenuFixture.h"
#include "game/race/RaceFixture.h"
#include "game/shared/Controlsettings.h"

using namespace lr;

namespace {

// A device leaning `degrees` to the right and otherwise lying face up, as a reading in g.
Vec3 leaning(float degrees) {
    const float a = degrees * math::kDeg2Rad;
    return Vec3(std::sin(a), 0.0f, -std::cos(a));
}

TEST(TiltTuning, UntunedReadingsPassThroughBitForBit) {
    const TiltTuning none;
    for (Vec3 r : {leaning(0.0f), leaning(7.3f), leaning(-64.0f), Vec3(0.31f, -0.42f, -0.8f), Vec3(0.0f)})
        EXPECT_EQ(none.apply(r), r);
}

TEST(TiltTuning, TheChainTakesTheNeutralThenTheDeadZoneThenScalesAndTurns) {
    struct Case {
        const char* what;
        TiltTuning tuning;
        float lean;       // degrees, as the device reads
        float expected;   // degrees the game sees (as a sine: x in g)
        float scale = 1;  // x is sin(expected) times this
    };
    const Case cases[] = {
        {"held tilted: that lean is straight", {12.0f}, 12.0f, 0.0f},
        {"and a lean from there steers as from level", {12.0f}, 17.0f, 5.0f},
        {"to the other side too", {-20.0f}, -31.0f, -11.0f},
        {"inside the dead zone: none", {0.0f, 1.0f, 3.0f}, 2.9f, 0.0f},
        {"past it, the dead zone taken off", {0.0f, 1.0f, 3.0f}, -7.0f, -4.0f},
        {"the dead zone round the neutral", {10.0f, 1.0f, 3.0f}, 14.0f, 1.0f},
        {"sensitivity scales the lean's reading", {0.0f, 2.0f}, 4.0f, 4.0f, 2.0f},
        {"inverted", {0.0f, 1.0f, 0.0f, true}, 6.0f, -6.0f},
    };
    for (const Case& c : cases) {
        const Vec3 out = c.tuning.apply(leaning(c.lean));
        EXPECT_NEAR(out.x, std::sin(c.expected * math::kDeg2Rad) * c.scale, 1e-5f) << c.what;
        EXPECT_NEAR(glm::length(out), 1.0f, 1e-5f) << c.what << ": still one g";
    }
    // Scaled past a full g, the reading stops at one.
    EXPECT_FLOAT_EQ((TiltTuning{0.0f, 4.0f}).apply(leaning(40.0f)).x, 1.0f);
}

TEST(TiltTuning, ValuesOutOfRangeComeBackInAndNonNumbersTakeTheDefault) {
    const TiltTuning t = TiltTuning{NAN, INFINITY, -3.0f, true}.sane();
    EXPECT_EQ(t.neutralDegrees, 0.0f);
    EXPECT_EQ(t.sensitivity, 1.0f);
    EXPECT_EQ(t.deadZoneDegrees, 0.0f);
    EXPECT_TRUE(t.invert);
    const TiltTuning far = TiltTuning{170.0f, 99.0f, 90.0f}.sane();
    EXPECT_EQ(far.neutralDegrees, TiltTuning::kMaxNeutral);
    EXPECT_EQ(far.sensitivity, TiltTuning::kMaxSensitivity);
    EXPECT_EQ(far.deadZoneDegrees, TiltTuning::kMaxDeadZone);
}

// Keys, mouse and scripts all go through the tuning, as a real sensor does.
TEST(TiltTuning, EverySourceOfTiltIsTuned) {
    test::TestWorld w;
    auto* in = w.rt.addSystem(std::make_unique<InputSystem>());
    in->setTiltTuning({0.0f, 1.0f, 0.0f, true});
    in->setTiltSource(TiltSource::Keyboard);
    in->feedKey(KeyCode::RightArrow, true);
    w.run(1.0);
    EXPECT_GT(in->rawAcceleration().x, 0.2f) << "keys lean the device right";
    EXPECT_FLOAT_EQ(in->acceleration().x, -in->rawAcceleration().x) << "and the game sees it inverted";

    in->setScreenSize(1000, 600);
    in->setTiltSource(TiltSource::Mouse);
    in->feedMouseMove(Vec2(900.0f, 300.0f));
    w.tick();
    EXPECT_GT(in->rawAcceleration().x, 0.0f);
    EXPECT_FLOAT_EQ(in->acceleration().x, -in->rawAcceleration().x);

    in->setTilt(0.1f);
    w.tick();
    EXPECT_FLOAT_EQ(in->rawAcceleration().x, 0.1f);
    EXPECT_FLOAT_EQ(in->acceleration().x, -0.1f);
}

/// The bike's sideways place each physics step of a loaded race steered by tilt, from the end
/// of the countdown on, the leans (degrees from where the device reads level) held a second each.
std::vector<float> rideLeaning(test::RaceHud& r, const std::vector<float>& leans, float offset) {
    r.ride(6.1);
    std::vector<float> xs;
    for (float lean : leans) {
        r.input->setTilt(std::sin((lean + offset) * math::kDeg2Rad));
        for (int i = 0; i < 64; ++i) {
            r.step();
            xs.push_back(r.bike()->transform().position().x);
        }
    }
    return xs;
}

TEST(TiltCalibration, ACalibratedDeviceSteersAsALevelOneOffsetByItsNeutralLean) {
    const std::vector<float> leans = {0.0f, 6.0f, -3.0f, 12.0f, -9.0f, 0.0f};
    const float held = 23.0f;  // how the player holds the device to ride straight

    test::RaceHud level;
    level.store->setString(Controlsettings::TiltCalibratedKey, "true");  // asked before, on a level device
    level.load();
    level.step();
    const std::vector<float> straight = rideLeaning(level, leans, 0.0f);

    // Before the first tilt race the race asks, holding the device as they ride, for a tap.
    test::RaceHud tilted;
    tilted.input->setTilt(std::sin(held * math::kDeg2Rad));
    tilted.load();
    tilted.step();
    ASSERT_TRUE(test::shown(Ref<GameObject>(GameObject::Find("Tiltcalibrationpanel"))))
        << "asked before the first tilt race";
    ASSERT_TRUE(tilted.ui->click("Calibratenowbutton"));
    EXPECT_NEAR(tilted.store->getFloat(Controlsettings::TiltNeutralKey, 0.0f), held, 1e-3f);
    EXPECT_EQ(tilted.store->getString(Controlsettings::TiltCalibratedKey), "true");
    EXPECT_FALSE(GameObject::Find("Tiltcalibrationpanel")) << "answered, the question goes";
    const std::vector<float> calibrated = rideLeaning(tilted, leans, held);

    ASSERT_EQ(calibrated.size(), straight.size());
    float spread = 0.0f;
    for (size_t i = 0; i < straight.size(); ++i) {
        EXPECT_NEAR(calibrated[i], straight[i], 1e-3f) << "step " << i;
        spread = std::max(spread, std::fabs(straight[i]));
    }
    EXPECT_GT(spread, 1.0f) << "the leans did steer";

    // Uncalibrated, the same hold steers hard right all the way.
    test::RaceHud uncalibrated;
    uncalibrated.store->setString(Controlsettings::TiltCalibratedKey, "true");
    uncalibrated.load();
    EXPECT_GT(rideLeaning(uncalibrated, {0.0f}, held).back(), 4.0f);
}

TEST(TiltCalibration, TheQuestionIsNotAskedOnArrowsOrOnceAnswered) {
    struct Case {
        const char* what;
        bool tilt, script, calibrated, asked;
    };
    const Case cases[] = {
        {"a scripted device, never calibrated", true, true, false, true},
        {"keys stand in for the device", true, false, false, false},
        {"riding on the arrows", false, true, false, false},
        {"calibrated once already", true, true, true, false},
    };
    for (const Case& c : cases) {
        test::RaceHud r;
        UIcontrol::IsTilt = c.tilt;
        if (c.script) r.input->setTilt(0.0f);
        if (c.calibrated) r.store->setString(Controlsettings::TiltCalibratedKey, "true");
        r.load();
        r.step();
        GameObject* panel = GameObject::Find("Tiltcalibrationpanel");
        EXPECT_EQ(panel != nullptr, c.asked) << c.what;
        r.ride(6.1);
        EXPECT_FALSE(GameObject::Find("Tiltcalibrationpanel")) << c.what << ": gone once the bike rides";
        EXPECT_EQ(r.store->hasKey(Controlsettings::TiltCalibratedKey), c.calibrated) << c.what;
    }
}

// The settings page: calibrate, tune, and see the raw and the tuned tilt side by side.
TEST(TiltSettings, ThePageCalibratesTunesAndMetersAndTheStoreKeepsIt) {
    menutest::MenuWorld m;
    m.go("ShowSettingsnow");
    m.input->setTilt(std::sin(10.0f * math::kDeg2Rad));
    m.wait(0.05);  // held a moment, then the tap
    m.go("Calibratebutton", 0.1);
    EXPECT_NEAR(m.store->getFloat(Controlsettings::TiltNeutralKey, 0.0f), 10.0f, 1e-3f);
    for (const char* b : {"Sensitivitymore", "Sensitivitymore", "Deadzonemore", "Deadzonemore",
                          "Deadzoneless", "Invertswitch"})
        m.go(b, 0.05);
    EXPECT_FLOAT_EQ(m.store->getFloat(Controlsettings::TiltSensitivityKey, 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(m.store->getFloat(Controlsettings::TiltDeadzoneKey, -1.0f), 1.0f);
    EXPECT_EQ(m.store->getString(Controlsettings::TiltInvertKey), "true");
    auto text = [](const char* name) { return GameObject::Find(name)->GetComponent<Text>()->text; };
    EXPECT_EQ(text("Sensitivityvalue"), "1.50x");
    EXPECT_EQ(text("Deadzonevalue"), "1\u00B0");

    // The meter: the device leans 16 degrees, 6 past its straight; tuned, 5 past the dead
    // zone, scaled and turned to the left.
    m.input->setTilt(std::sin(16.0f * math::kDeg2Rad));
    m.wait(0.05);
    const float rawX = GameObject::Find("Rawmarker")->GetComponent<RectTransform>()->anchoredPosition().x;
    const float tunedX = GameObject::Find("Tunedmarker")->GetComponent<RectTransform>()->anchoredPosition().x;
    const float tuned = 1.5f * std::sin(5.0f * math::kDeg2Rad);
    EXPECT_NEAR(rawX, 211.0f, 0.01f) << "16 degrees is past a full lean";
    EXPECT_NEAR(tunedX, -211.0f * std::min(1.0f, tuned * Gamecontrol::kTiltGain), 0.01f);
    EXPECT_NE(text("Tiltreadout").find("DEVICE +16"), std::string::npos) << text("Tiltreadout");

    // A new start of the game has the same tuning in force at once.
    const TiltTuning kept = Controlsettings::Tilttuning();
    m.input->setTiltTuning({});
    m.loadMenu();
    EXPECT_EQ(m.input->tiltTuning(), kept);
    EXPECT_NEAR(kept.neutralDegrees, 10.0f, 1e-3f);
}

TEST(TiltSettings, DamagedValuesReadAsTheirDefaults) {
    menutest::MenuWorld m(false);
    m.store->setString(Controlsettings::TiltSensitivityKey, "fast");
    m.store->setFloat(Controlsettings::TiltNeutralKey, NAN);
    m.store->setFloat(Controlsettings::TiltDeadzoneKey, 500.0f);
    m.store->setString(Controlsettings::TiltInvertKey, "yes");
    const TiltTuning t = Controlsettings::Tilttuning();
    EXPECT_EQ(t.sensitivity, 1.0f);
    EXPECT_EQ(t.neutralDegrees, 0.0f);
    EXPECT_EQ(t.deadZoneDegrees, TiltTuning::kMaxDeadZone);
    EXPECT_FALSE(t.invert);
}

}  // namespace
