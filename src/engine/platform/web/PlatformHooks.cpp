#include "engine/platform/PlatformHooks.h"

#include <emscripten.h>

// clang-format off
// A new tab that cannot reach back into the game's page.
EM_JS(void, lr_open_link, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});
EM_JS(int, lr_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

namespace lr::platform {

void openLink(const std::vector<std::string>& argv) {
    if (argv.size() >= 2) lr_open_link(argv[1].c_str());
}

bool networkUp() {
    return lr_online() != 0;
}

}  // namespace lr::platform
