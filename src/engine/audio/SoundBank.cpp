#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Log.h"

namespace lr {
namespace {

constexpr float kTau = 6.28318530717958647692f;
constexpr int kLow = 22050;   // rumble, noise and music: nothing up there worth the memory
constexpr int kHigh = 44100;  // the coin's sparkle

// Equal temperament around note 69 = 440 Hz: 12 notes up doubles the frequency, so 81 gives 880
// Hz.
float midiHz(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// Deterministic noise: the sounds must not depend on (or disturb) the game's random draws.
struct Noise {
    uint32_t state;
    // Zero is replaced because the shift-and-xor step maps 0 to 0 and the noise would stay
    // constant for good.
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to about -1..1; a state of 2147483648 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// One cycle of a harmonic waveform, read with linear interpolation: much cheaper than sin()
// per partial, which keeps the music well inside the start-up budget.
class Wavetable {
  public:
    // Entry k of the list, counted from 1, is the amplitude of the k-th harmonic: {1, 0, 0.3} is
    // the fundamental plus a third harmonic at 0.3. At least one entry must be nonzero, as the
    // table is divided by its peak.
    explicit Wavetable(std::initializer_list<float> harmonics) {
        int k = 1;
        for (float a : harmonics) {
            for (size_t i = 0; i < kSize; ++i)
                table_[i] += a * std::sin(kTau * static_cast<float>(k) * static_cast<float>(i) / kSize);
            ++k;
        }
        // Scaling the peak to 1 makes a note's amp mean the same level whatever the harmonics.
        float peak = 0.0f;
        for (float v : table_) peak = std::max(peak, std::fabs(v));
        for (float& v : table_) v /= peak;
        // The extra entry repeats the first, so at() can read i + 1 from the last slot without
        // wrapping.
        table_[kSize] = table_[0];
    }
    // phase in cycles
    float at(double phase) const {
        // Drops the whole cycles: phase 1.25 becomes 0.25, which is table position 512.
        double p = (phase - std::floor(phase)) * kSize;
        auto i = static_cast<size_t>(p);
        auto f = static_cast<float>(p - static_cast<double>(i));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

  private:
    static constexpr size_t kSize = 2048;
    std::array<float, kSize + 1> table_{};
};

// Topology-preserving state-variable filter (stable under fast cutoff changes).
struct Svf {
    float ic1 = 0.0f, ic2 = 0.0f;
    float low = 0.0f, band = 0.0f, high = 0.0f;
    // Feeds one sample through and leaves the three outputs in low, band and high. ic1 and ic2
    // carry the state to the next sample, so one Svf must serve one signal, in order. q must not
    // be zero.
    void run(float x, float cutoff, float q, int rate) {
        // The tangent runs off to infinity at half the sample rate, so the cutoff is held at 0.45
        // of the rate, 9922.5 Hz at 22050.
        float g = std::tan(3.14159265f * std::min(cutoff, 0.45f * static_cast<float>(rate)) /
                           static_cast<float>(rate));
        float k = 1.0f / q;
        float a1 = 1.0f / (1.0f + g * (g + k));
        float a2 = g * a1;
        float a3 = g * a2;
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

struct OnePole {
    float y = 0.0f;
    float lowpass(float x, float cutoff, int rate) {
        // The share of the gap to the input closed per sample: 4000 Hz at 22050 gives about 0.68,
        // and a lower cutoff gives less and so smooths more.
        float a = 1.0f - std::exp(-kTau * cutoff / static_cast<float>(rate));
        y += a * (x - y);
        return y;
    }
};

using Samples = std::vector<float>;

size_t samplesFor(float seconds, int rate) {
    return static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
}

// Scales so that the loudest sample, of either sign, lands on peak: with a maximum of 1.4 and a
// peak of 0.7, all samples are halved. Silence is left as it is, since there is nothing to divide
// by.
void normalize(Samples& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 0.0f) return;
    float k = peak / m;
    for (float& v : s) v *= k;
}

// Short fades so one-time sounds start and end on silence (no clicks).
void fadeEdges(Samples& s, int rate, float inSec, float outSec) {
    // Fades longer than the sound are cut to its length, which keeps the indices below in range.
    size_t in = std::min(s.size(), samplesFor(inSec, rate));
    size_t out = std::min(s.size(), samplesFor(outSec, rate));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Noise that repeats seamlessly every s.size() samples: filtered twice round the ring so the
// filter has settled when the kept pass starts.
Samples loopedNoise(size_t n, uint32_t seed, const std::function<float(Svf&, float, size_t)>& filter) {
    // The same white samples are used in both passes. A filter whose settings depend on the index
    // must bring them back to their starting point after n samples, or the seam becomes audible.
    Noise rnd(seed);
    Samples white(n);
    for (float& v : white) v = rnd();
    Samples out(n);
    Svf f;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            float y = filter(f, white[i], i);
            if (pass == 1) out[i] = y;
        }
    return out;
}

// One-pole low-pass run twice round a loop, so the seam stays closed.
void ringLowpass(Samples& s, float cutoff, int rate) {
    OnePole f;
    for (int pass = 0; pass < 2; ++pass)
        for (float& v : s) {
            float y = f.lowpass(v, cutoff, rate);
            // The first pass only settles the filter. The second overwrites a sample after the
            // filter has read it, so the input is still the unfiltered sound.
            if (pass == 1) v = y;
        }
}

// A plucked or struck note added into a ring buffer (wrapping round for music loops).
struct Note {
    double start;  // seconds
    float hz;
    float amp;
    float attack;  // seconds
    float decay;   // time constant of the exponential fall, seconds
    float length;  // seconds until a short release
};

// Adds to what the buffer already holds, so notes can overlap in any order. Without wrap the note
// is cut at the end of the buffer and its start must not be negative; with wrap the buffer must
// not be empty. decay must be above zero.
void addNote(Samples& buf, int rate, const Wavetable& wave, const Note& n, bool wrap) {
    auto first = static_cast<long>(std::lround(n.start * rate));
    size_t count = samplesFor(n.length + 0.03f, rate);
    // Stop once the tail is inaudible.
    count = std::min(count, samplesFor(n.decay * 7.0f + n.attack, rate));
    double phaseStep = static_cast<double>(n.hz) / rate;
    // At least one sample, so an attack of zero does not divide by zero.
    float attackN = std::max(1.0f, n.attack * static_cast<float>(rate));
    // Multiplying by this once per sample gives the exponential fall without an exp() call in the
    // loop; after decay seconds the level is 1/e.
    float fall = std::exp(-1.0f / (n.decay * static_cast<float>(rate)));
    float env = 1.0f;
    auto lenN = static_cast<float>(samplesFor(n.length, rate));
    float releaseN = 0.03f * static_cast<float>(rate);
    for (size_t i = 0; i < count; ++i) {
        auto fi = static_cast<float>(i);
        float a = fi < attackN ? fi / attackN : 1.0f;
        // Full level until length, then a straight ramp to zero over the 0.03 s that were added to
        // count.
        float r = fi < lenN ? 1.0f : std::max(0.0f, 1.0f - (fi - lenN) / releaseN);
        float v = wave.at(phaseStep * static_cast<double>(i)) * n.amp * a * r * env;
        env *= fall;
        long idx = first + static_cast<long>(i);
        auto size = static_cast<long>(buf.size());
        // The menu's last bass note starts at 7.75 s and lasts 0.48 s, so its final 0.23 s land at
        // the front of the 8 s loop. The second modulo turns a negative index positive.
        if (wrap)
            idx = ((idx % size) + size) % size;
        else if (idx >= size)
            break;
        buf[static_cast<size_t>(idx)] += v;
    }
}

// Drum voices for the music.
void addKick(Samples& buf, int rate, double start, float amp) {
    size_t n = samplesFor(0.35f, rate);
    auto first = static_cast<long>(std::lround(start * rate));
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float hz = 45.0f + 85.0f * std::exp(-t / 0.04f);
        // The pitch changes from sample to sample, so the phase is summed; computing it as hz
        // times t would bend the sweep.
        phase += hz / static_cast<float>(rate);
        float env = std::exp(-t / 0.11f) * std::min(1.0f, t / 0.002f);
        auto idx = static_cast<size_t>((first + static_cast<long>(i)) % static_cast<long>(buf.size()));
        buf[idx] += amp * env * std::sin(kTau * static_cast<float>(phase - std::floor(phase)));
    }
}

// A burst of filtered noise, with an optional sine body when toneHz is above zero. rnd is shared
// with the caller and moves on with each sample, so successive hits differ, and adding or
// reordering hits changes the later ones. The position wraps here too.
void addNoiseHit(Samples& buf, int rate, double start, float amp, float decay, float cutoff, bool highpass,
                 Noise& rnd, float toneHz = 0.0f) {
    size_t n = samplesFor(decay * 7.0f, rate);
    auto first = static_cast<long>(std::lround(start * rate));
    Svf f;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        f.run(rnd(), cutoff, 0.8f, rate);
        float x = highpass ? f.high : f.band;
        // The tone has its own 0.05 s fall on top of the overall decay, so it dies before the
        // noise does.
        if (toneHz > 0.0f) x = 0.6f * x + 0.5f * std::sin(kTau * toneHz * t) * std::exp(-t / 0.05f);
        auto idx = static_cast<size_t>((first + static_cast<long>(i)) % static_cast<long>(buf.size()));
        buf[idx] += amp * x * std::exp(-t / decay) * std::min(1.0f, t / 0.001f);
    }
}

AudioClipPtr makeEngine() {
    // One second holds whole cycles of every part (all on whole hertz), so it loops
    // without a seam. 40 Hz firing at pitch 1; the game raises the pitch with speed.
    const int rate = kLow;
    const size_t n = samplesFor(1.0f, rate);
    const float f0 = 40.0f;
    Samples s(n, 0.0f);
    const float partAmp[] = {1.0f, 0.8f, 0.55f, 0.5f, 0.3f, 0.22f, 0.15f, 0.1f};
    const float partPhase[] = {0.0f, 1.3f, 2.1f, 0.4f, 2.9f, 1.7f, 0.9f, 2.4f};
    auto noise = loopedNoise(n, 0xE17u, [](Svf& f, float x, size_t) {
        f.run(x, 900.0f, 0.7f, rate);
        return f.low;
    });
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float v = 0.35f * std::sin(kTau * f0 * 0.5f * t);  // the twin's uneven lope
        for (int k = 0; k < 8; ++k)
            v += partAmp[k] * std::sin(kTau * f0 * static_cast<float>(k + 1) * t + partPhase[k]);
        // Each firing pushes a puff of exhaust.
        float pulse = 0.5f + 0.5f * std::cos(kTau * f0 * t);
        v += 2.2f * noise[i] * pulse * pulse;
        s[i] = std::tanh(0.45f * v);  // a little grit, and never past full scale
    }
    ringLowpass(s, 4000.0f, rate);
    normalize(s, 0.7f);
    return AudioClip::create(std::string(SoundBank::kEngine), std::move(s), rate);
}

AudioClipPtr makeBooster() {
    // A roaring rush of air: band-passed noise whose centre swells and falls once per loop,
    // over a deep rumble. Two seconds, seamless.
    const int rate = kLow;
    const size_t n = samplesFor(2.0f, rate);
    auto air = loopedNoise(n, 0xB005u, [n](Svf& f, float x, size_t i) {
        float phase = static_cast<float>(i) / static_cast<float>(n);
        f.run(x, 420.0f + 260.0f * std::sin(kTau * phase), 0.9f, rate);
        return f.band;
    });
    auto hiss = loopedNoise(n, 0xB006u, [](Svf& f, float x, size_t) {
        f.run(x, 2200.0f, 0.7f, rate);
        return f.low;
    });
    Samples s(n);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float swell = 0.8f + 0.2f * std::sin(kTau * 0.5f * t);
        float rumble = 0.5f * std::sin(kTau * 55.0f * t) + 0.3f * std::sin(kTau * 110.0f * t + 0.7f);
        s[i] = std::tanh(0.9f * (air[i] * 3.0f * swell + 0.12f * hiss[i] + 0.35f * rumble));
    }
    ringLowpass(s, 3000.0f, rate);
    normalize(s, 0.7f);
    return AudioClip::create(std::string(SoundBank::kBooster), std::move(s), rate);
}

AudioClipPtr makeIgnite() {
    // The booster lighting: a deep thump under a burst of air whose brightness rises and then
    // falls away, about three quarters of a second.
    const int rate = kLow;
    const size_t n = samplesFor(0.75f, rate);
    Noise rnd(0x1617u);
    Svf f;
    Samples s(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float cutoff = 300.0f + 2600.0f * (t / 0.12f) * std::exp(1.0f - t / 0.12f);
        f.run(rnd(), cutoff, 0.6f, rate);
        const float rush = f.low * std::exp(-t / 0.28f) * std::min(1.0f, t / 0.015f);
        const float hz = 38.0f + 70.0f * std::exp(-t / 0.06f);
        phase += hz / static_cast<float>(rate);
        const float thump = std::sin(kTau * static_cast<float>(phase - std::floor(phase))) *
                            std::exp(-t / 0.16f) * std::min(1.0f, t / 0.004f);
        s[i] = std::tanh(2.2f * rush + 0.9f * thump);
    }
    fadeEdges(s, rate, 0.002f, 0.15f);
    normalize(s, 0.8f);
    return AudioClip::create(std::string(SoundBank::kIgnite), std::move(s), rate);
}

AudioClipPtr makeWind() {
    // Air rushing past the helmet: noise through a band that drifts in slow gusts, over a soft
    // low roar. Four seconds, seamless; the game raises its volume and pitch with the speed.
    const int rate = kLow;
    const size_t n = samplesFor(4.0f, rate);
    auto gusts = loopedNoise(n, 0x3171u, [n](Svf& f, float x, size_t i) {
        const float phase = static_cast<float>(i) / static_cast<float>(n);
        f.run(x, 650.0f + 250.0f * std::sin(kTau * phase) + 120.0f * std::sin(kTau * 3.0f * phase + 1.1f),
              1.2f, rate);
        return f.band;
    });
    auto roar = loopedNoise(n, 0x3172u, [](Svf& f, float x, size_t) {
        f.run(x, 180.0f, 0.7f, rate);
        return f.low;
    });
    Samples s(n);
    for (size_t i = 0; i < n; ++i) {
        const float phase = static_cast<float>(i) / static_cast<float>(n);
        const float swell = 0.75f + 0.25f * std::sin(kTau * 2.0f * phase + 0.4f);
        s[i] = std::tanh(2.5f * gusts[i] * swell + 0.8f * roar[i]);
    }
    ringLowpass(s, 5000.0f, rate);
    normalize(s, 0.6f);
    return AudioClip::create(std::string(SoundBank::kWind), std::move(s), rate);
}

AudioClipPtr makeCrash() {
    const int rate = kLow;
    const size_t n = samplesFor(1.4f, rate);
    Samples s(n, 0.0f);
    Noise rnd(0xC4A5u);
    Svf body;
    double thudPhase = 0.0;
    // A metal panel ringing: inharmonic partials.
    const float clank[] = {523.0f, 1187.0f, 1763.0f, 2631.0f};
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        // The noise starts bright, with a cutoff of 6000 Hz, and dulls towards 800 Hz as the burst
        // dies.
        body.run(rnd(), 800.0f + 5200.0f * std::exp(-t / 0.18f), 0.7f, rate);
        float burst = body.low * std::exp(-t / 0.22f) * 1.6f;
        float hz = 40.0f + 50.0f * std::exp(-t / 0.08f);
        thudPhase += hz / rate;
        float thud = std::sin(kTau * static_cast<float>(thudPhase)) * std::exp(-t / 0.15f);
        float ring = 0.0f;
        for (int k = 0; k < 4; ++k) ring += std::sin(kTau * clank[k] * t) / static_cast<float>(k + 2);
        ring *= 0.25f * std::exp(-t / 0.3f);
        s[i] = burst + 0.9f * thud + ring;
    }
    // Bits skittering away.
    for (double at : {0.25, 0.38, 0.55, 0.72, 0.9}) {
        // A hit lasts 7 x 0.012 = 0.084 s, so the last one ends near 0.98 s. addNoiseHit wraps, so
        // a hit running past 1.4 s would be heard at the start of the crash.
        addNoiseHit(s, rate, at, 0.15f, 0.012f, 3000.0f, false, rnd);
    }
    fadeEdges(s, rate, 0.001f, 0.2f);
    // tanh(0) is 0, so the faded ends stay silent while the loud overlaps are rounded off.
    for (float& v : s) v = std::tanh(v);
    normalize(s, 0.85f);
    return AudioClip::create(std::string(SoundBank::kCrash), std::move(s), rate);
}

AudioClipPtr makeCoin() {
    const int rate = kHigh;
    Samples s(samplesFor(0.45f, rate), 0.0f);
    Wavetable bell({1.0f, 0.3f, 0.12f, 0.05f});
    addNote(s, rate, bell, Note{0.0, midiHz(83), 0.8f, 0.002f, 0.06f, 0.08f}, false);   // B5
    // Enters while the first note still sounds and ends at 0.07 + 0.35 + 0.03 = 0.45 s, exactly
    // the clip's length.
    addNote(s, rate, bell, Note{0.07, midiHz(88), 0.9f, 0.002f, 0.12f, 0.35f}, false);  // E6
    fadeEdges(s, rate, 0.0005f, 0.03f);
    normalize(s, 0.75f);
    return AudioClip::create(std::string(SoundBank::kCoin), std::move(s), rate);
}

AudioClipPtr makeHorn() {
    // Two reeds a major third apart, brassy but filtered so it does not rasp.
    const int rate = kLow;
    Samples s(samplesFor(0.7f, rate), 0.0f);
    Wavetable reed({1.0f, 0.6f, 0.45f, 0.3f, 0.22f, 0.16f, 0.12f, 0.08f, 0.06f, 0.04f});
    // With a time constant of 50 s the level falls by only about 1% in 0.6 s, so the reed holds
    // steady like a blown note.
    addNote(s, rate, reed, Note{0.0, 415.0f, 0.5f, 0.015f, 50.0f, 0.6f}, false);
    addNote(s, rate, reed, Note{0.0, 523.0f, 0.45f, 0.015f, 50.0f, 0.6f}, false);
    OnePole lp;
    for (float& v : s) v = lp.lowpass(v, 2500.0f, rate);
    fadeEdges(s, rate, 0.01f, 0.06f);
    normalize(s, 0.7f);
    return AudioClip::create(std::string(SoundBank::kHorn), std::move(s), rate);
}

AudioClipPtr makeSiren() {
    // Wail from 600 to 1300 Hz and back over four seconds. The mean frequency times the
    // length is a whole number of cycles, so the loop closes on itself.
    const int rate = kLow;
    const size_t n = samplesFor(4.0f, rate);
    Samples s(n);
    Wavetable tone({1.0f, 0.0f, 0.3f, 0.0f, 0.12f});
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(n);
        // Starts at 600 Hz, reaches 1300 halfway and returns. The mean of 950 Hz over 4 s makes
        // 3800 whole cycles; changing the length or either frequency must keep that product whole.
        double hz = 950.0 - 350.0 * std::cos(6.283185307179586 * u);
        s[i] = tone.at(phase);
        // Summed in double, so the fraction stays exact enough as the count climbs into the
        // thousands.
        phase += hz / rate;
    }
    normalize(s, 0.6f);
    return AudioClip::create(std::string(SoundBank::kSiren), std::move(s), rate);
}

