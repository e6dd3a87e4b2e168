// The key table: every control hint on screen is written from it, and the keyboard handling
// reads it, so a key moved in the table is moved in the hints and in the game together.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/MotoLab.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "game/menu/MenuFixture.h"
#include "game/race/RaceFixture.h"
#include "game/shared/KeyBindings.h"
#include "game/traffic/AIvehilcecontrol.h"

using namespace lr;
using Keys = KeyBindings::Action;

namespace {

// The table is shared by the whole process. Restoring it in the destructor undoes a test's moved
// keys even when the test stops early on a failed assertion.
struct KeyTable : ::testing::Test {
    ~KeyTable() override { KeyBindings::restoreDefaults(); }
};

// Reads the hint from the settings page itself. The menu is built anew at each call, so the text
// reflects the table as it stands at that moment, and keys must be moved before calling. If the
// page lacks the hint, the sentence returned instead makes the comparison fail in plain words.
std::string settingsHint() {
    menutest::MenuWorld m;
    m.go("ShowSettingsnow");
    m.go("Controlsbutton");
    GameObject* card = GameObject::Find("Controlscard");
    Transform* keys = card ? card->transform().find("Keys") : nullptr;
    return keys ? keys->gameObject().GetComponent<Text>()->text : "no hint on the settings page";
}

std::string testTrackHint() {
    test::TestWorld w;
    w.rt.addSystem(std::make_unique<InputSystem>());
    w.rt.addSystem(Renderer::createNull());
    registerMotoLabScene(w.rt);
    w.rt.scenes().LoadScene("MotoLab");
    // LoadScene only asks for the scene. Applying the request here builds it at once, so the
    // search below can find its objects without a frame being run.
    w.rt.applyPendingSceneLoad();
    GameObject* help = GameObject::Find("Help");
    Transform* text = help ? help->transform().find("Text") : nullptr;
    return text ? text->gameObject().GetComponent<Text>()->text : "no hint on the test track";
}

// A hint as it reads, with the no-break spaces that hold each control together as plain ones.
std::string plain(std::string s) {
    const std::string nbsp = KeyBindings::kNoBreakSpace;
    // The search goes on from the spot just replaced. The plain space now there cannot match
    // again, so the loop always moves forward. The length comes from the string because a no-break
    // space takes more than one byte in UTF-8.
    for (size_t at = 0; (at = s.find(nbsp, at)) != std::string::npos;) s.replace(at, nbsp.size(), " ");
    return s;
}

TEST_F(KeyTable, EveryHintOnScreenIsWrittenFromTheTable) {
    const std::string race = plain(KeyBindings::raceHint());
    // Compared as written, no-break spaces included. The checks on wording below use the plain
    // form instead.
    EXPECT_EQ(settingsHint(), KeyBindings::pagesHint() + "\n" + KeyBindings::raceHint());
    EXPECT_EQ(testTrackHint(), KeyBindings::testTrackHint());

    // What the hints say is what the keys are.
    EXPECT_EQ(plain(KeyBindings::pagesHint()), "Arrows pick, Enter presses, Esc asks to leave.");
    EXPECT_NE(race.find("Left/Right or A/D steer (or tilt), Up or W rides, Down or S brakes"),
              std::string::npos)
        << race;
    EXPECT_NE(race.find("Left Shift boosts"), std::string::npos) << race;
    EXPECT_EQ(race.find("Space"), std::string::npos) << "Space thickens the traffic: " << race;
    EXPECT_NE(race.find("P or Esc pause"), std::string::npos) << race;
    EXPECT_EQ(plain(KeyBindings::testTrackHint()),
              "Left/Right or A/D steer, Up or W rides, Down or S brakes\n"
              "Space handbrake, Shift power shift, C outlines, R reset, K crash");
}

TEST_F(KeyTable, AKeyMovedInTheTableMovesItsHintAndWhatItDoes) {
    // What each action changes, read before and after its key.
    struct Case {
        Keys action;
        // Flags, counts and distances are all read as a number, since the test only asks whether
        // the value changed and not what it became.
        std::function<double(UIcontrol&)> reading;
    };
    const Case cases[] = {
        {Keys::Boost, [](UIcontrol&) { return Gamecontrol::Boosterclicked; }},
        {Keys::Horn, [](UIcontrol& hud) { return hud.carHornSrc->isPlaying(); }},
        {Keys::Camera, [](UIcontrol&) { return Camfollow::Obj->Camviewvalue; }},
        {Keys::Pause, [](UIcontrol& hud) { return test::shown(hud.Pauseset); }},
        {Keys::FillBooster, [](UIcontrol&) { return Gamecontrol::Obj->Boostercount; }},
        {Keys::DriftLeft, [](UIcontrol&) { return Gamecontrol::Obj->Allwheelparticles.at(0)->activeSelf(); }},
        {Keys::Magnet, [](UIcontrol&) { return Gamecontrol::Magnetpower; }},
        {Keys::MoreTraffic, [](UIcontrol&) { return AIvehilcecontrol::Obj->randomgap; }},
    };
    const KeyCode moved = KeyCode::F5;
    for (const Case& c : cases) {
        // Undoes the previous row's move, so that only one action at a time sits on F5.
        KeyBindings::restoreDefaults();
        // The old keys and the wording are read before the move, because afterwards the table
        // answers with F5.
        const auto before = KeyBindings::keys(c.action);
        const std::string does = KeyBindings::binding(c.action).does;
        KeyBindings::rebind(c.action, {moved});
        // A hint is the key followed by what it does, so the moved boost reads "F5 boosts".
        const std::string what = plain(KeyBindings::hint({{c.action}}));
        EXPECT_EQ(what, "F5 " + does);

        // A new race for each row, made after the key has moved, so nothing an earlier row
        // switched on can colour the reading.
        test::RaceHud r;
        UIcontrol* hud = r.loadAndStart();
        // Presses a key and runs one step so that the game sees it. The key is not released, which
        // does no harm as each race is thrown away after its row.
        auto tap = [&](KeyCode k) {
            r.input->feedKey(k, true);
            r.step();
        };
        const double was = c.reading(*hud);
        // The old keys go first, against the untouched reading. After the new key the value has
        // already changed, and a leftover effect of an old one could no longer be told apart.
        for (KeyCode k : before) tap(k);
        EXPECT_EQ(c.reading(*hud), was) << what << ": the old key does nothing";
        tap(moved);
        EXPECT_NE(c.reading(*hud), was) << what;
    }

    // The page shows the key where it is now.
    KeyBindings::restoreDefaults();
    // A second move, to B this time, is checked on the settings page, since the loop above only
    // looked at the hint's text and the race.
    KeyBindings::rebind(Keys::Boost, {KeyCode::B});
    EXPECT_NE(plain(settingsHint()).find("B boosts"), std::string::npos);
}

}  // namespace
