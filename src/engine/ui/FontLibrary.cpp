/*
 * Turns UTF-8 text into wrapped, measured lines and paints them into an RGBA bitmap through
 * SDL_ttf. layout() and rasterise() both take their face from font(), which starts SDL_ttf on
 * first use and keeps opened handles in faces_. Call layout() first, then rasterise() with the
 * same size and weight, because the widths and line height it carries were measured with that
 * face.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace lr {

namespace {
const char* kRegular = "DejaVuSans.ttf";
const char* kBold = "DejaVuSans-Bold.ttf";
}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::~FontLibrary() {
    // Faces have to be closed before TTF_Quit, which shuts down the library they belong to.
    for (auto& [key, f] : faces_)
        if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
    faces_.clear();
    if (initOk_) TTF_Quit();
}

// Closes every cached face, so a handle obtained from font() earlier is dangling afterwards.
// Remembered misses go too: each size is looked up again, and a new failure may be logged.
void FontLibrary::setDirectory(std::string dir) {
    dir_ = std::move(dir);
    for (auto& [key, f] : faces_)
        if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
    faces_.clear();
    warned_ = false;
}

std::string FontLibrary::findFile(const char* name) const {
    std::vector<std::string> dirs;
    if (!dir_.empty()) dirs.push_back(dir_);
    if (const char* env = std::getenv("LR_FONT_DIR"); env && *env) dirs.emplace_back(env);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts/dejavu");
    dirs.emplace_back("/usr/share/fonts/TTF");
    // With an error code, a folder that can't be examined counts as no match instead of throwing.
    std::error_code ec;
    for (auto& d : dirs) {
        std::filesystem::path p = std::filesystem::path(d) / name;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

void* FontLibrary::font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Size and weight share one number: 16 regular is 32, 16 bold is 33. The clamped size is used,
    // so requests for 600 and 512 share a face.
    long key = static_cast<long>(pixelSize) * 2 + (bold ? 1 : 0);
    for (auto& [k, f] : faces_)
        if (k == key) return f;
    // Start-up is tried once. If it fails, every later size is cached as null, and setDirectory()
    // does not cause another try.
    if (!triedInit_) {
        triedInit_ = true;
        initOk_ = TTF_WasInit() || TTF_Init() == 0;
        if (!initOk_) Log::error(std::string("UI text: the font library did not start: ") + TTF_GetError());
    }
    TTF_Font* f = nullptr;
    if (initOk_) {
        std::string path = findFile(bold ? kBold : kRegular);
        bool synthetic = false;
        // Without a bold file, the regular one is opened again and emboldened. It is a separate
        // handle under the bold key, so the style does not reach the regular face.
        if (path.empty() && bold) {
            path = findFile(kRegular);
            synthetic = true;
        }
        if (!path.empty()) f = TTF_OpenFont(path.c_str(), pixelSize);
        if (f && synthetic) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        if (!f && !warned_) {
            warned_ = true;
            Log::error(
                std::string("UI text: no usable ") + kRegular +
                " (install fonts-dejavu-core or point LR_FONT_DIR at a folder holding it); texts stay blank");
        }
    }
    // A miss is remembered too, so a missing font costs one look-up per size.
    faces_.emplace_back(key, f);
    return f;
}

bool FontLibrary::available() {
    return font(16, false) != nullptr;
}

// Gives 0 when SDL_ttf can't size the string, which the wrapping code then treats as fitting.
int FontLibrary::measure(void* f, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(static_cast<TTF_Font*>(f), s.c_str(), &w, &h) != 0) return 0;
    return w;
}

FontLibrary::Layout FontLibrary::layout(std::string_view text, int pixelSize, bool bold, int wrapWidth,
                                        float lineSpacing) {
    Layout out;
    void* f = font(pixelSize, bold);
    if (!f || text.empty()) return out;
    // SDL_ttf stops at broken UTF-8; keep what is readable instead of losing the label.
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8::sequenceLength(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        clean.append(text.substr(i, n));
        i += n;
    }
    auto push = [&](std::string s) {
        int w = measure(f, s);
        out.width = std::max(out.width, w);
        out.lines.push_back({std::move(s), w});
    };
    size_t start = 0;
    // The `<=` lets text ending in a newline produce a final empty line: "a\n" gives "a" and "".
    while (start <= clean.size()) {
        size_t nl = clean.find('\n', start);
        std::string para = clean.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (wrapWidth <= 0 || measure(f, para) <= wrapWidth) {
            push(para);
        } else {
            // Greedy wrap. At 10 pixels per character and a wrapWidth of 50, "aa bb cc" becomes
            // "aa bb" (50) and "cc".
            std::string line;
            size_t pos = 0;
            while (pos <= para.size()) {
                size_t sp = para.find(' ', pos);
                std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                // One past the end stops the loop after the last word.
                pos = sp == std::string::npos ? para.size() + 1 : sp + 1;
                // Runs of spaces collapse here, whereas a paragraph that fits keeps its spacing.
                if (word.empty()) continue;
                std::string candidate = line.empty() ? word : line + " " + word;
                if (measure(f, candidate) <= wrapWidth) {
                    line = std::move(candidate);
                    continue;
                }
                if (!line.empty()) push(std::move(line));
                line.clear();
                // A word wider than the line is cut between characters (one at least per line).
                while (measure(f, word) > wrapWidth) {
                    size_t cut = 0, next = 0;
                    while (next < word.size()) {
                        size_t n = utf8::sequenceLength(word, next);
                        if (n == 0) n = 1;
                        // `cut > 0` accepts the first character even when it is too wide, so word
                        // shrinks on each pass and the outer loop ends.
                        if (cut > 0 && measure(f, word.substr(0, next + n)) > wrapWidth) break;
                        next += n;
                        cut = next;
                    }
                    push(word.substr(0, cut));
                    word.erase(0, cut);
                }
                // What is left of a cut word opens the next line, so following words can join it.
                line = std::move(word);
            }
            if (!line.empty()) push(std::move(line));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    auto* tf = static_cast<TTF_Font*>(f);
    int fontHeight = TTF_FontHeight(tf);
    out.lineHeight =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(tf)) * lineSpacing)));
    // The last line counts its full glyph height, not a line step: three lines with step 20 and
    // font height 18 give 2 * 20 + 18 = 58.
    out.height = out.lines.empty() ? 0 : static_cast<int>(out.lines.size() - 1) * out.lineHeight + fontHeight;
    return out;
}

void FontLibrary::rasterise(const Layout& layout, int pixelSize, bool bold, int align, Bitmap& out) {
    // An empty layout still yields a 1x1 transparent bitmap.
    out.width = std::max(1, layout.width);
    out.height = std::max(1, layout.height);
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    // White glyphs: the vertex colour tints them, so one bitmap serves text, outline and shadow.
    for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
    auto* f = static_cast<TTF_Font*>(font(pixelSize, bold));
    if (!f) return;
    SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const Line& line = layout.lines[li];
        if (line.text.empty()) continue;
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, line.text.c_str(), white);
        if (!surf) continue;
        // RGBA32 fixes the byte order on any platform, so alpha is byte 3 of each pixel.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surf);
        if (!rgba) continue;
        // A 60-pixel line in a 100-pixel bitmap starts at 0, 20 or 40.
        int x0 = align == 0 ? 0 : align == 1 ? (out.width - rgba->w) / 2 : out.width - rgba->w;
        int y0 = static_cast<int>(li) * layout.lineHeight;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            int dy = y0 + y;
            if (dy < 0 || dy >= out.height) continue;
            const uint8_t* src =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                int dx = x0 + x;
                if (dx < 0 || dx >= out.width) continue;
                uint8_t& a = out.rgba[(static_cast<size_t>(dy) * static_cast<size_t>(out.width) +
                                       static_cast<size_t>(dx)) *
                                          4 +
                                      3];
                // With tight line spacing the surfaces overlap; the maximum stops a line's
                // transparent pixels from erasing the glyphs above.
                a = std::max(a, src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
}

}  // namespace lr
