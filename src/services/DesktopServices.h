#pragma once
#include "services/ServiceSettings.h"

namespace lr {
class Runtime;
}

namespace lr::services {

/// Puts the desktop stand-ins of every outside service in place for one runtime: the three
/// advertising networks, push, leaderboards and the web view, and the ServicesSystem that
/// runs them each frame. `seed` makes the adverts' fill rolls repeatable.
class DesktopServices {
  public:
    static void install(Runtime& runtime, const ServiceSettings& settings, unsigned seed = 1);
};

}  // namespace lr::services
