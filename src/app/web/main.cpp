// The page's program: the same App as on the desktop, its frames drawn when the browser asks
// for one (one App::windowFrame() each), so there is no loop of our own to block the page.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "app/App.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/store/Store.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

// clang-format off
EM_JS(void, lr_page_ended, (int status), { if (Module.lrEnded) Module.lrEnded(status); });
// clang-format on

namespace {

lr::App* g_app = nullptr;  // lives as long as the page

void frame(void*) {
    if (g_app->windowFrame()) return;
    emscripten_cancel_main_loop();
    lr_page_ended(g_app->finish());
}

std::string g_answer;  // what the last query below returned, kept for the caller to read

}  // namespace

// Questions the page's own tests ask, answered as JSON. They read; they never press.
extern "C" {

/// Where the live button of that name (or bound handler) is, in the page's CSS pixels, and
/// whether a tap there reaches it; null when there is none.
EMSCRIPTEN_KEEPALIVE const char* lr_find_button(const char* name) {
    g_answer = "null";
    if (!lr::Runtime::hasCurrent()) return g_answer.c_str();
    auto* ui = lr::Runtime::current().system<lr::UiSystem>();
    lr::Button* b = ui ? ui->findButton(name) : nullptr;
    auto* rt = b ? b->gameObject().GetComponent<lr::RectTransform>() : nullptr;
    if (!rt) return g_answer.c_str();
    const lr::Vec2 c = rt->screenCenter();
    const double ratio = emscripten_get_device_pixel_ratio();
    const bool reached = lr::UiSystem::pressTarget(ui->hitTest(c)) == &b->gameObject();
    g_answer = nlohmann::json{{"x", c.x / ratio}, {"y", c.y / ratio}, {"reached", reached}}.dump();
    return g_answer.c_str();
}

/// The device tilt the game reads this frame (in g) and where it comes from.
EMSCRIPTEN_KEEPALIVE const char* lr_input_state() {
    const lr::Vec3 a = lr::Input::acceleration();
    const char* sources[] = {"auto", "keyboard", "mouse", "sensor", "script"};
    auto* input = lr::Runtime::hasCurrent() ? lr::Runtime::current().system<lr::InputSystem>() : nullptr;
    const int source = input ? static_cast<int>(input->effectiveTiltSource()) : 0;
    g_answer = nlohmann::json{{"x", a.x}, {"y", a.y}, {"z", a.z}, {"source", sources[source]}}.dump();
    return g_answer.c_str();
}

/// What the last frames cost the game (not the browser's drawing of them).
EMSCRIPTEN_KEEPALIVE const char* lr_frame_work() {
    const lr::FrameWork f = g_app ? g_app->frameWork() : lr::FrameWork{};
    g_answer = nlohmann::json{{"frames", f.frames}, {"median_ms", f.medianMs}, {"p95_ms", f.p95Ms}}.dump();
    return g_answer.c_str();
}

/// Every stored key and value, as --print-store prints them.
EMSCRIPTEN_KEEPALIVE const char* lr_store_json() {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : lr::PlayerPrefs::current().all())
        std::visit([&j, &k = key](const auto& v) { j[k] = v; }, value);
    g_answer = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return g_answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    int status = 0;
    g_app = lr::makeApp(argc, argv, std::cout, std::cerr, status).release();
    if (!g_app) return status;
    if (int rc = g_app->start(); rc != 0) {
        lr_page_ended(rc);
        return rc;
    }
    emscripten_set_main_loop_arg(frame, nullptr, 0, false);
    return 0;
}
