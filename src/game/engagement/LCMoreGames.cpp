/*
 * Shows one tile from a list of other games and moves on by one at each opening. CreateMGList has
 * to run first: it sets the sprites, the count and the flag that Open tests. Open then picks the
 * tile from an index kept in PlayerPrefs, and MGBtnClick opens the link with the given index.
 * Tiles, pictures and links are matched by position, so their lists must keep the same order.
 */
#include "game/engagement/LCMoreGames.h"

#include <algorithm>

#include "engine/platform/Application.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/TextureSprite.h"

lr::Ref<LCMoreGames> LCMoreGames::instance;

namespace {
constexpr const char* kLastShownKey = "LastShownMGIndex";
}

void LCMoreGames::Awake() {
    instance = this;
    IsCreatedMGList = false;
    gameObject().SetActive(false);
}

void LCMoreGames::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void LCMoreGames::CreateMGList(int count) {
    MgListCount = count;
    IsCreatedMGList = true;
    AdManager* hub = AdManager::instance.get();
    if (!hub) return;
    // The shorter list sets the bound, so that i is valid in both: 5 pictures and 3 tiles fill 3
    // tiles.
    const size_t n = std::min(hub->MgImgList.size(), MGList.size());
    for (size_t i = 0; i < n; ++i) {
        lr::GameObject* tile = MGList[i].get();
        if (!tile) continue;
        // The true argument asks for inactive children too; tiles are hidden except the one on
        // show.
        if (auto* img = tile->GetComponentInChildren<lr::Image>(true))
            img->sprite = TextureSprite::From(hub->MgImgList[i]);
    }
}

void LCMoreGames::Open() {
    AdManager* hub = AdManager::instance.get();
    if (!hub || MGList.empty()) return;
    const bool anyPicture = std::any_of(hub->MgImgList.begin(), hub->MgImgList.end(),
                                        [](const auto& picture) { return picture != nullptr; });
    // Without a built list there is no tile with a picture to show either.
    if (!anyPicture || !IsCreatedMGList || MgListCount <= 0) return;
    gameObject().SetActive(true);
    // All tiles go dark first, because the one from the previous opening is still active.
    for (auto& tile : MGList)
        if (tile) tile->SetActive(false);
    // The default of -1 makes the very first opening start at tile 0.
    int next = lr::PlayerPrefs::GetInt(kLastShownKey, -1) + 1;
    // More pictures than tiles cannot be shown; stay within both.
    const int limit = std::min<int>(MgListCount, static_cast<int>(MGList.size()));
    // With a limit of 3, a stored 1 gives tile 2, and a stored 2 gives 3, which wraps to 0. A
    // stored index left from a longer list wraps in the same way.
    if (next >= limit || next < 0) next = 0;
    if (MGList[next]) MGList[next]->SetActive(true);
    lr::PlayerPrefs::SetInt(kLastShownKey, next);
}

void LCMoreGames::Close() {
    gameObject().SetActive(false);
}

void LCMoreGames::MGBtnClick(int index) {
    AdManager* hub = AdManager::instance.get();
    // The index comes from the button, so it is checked against the links before use.
    if (!hub || index < 0 || index >= static_cast<int>(hub->MgLinkToList.size())) return;
    lr::Application::OpenURL(hub->MgLinkToList[index]);
}

const lr::OpTable* LCMoreGames::operations() const {
    static const lr::OpTable table = lr::OpTable::of<LCMoreGames>({
        {"Open", &LCMoreGames::Open},
        {"Close", &LCMoreGames::Close},
        {"MGBtnClick", &LCMoreGames::MGBtnClick},
    });
    return &table;
}
