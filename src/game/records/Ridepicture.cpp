/*
 * Captures the ride's best moment, prints a caption over it and writes the result as a PNG.
 * Bestmoment scores the ride in LateUpdate and asks the renderer for a small capture when the
 * score clearly rises; the answer comes back through a callback that stores the pixels. On
 * request, compose enlarges that capture, or paints a road if there is none, then shades it and
 * prints the words. Its helpers work straight on RGBA bytes, and save picks a free name and
 * reports failures as text.
 */
#include "game/records/Ridepicture.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/FontLibrary.h"
#include "game/race/Gamecontrol.h"
#include "game/records/Ridelog.h"

namespace fs = std::filesystem;
using lr::Vec3;

lr::Ref<Bestmoment> Bestmoment::Obj;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kAirBonus = 1.4f;  // a jump counts for this much more than its speed
constexpr float kBetterBy = 2.0f;  // units a second a new moment must beat the old by
constexpr double kEvery = 2.0;     // seconds between pictures taken
constexpr float kSettled = 3.0f;   // seconds of riding before a moment counts

Vec3 mix3(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * lr::math::clamp01(t);
}

// A road at dusk running into the distance, for a picture without a moment of its own.
Picture paintRoad() {
    Picture p{kWidth, kHeight, std::vector<uint8_t>(size_t(kWidth) * kHeight * 4)};
    const float horizon = 0.55f;
    for (int y = 0; y < kHeight; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kWidth;
            Vec3 c;
            if (v < horizon) {
                c = mix3(Vec3(0.1f, 0.13f, 0.3f), Vec3(0.93f, 0.48f, 0.3f), v / horizon);
            } else {
                // Depth runs from 0 at the horizon to 1 at the bottom edge. The road's half-width
                // grows with it from 0.02 to 0.57 of the picture, so the nearest part runs off
                // both sides.
                const float depth = (v - horizon) / (1.0f - horizon);
                const float half = 0.02f + depth * 0.55f, dx = std::fabs(u - 0.5f);
                c = mix3(Vec3(0.16f, 0.14f, 0.2f), Vec3(0.1f, 0.14f, 0.13f), depth);
                if (dx < half) {
                    c = mix3(Vec3(0.25f, 0.24f, 0.3f), Vec3(0.18f, 0.18f, 0.23f), depth);
                    if (dx > half * 0.95f) c = Vec3(0.9f, 0.88f, 0.8f);
                    // The reciprocal of depth stands for distance, which makes dashes shorter
                    // towards the horizon. Depth 0.5 gives 2.0, a dash; depth 0.6 gives about
                    // 1.67, a gap.
                    const bool dash = std::fmod(1.0f / std::max(depth, 0.02f), 1.0f) < 0.5f;
                    // As dx is measured from the centre to either side, one test draws two lane
                    // lines, a third of the way out left and right.
                    if (dash && std::fabs(dx - half * 0.33f) < half * 0.02f) c = Vec3(0.95f, 0.92f, 0.85f);
                }
            }
            uint8_t* q = p.rgba.data() + (size_t(y) * kWidth + size_t(x)) * 4;
            for (int k = 0; k < 3; ++k) q[k] = static_cast<uint8_t>(lr::math::clamp01(c[k]) * 255.0f + 0.5f);
            q[3] = 255;
        }
    }
    return p;
}

void blend(Picture& p, int x, int y, Vec3 colour, float a) {
    // Text and its shadow may run past the border, so pixels outside are dropped here and callers
    // need not clip.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height || a <= 0.0f) return;
    uint8_t* q = p.rgba.data() + (size_t(y) * size_t(p.width) + size_t(x)) * 4;
    for (int k = 0; k < 3; ++k)
        q[k] = static_cast<uint8_t>(static_cast<float>(q[k]) * (1.0f - a) + colour[k] * 255.0f * a + 0.5f);
}

// Text at (x, y) (its top left; `align` 2 puts its right end there), with a soft shadow.
void print(Picture& p, const std::string& text, int size, bool bold, int x, int y, int align, Vec3 colour) {
    lr::FontLibrary& fonts = lr::FontLibrary::instance();
    if (!fonts.available() || text.empty()) return;
    const lr::FontLibrary::Layout layout = fonts.layout(text, size, bold, 0, 1.0f);
    lr::Bitmap glyphs;
    fonts.rasterise(layout, size, bold, 0, glyphs);
    glyphs.ready();
    if (glyphs.width <= 0 || glyphs.height <= 0) return;
    const int left = align == 2 ? x - glyphs.width : x;
    const int shadow = std::max(2, size / 24);
    // The whole shadow goes down first; in a single pass, a glyph's shadow would darken letters
    // already drawn beside it.
    for (int pass = 0; pass < 2; ++pass)
        for (int gy = 0; gy < glyphs.height; ++gy)
            for (int gx = 0; gx < glyphs.width; ++gx) {
                // Just the alpha of the glyph bitmap is used, as coverage; the colour comes from
                // the caller.
                const float a =
                    glyphs.rgba[(size_t(gy) * size_t(glyphs.width) + size_t(gx)) * 4 + 3] / 255.0f;
                if (pass == 0)
                    blend(p, left + gx + shadow, y + gy + shadow, Vec3(0.0f), a * 0.55f);
                else
                    blend(p, left + gx, y + gy, colour, a);
            }
}

