// The menu's side of the records: the DAILY card and its week, the records page, the free ride
// ghost's switch, and the way back to the daily's page after a daily ride, all by their buttons.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/MenuFixture.h"
#include "game/records/Dailycard.h"
#include "game/records/Dailyhighway.h"
#include "game/records/Dailyroute.h"
#include "game/records/Ghostrider.h"
#include "game/records/RecordBook.h"
#include "game/records/Recordspage.h"

using namespace lr;
using menutest::MenuWorld;

namespace {

// These flags are static and outlive a test, so they are set before each one and cleared after it.
// The fixed date makes the week on the card the same on whatever day the tests run.
struct RecordsMenu : ::testing::Test {
    RecordsMenu() {
        Dailyhighway::Isdaily = false;
        Dailyhighway::Date = "2024-05-06";
        Dailyroute::Ridden = false;
    }
    ~RecordsMenu() override {
        Dailyhighway::Isdaily = false;
        Dailyhighway::Date.clear();
        Dailyroute::Ridden = false;
    }
};

TEST_F(RecordsMenu, DailyShowsTheWeekAndSetsUpTheDaysRoad) {
    // With false the menu is not loaded yet, so both results are in the store before loadMenu
    // builds the page that shows them.
    MenuWorld m(false);
    Dailyhighway::submit("2024-05-06", 420);
    Dailyhighway::submit("2024-05-03", 75);
    m.loadMenu();
    m.wait(1.5);
    m.go("ShowModesNow");
    auto* card = MenuWorld::find<Dailycard>("Modeselectionpage");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Daynumber->text, "6");
    EXPECT_EQ(card->Weekday->text, "MON \u00b7 MAY");
    EXPECT_EQ(card->Todaybest->text, "TODAY'S BEST 420");
    // The week runs from the oldest day to today: 30 April is at 0, 3 May at 3 and 6 May at 6.
    // Index 4 is 4 May, which was not ridden, and shows a dash rather than a zero.
    ASSERT_EQ(card->Week.size(), 7u);
    EXPECT_EQ(card->Week[0].day->text, "TUE 30");
    EXPECT_EQ(card->Week[3].best->text, "75");
    EXPECT_EQ(card->Week[4].best->text, "\u2014");
    EXPECT_EQ(card->Week[6].best->text, "420");
    EXPECT_NE(card->Week[6].frame->color, card->Week[5].frame->color) << "today stands out";

    m.go("Dailybuttonclick");
    EXPECT_TRUE(Dailyhighway::racing());
    // Night and two-way follow from the date, so the menu's flags are compared with what the date
    // gives and not with fixed values.
    EXPECT_EQ(Menupage::Nightmode, Dailyhighway::nightOn("2024-05-06"));
    EXPECT_EQ(Menupage::Checkistwoway, Dailyhighway::twowayOn("2024-05-06"));
    EXPECT_TRUE(m.shown("Upgradepage")) << "on to the garage, as every choice goes";
    m.go("Playbuttonclicked");
    EXPECT_EQ(m.raceLoads, 1);

    // Back from the ride, the daily's page is where the menu opens.
    Dailyroute::Ridden = true;
    // The flag is set by hand in place of a finished ride. Loading the menu must use it up, or
    // every later load would open on this page too.
    m.loadMenu();
    m.wait(1.5);
    EXPECT_TRUE(m.shown("Modeselectionpage"));
    EXPECT_FALSE(Dailyroute::Ridden);

    // A free ride chosen there rides a road of its own.
    m.go("ShowDayNightmodeselection");
    EXPECT_FALSE(Dailyhighway::racing());
}

TEST_F(RecordsMenu, TheRecordsPageListsTheKindsRiddenWithEveryRecord) {
    MenuWorld m;
    m.go("Recordsup", 0.5);
    auto* page = Recordspage::Obj.get();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownRows(), 0);
    EXPECT_TRUE(page->Emptynote->activeSelf());
    m.go("RecordsDown", 0.5);

    // One set of numbers serves both races, so the order counts: the challenge is submitted before
    // Overtakes is set and has no such record, while the free ride gets 31.
    Ridenumbers n;
    n.Distance = 900;
    n.Coins = 14;
    RecordBook::submit("challenge.4", n);
    n.Overtakes = 31;
    RecordBook::submit("free.night.twoway", n);
    // The page was built while the book was empty and is the same object now, so opening it has to
    // fill the rows afresh.
    m.go("Recordsup", 0.5);
    EXPECT_EQ(page->shownRows(), 2);
    EXPECT_FALSE(page->Emptynote->activeSelf());
    const auto races = RecordBook::races();
    // Rows stand in the order of RecordBook::races(), so a race's place in that list is its row.
    // The name must be in the list, because a failed search would index past the end.
    auto row = [&](const char* race) -> const Recordspage::Row& {
        return page->Rows[static_cast<size_t>(std::find(races.begin(), races.end(), race) - races.begin())];
    };
    const Recordspage::Row& night = row("free.night.twoway");
    ASSERT_TRUE(night.row->activeSelf());
    EXPECT_EQ(night.title->text, "FREE RIDE \u00b7 NIGHT \u00b7 TWO-WAY");
    EXPECT_EQ(night.values[0]->text, "900");
    EXPECT_EQ(night.values[1]->text, "31");
    EXPECT_EQ(night.values[2]->text, "\u2014") << "no clean ride kept";
    EXPECT_EQ(row("challenge.4").values[1]->text, "\u2014");
    EXPECT_FALSE(row("daily").row->activeSelf());
    // The free ride is listed first, above the challenge, in the table's order.
    EXPECT_GT(night.row->GetComponent<RectTransform>()->anchoredPosition().y,
              row("challenge.4").row->GetComponent<RectTransform>()->anchoredPosition().y);
}

TEST_F(RecordsMenu, TheFreeRideGhostIsASettingKeptInTheStore) {
    MenuWorld m;
    m.go("ShowSettingsnow");
    GameObject* button = MenuWorld::object("Freeghostsetting");
    ASSERT_NE(button, nullptr);
    auto* caption = button->GetComponentInChildren<Text>();
    EXPECT_EQ(caption->text, "OFF");
    EXPECT_FALSE(Ghostrider::freeGhostOn());
    m.go("Switchfreeghost", 0.2);
    EXPECT_EQ(caption->text, "ON");
    EXPECT_EQ(PlayerPrefs::GetString(Ghostrider::kFreeGhostKey), "true");
    m.go("Switchfreeghost", 0.2);
    // Switching off stores "false" rather than removing the key.
    EXPECT_EQ(PlayerPrefs::GetString(Ghostrider::kFreeGhostKey), "false");
}

}  // namespace
