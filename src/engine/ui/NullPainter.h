#pragma once

#include "engine/ui/UiPainter.h"

namespace lr {

/// A painter that draws nothing (headless runs).
class NullPainter : public UiPainter {
  public:
    void begin(int, int) override {}
    void drawTriangles(const UiVertex*, size_t, const Bitmap*) override {}
    void pushClip(Vec4) override {}
    void popClip() override {}
    void end() override {}
};

}  // namespace lr