// Bilinear, to `width` across.
Picture enlarged(const Picture& in, int width) {
    if (in.width >= width) return in;
    // Keeps the shape: 640 by 360 becomes 1280 by 720.
    const int height = in.height * width / in.width;
    Picture out{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    for (int y = 0; y < height; ++y) {
        // Maps pixel centres to pixel centres. When doubling, output row 0 lands at -0.25 and is
        // clamped to 0, row 1 reads 0.25 and row 2 reads 0.75. The row below is clamped too, so
        // the last rows repeat the edge instead of reading past it.
        const float sy = std::max(0.0f, (static_cast<float>(y) + 0.5f) * in.height / height - 0.5f);
        const int y0 = std::min(static_cast<int>(sy), in.height - 1), y1 = std::min(y0 + 1, in.height - 1);
        const float fy = sy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            const float sx = std::max(0.0f, (static_cast<float>(x) + 0.5f) * in.width / width - 0.5f);
            const int x0 = std::min(static_cast<int>(sx), in.width - 1), x1 = std::min(x0 + 1, in.width - 1);
            const float fx = sx - static_cast<float>(x0);
            auto at = [&](int xx, int yy, int c) {
                return static_cast<float>(
                    in.rgba[(size_t(yy) * size_t(in.width) + size_t(xx)) * 4 + size_t(c)]);
            };
            uint8_t* q = out.rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
                const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
                q[c] = static_cast<uint8_t>(top + (bottom - top) * fy + 0.5f);
            }
        }
    }
    return out;
}

}  // namespace

Picture Ridepicture::compose(const Picture& moment, const Caption& caption) {
    Picture p = moment.empty() ? paintRoad() : enlarged(moment, kWidth);
    const int w = p.width, h = p.height;
    // Sizes and offsets below are written for a height of 720 and scaled by this, so a picture
    // 1080 high gets text half as large again.
    const float scale = static_cast<float>(h) / kHeight;
    auto px = [scale](float v) { return static_cast<int>(std::lround(v * scale)); };
    // Shade under the words: a band at the top, a deeper one at the bottom.
    for (int y = 0; y < h; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(h);
        // The top band fades from 0.45 to nothing at 16% of the height; the lower one starts at
        // 60% and nears 0.7 at the bottom. Halfway down the top band, at 0.08, the shade is 0.225.
        const float a = std::max(0.45f * lr::math::clamp01((0.16f - v) / 0.16f),
                                 0.7f * lr::math::clamp01((v - 0.6f) / 0.4f));
        if (a <= 0.0f) continue;
        for (int x = 0; x < w; ++x) blend(p, x, y, Vec3(0.02f, 0.03f, 0.07f), a);
    }
    const Vec3 white(1.0f), gold(1.0f, 0.79f, 0.16f), muted(0.72f, 0.76f, 0.84f);
    print(p, "LANERUSH", px(34), true, px(36), px(26), 0, gold);
    print(p, caption.title, px(26), true, px(36), px(70), 0, white);
    print(p, caption.distance, px(120), true, px(36), h - px(200), 0, white);
    print(p, "DISTANCE", px(28), true, px(44), h - px(66), 0, muted);
    // Starts higher for more lines so that the block keeps its bottom margin: at height 720, three
    // lines start at 566, 604 and 642, and the last one's space ends at 680.
    int y = h - px(40) - px(38) * static_cast<int>(caption.lines.size());
    for (const std::string& line : caption.lines) {
        print(p, line, px(28), true, w - px(36), y, 2, gold);
        y += px(38);
    }
    return p;
}

std::string Ridepicture::save(const Picture& picture, const std::string& folder, std::string& why) {
    if (folder.empty()) {
        why = "there is no pictures folder (HOME is not set)";
        return {};
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        why = "cannot make " + folder + ": " + ec.message();
        return {};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    fs::path path = fs::path(folder) / ("lanerush-" + std::string(stamp) + ".png");
    // The stamp is exact to the second, so another save within that second gets "-2", then "-3".
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n)
        path = fs::path(folder) / ("lanerush-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    if (!lr::writePng(path.string(), picture.width, picture.height, picture.rgba, why)) return {};
    return path.string();
}

void Bestmoment::Awake() {
    Obj = this;
}

void Bestmoment::OnDestroy() {
    if (Obj.get() == this) Obj.reset();
}

void Bestmoment::LateUpdate() {
    Gamecontrol* bike = Gamecontrol::Obj.get();
    const Ridelog* log = Ridelog::Obj.get();
    const double now = lr::Runtime::current().time().unscaledTime();
    // A frame that was never drawn (a window hidden at the moment) gives nothing: ask again.
    if (asking_ && now - lastAsked_ > 1.0) asking_ = false;
    if (!bike || !log || asking_ || Gamecontrol::Gamestopnow || Gamecontrol::Intronow) return;
    if (log->rideTime() < kSettled) return;
    const float score = bike->speed * (bike->IsInAir ? kAirBonus : 1.0f);
    // A jump at speed 30 scores 42 and replaces a ground moment of 39, since it passes 41; one at
    // 29 scores 40.6 and does not.
    if (score < best_ + kBetterBy || now - lastAsked_ < kEvery) return;
    lr::Renderer* renderer = lr::Runtime::current().system<lr::Renderer>();
    if (!renderer || renderer->isHeadless()) return;
    // Both are set before the request, so a callback that ran at once would still have the last
    // word on asking_.
    lastAsked_ = now;
    asking_ = true;
    lr::Ref<Bestmoment> self(this);
    // Inside this class kWidth is Bestmoment's 640, not the 1280 at the top; compose does the
    // enlarging. The callback goes through the Ref because the component may be gone by the time
    // the pixels arrive.
    renderer->requestSceneCapture(kWidth, [self, score](int w, int h, std::vector<uint8_t> rgba) {
        if (Bestmoment* b = self.get()) {
            b->asking_ = false;
            // The bar rises when the picture arrives, so a capture that never comes does not block
            // later, slower moments.
            b->best_ = score;
            b->picture_ = {w, h, std::move(rgba)};
        }
    });
}
