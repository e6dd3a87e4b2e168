#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Color.h"

namespace lr {
class Material;
}

class Trackpiece;

/// Picks this race's scenery theme the moment the race scene is built: shows that theme's
/// root, takes its track pieces for the road loop and puts its sky and fog in. A night race
/// then lays the night sky and fog over them when the HUD starts. Main thread only.
class ThemeManager : public lr::Behaviour {
  public:
    /// Sky and fog of one theme.
    struct MySkyBoxes {
        std::string name;
        std::vector<std::shared_ptr<lr::Material>> skyboxMat;  // the first is used
        std::vector<lr::Color> fogColor;                       // the first is used
    };

    static lr::Ref<ThemeManager> _instance;

    std::vector<lr::Ref<lr::GameObject>> gameThemes;  // one hidden root per theme
    int32_t randomThemeNum = 0;                       // this race's theme
    std::vector<lr::Ref<Trackpiece>> activeThemePieces;
    std::vector<MySkyBoxes> skyBoxArr;  // same order as gameThemes

    void Awake() override;
};
