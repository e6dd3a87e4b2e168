/*
 * Counts the recorded calls that start with a prefix, so a method name alone matches whatever its
 * arguments.
 */
#include "services/FakeWebViewBridge.h"

#include <algorithm>

namespace lr::services {

int FakeWebViewBridge::count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

}  // namespace lr::services
