#include "services/Service.h"

namespace lr::services {

void Service::update(float unscaledDt) {
    onUpdate(unscaledDt);
    // Answers queued by the calls of the last frame and by onUpdate go out now; those that
    // listeners queue while being told wait for the next frame.
    auto due = std::move(queue_);
    queue_.clear();
    for (auto& fn : due) fn();
}

}  // namespace lr::services