// A thump sliding from 75 Hz towards 35 Hz under a brief scuff of dull noise. The low-pass takes
// away most of the noise's level, hence the gain of 3 on the scuff.
AudioClipPtr makeLanding() {
    const int rate = kLow;
    const size_t n = samplesFor(0.5f, rate);
    Samples s(n);
    Noise rnd(0x1A4Du);
    OnePole lp;
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float hz = 35.0f + 40.0f * std::exp(-t / 0.05f);
        phase += hz / rate;
        float thump = std::sin(kTau * static_cast<float>(phase)) * std::exp(-t / 0.09f);
        float scuff = lp.lowpass(rnd(), 400.0f, rate) * std::exp(-t / 0.03f) * 3.0f;
        s[i] = thump + scuff;
    }
    fadeEdges(s, rate, 0.002f, 0.1f);
    normalize(s, 0.85f);
    return AudioClip::create(std::string(SoundBank::kLanding), std::move(s), rate);
}

// One bar's harmony in MIDI note numbers. The makers shift the tones by whole octaves (12) for
// their melodies.
struct Chord {
    int root;                  // bass note
    std::array<int, 3> tones;  // triad, middle octave
};

AudioClipPtr makeMenuMusic() {
    // 120 beats a minute, four bars of C - G - Am - F: 8 s exactly. Every note is written
    // into the buffer modulo its length, so tails ring across the seam as they would live.
    const int rate = kLow;
    const double beat = 0.5;
    const Chord bars[] = {{36, {60, 64, 67}}, {43, {55, 59, 62}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}};
    Samples s(samplesFor(8.0f, rate), 0.0f);
    Wavetable pad({1.0f, 0.25f, 0.08f});
    Wavetable pluck({1.0f, 0.0f, 0.11f, 0.0f, 0.04f});
    Wavetable bass({1.0f, 0.5f, 0.25f, 0.1f});
    Noise rnd(0x3E7Au);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = bars[bar];
        double t0 = bar * 4 * beat;
        // The pad lasts 1.93 s with its release, so it is over just before the next 2 s bar brings
        // a new chord.
        for (int tone : c.tones) addNote(s, rate, pad, Note{t0, midiHz(tone), 0.07f, 0.3f, 4.0f, 1.9f}, true);
        for (double b : {0.0, 2.0, 3.5})
            addNote(s, rate, bass, Note{t0 + b * beat, midiHz(c.root), 0.35f, 0.005f, 0.35f, 0.45f}, true);
        // Indices into the chord's tones, one octave up; 3 stands for the first tone two octaves
        // up. The C bar plays 72, 76, 79, 84, 79, 76, 72, 76.
        const int pattern[] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (int k = 0; k < 8; ++k) {
            int idx = pattern[k];
            int note = idx == 3 ? c.tones[0] + 24 : c.tones[static_cast<size_t>(idx)] + 12;
            addNote(s, rate, pluck, Note{t0 + k * beat * 0.5, midiHz(note), 0.16f, 0.004f, 0.18f, 0.22f},
                    true);
        }
        for (int b = 0; b < 4; ++b) {
            double tb = t0 + b * beat;
            // Kick on the first and third beats, a snare-like hit with a 190 Hz body on the
            // others, and a short high tick halfway through each beat.
            if (b % 2 == 0)
                addKick(s, rate, tb, 0.45f);
            else
                addNoiseHit(s, rate, tb, 0.12f, 0.06f, 1800.0f, false, rnd, 190.0f);
            addNoiseHit(s, rate, tb + beat * 0.5, 0.06f, 0.02f, 7000.0f, true, rnd);
        }
    }
    normalize(s, 0.7f);
    return AudioClip::create(std::string(SoundBank::kMenuMusic), std::move(s), rate);
}

