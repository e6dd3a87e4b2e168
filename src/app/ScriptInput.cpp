/*
 * Loads an input script into a ScriptPlayer added to the runtime, and routes its button actions to
 * the UI system.
 */
#include "app/ScriptInput.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptPlayer.h"
#include "engine/ui/UiSystem.h"

namespace lr {

bool addInputScript(Runtime& runtime, const std::string& path, std::string& error) {
    InputScript script;
    // Returns before addSystem, so a script that fails to load leaves the runtime unchanged.
    if (!script.load(path, error)) return false;
    auto* player = runtime.addSystem(std::make_unique<ScriptPlayer>(std::move(script)));
    player->setButtonHandler([](const std::string& action, const std::string& arg) {
        // Looked up on each action, not captured; with none current the action reports false.
        UiSystem* ui = UiSystem::current();
        if (!ui) return false;
        if (action == "press") return ui->press(arg);
        if (action == "release") return ui->release(arg);
        if (action == "click") return ui->click(arg);
        if (action == "type") return ui->typeText(arg);
        return false;
    });
    return true;
}

}  // namespace lr
