/*
 * Connects the Button on its own object to the achievement screen of AdManager, which is looked up
 * at each click, so a hub created after Start is still found.
 */
#include "game/menu/ShowAchHandler.h"

#include "engine/ui/Button.h"
#include "game/engagement/AdManager.h"

void ShowAchHandler::Start() {
    lr::Button* button = gameObject().GetComponent<lr::Button>();
    if (!button) {
        lr::Log::warning("ShowAchHandler on '" + gameObject().name + "': no Button on the object");
        return;
    }
    // The listener is bound by name, so this string must match the entry in operations().
    button->onClick.bind(this, "Clicked");
}

void ShowAchHandler::Clicked() {
    lr::Log::info("--- Show Achievements click");
    if (AdManager* hub = AdManager::instance.get()) hub->ShowAchievements();
}

const lr::OpTable* ShowAchHandler::operations() const {
    static const lr::OpTable table = lr::OpTable::of<ShowAchHandler>({{"Clicked", &ShowAchHandler::Clicked}});
    return &table;
}
