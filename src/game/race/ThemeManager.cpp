/*
 * Draws one index on waking and uses it for both gameThemes and skyBoxArr, so a theme root and its
 * sky must sit at the same position. Each missing piece ends or shortens the setup with a log line
 * instead of stopping the race.
 */
#include "game/race/ThemeManager.h"

#include "engine/render/RenderSettings.h"
#include "game/race/Themes.h"

lr::Ref<ThemeManager> ThemeManager::_instance;

void ThemeManager::Awake() {
    _instance = this;
    if (gameThemes.empty()) {
        lr::Log::error("ThemeManager: the scene has no themes, so the race has no road");
        return;
    }
    // Used directly as an index, so Range has to leave its upper bound out: three themes give 0, 1
    // or 2.
    randomThemeNum = lr::Random::Range(0, static_cast<int>(gameThemes.size()));
    lr::GameObject* root = gameThemes[static_cast<size_t>(randomThemeNum)].get();
    if (!root) {
        lr::Log::error("ThemeManager: theme " + std::to_string(randomThemeNum) + " is missing");
        return;
    }
    root->SetActive(true);
    if (Themes* theme = root->GetComponent<Themes>())
        activeThemePieces = theme->allChildPieces;
    else
        lr::Log::error("ThemeManager: theme '" + root->name + "' has no Themes list of pieces");

    if (randomThemeNum >= static_cast<int>(skyBoxArr.size())) {
        lr::Log::warning("ThemeManager: no sky for theme '" + root->name + "'; the scene's sky stays");
        return;
    }
    const MySkyBoxes& sky = skyBoxArr[static_cast<size_t>(randomThemeNum)];
    // Sky and fog are taken separately, so an entry with only a fog colour keeps the scene's sky.
    if (!sky.skyboxMat.empty() && sky.skyboxMat[0]) lr::RenderSettings::skybox = sky.skyboxMat[0];
    if (!sky.fogColor.empty()) lr::RenderSettings::fogColor = sky.fogColor[0];
}
