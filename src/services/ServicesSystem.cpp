/*
 * Drives all services from the input step, handing Services::update the unscaled frame time.
 */
#include "services/ServicesSystem.h"

#include "engine/core/Runtime.h"
#include "services/Services.h"

namespace lr::services {

void ServicesSystem::onInput(Runtime& rt) {
    Services::update(rt.time().unscaledDeltaTime());
}

}  // namespace lr::services
