#include "content/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include <glm/glm.hpp>

#include "content/Pictures.h"

namespace appicon {
namespace {

using lr::Vec2;
using lr::Vec3;
using lr::Vec4;

constexpr float kUnits = 512.0f;

struct Circle {
    Vec2 centre;
    float radius;
};
struct Box {
    Vec2 centre, half;
    float radius;  // of the corners
};
struct Polygon {
    std::vector<Vec2> corners;  // convex
};

/// A colour that changes from top to bottom: `stops` are (y, 0xrrggbb), top first; one stop is
/// a plain colour.
struct Fill {
    std::vector<std::pair<float, uint32_t>> stops;
    float opacity = 1.0f;

    Vec3 at(float y) const {
        if (y <= stops.front().first) return paint::hex3(stops.front().second);
        for (size_t i = 1; i < stops.size(); ++i) {
            if (y <= stops[i].first) {
                const float t = (y - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
                return glm::mix(paint::hex3(stops[i - 1].second), paint::hex3(stops[i].second), t);
            }
        }
        return paint::hex3(stops.back().second);
    }
};

struct Shape {
    std::variant<Circle, Box, Polygon> form;
    Fill fill;

    /// Signed distance in icon units, negative inside.
    float distance(Vec2 p) const {
        if (const Circle* c = std::get_if<Circle>(&form))
            return paint::circleDistance(p, c->centre, c->radius);
        if (const Box* b = std::get_if<Box>(&form))
            return paint::boxDistance(p, b->centre, b->half, b->radius);
        const Polygon& poly = std::get<Polygon>(form);
        return paint::polygonDistance(p, poly.corners.data(), poly.corners.size());
    }
};

Fill plain(uint32_t rgb, float opacity = 1.0f) {
    return Fill{{{0.0f, rgb}}, opacity};
}

/// The rounded tile everything else is cut to.
const Box kTile{Vec2(256.0f), Vec2(232.0f), 92.0f};

// The highway runs from the horizon to the bottom edge, 32 units wide at the top.
constexpr float kHorizon = 318.0f;
float roadLeft(float y) {
    return 240.0f - (y - kHorizon) * (248.0f / 194.0f);
}
float roadRight(float y) {
    return 272.0f + (y - kHorizon) * (248.0f / 194.0f);
}

/// A strip along the road at `across` (0 the left edge, 1 the right) from y0 to y1, as wide as
/// `width` of the road there, so it narrows towards the horizon as the road does.
Polygon strip(float across, float width, float y0, float y1) {
    auto x = [&](float y, float side) {
        const float l = roadLeft(y), r = roadRight(y);
        return l + (r - l) * (across + side * width * 0.5f);
    };
    return Polygon{
        {Vec2(x(y0, -1.0f), y0), Vec2(x(y0, 1.0f), y0), Vec2(x(y1, 1.0f), y1), Vec2(x(y1, -1.0f), y1)}};
}

/// The icon from back to front, inside the tile.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> list = [] {
        std::vector<Shape> s;
        // Dusk sky, the low sun and the hills in front of it: the menu's view.
        s.push_back(
            {kTile, Fill{{{24.0f, 0x1b2550}, {170.0f, 0x6b3c6a}, {262.0f, 0xe0704a}, {310.0f, 0xf6b060}}}});
        s.push_back({Circle{Vec2(256.0f, 300.0f), 112.0f}, plain(0xff9a50, 0.3f)});
        s.push_back({Circle{Vec2(256.0f, 300.0f), 76.0f}, plain(0xfff0b8)});
        s.push_back({Circle{Vec2(92.0f, 474.0f), 190.0f}, plain(0x5a3f6b)});
        s.push_back({Circle{Vec2(444.0f, 502.0f), 216.0f}, plain(0x5a3f6b)});
        s.push_back({Box{Vec2(256.0f, 440.0f), Vec2(300.0f, 122.0f), 0.0f}, plain(0x2a2538)});
        // The road, its edge lines and the dashes between three lanes.
        s.push_back({Polygon{{Vec2(roadLeft(kHorizon), kHorizon), Vec2(roadRight(kHorizon), kHorizon),
                              Vec2(roadRight(512.0f), 512.0f), Vec2(roadLeft(512.0f), 512.0f)}},
                     plain(0x3b3a48)});
        for (float edge : {0.035f, 0.965f})
            s.push_back({strip(edge, 0.025f, kHorizon, 512.0f), plain(0xe8e2d0)});
        for (float lane : {1.0f / 3.0f, 2.0f / 3.0f})
            for (auto [y0, y1] :
                 {std::pair{324.0f, 334.0f}, {344.0f, 362.0f}, {382.0f, 416.0f}, {454.0f, 520.0f}})
                s.push_back({strip(lane, 0.022f, y0, y1), plain(0xf2ead8)});
        // The rider from behind, in the middle lane: shadow, tyre, bars, arms and gloves,
        // jacket, seat, tail light and the striped helmet.
        s.push_back({Box{Vec2(256.0f, 484.0f), Vec2(74.0f, 12.0f), 12.0f}, plain(0x000000, 0.35f)});
        s.push_back({Box{Vec2(256.0f, 440.0f), Vec2(25.0f, 46.0f), 20.0f}, plain(0x16161d)});
        s.push_back({Box{Vec2(256.0f, 340.0f), Vec2(100.0f, 9.0f), 9.0f}, plain(0x22222a)});
        for (float side : {-1.0f, 1.0f}) {
            s.push_back({Polygon{{Vec2(256.0f + side * 48.0f, 304.0f), Vec2(256.0f + side * 54.0f, 332.0f),
                                  Vec2(256.0f + side * 100.0f, 350.0f), Vec2(256.0f + side * 98.0f, 326.0f)}},
                         plain(0xa02e29)});
            s.push_back({Circle{Vec2(256.0f + side * 98.0f, 338.0f), 17.0f}, plain(0x22222a)});
        }
        s.push_back({Box{Vec2(256.0f, 346.0f), Vec2(68.0f, 52.0f), 34.0f},
                     Fill{{{300.0f, 0xe04a40}, {398.0f, 0xb3342e}}}});
        s.push_back({Box{Vec2(256.0f, 406.0f), Vec2(56.0f, 18.0f), 14.0f}, plain(0x2e3240)});
        s.push_back({Box{Vec2(256.0f, 410.0f), Vec2(30.0f, 7.0f), 6.0f}, plain(0xff3b30)});
        s.push_back({Circle{Vec2(256.0f, 272.0f), 44.0f}, Fill{{{236.0f, 0xffffff}, {312.0f, 0xd4d9e4}}}});
        s.push_back({Box{Vec2(256.0f, 272.0f), Vec2(10.0f, 42.0f), 6.0f}, plain(0xd8413a)});
        return s;
    }();
    return list;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string hex(uint32_t rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xffffffu));
    return buf;
}

}  // namespace

