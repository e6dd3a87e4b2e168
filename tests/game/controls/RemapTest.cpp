// The player's own keys and controller buttons: moved on their page, kept in the store, in
// force in the race, and every hint says where they are.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Ui.h"
#include "game/menu/MenuFixture.h"
#include "game/race/RaceFixture.h"
#include "game/shared/KeyBindings.h"

using namespace lr;
using KeyBindings::Remappable;

namespace {

// The bindings are one table for the whole process. Restoring it on both sides of each test keeps
// a moved key from reaching the next test, even when a check ends one early.
struct Remapping : ::testing::Test {
    Remapping() { KeyBindings::restoreDefaults(); }
    ~Remapping() override { KeyBindings::restoreDefaults(); }
};

std::string plain(std::string s) {
    const std::string nbsp = KeyBindings::kNoBreakSpace;
    // The search resumes where it last replaced; a plain space cannot match again, so it moves on
    // to the next one. The length comes from the string because the character may take more than
    // one byte.
    for (size_t at = 0; (at = s.find(nbsp, at)) != std::string::npos;) s.replace(at, nbsp.size(), " ");
    return s;
}

std::string textOf(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    // A missing object gives a text such as "(no boostkey)", so the check fails with its name
    // instead of crashing on a null pointer.
    return g ? plain(g->GetComponentInChildren<Text>()->text) : "(no " + name + ")";
}

/// The menu with the controls page open.
struct ControlsPage {
    menutest::MenuWorld m;
    explicit ControlsPage(std::unique_ptr<Store> store = nullptr) : m(store == nullptr) {
        if (store) {
            m.store = std::move(store);
            PlayerPrefs::use(m.store.get());
            m.loadMenu();
            m.wait(1.5);
        }
        m.go("ShowSettingsnow");
        m.go("Controlsbutton");
    }
    void key(KeyCode k) { m.pressKey(k); }
    // Press and release each get a frame, so the page sees the button go down and finds it up
    // again before the next one.
    void pad(PadButton b) {
        m.input->feedPadButton(b, true);
        m.w.tick();
        m.input->feedPadButton(b, false);
        m.w.tick();
    }
};

TEST_F(Remapping, AKeyMovedOnThePageIsStoredInForceInTheRaceAndNamedByEveryHint) {
    std::unique_ptr<Store> kept;
    {
        ControlsPage p;
        EXPECT_EQ(textOf("boostkey"), "Left Shift");
        // Pressing a control's button starts the question; the next key fed in is the answer.
        p.m.go("boostkey", 0.05);
        EXPECT_EQ(textOf("boostkey"), "PRESS A KEY");
        p.key(KeyCode::M);
        EXPECT_EQ(textOf("boostkey"), "M");
        EXPECT_EQ(p.m.store->getString("lr.keys.boost"), "M");
        EXPECT_NE(textOf("Keys").find("M boosts"), std::string::npos) << textOf("Keys");

        // Steering's letter key moves too; the arrows stay.
        p.m.go("steerleftkey", 0.05);
        p.key(KeyCode::J);
        EXPECT_NE(textOf("Keys").find("Left/Right or J/D steer"), std::string::npos) << textOf("Keys");
        kept = std::move(p.m.store);
    }

    // A new start of the game: the table as shipped, the store as left.
    KeyBindings::restoreDefaults();
    test::RaceHud r;
    r.store = std::move(kept);
    // The table is back to its defaults, so M can boost below only if loading the race reads it
    // from this store.
    PlayerPrefs::use(r.store.get());
    UIcontrol* hud = r.loadAndStart();
    ASSERT_TRUE(hud);
    r.input->feedKey(KeyCode::LeftShift, true);
    r.step();
    EXPECT_FALSE(Gamecontrol::Boosterclicked) << "the old key does nothing";
    // Let go before M goes down, so that the boost can come only from M.
    r.input->feedKey(KeyCode::LeftShift, false);
    r.input->feedKey(KeyCode::M, true);
    r.step();
    EXPECT_TRUE(Gamecontrol::Boosterclicked) << "the new one boosts";
    r.input->feedKey(KeyCode::M, false);

    hud->ShowTitlcontrol();  // on the arrows
    r.input->feedKey(KeyCode::J, true);
    r.ride(0.5);
    EXPECT_LT(r.bike()->transform().position().x, -0.5f) << "J steers left";
    r.input->feedKey(KeyCode::J, false);
    r.input->feedKey(KeyCode::A, true);
    r.ride(0.5);
    // The bike has already moved left under J, so its position would prove nothing; the steering
    // input must be exactly zero while A is held.
    EXPECT_EQ(Gamecontrol::Steerinput, 0.0f) << "A no longer steers";
}

TEST_F(Remapping, ATakenKeyIsSwappedAndAKeptOneRefused) {
    ControlsPage p;
    p.m.go("hornkey", 0.05);
    // A swap leaves both controls with a key: the horn goes from H to C and the camera from C to
    // H. Both are stored, though the player only touched the horn.
    p.key(KeyCode::C);  // the camera's
    EXPECT_EQ(textOf("hornkey"), "C");
    EXPECT_EQ(textOf("camerakey"), "H") << "the camera takes the horn's old key";
    EXPECT_EQ(p.m.store->getString("lr.keys.camera"), "H");

    p.m.go("ridekey", 0.05);
    // The question is opened once for all five keys, since a refused key leaves it open for the
    // next.
    for (KeyCode kept : {KeyCode::Space, KeyCode::LeftControl, KeyCode::Q, KeyCode::UpArrow, KeyCode::F11}) {
        p.key(kept);
        EXPECT_NE(textOf("Controlsstatus").find("stays with the game"), std::string::npos)
            << keyCodeName(kept) << ": " << textOf("Controlsstatus");
    }
    EXPECT_EQ(textOf("ridekey"), "PRESS A KEY") << "still asking";
    EXPECT_FALSE(p.m.store->hasKey("lr.keys.ride"));
    p.m.go("ridekey", 0.05);
    EXPECT_EQ(textOf("ridekey"), "W") << "asked again, the question goes";

    p.m.go("Resetcontrolsbutton", 0.05);
    EXPECT_EQ(textOf("hornkey"), "H");
    EXPECT_EQ(textOf("camerakey"), "C");
    EXPECT_FALSE(p.m.store->hasKey("lr.keys.horn"));
    EXPECT_FALSE(p.m.store->hasKey("lr.keys.camera"));
}

TEST_F(Remapping, AControllerButtonMovesAndWhatItDidGoesToTheOldOne) {
    std::unique_ptr<Store> kept;
    {
        ControlsPage p;
        EXPECT_EQ(textOf("boostpad"), "A");
        p.m.go("boostpad", 0.05);
        // Refused without closing the question, so the X below answers it with no second press on
        // boostpad.
        p.pad(PadButton::B);  // the back key: kept
        EXPECT_NE(textOf("Controlsstatus").find("stays with the game"), std::string::npos);
        p.pad(PadButton::X);  // the horn's
        EXPECT_EQ(textOf("boostpad"), "X");
        EXPECT_EQ(textOf("hornpad"), "A");
        EXPECT_EQ(p.m.store->getString("lr.pad.boost"), "X");
        kept = std::move(p.m.store);
    }
    KeyBindings::restoreDefaults();
    test::RaceHud r;
    r.store = std::move(kept);
    PlayerPrefs::use(r.store.get());
    UIcontrol* hud = r.loadAndStart();
    r.input->feedPadButton(PadButton::X, true);
    r.step();
    EXPECT_TRUE(Gamecontrol::Boosterclicked) << "X boosts";
    r.input->feedPadButton(PadButton::X, false);
    r.step();
    r.input->feedPadButton(PadButton::A, true);
    r.step();
    // The horn was moved only by the swap, so this shows that its half was stored and loaded as
    // well.
    EXPECT_TRUE(hud->carHornSrc->isPlaying()) << "A sounds the horn";
}

TEST_F(Remapping, DamagedStoredKeysLeaveTheirControlsAlone) {
    test::RaceHud r;
    // Written before the load, which is when they are read: a name that is no key, a key the game
    // keeps, a number in place of a name, and a controller button the game keeps.
    r.store->setString("lr.keys.boost", "Nonsense");
    r.store->setString("lr.keys.horn", "Space");  // the traffic's shortcut: kept
    r.store->setInt("lr.keys.camera", 7);
    r.store->setString("lr.pad.pause", "B");
    r.load();
    EXPECT_EQ(KeyBindings::remappedKey(Remappable::Boost), KeyCode::LeftShift);
    EXPECT_EQ(KeyBindings::remappedKey(Remappable::Horn), KeyCode::H);
    EXPECT_EQ(KeyBindings::remappedKey(Remappable::Camera), KeyCode::C);
    // Count is the end of the list and no real button: with B refused, Pause has no controller
    // button of its own here.
    EXPECT_EQ(KeyBindings::remappedPad(Remappable::Pause), PadButton::Count);
}

}  // namespace
