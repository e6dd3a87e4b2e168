// The crash replay: the last six seconds before the crash, from the ring of poses, played in
// place of the race view while every page's own clock runs on as it would without it.
#include <gtest/gtest.h>

#include "RecordsFixture.h"
#include "engine/render/Camera.h"

using namespace lr;
using lr::test::shown;

namespace {

/// Frames from a crash until its results page, with the replay opened on the resume page or
/// not, and the resume countdown's value at each frame.
struct Timeline {
    int toResume = 0, toResults = 0;
    std::vector<float> countdown;
};

Timeline crashAndWait(bool replay) {
    lr::test::RecordsRace race;
    Random::seed(42);
    UIcontrol* hud = race.loadAndStart();
    race.ride(8.0);  // past the ring's six seconds
    EXPECT_TRUE(race.crashNow());
    Timeline t;
    for (; !shown(hud->Resumpageset) && t.toResume < 64 * 5; ++t.toResume) race.step();
    if (replay) {
        EXPECT_TRUE(race.ui->click("Playreplay"));
    }
    for (; !shown(hud->Levelcompleteset) && t.toResults < 64 * 10; ++t.toResults) {
        t.countdown.push_back(hud->resettimervalue);
        race.step();
    }
    EXPECT_EQ(Crashreplay::Obj->playing(), replay) << "it plays on over the results page";
    return t;
}

TEST(CrashReplay, TheResumePageCountsDownExactlyAsWithoutIt) {
    const Timeline plain = crashAndWait(false), watched = crashAndWait(true);
    EXPECT_EQ(watched.toResume, plain.toResume);
    EXPECT_EQ(watched.toResults, plain.toResults);
    EXPECT_EQ(watched.countdown, plain.countdown);
    EXPECT_GT(plain.toResults, 64 * 4) << "the page's five seconds";
}

TEST(CrashReplay, ItPlaysTheLastSixSecondsAndEndsWithTheBikeAtTheContact) {
    lr::test::RecordsRace race;
    UIcontrol* hud = race.loadAndStart();
    // Shielded on the throttle into the traffic, then into a roadblock.
    ASSERT_TRUE(race.ui->press("Accelnow"));
    for (int i = 0; i < 64 * 20; ++i) {
        race.bike()->Dontcrashnow = true;
        race.step();
    }
    race.bike()->Dontcrashnow = false;
    race.ui->release("Accelnow");
    ASSERT_TRUE(race.crashNow());
    const Vec3 halted = Ridelog::bodyOf(*race.bike())->position();
    ASSERT_TRUE(race.until([&] { return shown(hud->Resumpageset); }, 3.0));

    const Crashclip& clip = Ridelog::Obj->lastCrash();
    ASSERT_FALSE(clip.empty());
    EXPECT_NEAR(clip.end() - clip.start(), Ridelog::kRingSeconds, 0.05f);
    EXPECT_LT(glm::length(clip.contact - halted), 2.5f) << "the contact is at the bike";
    size_t withTraffic = 0;
    for (const Ringframe& f : clip.frames) withTraffic += f.count > 0;
    EXPECT_GT(withTraffic, 0u) << "the traffic near the bike is in the ring";

    Camera* raceCamera = Camfollow::Obj->_Camobj.get();
    ASSERT_TRUE(race.ui->click("Playreplay"));
    Crashreplay* replay = Crashreplay::Obj.get();
    EXPECT_TRUE(replay->Replaycamera->enabled());
    EXPECT_FALSE(raceCamera->enabled()) << "the replay stands in for the race view";
    EXPECT_TRUE(replay->Replaycamera->hides(race.bike()->gameObject())) << "the real bike is left out";
    EXPECT_NEAR(replay->playhead(), clip.start(), 1e-4f);

    // Watched to its end: slowed over the last second, the bike at the contact, marked.
    int frames = 0;
    while (replay->playhead() < clip.end() && frames < 64 * 20) {
        replay->advance(1.0f / 64.0f);
        ++frames;
    }
    EXPECT_NEAR(frames / 64.0f,
                (Ridelog::kRingSeconds - Crashreplay::kSlowSeconds) +
                    Crashreplay::kSlowSeconds / Crashreplay::kSlowRate,
                0.1f);
    ASSERT_NE(replay->actor(), nullptr);
    EXPECT_LT(glm::length(replay->actor()->transform().position() - halted), 0.02f);
    EXPECT_TRUE(shown(replay->Contactmarker));
    EXPECT_EQ(replay->Contactmarker->transform().position(), clip.contact);

    ASSERT_TRUE(race.ui->click("Closereplay"));
    EXPECT_TRUE(raceCamera->enabled());
    EXPECT_FALSE(replay->Replaycamera->enabled());
    EXPECT_EQ(replay->actor(), nullptr);
}

TEST(CrashReplay, ARaceEndedWithoutACrashHasNothingToReplay) {
    lr::test::RecordsRace race;
    UIcontrol* hud = race.loadAndStart();
    ASSERT_TRUE(race.ui->click("Pausebutton"));
    ASSERT_TRUE(race.ui->click("Homebutton"));
    race.step();
    ASSERT_TRUE(shown(hud->Levelcompleteset));
    for (const auto& b : Crashreplay::Obj->Replaybuttons) EXPECT_FALSE(shown(b));
    EXPECT_FALSE(race.ui->click("Playreplay"));
    EXPECT_FALSE(Crashreplay::Obj->playing());
}

}  // namespace
