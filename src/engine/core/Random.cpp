/*
 * Produces every random draw from one shared state: a main generator, one generator per stream,
 * and a queue of scripted values. Range looks at the script first and only then calls next(),
 * which picks the generator from the split flag and the stream set by the innermost Use. Scripted
 * values are shared by the streams, so whichever draw comes first takes the next one.
 */
#include "engine/core/Random.h"

namespace lr {
namespace {

struct State {
    uint64_t s[2] = {0x9E3779B97F4A7C15ull, 0xD1B54A32D192ED03ull};
    uint64_t streams[Random::kStreams][2] = {};
    bool split = false;
    Random::Stream current = Random::Stream::Main;
    std::deque<double> scripted;
};
State& state() {
    static State st;
    return st;
}
// Advances x as it goes, so repeated calls expand one seed into a run of different words.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t xorshift128plus(uint64_t (&s)[2]) {
    uint64_t a = s[0];
    const uint64_t b = s[1];
    s[0] = b;
    a ^= a << 23;
    s[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
    return s[1] + b;
}

}  // namespace

// Reseeds the main source only; the split streams, the split flag and any scripted values stay as
// they are.
void Random::seed(uint64_t seedValue) {
    uint64_t x = seedValue;
    state().s[0] = splitmix(x);
    state().s[1] = splitmix(x);
}

int Random::SideRange(int lo, int hi) {
    Use looks(Stream::Looks);
    return Range(lo, hi);
}

void Random::splitStreams(uint64_t seedValue) {
    uint64_t x = seedValue;
    for (auto& st : state().streams) {
        st[0] = splitmix(x);
        st[1] = splitmix(x);
    }
    state().split = true;
}

void Random::joinStreams() {
    state().split = false;
}
bool Random::streamsSplit() {
    return state().split;
}

// Remembering the previous stream lets uses nest, provided they end in reverse order, as scoped
// objects do.
Random::Use::Use(Stream stream) : previous_(state().current) {
    state().current = stream;
}
Random::Use::~Use() {
    state().current = previous_;
}

uint64_t Random::next() {
    State& st = state();
    // Main keeps using its own state even when split, so splitting does not disturb its sequence.
    if (st.split && st.current != Stream::Main)
        return xorshift128plus(st.streams[static_cast<int>(st.current)]);
    return xorshift128plus(st.s);
}

bool Random::popScripted(double& out) {
    auto& q = state().scripted;
    if (q.empty()) return false;
    out = q.front();
    q.pop_front();
    return true;
}

int Random::Range(int lo, int hi) {
    // An empty range returns lo without consuming a scripted value or moving the generator.
    if (hi <= lo) return lo;
    double v;
    // A scripted value is truncated, then clamped: 7.9 in Range(0, 5) gives 4.
    if (popScripted(v)) return math::clamp(static_cast<int>(v), lo, hi - 1);
    // Widened to 64 bits before subtracting, since hi - lo can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return lo + static_cast<int>(next() % span);
}

float Random::Range(float lo, float hi) {
    double v;
    if (popScripted(v)) return math::clamp(static_cast<float>(v), std::min(lo, hi), std::max(lo, hi));
    // The top 24 bits, the precision of a float, are divided by the largest such value so that 1
    // itself can come up.
    float t = static_cast<float>(next() >> 40) / static_cast<float>((1ull << 24) - 1);  // 0..1 inclusive
    return lo + (hi - lo) * t;
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

Vec2 Random::insideUnitCircle() {
    // Points in the corners of the square are rejected, which keeps the spread even; each try uses
    // two draws, scripted ones included.
    for (;;) {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

void Random::script(std::initializer_list<double> values) {
    for (double v : values) state().scripted.push_back(v);
}
void Random::clearScript() {
    state().scripted.clear();
}

}  // namespace lr
