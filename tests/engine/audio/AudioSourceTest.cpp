/*
 * Checks playback, gain, pitch and voice selection of the audio system without a sound device. The
 * fixture adds an AudioSystem on a NullAudioBackend to a TestWorld; tests start AudioSources,
 * tick, and read both the source's own state and the voices last handed to the backend. Play,
 * Pause and Stop show in isPlaying() at once, but voices and gains follow in the next audio pass,
 * so a tick comes before those checks. Master volume, global pause and the log sink outlive a
 * test, so the fixture sets them up and puts them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

AudioClipPtr tone(const char* name, float seconds) {
    // A constant level is enough, as the tests look at timing and gain, not at the samples. 2
    // seconds make 44100 samples.
    std::vector<float> s(static_cast<size_t>(seconds * 22050), 0.25f);
    return AudioClip::create(name, std::move(s), 22050);
}

struct AudioTest : ::testing::Test {
    TestWorld w;
    NullAudioBackend* out = nullptr;
    AudioSystem* audio = nullptr;
    std::vector<std::string> warnings;
    Log::Sink oldSink;

    explicit AudioTest(int channels = 48) {
        auto backend = std::make_unique<NullAudioBackend>(channels);
        // Taken before the move below empties the unique_ptr; the backend itself stays at the same
        // address, owned by the audio system.
        out = backend.get();
        audio = w.rt.addSystem(std::make_unique<AudioSystem>(std::move(backend)));
        // Static settings, so they are reset here whatever ran before.
        AudioListener::setVolume(1.0f);
        AudioListener::setPause(false);
        // Keeps warnings and worse. The sink holds `this`, so the destructor must take it out
        // before the fixture is gone.
        oldSink = Log::setSink([this](LogLevel l, std::string_view line) {
            if (l >= LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    ~AudioTest() override {
        Log::setSink(oldSink);
        AudioListener::setVolume(1.0f);
        AudioListener::setPause(false);
    }
    // Makes an object with a source that is set up but not started.
    AudioSource* source(const char* name, AudioClipPtr clip, Vec3 at = Vec3(0.0f)) {
        GameObject* g = GameObject::Create(name);
        g->transform().setPosition(at);
        auto* s = g->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    // Seconds from now until the source falls silent (capped).
    double runUntilSilent(AudioSource* s, double cap = 5.0) {
        // Unscaled time keeps the measurement, and the cap, working when the time scale is 0. The
        // cap ends the loop for a sound that does not stop by itself.
        double start = w.rt.time().unscaledTime();
        while (s->isPlaying() && w.rt.time().unscaledTime() - start < cap) w.tick();
        return w.rt.time().unscaledTime() - start;
    }
};

TEST_F(AudioTest, PlayPauseUnpauseStopWithoutADevice) {
    EXPECT_STREQ(audio->backendName(), "null");
    AudioSource* s = source("bike", tone("loop", 2.0f));
    s->loop = true;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    w.run(0.5);
    // It starts sounding in the first audio pass, so one frame less has gone by.
    EXPECT_NEAR(s->time(), 0.5 - w.frame, 1e-3);
    ASSERT_EQ(out->lastVoices().size(), 1u);
    EXPECT_FALSE(out->lastVoices()[0].paused);

    s->Pause();
    // The position at the pause; playback must stand here and later go on from here.
    float held = s->time();
    w.run(0.3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), held);
    ASSERT_EQ(out->lastVoices().size(), 1u) << "a paused voice keeps its place";
    EXPECT_TRUE(out->lastVoices()[0].paused);

    s->UnPause();
    w.run(0.2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), held + 0.2, 1e-3);

    s->Play();  // from the start again
    // The first pass after Play starts the clip without advancing it, so the time is still 0.
    w.tick();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    s->Stop();
    w.tick();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(out->lastVoices().empty());
}

TEST_F(AudioTest, OneTimeClipEndsByItselfSoonerAtHigherPitch) {
    struct Case {
        float pitch;
        double seconds;  // how long a 0.6 s clip sounds
    };
    // A clip lasts its length divided by the pitch: 0.6 / 2 = 0.3 s, 0.6 / 0.5 = 1.2 s, and with
    // the held value 0.6 / 3 = 0.2 s.
    for (Case c : {Case{1.0f, 0.6}, Case{2.0f, 0.3}, Case{0.5f, 1.2}, Case{9.0f, 0.2}}) {  // 9 is held at 3
        AudioSource* s = source("once", tone("once", 0.6f));
        s->pitch = c.pitch;
        s->Play();
        // Counted from the frame it was started in, which does not advance it.
        double took = runUntilSilent(s) - w.frame;
        // The end is noticed only at a frame boundary, hence a tolerance in frames.
        EXPECT_NEAR(took, c.seconds, 1.5 * w.frame) << "pitch " << c.pitch;
        EXPECT_EQ(s->time(), 0.0f);
    }
    // Game pause does not hold sound: it runs on unscaled time.
    w.rt.time().setTimeScale(0.0f);
    AudioSource* s = source("paused game", tone("once", 0.6f));
    s->Play();
    EXPECT_NEAR(runUntilSilent(s) - w.frame, 0.6, 1.5 * w.frame);
    // A loop never ends and wraps round.
    s->loop = true;
    s->Play();
    // Two full turns of 0.6 s and 0.3 s of a third, so the position must have wrapped.
    w.run(1.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.6f);
}

TEST_F(AudioTest, PlayOneShotLayersOverTheClip) {
    AudioSource* s = source("hud", tone("music", 3.0f));
    s->volume = 0.5f;
    // The one-shot's own scale multiplies the source volume: 0.5 * 0.5 = 0.25.
    s->PlayOneShot(tone("horn", 0.4f), 0.5f);
    EXPECT_TRUE(s->isPlaying()) << "a one-shot alone counts as playing";
    w.tick();
    ASSERT_EQ(out->lastVoices().size(), 1u);
    EXPECT_FLOAT_EQ(out->lastVoices()[0].gain, 0.25f);
    s->Play();
    s->PlayOneShot(tone("horn", 0.4f));
    w.tick();
    // The clip, the first horn, which has not yet run out, and the second horn.
    EXPECT_EQ(out->lastVoices().size(), 3u);
    // Longer than the 0.4 s horns, shorter than the 3 s music.
    w.run(0.5);
    EXPECT_EQ(out->lastVoices().size(), 1u) << "the one-shots ran out; the clip goes on";
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(tone("horn", 0.4f));
    s->PlayOneShot(nullptr);  // nothing to play: ignored
    s->Stop();
    w.tick();
    EXPECT_TRUE(out->lastVoices().empty()) << "Stop silences one-shots too";
}

TEST_F(AudioTest, MasterVolumeMuteAndGlobalPause) {
    AudioSource* s = source("music", tone("music", 3.0f));
    s->volume = 0.8f;
    s->loop = true;
    s->Play();
    w.tick();
    EXPECT_FLOAT_EQ(s->audibleGain(), 0.8f);

    AudioListener::setVolume(0.5f);
    w.tick();
    // Source volume times master volume: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(s->audibleGain(), 0.4f);
    AudioListener::setVolume(0.0f);  // the settings page's sound switch
    float t = s->time();
    w.tick();
    EXPECT_EQ(s->audibleGain(), 0.0f);
    EXPECT_TRUE(s->isPlaying()) << "silent, but the music keeps its place";
    EXPECT_GT(s->time(), t);
    // Values above 1 are held at 1.
    AudioListener::setVolume(7.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);

    // The master volume is back at 1, so a zero gain can now come only from mute.
    s->mute = true;
    w.tick();
    EXPECT_EQ(s->audibleGain(), 0.0f);
    s->mute = false;

    // Differs from volume 0 above: a global pause also stops the playback position, which moves on
    // after the release.
    AudioListener::setPause(true);
    t = s->time();
    w.run(0.2);
    EXPECT_EQ(s->time(), t);
    EXPECT_EQ(s->audibleGain(), 0.0f);
    AudioListener::setPause(false);
    w.tick();
    EXPECT_GT(s->time(), t);
}

TEST_F(AudioTest, DistanceFadeAndDirectionFromTheListener) {
    GameObject* cam = GameObject::Create("camera");
    cam->AddComponent<AudioListener>();
    cam->transform().setRotation(math::euler(0, 90, 0));  // looking along +x
    AudioSource* s = source("car", tone("engine", 3.0f), Vec3(10, 0, 0));
    s->loop = true;
    s->spatialBlend = 1.0f;
    s->minDistance = 2.0f;
    s->maxDistance = 20.0f;
    // Doppler off, so that only distance and direction matter here.
    s->dopplerLevel = 0.0f;
    s->Play();
    w.tick();
    EXPECT_NEAR(s->audibleGain(), 0.2f, 1e-5f);  // 2 / 10
    ASSERT_EQ(out->lastVoices().size(), 1u);
    // The direction is in the listener's own space: the source lies along world +x, which the
    // turned listener sees as +z.
    Vec3 d = out->lastVoices()[0].direction;
    EXPECT_NEAR(d.z, 1.0f, 1e-4f) << "straight ahead of the turned listener";

    struct Case {
        AudioRolloffMode mode;
        float distance;
        float fade;
    };
    // Logarithmic fade is minDistance / distance with the distance held between 2 and 20, so 40
    // gives 2 / 20 = 0.1. Linear falls from 1 at 2 to 0 at 20: at 11 it is (20 - 11) / (20 - 2) =
    // 0.5.
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 1.0f, 1.0f},   // inside minDistance
        {AudioRolloffMode::Logarithmic, 40.0f, 0.1f},  // held at its maxDistance value
        {AudioRolloffMode::Linear, 11.0f, 0.5f},
        {AudioRolloffMode::Linear, 25.0f, 0.0f},
    };
    for (const Case& c : cases) {
        s->rolloffMode = c.mode;
        // Called directly with a distance, so the source need not move.
        EXPECT_NEAR(AudioSystem::rolloff(*s, c.distance), c.fade, 1e-5f) << c.distance;
    }

    s->spatialBlend = 0.0f;  // plain 2D: no fade, no direction
    w.tick();
    EXPECT_FLOAT_EQ(s->audibleGain(), 1.0f);
    EXPECT_EQ(out->lastVoices()[0].direction, Vec3(0, 0, 1));
}

TEST_F(AudioTest, DopplerRaisesThePitchOfAnApproachingSource) {
    GameObject* ear = GameObject::Create("ear");
    ear->AddComponent<AudioListener>();
    AudioSource* s = source("siren", tone("siren", 3.0f), Vec3(0, 0, 100));
    s->loop = true;
    s->spatialBlend = 1.0f;
    s->Play();
    // Gives the system a first position; speed comes from the change between two passes.
    w.tick();
    // Closing in at a tenth of the speed of sound.
    float step = AudioSystem::kSpeedOfSound * 0.1f * w.frame;
    s->transform().setPosition(Vec3(0, 0, 100 - step));
    w.tick();
    // Approaching at 0.1 of the speed of sound raises the pitch by 1 / (1 - 0.1), about 1.11.
    EXPECT_NEAR(s->audiblePitch(), 1.0f / 0.9f, 1e-3f);
    s->dopplerLevel = 0.0f;
    // The same speed as before, so the plain pitch is due to dopplerLevel 0 and not to a source at
    // rest.
    s->transform().setPosition(Vec3(0, 0, 100 - 2 * step));
    w.tick();
    EXPECT_FLOAT_EQ(s->audiblePitch(), 1.0f);
    // A respawn far away is a jump, not a sonic boom.
    s->dopplerLevel = 1.0f;
    s->transform().setPosition(Vec3(0, 0, 5000));
    w.tick();
    EXPECT_FLOAT_EQ(s->audiblePitch(), 1.0f);
}

TEST_F(AudioTest, ActivationStopsAndPlayOnAwakeRestarts) {
    GameObject* car = GameObject::Create("car");
    auto* s = car->AddComponent<AudioSource>();
    s->clip = tone("engine", 3.0f);
    s->loop = true;
    s->Play();
    w.run(0.5);
    car->SetActive(false);
    // Deactivation stops the sound at once, without waiting for a tick.
    EXPECT_FALSE(s->isPlaying());
    w.tick();
    EXPECT_TRUE(out->lastVoices().empty());
    // Play on an inactive object starts nothing and logs one warning that names the object.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'car'"), std::string::npos);

    s->playOnAwake = true;
    car->SetActive(true);
    // Activation alone starts it, from the beginning and not from where it was cut off.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    Destroy(car);
    w.tick();
    EXPECT_EQ(audio->sourceCount(), 0u);
}

// A pooled car that starts its engine sound, on a child object, when it comes back.
struct CarSounds : Behaviour {
    AudioSource* engine = nullptr;
    // `engine` must be set before the object becomes active, since it is used here unchecked.
    void OnEnable() override {
        engine->loop = true;
        engine->Play();
    }
};

TEST_F(AudioTest, ParentStartsAChildsSoundWhileTheTreeIsStillActivating) {
    GameObject* car = GameObject::Create("car");
    // Switched off before CarSounds is added, so OnEnable waits until `engine` has been filled in
    // below.
    car->SetActive(false);  // resting in the pool
    auto* sounds = car->AddComponent<CarSounds>();
    GameObject* body = GameObject::Create("body", car);
    sounds->engine = body->AddComponent<AudioSource>();
    sounds->engine->clip = tone("engine", 3.0f);
    // The parent's OnEnable calls Play on the child inside this call; it must not be refused like
    // Play on an inactive object.
    car->SetActive(true);
    EXPECT_TRUE(sounds->engine->isPlaying());
    w.tick();
    EXPECT_EQ(out->lastVoices().size(), 1u);
    EXPECT_TRUE(warnings.empty());
}

struct TwoChannelTest : AudioTest {
    // Only two channels, so that four sounds have to compete.
    TwoChannelTest() : AudioTest(2) {}
};

TEST_F(TwoChannelTest, QuietestSoundsGiveWayWhenChannelsRunOut) {
    const float volumes[] = {0.3f, 0.9f, 0.1f, 0.6f};
    std::vector<AudioSource*> all;
    for (float v : volumes) {
        AudioSource* s = source("car", tone("engine", 3.0f));
        s->volume = v;
        s->loop = true;
        s->Play();
        all.push_back(s);
    }
    w.tick();
    ASSERT_EQ(out->lastVoices().size(), 2u);
    // Voices come loudest first, whatever order the sources were started in: 0.9, then 0.6.
    EXPECT_FLOAT_EQ(out->lastVoices()[0].gain, 0.9f);
    EXPECT_FLOAT_EQ(out->lastVoices()[1].gain, 0.6f);
    // all[2] is the quietest, at volume 0.1.
    EXPECT_TRUE(all[2]->isPlaying()) << "a dropped sound keeps time, ready to come back";
}

}  // namespace
