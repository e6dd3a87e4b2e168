#include "engine/render/RenderWorld.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Runtime.h"

namespace lr {
namespace {
// One world per runtime: tests run several runtimes one after another (and nest them).
std::unordered_map<const Runtime*, std::unique_ptr<RenderWorld>>& worlds() {
    static std::unordered_map<const Runtime*, std::unique_ptr<RenderWorld>> w;
    return w;
}
}  // namespace

RenderWorld& RenderWorld::of(const Runtime& rt) {
    auto& slot = worlds()[&rt];
    if (!slot) slot = std::make_unique<RenderWorld>();
    return *slot;
}

RenderWorld& RenderWorld::current() {
    return of(Runtime::current());
}

}  // namespace lr
