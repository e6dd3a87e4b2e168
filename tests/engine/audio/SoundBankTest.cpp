/*
 * Inspects the generated clips as raw samples: rate, loudness, length, and for the looping ones
 * the seam where the end meets the start. The bank keeps one shared copy of a clip, which the last
 * test drops with clear() to see it made anew.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"

using namespace lr;

namespace {

TEST(SoundBank, EveryClipIsAudibleAndUnclipped) {
    ASSERT_EQ(SoundBank::names().size(), 12u);
    for (const std::string& name : SoundBank::names()) {
        AudioClipPtr c = SoundBank::get(name);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->name(), name);
        EXPECT_TRUE(c->frequency() == 22050 || c->frequency() == 44100) << name;
        ASSERT_GT(c->sampleCount(), 1000u) << name;
        float peak = 0.0f;
        for (float s : c->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f) << name << " is too quiet";
        EXPECT_LT(peak, 0.9f) << name << " leaves no headroom";
        EXPECT_EQ(SoundBank::get(name), c) << "generated once, then shared";
    }
    EXPECT_GE(SoundBank::get(SoundBank::kMenuMusic)->length(), 8.0f);
    EXPECT_LT(SoundBank::get(SoundBank::kResultsJingle)->length(), 3.0f);
}

TEST(SoundBank, LoopsCloseWithoutAClick) {
    for (std::string_view name : {SoundBank::kEngine, SoundBank::kBooster, SoundBank::kWind,
                                  SoundBank::kSiren, SoundBank::kMenuMusic, SoundBank::kRaceMusic}) {
        const auto& s = SoundBank::get(name)->samples();
        size_t n = s.size();
        // The step across the seam must look like the steps either side of it.
        float local = 0.0f;
        // Takes the largest step within the first 17 and the last 17 samples; the index n - i - 1
        // reaches back to n - 17, so a clip must be at least 17 samples long.
        for (size_t i = 1; i <= 16; ++i)
            local = std::max({local, std::fabs(s[i] - s[i - 1]), std::fabs(s[n - i] - s[n - i - 1])});
        EXPECT_LE(std::fabs(s.front() - s.back()), 1.5f * local + 1e-3f) << name;
    }
}

TEST(SoundBank, UnknownNameIsAnErrorAndGenerationRepeatsExactly) {
    std::string logged;
    // The sink writes into a local string, so the old sink must be back before this test returns.
    auto old = Log::setSink([&](LogLevel, std::string_view l) { logged = l; });
    EXPECT_EQ(SoundBank::get("tuba"), nullptr);
    Log::setSink(old);
    EXPECT_NE(logged.find("'tuba'"), std::string::npos);
    EXPECT_FALSE(SoundBank::has("tuba"));

    auto first = SoundBank::get(SoundBank::kCrash);
    SoundBank::clear();
    auto again = SoundBank::get(SoundBank::kCrash);
    // Holding the first clip keeps its address in use, so a differing pointer proves a second
    // generation.
    EXPECT_NE(first, again);
    EXPECT_EQ(first->samples(), again->samples());
}

}  // namespace