std::vector<uint8_t> paint(int size) {
    size = std::max(size, 1);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const float unitsPerPixel = kUnits / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Each shape's edge is smoothed over one pixel of this size, and cut to the tile's.
            const Vec2 p((static_cast<float>(x) + 0.5f) * unitsPerPixel,
                         (static_cast<float>(y) + 0.5f) * unitsPerPixel);
            const float tile = paint::smoothEdge(
                paint::boxDistance(p, kTile.centre, kTile.half, kTile.radius) / unitsPerPixel);
            Vec4 c(0.0f);
            if (tile > 0.0f)
                for (const Shape& shape : shapes())
                    c = paint::over(
                        c, shape.fill.at(p.y),
                        tile * shape.fill.opacity * paint::smoothEdge(shape.distance(p) / unitsPerPixel));
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<uint8_t>(std::lround(lr::math::clamp01(c[i]) * 255.0f));
        }
    }
    return rgba;
}

std::string svg() {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n";
    std::string defs = "  <defs>\n    <clipPath id=\"tile\">";
    std::string body;
    auto element = [&](const auto& form, const std::string& paintAttrs) {
        using F = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<F, Circle>) {
            return "<circle cx=\"" + number(form.centre.x) + "\" cy=\"" + number(form.centre.y) + "\" r=\"" +
                   number(form.radius) + "\"" + paintAttrs + "/>";
        } else if constexpr (std::is_same_v<F, Box>) {
            const Vec2 corner = form.centre - form.half;
            std::string rounded = form.radius > 0.0f ? " rx=\"" + number(form.radius) + "\"" : "";
            return "<rect x=\"" + number(corner.x) + "\" y=\"" + number(corner.y) + "\" width=\"" +
                   number(form.half.x * 2.0f) + "\" height=\"" + number(form.half.y * 2.0f) + "\"" + rounded +
                   paintAttrs + "/>";
        } else {
            std::string points;
            for (const Vec2& v : form.corners) {
                if (!points.empty()) points += ' ';
                points += number(v.x);
                points += ',';
                points += number(v.y);
            }
            return "<polygon points=\"" + points + "\"" + paintAttrs + "/>";
        }
    };
    defs += element(kTile, "") + "</clipPath>\n";
    int gradients = 0;
    for (const Shape& shape : shapes()) {
        std::string fill;
        if (shape.fill.stops.size() == 1) {
            fill = hex(shape.fill.stops.front().second);
        } else {
            const std::string id = "g" + std::to_string(++gradients);
            const float y0 = shape.fill.stops.front().first, y1 = shape.fill.stops.back().first;
            defs += "    <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
                    number(y0) + "\" x2=\"0\" y2=\"" + number(y1) + "\">\n";
            for (auto [y, rgb] : shape.fill.stops)
                defs += "      <stop offset=\"" + number((y - y0) / (y1 - y0)) + "\" stop-color=\"" +
                        hex(rgb) + "\"/>\n";
            defs += "    </linearGradient>\n";
            fill = "url(#" + id + ")";
        }
        std::string attrs = " fill=\"" + fill + "\"";
        if (shape.fill.opacity < 1.0f) attrs += " fill-opacity=\"" + number(shape.fill.opacity) + "\"";
        body +=
            "    " + std::visit([&](const auto& form) { return element(form, attrs); }, shape.form) + "\n";
    }
    out += defs + "  </defs>\n  <g clip-path=\"url(#tile)\">\n" + body + "  </g>\n</svg>\n";
    return out;
}

}  // namespace appicon
