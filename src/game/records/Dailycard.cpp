/*
 * Fills the daily card and its strip from Dailyhighway's dates and stored bests, each time the
 * object is enabled. It keeps no figures of its own. The button sets the race flags, asks for the
 * garage page and sends the mode selection page down.
 */
#include "game/records/Dailycard.h"

#include "engine/render/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/Modeselectionpage.h"
#include "game/menu/Pageprotocol.h"
#include "game/menu/Upgradepage.h"
#include "game/records/Dailyhighway.h"

namespace {
const lr::Color kToday = lr::hexColor(0xffc928);
const lr::Color kPast = lr::hexColor(0x2a3346, 0.9f);
}  // namespace

void Dailycard::OnEnable() {
    Refresh();
}

void Dailycard::Refresh() {
    const std::string today = Dailyhighway::roadDate();
    // The number's round trip drops a leading zero: "05" shows as 5.
    if (lr::Text* t = Daynumber.get()) t->text = std::to_string(std::stoi(today.substr(8, 2)));
    if (lr::Text* t = Weekday.get())
        t->text = Dailyhighway::weekday(today) + " \u00b7 " + Dailyhighway::month(today);
    const int32_t best = Dailyhighway::best(today);
    if (lr::Text* t = Todaybest.get())
        t->text = best > 0 ? "TODAY'S BEST " + std::to_string(best) : "NOT RIDDEN YET";
    const auto week = Dailyhighway::week(today);
    // Stops at the shorter list, so a strip with fewer tiles shows the oldest days.
    for (size_t i = 0; i < Week.size() && i < week.size(); ++i) {
        const auto& [date, dayBest] = week[i];
        Tile& tile = Week[i];
        if (lr::Text* t = tile.day.get())
            t->text = Dailyhighway::weekday(date) + " " + std::to_string(std::stoi(date.substr(8, 2)));
        if (lr::Text* t = tile.best.get()) t->text = dayBest > 0 ? std::to_string(dayBest) : "\u2014";
        // The last day returned is the road's own day, so it alone gets the bright frame.
        if (lr::Image* f = tile.frame.get()) f->color = i + 1 == week.size() ? kToday : kPast;
    }
}

void Dailycard::Dailybuttonclick() {
    Dailyhighway::setRaceFlags();
    Pageprotocol::Openlater(Upgradepage::Obj, "Upgradeup");
    if (Modeselectionpage* page = Modeselectionpage::Obj.get()) page->ModeselectionDown();
}

const lr::OpTable* Dailycard::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Dailycard>({
        {"Dailybuttonclick", &Dailycard::Dailybuttonclick},
    });
    return &table;
}
