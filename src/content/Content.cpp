#include "content/Content.h"

#include "content/PlaceholderBikes.h"
#include "engine/core/Engine.h"

void registerContent(lr::Runtime& runtime) {
    // Build index 0 is where the program starts; an empty stand-in until the hub scene exists.
    runtime.scenes().registerScene("Boot", 0, [] {});
    registerPlaceholderBikes(runtime.resources());
}
