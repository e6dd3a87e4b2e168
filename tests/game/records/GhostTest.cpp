// The ghost: a ride kept as poses, played back where the ride went, out of everything's way,
// kept across a restart and dropped with a line when its file is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "RecordsFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/records/Posetrack.h"
#include "game/shared/TempDir.h"

using namespace lr;
using lr::test::shown;
namespace fs = std::filesystem;

namespace {

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling. The absolute value makes q and -q, which are the same rotation, count as no turn at
// all. The cap at 1 matters because rounding can push the product of near-equal rotations just
// over it, where acos gives NaN. A product of 0.99996 comes out at about 1 degree.
float angleBetween(const Quat& a, const Quat& b) {
    return glm::degrees(2.0f *
                        std::acos(std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// The track weaves 3 units to either side and moves forward evenly, so the position at a given
// time can be worked out by hand: pose i lies at z = speed * kStep * i. The changing tilt gives
// neighbouring poses different rotations. Each add is checked, so a refused pose fails the calling
// test.
Posetrack steadyTrack(int poses, float speed) {
    Posetrack t;
    for (int i = 0; i < poses; ++i) {
        Bikepose p;
        p.position = Vec3(std::sin(static_cast<float>(i) * 0.3f) * 3.0f, 0.02f,
                          speed * Posetrack::kStep * static_cast<float>(i));
        p.rotation = math::euler(static_cast<float>(i % 7) - 3.0f, 0.0f,
                                 std::sin(static_cast<float>(i) * 0.3f) * 8.0f);
        EXPECT_TRUE(t.add(p));
    }
    return t;
}

TEST(Posetrack, AFileGivesBackThePosesItWasMadeOf) {
    Posetrack t = steadyTrack(300, 60.0f);
    t.distance = 4321;
    Posetrack back;
    std::string why;
    ASSERT_TRUE(Posetrack::decode(t.encode(), back, why)) << why;
    ASSERT_EQ(back.size(), t.size());
    EXPECT_EQ(back.distance, 4321);
    // 300 poses come to 28 + 3600 + 4 = 3632 bytes, so anything added to the stored pose shows up
    // here.
    EXPECT_EQ(t.encode().size(), 28u + 300u * 12u + 4u) << "twelve bytes a pose";
    for (size_t i = 0; i < t.size(); ++i) {
        // The comparison is with the pose the track itself returns, not the Bikepose given to add,
        // so it asks for exact equality after the file and says nothing of what add may have
        // rounded.
        EXPECT_EQ(back.pose(i).position, t.pose(i).position) << i;
        // The float just below 1 already gives about 0.04 degrees in angleBetween, so this bound
        // holds only when the dot product rounds to 1.
        EXPECT_LT(angleBetween(back.pose(i).rotation, t.pose(i).rotation), 1e-3f) << i;
    }
}

TEST(Posetrack, TheGapIsTimeAheadOrDistanceBehind) {
    lr::test::RecordsRace race;
    race.load();
    Ghostrider* g = Ghostrider::Obj.get();
    ASSERT_NE(g, nullptr);
    g->setTrack(steadyTrack(101, 40.0f));  // 40 units a second for 10 s, to z = 400
    struct Case {
        float t, z;
        const char* text;
    };
    // The ghost is at z = 40 * t, even past its last pose. At 5 s it is at 200, so a rider at 256
    // is 56 units ahead, and 56 / 40 = 1.4 s. A rider behind gets a distance at 4 units to the
    // metre: (400 - 312) / 4 = 22. At 197 the gap is only 0.75 m, so it is given as time, 3 / 40 =
    // 0.075 s, rounded to 0.1.
    const Case cases[] = {
        {10.0f, 400.0f, "+0.0 s"},      // level
        {10.0f, 456.0f, "+1.4 s"},      // the ghost needs 1.4 s more to get here (ridden on past its end)
        {5.0f, 256.0f, "+1.4 s"},       // the same, on its way
        {10.0f, 312.0f, "\u221222 m"},  // the ghost is 88 units (22 distance units) ahead
        {5.0f, 197.0f, "\u22120.1 s"},  // under a metre behind: a fraction of a second
        {12.0f, 480.0f, "+0.0 s"},      // past its end at its last speed
    };
    for (const Case& c : cases) EXPECT_EQ(g->gapText(c.t, c.z), c.text) << c.t << " " << c.z;
}

// The first daily ride steers from lane to lane on the throttle and ends on the home button,
// which keeps it as the day's ghost; the second only holds the throttle. The ghost of the
// second goes where the first went, frame by frame.
TEST(GhostRace, TheGhostRidesWhereTheRecordedRideWent) {
    lr::test::RecordsRace race;
    race.daily("2024-05-03");
    std::vector<std::pair<float, Bikepose>> first;  // as each frame drew it, by ride time
    ASSERT_TRUE(race.ui->click("ShowTitlcontrol"));
    ASSERT_TRUE(race.ui->press("Accelnow"));
    for (int i = 0; i < 64 * 12; ++i) {
        race.bike()->Dontcrashnow = true;
        // Each steering button is held for 25 frames of every 80, and the two take turns: left
        // from frame 0 to 25, right from 80 to 105, left again from 160. The last press, at 720,
        // is released at 745, so no steering is held when the ride ends at 768.
        if (i % 80 == 0) race.ui->press(i % 160 == 0 ? "Leftmove" : "Rightmove");
        if (i % 80 == 25) race.ui->release(i % 160 == 25 ? "Leftmove" : "Rightmove");
        race.step();
        const Transform* body = Ridelog::bodyOf(*race.bike());
        // Sampled after the step, so the time and the pose belong to the same frame. The times
        // have to rise through the list, because the binary search in the second ride depends on
        // it.
        first.push_back({Ridelog::Obj->shownTime(), {body->position(), body->rotation()}});
    }
    race.ui->release("Accelnow");
    ASSERT_TRUE(race.ui->click("Pausebutton"));
    ASSERT_TRUE(race.ui->click("Homebutton"));
    ASSERT_TRUE(race.ui->click("Nextbuttonclicked"));
    race.step(2);

    // The same date again, since the ghost is looked up by its day.
    race.daily("2024-05-03");
    Ghostrider* ghost = Ghostrider::Obj.get();
    ASSERT_TRUE(ghost && ghost->racing());
    ASSERT_TRUE(race.ui->press("Accelnow"));
    float worstAt = 0.0f, worstTurn = 0.0f;
    int compared = 0;
    // Ten seconds against the twelve recorded, so the first ride still has samples on both sides
    // of the later frames.
    for (int i = 0; i < 64 * 10; ++i) {
        race.bike()->Dontcrashnow = true;
        race.step();
        // The first ride as drawn at this frame's moment, between the two frames around it.
        const float t = Ridelog::Obj->shownTime();
        auto it = std::lower_bound(first.begin(), first.end(), t,
                                   [](const auto& f, float v) { return f.first < v; });
        // The search finds the first sample at or after t, and the one before it is needed too. At
        // the very beginning there is none, and past the end there is nothing to dereference.
        // Frames in which the ghost has no object are passed over as well.
        if (it == first.begin() || it == first.end() || !ghost->ghost()) continue;
        const auto& [t1, b] = *it;
        const auto& [t0, a] = *(it - 1);
        // The share of the way from the earlier sample to the later one: with samples at 2.00 and
        // 2.02 s, a frame at 2.005 s gives k = 0.25. The two rides need not have drawn at the same
        // moments.
        const float k = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
        const Vec3 there = glm::mix(a.position, b.position, k);
        const Transform& g = ghost->ghost()->transform();
        worstAt = std::max(worstAt, glm::length(g.position() - there));
        worstTurn = std::max(worstTurn, angleBetween(g.rotation(), math::nlerp(a.rotation, b.rotation, k)));
        ++compared;
    }
    // Skipped frames leave both worst values at zero, which would pass the bounds below. More than
    // 400 of the 640 frames must really have been compared.
    EXPECT_GT(compared, 400);
    EXPECT_LT(worstAt, 0.05f) << "world units";
    EXPECT_LT(worstTurn, 1.0f) << "degrees";
    EXPECT_TRUE(shown(ghost->Gapobj));
}

// A free ride's best comes back as a ghost only while the setting asks for it.
TEST(GhostRace, TheBestFreeRideComesAlongWhenTheSettingAsks) {
    lr::test::RecordsRace race;
    // Rides for the given time, quits by the pause and home buttons, and returns whether a ghost
    // was raced. That is read before the next button leaves this race behind.
    auto rideAndQuit = [&](double seconds) {
        race.loadAndStart();
        EXPECT_TRUE(race.ui->press("Accelnow"));
        for (int i = 0; i < static_cast<int>(seconds * 64.0); ++i) {
            race.bike()->Dontcrashnow = true;
            race.step();
        }
        race.ui->release("Accelnow");
        EXPECT_TRUE(race.ui->click("Pausebutton"));
        EXPECT_TRUE(race.ui->click("Homebutton"));
        const bool raced = Ghostrider::Obj->racing();
        EXPECT_TRUE(race.ui->click("Nextbuttonclicked"));
        race.step(2);
        return raced;
    };
    // The four rides share one store and their order matters: each expectation rests on what the
    // earlier rides left there.
    Ghostrider::setFreeGhost(true);
    EXPECT_FALSE(rideAndQuit(8.0)) << "no best ride yet";
    EXPECT_TRUE(rideAndQuit(3.0)) << "the first ride, shorter, is raced and stays the ghost";
    EXPECT_TRUE(rideAndQuit(1.0));
    Ghostrider::setFreeGhost(false);
    EXPECT_FALSE(rideAndQuit(1.0));
    Posetrack kept;
    // Loaded after the setting went off, so switching it off must leave the kept ride in place.
    ASSERT_TRUE(Ghoststore::load("free-day-oneway", kept));
    EXPECT_GT(kept.distance, 20) << "the longest ride's";
}

TEST(GhostRace, NothingInTheRaceCanMeetTheGhost) {
    lr::test::RecordsRace race;
    race.load();
    // At 20 units a second the 200 poses last 19.9 s, so the ghost is still on its recorded way
    // after the 6.5 s ridden below.
    Posetrack track = steadyTrack(200, 20.0f);
    Ghostrider::Obj->setTrack(track);
    race.ride(6.5);
    GameObject* ghost = Ghostrider::Obj->ghost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->GetComponentsInChildren<MeshRenderer>().empty()) << "it shows";
    // Passing true takes in inactive children too, so a part that is merely switched off would
    // still fail these three checks.
    EXPECT_TRUE(ghost->GetComponentsInChildren<Collider>(true).empty());
    EXPECT_TRUE(ghost->GetComponentsInChildren<Rigidbody>(true).empty());
    EXPECT_TRUE(ghost->GetComponentsInChildren<Behaviour>(true).empty());
    // The traffic's probes and the camera's track ray pass straight through it.
    RaycastHit hit;
    // The ray starts 6 units above the ghost and is 12 long, so it runs on to 6 units below it.
    // Hitting nothing is fine; only a hit on the ghost fails.
    const Vec3 above = ghost->transform().position() + Vec3(0.0f, 6.0f, 0.0f);
    if (Physics::Raycast(above, Vec3(0.0f, -1.0f, 0.0f), hit, 12.0f)) {
        EXPECT_FALSE(hit.collider->gameObject().transform().isChildOf(&ghost->transform()));
    }
}

TEST(GhostFiles, AGhostOutlivesARestartAndADamagedOneIsDroppedWithALine) {
    TempDir dir;
    const Posetrack good = steadyTrack(50, 30.0f);
    {
        auto store = Store::openFile(Store::fileIn(dir.path.string()));
        PlayerPrefs::use(store.get());
        ASSERT_TRUE(Ghoststore::save(Ghoststore::dailyName("2024-05-01"), good));
        // PlayerPrefs was given a bare pointer, so it is detached before the store goes at the end
        // of the block. Opening a second store on the same path then plays the restart, and the
        // ghost can only come from disk.
        PlayerPrefs::use(nullptr);
    }
    auto store = Store::openFile(Store::fileIn(dir.path.string()));
    PlayerPrefs::use(store.get());
    Posetrack back;
    ASSERT_TRUE(Ghoststore::load("daily-2024-05-01", back));
    EXPECT_EQ(back.encode(), good.encode());

    const fs::path file = dir.path / "ghosts" / "daily-2024-05-01.lrghost";
    const std::string bytes = good.encode();
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    // Each damaged copy changes one byte of the good file. Byte 40 lies among the poses, byte 8
    // holds the version and byte 15 is part of the pose count. The last two must be reported as a
    // version and a count, not as a checksum that fails.
    std::string flipped = bytes;
    flipped[40] = static_cast<char>(flipped[40] ^ 0x5a);
    std::string later = bytes;
    later[8] = 2;
    std::string huge = bytes;
    huge[15] = 0x7f;
    const Case cases[] = {
        {"another file", "PNG\r\n\x1a\n not a ghost at all, long enough to have a header",
         "not a ghost file"},
        {"a later game's", later, "version 2"},
        {"cut short", bytes.substr(0, bytes.size() - 30), "bytes long"},
        {"a flipped byte", flipped, "checksum"},
        {"a count it cannot hold", huge, "poses"},
        {"empty", "", "not a ghost file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the load. Every case writes the file anew because the case before had it dropped.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        lr::test::LogLines log;
        Posetrack t;
        EXPECT_FALSE(Ghoststore::load("daily-2024-05-01", t));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("ghost: daily-2024-05-01.lrghost is unreadable ("), std::string::npos)
            << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.why), std::string::npos) << log.lines[0];
        EXPECT_FALSE(fs::exists(file)) << "dropped";
    }
    PlayerPrefs::use(nullptr);
}

TEST(GhostFiles, DaysMoreThanAWeekOldAreForgottenAllButTheOneRidden) {
    TempDir dir;
    auto store = Store::openFile(Store::fileIn(dir.path.string()));
    PlayerPrefs::use(store.get());
    const Posetrack t = steadyTrack(10, 30.0f);
    for (const char* name :
         {"daily-2024-04-20", "daily-2024-04-24", "daily-2024-04-28", "daily-2024-04-01", "free-day-oneway"})
        ASSERT_TRUE(Ghoststore::save(name, t));
    // A week before 1 May is 24 April, which stays, while 20 April goes. 1 April is older still
    // and survives only because it is the second argument. The free ride's ghost has no day in its
    // name and is left alone.
    Ghoststore::forgetDaysBefore("2024-05-01", "2024-04-01");
    Posetrack back;
    EXPECT_FALSE(Ghoststore::load("daily-2024-04-20", back));
    EXPECT_TRUE(Ghoststore::load("daily-2024-04-24", back)) << "a week back to the day";
    EXPECT_TRUE(Ghoststore::load("daily-2024-04-28", back));
    EXPECT_TRUE(Ghoststore::load("daily-2024-04-01", back)) << "the day being ridden again";
    EXPECT_TRUE(Ghoststore::load("free-day-oneway", back));
    PlayerPrefs::use(nullptr);
}

TEST(GhostFiles, ADailyRaceWithADamagedGhostRidesWithoutOne) {
    TempDir dir;
    auto store = Store::openFile(Store::fileIn(dir.path.string()));
    lr::test::RecordsRace race;
    // This comes after the race fixture is built, so the race reads its ghosts from the folder on
    // disk. The last line hands PlayerPrefs back to the fixture's own store before either is
    // destroyed.
    PlayerPrefs::use(store.get());
    fs::create_directories(dir.path / "ghosts");
    std::ofstream(dir.path / "ghosts" / "daily-2024-05-04.lrghost", std::ios::binary) << "LRGHOST\0 damaged";
    lr::test::LogLines log;
    race.daily("2024-05-04");
    race.ride(2.0);
    EXPECT_FALSE(Ghostrider::Obj->racing());
    // Once only, though the race rode on for two seconds: a damaged ghost is not tried again each
    // frame.
    EXPECT_EQ(log.count("ghost: daily-2024-05-04.lrghost is unreadable"), 1);
    EXPECT_FALSE(shown(Ghostrider::Obj->Gapobj));
    PlayerPrefs::use(race.store.get());
}

}  // namespace
