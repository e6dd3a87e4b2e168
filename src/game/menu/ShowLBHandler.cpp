/*
 * Connects the Button on its own object to the leaderboard screen of AdManager, looked up at click
 * time; with no hub present, a click only writes the log line.
 */
#include "game/menu/ShowLBHandler.h"

#include "engine/ui/Button.h"
#include "game/engagement/AdManager.h"

void ShowLBHandler::Start() {
    lr::Button* button = gameObject().GetComponent<lr::Button>();
    if (!button) {
        lr::Log::warning("ShowLBHandler on '" + gameObject().name + "': no Button on the object");
        return;
    }
    // Bound by name: keep this string and the entry in operations() the same.
    button->onClick.bind(this, "Clicked");
}

void ShowLBHandler::Clicked() {
    lr::Log::info("--- Show Leaderboards click");
    if (AdManager* hub = AdManager::instance.get()) hub->ShowLeaderBoards();
}

const lr::OpTable* ShowLBHandler::operations() const {
    static const lr::OpTable table = lr::OpTable::of<ShowLBHandler>({{"Clicked", &ShowLBHandler::Clicked}});
    return &table;
}
