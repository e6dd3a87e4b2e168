/*
 * Drives the OpenAL backend through the audio system on OpenAL's silent driver and checks how many
 * channels are in use. Five looping sources compete for three channels, and stopping or pausing
 * some shows when channels are freed and handed on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

// OpenAL's own silent driver: the real backend path, no sound device.
std::unique_ptr<OpenAlBackend> openSilent(int channels) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // The driver choice is in the environment only while the backend opens, so it does not affect
    // later code in this process.
    std::string why;
    auto b = OpenAlBackend::open(channels, why);
    ::unsetenv("ALSOFT_DRIVERS");
    return b;
}

TEST(OpenAlBackend, PlacesTheLoudestVoicesAndFreesChannels) {
    auto backend = openSilent(3);
    if (!backend) GTEST_SKIP() << "OpenAL has no silent driver here";
    TestWorld w;
    OpenAlBackend* al = backend.get();
    w.rt.addSystem(std::make_unique<AudioSystem>(std::move(backend)));
    EXPECT_EQ(al->maxVoices(), 3);

    auto clip = AudioClip::create("hum", std::vector<float>(22050, 0.1f), 22050);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 5; ++i) {
        auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        // Volumes rise from 0.1 to 0.5, so sources 2, 3 and 4 are the loudest and hold the
        // channels; those are stopped below.
        s->volume = 0.1f * static_cast<float>(i + 1);
        s->Play();
        sources.push_back(s);
    }
    w.tick();
    EXPECT_EQ(al->activeVoices(), 3);
    for (int i = 2; i < 5; ++i) sources[static_cast<size_t>(i)]->Stop();
    w.tick();
    EXPECT_EQ(al->activeVoices(), 2) << "the two that had no channel get one now";
    sources[0]->Pause();
    w.run(0.1);
    // A paused source keeps its channel.
    EXPECT_EQ(al->activeVoices(), 2);
    for (auto* s : sources) s->Stop();
    w.tick();
    EXPECT_EQ(al->activeVoices(), 0);
}

}  // namespace
