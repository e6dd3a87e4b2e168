#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiPainter.h"

namespace lr {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A label: UTF-8 text drawn with the game's font (DejaVu Sans, bold available) at
/// `fontSize` reference units, wrapped to its rectangle's width when `wordWrap`, aligned
/// nine ways. The text is rasterised into a cached bitmap that is redrawn only when the
/// string, size, style, wrap width or canvas scale change. With no font on the machine it
/// logs once and draws nothing. Works headless. Main thread only.
class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 24;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    /// Extra space between lines, as a factor of the font's line height.
    float lineSpacing = 1.0f;
    bool outline = false;
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.5f};
    /// Outline and shadow offsets in reference units (shadow: x right, y down).
    Vec2 outlineDistance{1.0f, 1.0f};
    bool shadow = false;
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 shadowDistance{2.0f, 2.0f};

    void setText(std::string s) { text = std::move(s); }

    /// Size of the text as last laid out, in reference units (0 before the first draw).
    Vec2 preferredSize() const { return preferred_; }
    /// The cached bitmap (null before the first draw, for empty text or without a font).
    const Bitmap* bitmap() const { return bitmap_.get(); }
    /// Times the bitmap was rasterised; lets callers see the cache at work.
    int rasterCount() const { return rasterCount_; }

    /// Lays out and rasterises now for this scale (draw calls it; tests may too). With a text
    /// scale above 1 the text grows by it as far as its rectangle (`rectHeight` tall; 0 for no
    /// limit) has room, and never below `fontSize`.
    void rebuild(float canvasScale, float rectWidth, float rectHeight = 0.0f);
    void populate(UiMesh& mesh, const UiDrawContext& ctx) override;

    /// Every label's size is multiplied by this (1 to 2; 1 by default), for players who want
    /// larger text. Labels lay themselves out again at their next draw.
    static void setScale(float scale);
    static float scale();

    /// Where fonts are looked for first (the LR_FONT_DIR setting); empty restores the default search.
    static void setFontDirectory(std::string dir);
    /// True when the game font could be opened.
    static bool fontAvailable();

  private:
    // What the bitmap was made from; compared field by field on every draw.
    struct Key {
        std::string text;
        int px = -1, wrap = 0, align = 0, room = 0;
        bool bold = false;
        float lineSpacing = 1.0f;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<Bitmap> bitmap_;
    Key key_;
    Vec2 preferred_{0.0f};
    float rasterScale_ = 1.0f;
    int rasterCount_ = 0;
};

}  // namespace lr
