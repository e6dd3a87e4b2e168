#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace lr {

/// A pressable control. A pointer going down on it fires onPointerDown, going up fires
/// onPointerUp, and up over the same button it went down on (without dragging away) then
/// fires onClick. Every behaviour on the button's object also gets its OnPointerDown /
/// OnPointerUp hook, so press-feedback animations can sit next to the button. A button
/// that is not interactable catches the pointer but fires nothing.
class Button : public Selectable {
  public:
    UiEventList onClick;
    UiEventList onPointerDown;
    UiEventList onPointerUp;

    /// Binds an event to a named operation of a behaviour (the game's handler names).
    void bind(UiEvent event, Behaviour* target, std::string operation, std::string arg = {});
    UiEventList& listeners(UiEvent event);
    /// Names of every bound operation, press, release and click alike.
    std::vector<std::string> boundHandlers() const;
    bool hasHandler(std::string_view operation) const;

    /// Counts every button that goes live or stops being live, and every binding made through
    /// bind(): the UI's name index is built again when it moves.
    static uint64_t liveChanges();

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    /// Fires onClick when interactable (the UI calls it after a matching up).
    void click();
};

}  // namespace lr
