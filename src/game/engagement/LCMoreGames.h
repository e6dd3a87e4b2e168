#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"

/// The more-games panel: one tile of the studio's other games at a time, the next one at each
/// opening (cycling, remembered across runs). Tiles get their pictures from the remote
/// configuration; without pictures the panel never opens. Hidden when created. Main thread only.
class LCMoreGames : public lr::Behaviour {
  public:
    static lr::Ref<LCMoreGames> instance;

    std::vector<lr::Ref<lr::GameObject>> MGList;  // tiles, each with an Image and a Button
    bool IsCreatedMGList = false;
    int32_t MgListCount = 0;  // tiles with pictures

    void Awake() override;
    void OnDestroy() override;

    /// Puts the hub's MgImgList pictures on the first `count` tiles.
    void CreateMGList(int count);
    void Open();
    void Close();
    /// Opens the link of tile `index` in the browser.
    void MGBtnClick(int index);
    const lr::OpTable* operations() const override;
};
