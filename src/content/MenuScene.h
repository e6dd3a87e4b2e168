#pragma once
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"

namespace lr {
class Runtime;
}

/// The menu scene "Menu" (build index 1): the main menu, mode selection, day/night pop-up,
/// challenge list, the garage with its twenty bikes before the garage camera, the profile and
/// settings pages, the exit pop-up, the loading panels and the menu music, laid out for a
/// 1280x720 screen and usable with the mouse, touch or the keyboard.
void registerMenuScene(lr::Runtime& runtime);

/// Builds the menu scene's objects into the current runtime (the scene builder; tests may
/// call it directly).
void buildMenuScene();

/// The avatar pictures of the profile page and the multiplayer loading panel, drawn in code
/// (made once, then shared).
const std::vector<lr::SpriteRef>& avatarPictures();

/// Reads the opponent names: {"names": ["...", ...]}, at least one, each 1 to 24 characters.
/// On bad input returns false and sets `error` to a line naming `fileName` and the field.
bool parseOpponentNames(const std::string& text, const std::string& fileName, std::vector<std::string>& out,
                        std::string& error);
/// data/opponents.json; on bad input the error is logged and a few built-in names stand in.
std::vector<std::string> loadOpponentNames();
