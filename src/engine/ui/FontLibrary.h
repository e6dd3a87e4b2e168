#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiPainter.h"

namespace lr {

/// The game font (DejaVu Sans and its bold) through SDL_ttf, opened once per pixel size.
/// Needs no window. The search order: the directory set in code, the LR_FONT_DIR setting,
/// then the usual system font folders. Main thread only.
class FontLibrary {
  public:
    struct Line {
        std::string text;
        int width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        int width = 0, lineHeight = 0, height = 0;
    };

    static FontLibrary& instance();

    void setDirectory(std::string dir);
    /// True when the regular font opens (logs once when it does not).
    bool available();

    /// Breaks text into lines: at newlines, and at spaces (or inside a word longer than a
    /// line) to keep within `wrapWidth` pixels when it is above 0.
    Layout layout(std::string_view text, int pixelSize, bool bold, int wrapWidth, float lineSpacing);
    /// Draws the laid-out lines in white with coverage in alpha; `align` 0 left, 1 centre, 2 right.
    void rasterise(const Layout& layout, int pixelSize, bool bold, int align, Bitmap& out);

    ~FontLibrary();

  private:
    FontLibrary() = default;
    void* font(int pixelSize, bool bold);
    int measure(void* font, const std::string& s);
    std::string findFile(const char* name) const;

    std::string dir_;
    bool triedInit_ = false, initOk_ = false, warned_ = false;
    std::vector<std::pair<long, void*>> faces_;  // (size * 2 + bold) -> TTF_Font*
};

}  // namespace lr