AudioClipPtr makeRaceMusic() {
    // 140 beats a minute in A minor, Am - F - C - G twice; the second pass lifts the
    // arpeggio an octave. Driving eighth-note bass, kick on every beat.
    const int rate = kLow;
    const double beat = 60.0 / 140.0;
    const Chord bars[] = {{33, {57, 60, 64}}, {29, {53, 57, 60}}, {36, {60, 64, 67}}, {31, {55, 59, 62}}};
    const int totalBars = 8;
    // 32 beats of 9450 samples make exactly 302400. The length is worked out in double from the
    // beat itself, so the loop point stays on the beat.
    Samples s(static_cast<size_t>(std::lround(totalBars * 4 * beat * rate)), 0.0f);
    Wavetable lead({1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f});
    Wavetable leadHigh({1.0f, 0.35f, 0.15f});  // the lifted octave, softer so it does not shrill
    Wavetable bass({1.0f, 0.7f, 0.45f, 0.3f, 0.2f});
    Wavetable pad({1.0f, 0.3f, 0.1f});
    Noise rnd(0x7ACEu);
    for (int bar = 0; bar < totalBars; ++bar) {
        const Chord& c = bars[bar % 4];
        bool lift = bar >= 4;
        double t0 = bar * 4 * beat;
        for (int tone : c.tones)
            addNote(s, rate, pad,
                    Note{t0, midiHz(tone), 0.05f, 0.2f, 3.0f, static_cast<float>(4 * beat - 0.1)}, true);
        for (int e = 0; e < 8; ++e) {
            // The bass jumps between the root and its octave: 33, 45, 33, 45 in the first bar.
            int note = c.root + ((e % 2) ? 12 : 0);
            addNote(
                s, rate, bass,
                Note{t0 + e * beat * 0.5, midiHz(note), 0.3f, 0.003f, 0.12f, static_cast<float>(beat * 0.45)},
                true);
        }
        const int pattern[] = {0, 1, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 1, 2, 3};
        for (int k = 0; k < 16; ++k) {
            int idx = pattern[k];
            // In the first bar index 0 gives 57 + 12 = 69 and index 3 gives 81; in the lifted half
            // the same steps give 81 and 93.
            int note = (idx == 3 ? c.tones[0] + 12 : c.tones[static_cast<size_t>(idx)]) + (lift ? 24 : 12);
            float accent = (k % 4 == 0) ? 1.0f : 0.7f;
            addNote(s, rate, lead,
                    Note{t0 + k * beat * 0.25, midiHz(note), 0.09f * accent, 0.003f, 0.09f,
                         static_cast<float>(beat * 0.2)},
                    true);
        }
        for (int b = 0; b < 4; ++b) {
            double tb = t0 + b * beat;
            addKick(s, rate, tb, 0.5f);
            // Second and fourth beats, on top of the kick.
            if (b % 2 == 1) addNoiseHit(s, rate, tb, 0.22f, 0.07f, 1600.0f, false, rnd, 200.0f);
            // Four ticks to the beat, the third one louder to mark the off-beat.
            for (int q = 0; q < 4; ++q)
                addNoiseHit(s, rate, tb + q * beat * 0.25, q == 2 ? 0.07f : 0.04f, 0.015f, 7000.0f, true,
                            rnd);
        }
    }
    normalize(s, 0.72f);
    return AudioClip::create(std::string(SoundBank::kRaceMusic), std::move(s), rate);
}

