#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Track.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/race/Camfollow.h"
#include "game/race/Loopcontrol.h"
#include "game/race/RaceFixture.h"
#include "game/race/ThemeManager.h"
#include "game/race/Themes.h"
#include "game/race/Trackpiece.h"
#include "game/shared/GameNames.h"
#include "support/TestWorld.h"

namespace lr::test {

/// A bare road loop: themes of plain pieces (each with its marker), a theme manager and the
/// loop, built the way the race scene builds them. Random draws are scripted: the theme, then
/// the start piece.
struct LoopWorld {
    TestWorld w;
    ThemeManager* manager = nullptr;
    Loopcontrol* loop = nullptr;
    std::vector<std::vector<Trackpiece*>> pieces;  // by theme
    std::vector<std::shared_ptr<Material>> skies;

    LoopWorld(int themes, int piecesPerTheme, int theme, int start) {
        RenderSettings::reset();
        Random::script({static_cast<double>(theme), static_cast<double>(start)});
        {
            BuildScope scope(w.rt);
            GameObject* m = GameObject::Create("ThemeManager");
            manager = m->AddComponent<ThemeManager>();
            for (int t = 0; t < themes; ++t) {
                GameObject* root = GameObject::Create("Theme " + std::to_string(t), m);
                auto* list = root->AddComponent<Themes>();
                pieces.emplace_back();
                for (int p = 0; p < piecesPerTheme; ++p) {
                    GameObject* g = GameObject::Create("Piece " + std::to_string(p), root);
                    g->transform().setPosition(Vec3(0.0f, 3.0f, 50000.0f + 10000.0f * static_cast<float>(p)));
                    auto* piece = g->AddComponent<Trackpiece>();
                    GameObject* marker = GameObject::Create("Attachtrack", g);
                    marker->tag = Tags::Attachtrack;
                    piece->Triggerobj = marker;
                    g->SetActive(false);
                    list->allChildPieces.push_back(piece);
                    pieces.back().push_back(piece);
                }
                root->SetActive(false);
                manager->gameThemes.push_back(root);
                auto sky = Material::create(Color(1.0f), "Sky " + std::to_string(t));
                skies.push_back(sky);
                manager->skyBoxArr.push_back(
                    {"Theme " + std::to_string(t), {sky}, {rgba8(static_cast<uint8_t>(40 * t), 100, 200)}});
            }
            loop = GameObject::Create("Trackloop")->AddComponent<Loopcontrol>();
        }
        w.tick();  // the loop's start
    }
};

/// The race scene as the game loads it (HUD, camera rig, themes, bikes), at 1/64 s frames.
struct RoadRace : RaceHud {
    Camfollow* camera() const { return Camfollow::Obj.get(); }
    Loopcontrol* loop() const { return Loopcontrol::Obj.get(); }
    /// Where the road laid so far ends, along z.
    float roadEnd() const {
        return loop()->Trackpos.z + TrackLayout::kPieceStart + TrackLayout::kPieceLength;
    }
};

}  // namespace lr::test
