#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace lr {
class Material;
}

/// Gives a copy its own look of an original material (a ghost's glass, say); null keeps it.
using Restyle = std::function<std::shared_ptr<lr::Material>(const std::shared_ptr<lr::Material>&)>;

/// A copy of what `source` shows: its meshes, their materials and their places, through every
/// child that is showing, with none of its behaviours, bodies, colliders, lights or sounds, so
/// nothing in the race can meet it or know of it. The copy's root stands at the origin with the
/// source's scale; the caller places it. Main thread only.
lr::GameObject* copyVisuals(const lr::GameObject& source, const std::string& name,
                            const Restyle& restyle = {});