AudioClipPtr makeResultsJingle() {
    const int rate = kHigh;
    Samples s(samplesFor(1.8f, rate), 0.0f);
    Wavetable bell({1.0f, 0.35f, 0.15f, 0.06f});
    const int run[] = {72, 76, 79};  // C5 E5 G5, then the octave held over the chord
    for (int i = 0; i < 3; ++i)
        addNote(s, rate, bell, Note{0.12 * i, midiHz(run[i]), 0.5f, 0.003f, 0.25f, 0.3f}, false);
    // Begins at 0.36 s, one 0.12 s step after the run's last note. The chord ends at 0.36 + 1.3 +
    // 0.03 = 1.69 s, inside the 1.8 s clip.
    for (int note : {72, 76, 79, 84})
        addNote(s, rate, bell, Note{0.36, midiHz(note), note == 84 ? 0.55f : 0.3f, 0.004f, 0.6f, 1.3f},
                false);
    addNote(s, rate, Wavetable({1.0f, 0.4f}), Note{0.36, midiHz(48), 0.35f, 0.01f, 0.5f, 1.2f}, false);
    fadeEdges(s, rate, 0.001f, 0.3f);
    normalize(s, 0.75f);
    return AudioClip::create(std::string(SoundBank::kResultsJingle), std::move(s), rate);
}

