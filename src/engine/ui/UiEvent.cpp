#include "engine/ui/UiEvent.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace lr {

void UiEventList::add(std::function<void()> fn) {
    entries_.push_back({std::move(fn), {}, {}, {}});
}

void UiEventList::bind(Behaviour* target, std::string operation, std::string arg) {
    // Checked here, as the scene is built, rather than at the first press that finds nothing.
    if (!target)
        reportFault("button bound to '" + operation + "' with no behaviour to call it on");
    else if (!target->hasOperation(operation))
        target->missingOperation("button binding", operation);
    entries_.push_back({nullptr, Ref<Behaviour>(target), std::move(operation), std::move(arg)});
}

void UiEventList::invoke() const {
    // A listener may add listeners or load a scene: run over a snapshot.
    auto copy = entries_;
    for (auto& e : copy) {
        if (e.fn) {
            e.fn();
        } else if (Behaviour* b = e.target.get()) {
            b->callOperation(e.operation, e.arg);
        }
    }
}

// Bindings whose target has been destroyed are still listed, though invoke() skips them.
std::vector<std::string> UiEventList::boundNames() const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (!e.fn) out.push_back(e.operation);
    return out;
}

// Looks at bindings alone, so a plain function listener does not match any name.
bool UiEventList::hasBinding(std::string_view operation) const {
    for (auto& e : entries_)
        if (!e.fn && e.operation == operation) return true;
    return false;
}

}  // namespace lr
