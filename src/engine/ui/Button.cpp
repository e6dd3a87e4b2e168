/*
 * Turns pointer hooks into calls on the press, release and click lists, and keeps one counter,
 * shared by all buttons, that moves when the set of live names may have changed. A press is gated
 * by interactability but its release by the pressed state alone, so the two stay paired.
 */
#include "engine/ui/Button.h"

namespace lr {

namespace {
uint64_t changes = 0;
}  // namespace

uint64_t Button::liveChanges() {
    return changes;
}

void Button::OnEnable() {
    Selectable::OnEnable();
    ++changes;
}

void Button::OnDisable() {
    Selectable::OnDisable();
    ++changes;
}

UiEventList& Button::listeners(UiEvent event) {
    switch (event) {
        case UiEvent::PointerDown:
            return onPointerDown;
        case UiEvent::PointerUp:
            return onPointerUp;
        case UiEvent::Click:
            // Click shares the final return, which also gives a value outside the enum a valid
            // list.
            break;
    }
    return onClick;
}

void Button::bind(UiEvent event, Behaviour* target, std::string operation, std::string arg) {
    listeners(event).bind(target, std::move(operation), std::move(arg));
    // A binding made directly on a public list leaves the counter unmoved.
    ++changes;
}

std::vector<std::string> Button::boundHandlers() const {
    std::vector<std::string> out;
    for (const UiEventList* l : {&onPointerDown, &onPointerUp, &onClick})
        for (auto& n : l->boundNames()) out.push_back(n);
    return out;
}

bool Button::hasHandler(std::string_view operation) const {
    return onPointerDown.hasBinding(operation) || onPointerUp.hasBinding(operation) ||
           onClick.hasBinding(operation);
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!isInteractable()) return;
    pressChanged(+1);
    onPointerDown.invoke();
}

void Button::OnPointerUp(const PointerEvent&) {
    // A release always follows its press, even if the button went grey meanwhile: held
    // controls (accelerator, brake) must let go of what they switched on.
    if (!isPressed()) return;
    pressChanged(-1);
    onPointerUp.invoke();
}

void Button::click() {
    // Tested afresh, since a release handler may have disabled the button.
    if (isInteractable()) onClick.invoke();
}

}  // namespace lr