using Maker = AudioClipPtr (*)();
struct Entry {
    std::string_view name;
    Maker make;
};
constexpr Entry kEntries[] = {
    {SoundBank::kEngine, makeEngine},       {SoundBank::kBooster, makeBooster},
    {SoundBank::kIgnite, makeIgnite},       {SoundBank::kWind, makeWind},
    {SoundBank::kCrash, makeCrash},         {SoundBank::kCoin, makeCoin},
    {SoundBank::kHorn, makeHorn},           {SoundBank::kSiren, makeSiren},
    {SoundBank::kLanding, makeLanding},     {SoundBank::kMenuMusic, makeMenuMusic},
    {SoundBank::kRaceMusic, makeRaceMusic}, {SoundBank::kResultsJingle, makeResultsJingle},
};

// A local static is built on first use, so lookups do not depend on the order in which globals are
// set up. std::less<> lets find() take a string_view without building a string.
std::map<std::string, AudioClipPtr, std::less<>>& cache() {
    static std::map<std::string, AudioClipPtr, std::less<>> c;
    return c;
}

}  // namespace

size_t SoundBank::bytesHeld() {
    size_t bytes = 0;
    for (const auto& [name, clip] : cache())
        if (clip) bytes += clip->sampleCount() * sizeof(float);
    return bytes;
}

// The first request for a name synthesises the whole clip on the spot, so ask early for sounds
// that must start without a delay. Later requests return the same clip until clear(). An unknown
// name is logged and gives null.
AudioClipPtr SoundBank::get(std::string_view name) {
    auto& c = cache();
    if (auto it = c.find(name); it != c.end()) return it->second;
    for (const Entry& e : kEntries) {
        if (e.name != name) continue;
        AudioClipPtr clip = e.make();
        c.emplace(std::string(name), clip);
        return clip;
    }
    Log::error("SoundBank: no sound named '" + std::string(name) + "'");
    return nullptr;
}

// Looks at the table only, so it neither synthesises nor logs.
bool SoundBank::has(std::string_view name) {
    return std::any_of(std::begin(kEntries), std::end(kEntries),
                       [&](const Entry& e) { return e.name == name; });
}

const std::vector<std::string>& SoundBank::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const Entry& e : kEntries) v.emplace_back(e.name);
        return v;
    }();
    return n;
}

// Drops the cache's own references; clips still held elsewhere live on. The next get() builds a
// new clip object, which OpenAlBackend uploads separately.
void SoundBank::clear() {
    cache().clear();
}

}  // namespace lr
