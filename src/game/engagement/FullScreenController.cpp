#include "game/engagement/FullScreenController.h"

#include "engine/platform/Screen.h"
#include "engine/store/Store.h"

namespace {
constexpr const char* kEnabledKey = "EnableFullScreen";
}

void FullScreenController::Awake() {
    if (lr::PlayerPrefs::GetInt(kEnabledKey, 0) != 0) return;
    // Leaving first and entering a second later lets the window settle at its real size.
    lr::Screen::setFullScreen(false);
    Invoke("EnterFullScreen", 1.0f);
}

void FullScreenController::EnterFullScreen() {
    lr::Screen::setFullScreen(true);
    lr::PlayerPrefs::SetInt(kEnabledKey, 1);
}

const lr::OpTable* FullScreenController::operations() const {
    static const lr::OpTable table =
        lr::OpTable::of<FullScreenController>({{"EnterFullScreen", &FullScreenController::EnterFullScreen}});
    return &table;
}
