/*
 * Runs the bike shop page and keeps the saved balance and bike ownership behind it. The static
 * methods work straight on the store and need no page. On the page, Bikeindexvalue ties everything
 * together: the arrows change it, CheckBikes redraws from it and LateUpdate slides the row to it.
 * Buying joins Unlockbikenow and Deductcash in one store group, while Play swaps the page for a
 * loading panel and loads the race on a timer.
 */
#include "game/menu/Upgradepage.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/engagement/AdManager.h"
#include "game/menu/Daynightmodeselection.h"
#include "game/menu/Menupage.h"
#include "game/menu/Missionselectionpage.h"
#include "game/menu/Modeselectionpage.h"
#include "game/menu/Pageprotocol.h"
#include "game/shared/GameNames.h"

using lr::PlayerPrefs;

lr::Ref<Upgradepage> Upgradepage::Obj;
int32_t Upgradepage::Bikeindexvalue = 0;

const std::string Upgradepage::Bikesunlocked = StoredKeys::Carsunlocked;
const std::string Upgradepage::Totalcash = StoredKeys::CarsTotalcash;
const std::string Upgradepage::Totalchallengesunlocked = StoredKeys::CarsTotalchallengesunlocked;
const std::string Upgradepage::Selecteduserpicindex = StoredKeys::CarsSelecteduserpicindex;
const std::string Upgradepage::Username = StoredKeys::CarsUsername;
// One character per bike, '1' for owned, so a new player has bike 0 alone. Reads of a missing key
// fall back on it too.
const std::string Upgradepage::Freshbikesunlocked = "10000000000000000000000";

namespace {
// The balance is an int32 in the store; a sum past its range stops at the edge instead of
// wrapping round to a huge debt.
int32_t clampedSum(int64_t a, int64_t b) {
    int64_t s = a + b;
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(s);
}

void setActive(const lr::Ref<lr::GameObject>& g, bool on) {
    if (lr::GameObject* o = g.get()) o->SetActive(on);
}

// Sets the balance to the sum, stopping at the int32 edge, and writes the ledger line once the
// store has it on disk: a credit the log shows is never one a kill or a refusing disk can take
// back. The line gives what was stored, so a credit cut at the edge shows the part taken. A
// purchase's line waits for the purchase to commit whole, bike and price together.
void changeCash(int64_t delta) {
    const int32_t before = Upgradepage::CheckCash();
    const int32_t after = clampedSum(before, delta);
    // With 2147483600 in the balance and 100 asked for, after is 2147483647 and taken is 47: the
    // warning fires and the ledger line reads "cash +47 -> 2147483647".
    const int64_t taken = static_cast<int64_t>(after) - before;
    if (taken != delta)
        lr::Log::warning("cash: " + std::to_string(delta) + " asked for, " + std::to_string(taken) +
                         " taken: the balance stops at " + std::to_string(after));
    lr::Store& store = PlayerPrefs::current();
    store.setInt(Upgradepage::Totalcash, after);
    const std::string line = "cash " + std::string(taken >= 0 ? "+" : "") + std::to_string(taken) + " -> " +
                             std::to_string(after);
    // The text is captured by value because the callback may run after this function has returned.
    store.whenSaved([line] { lr::Log::info(line); });
}

void showBackground(bool on) {
    if (Menupage* menu = Menupage::Obj.get())
        if (lr::Image* bg = menu->Bgimage.get()) bg->gameObject().SetActive(on);
}
}  // namespace

// Writes a key only when it is absent, so running it again never resets progress. The 1 matches
// the fallback in Missionselectionpage and leaves challenge 0 open from the start.
void Upgradepage::Initializedata() {
    if (!PlayerPrefs::HasKey(Bikesunlocked)) PlayerPrefs::SetString(Bikesunlocked, Freshbikesunlocked);
    if (!PlayerPrefs::HasKey(Totalcash)) PlayerPrefs::SetInt(Totalcash, 0);
    if (!PlayerPrefs::HasKey(Totalchallengesunlocked)) PlayerPrefs::SetInt(Totalchallengesunlocked, 1);
    if (!PlayerPrefs::HasKey(Selecteduserpicindex)) PlayerPrefs::SetInt(Selecteduserpicindex, 0);
}

void Upgradepage::Addcash(int Cashvalue) {
    changeCash(Cashvalue);
}

void Upgradepage::Deductcash(int Cashvalue) {
    // Widened before the sign flips, since negating the lowest int would overflow. The balance is
    // not checked here; Purchasebikenow compares it with the price first.
    changeCash(-static_cast<int64_t>(Cashvalue));
}

int32_t Upgradepage::CheckCash() {
    return PlayerPrefs::GetInt(Totalcash, 0);
}

// The bike's index is its position in the stored text. An index past the end is accepted while
// below BikeCount, and the gap is filled with '0': unlocking bike 3 on a stored "10" gives "1001".
// Unlocking an owned bike changes nothing.
void Upgradepage::Unlockbikenow(int indexvalue) {
    if (indexvalue < 0) {
        lr::Log::error("Unlockbikenow: no bike at index " + std::to_string(indexvalue));
        return;
    }
    // Read as the first start would have created it, so a missing key never loses bike 0.
    std::string owned = PlayerPrefs::GetString(Bikesunlocked, Freshbikesunlocked);
    const auto i = static_cast<size_t>(indexvalue);
    if (i >= owned.size() && indexvalue >= Paths::BikeCount) {
        lr::Log::error("Unlockbikenow: no bike at index " + std::to_string(indexvalue));
        return;
    }
    if (owned.size() <= i) owned.resize(i + 1, '0');
    owned[i] = '1';
    PlayerPrefs::SetString(Bikesunlocked, owned);
}

// A bike past the end of the stored text counts as not owned, which agrees with the '0' padding in
// Unlockbikenow.
bool Upgradepage::IsBikeOwned(int index) {
    if (index < 0) return false;
    const std::string owned = PlayerPrefs::GetString(Bikesunlocked, Freshbikesunlocked);
    const auto i = static_cast<size_t>(index);
    return i < owned.size() && owned[i] == '1';
}

// ---- The page ---------------------------------------------------------------------------------

void Upgradepage::Awake() {
    Obj = this;
    gameObject().SetActive(false);
    setActive(Upgradecam, false);
}

void Upgradepage::LateUpdate() {
    // The row glides so that the chosen bike stands before the camera, closing the remaining
    // gap by the same share every second.
    if (lr::GameObject* row = Allbikesobj.get()) {
        const lr::Vec3 current = row->transform().position();
        pos = current;
        // Bike 0 puts the row at minus one Bikespacing, bike 2 at minus three; y and z stay as
        // they are.
        pos.x = static_cast<float>(-Bikespacing * Bikeindexvalue - Bikespacing);
        const float dt = lr::Runtime::current().time().deltaTime();
        // A frame of 0.02 s closes a tenth of the gap. The clamp makes a frame of 0.2 s or longer
        // land on the target instead of beyond it.
        row->transform().setPosition(glm::mix(current, pos, lr::math::clamp01(5.0f * dt)));
    }
    if (lr::GameObject* cam = Camobj.get())
        if (lr::GameObject* look = Camlookobj.get()) cam->transform().lookAt(look->transform().position());
}

// The row, the camera and the menu background are switched apart from the page, so each needs its
// counterpart on closing: UpgradeDown hides the row, Disablenow turns the camera off and brings
// the background back.
void Upgradepage::Upgradeup() {
    setActive(Allbikesobj, true);
    Pageprotocol::Open(*this, Setanim);
    setActive(Upgradecam, true);
    CheckBikes();
    CheckCashfunc();
    showBackground(false);
    if (Menupage::IsMultiplayer) setActive(Loginscreen, true);
    if (AdManager* hub = AdManager::instance.get()) hub->RunActions(AdManager::PageType::Upgrade, 1, 0);
}

// The bikes vanish at once, while the page and its camera stay for the slide-out until Disablenow
// runs.
void Upgradepage::UpgradeDown() {
    setActive(Allbikesobj, false);
    Pageprotocol::Slideout(Setanim);
    Closepopup();
    setActive(Loginscreen, false);
}

void Upgradepage::Closepopup() {
    Pageprotocol::Closepopup(*this);
}

void Upgradepage::Disablenow() {
    setActive(Upgradecam, false);
    gameObject().SetActive(false);
    showBackground(true);
}

void Upgradepage::CheckBikes() {
    // The price list decides how many bikes there are. One without an entry in Upgradevehicles
    // leaves the bars as they were.
    const int count = static_cast<int>(Bikescosts.size());
    if (count == 0) return;
    // The index lives for the whole process; keep it on the row whatever set it.
    if (Bikeindexvalue < 0 || Bikeindexvalue >= count) {
        lr::Log::warning("CheckBikes: no bike " + std::to_string(Bikeindexvalue) + "; showing the nearest");
        Bikeindexvalue = std::clamp(Bikeindexvalue, 0, count - 1);
    }
    const int i = Bikeindexvalue;
    setActive(Buytbutton, false);
    setActive(Playbutton, false);
    if (IsBikeOwned(i)) {
        setActive(Playbutton, true);
    } else {
        setActive(Buytbutton, true);
        if (lr::Text* price = _Pricetext.get())
            price->text = std::to_string(Bikescosts[static_cast<size_t>(i)]);
    }
    if (static_cast<size_t>(i) < Upgradevehicles.size()) {
        const Vehicles& v = Upgradevehicles[static_cast<size_t>(i)];
        if (lr::Image* bar = Assignsuspension.get()) bar->setFillAmount(v.Suspension);
        if (lr::Image* bar = Assignspeed.get()) bar->setFillAmount(v.Speed);
        if (lr::Image* bar = AssignPower.get()) bar->setFillAmount(v.Powerr);
    }
    lr::Image* prev = Previousbutton.get();
    lr::Image* next = Nextbutton.get();
    // Full opacity comes back first, or the half alpha from an earlier end of the row would stick.
    // The dimming is only a sign: the index tests in Nextbuttonclicked and Prevbuttonclicked do
    // the stopping.
    if (prev) col = lr::Vec4(lr::Vec3(prev->color), 1.0f);
    if (prev) prev->color = col;
    if (next) next->color = col;
    if (i <= 0 && prev) prev->setAlpha(0.5f);
    if (i >= count - 1 && next) next->setAlpha(0.5f);
}

void Upgradepage::CheckCashfunc() {
    if (lr::Text* t = Availablecahtext.get()) t->text = std::to_string(CheckCash());
}

void Upgradepage::Nextbuttonclicked() {
    if (Bikeindexvalue < static_cast<int>(Bikescosts.size()) - 1) ++Bikeindexvalue;
    CheckBikes();
}

void Upgradepage::Prevbuttonclicked() {
    if (Bikeindexvalue > 0) --Bikeindexvalue;
    CheckBikes();
}

// A price equal to the balance is enough: 3000 in hand and a price of 3000 leaves 0. Ownership is
// left to CheckBikes, which shows Buytbutton only for a bike not yet owned. With too little cash
// the page is just redrawn.
void Upgradepage::Purchasebikenow() {
    const int i = Bikeindexvalue;
    if (i >= 0 && static_cast<size_t>(i) < Bikescosts.size()) {
        const int32_t price = Bikescosts[static_cast<size_t>(i)];
        if (CheckCash() >= price) {
            // Bike and price go to disk together: a kill in between must not keep one alone.
            lr::StoreGroup purchase;
            Unlockbikenow(i);
            CheckBikes();
            // Has to stay inside this block, the lifetime of the group, to be saved along with the
            // bike.
            Deductcash(price);
        }
    }
    CheckBikes();
    CheckCashfunc();
}

// Skips UpgradeDown, so the page goes at once with no slide-out. Gotoscene still comes due because
// timers run on an inactive page. A multiplayer race waits a random 3 to 5 seconds while
// ShuffleAIpics runs through opponents; other races wait 0.15 s.
void Upgradepage::Playbuttonclicked() {
    setActive(Upgradecam, false);
    gameObject().SetActive(false);
    if (Menupage::IsMultiplayer) {
        setActive(Multiplayerloadingset, true);
        if (lr::Image* img = Playerimg.get(); img && !Alluserimgs.empty()) {
            // The stored index picks a picture; one past the list (an altered store) shows the first.
            const int k = PlayerPrefs::GetInt(Selecteduserpicindex, 0);
            const bool inList = k >= 0 && static_cast<size_t>(k) < Alluserimgs.size();
            img->sprite = Alluserimgs[inList ? static_cast<size_t>(k) : 0];
        }
        if (lr::Text* name = Playername.get()) name->text = PlayerPrefs::GetString(Username, "");
        timevalue = lr::Random::Range(3.0f, 5.0f);
        Invoke("Gotoscene", timevalue);
        ShuffleAIpics();
    } else {
        setActive(Loadingset, true);
        Invoke("Gotoscene", 0.15f);
    }
}

// The origin flags tell which page to return to and are left unchanged. Each is tested on its own,
// so at most one may be set, or two pages would be scheduled; Missionselectionpage clears the
// other two when it sets its own. With none set the press does nothing.
void Upgradepage::Backbuttonclicked() {
    if (Menupage::IsFromChallengespage) {
        UpgradeDown();
        Pageprotocol::Openlater(Missionselectionpage::Obj, "Missionselectionup");
    }
    if (Menupage::IsFromDayNightmodepage) {
        UpgradeDown();
        Pageprotocol::Openlater(Daynightmodeselection::Obj, "Daynightpopup");
    }
    if (Menupage::IsMultiplayer) {
        UpgradeDown();
        Pageprotocol::Openlater(Modeselectionpage::Obj, "Modeselectionup");
    }
}

void Upgradepage::ShowMenunow() {
    UpgradeDown();
    Pageprotocol::Openlater(Menupage::Obj, "Menupageup");
}

void Upgradepage::Gotoscene() {
    lr::Scenes::LoadScene(SceneNames::Ingame);
}

// Picture and name are drawn independently, and an empty list leaves its part unchanged. The call
// reschedules itself with no end condition, so it goes on through the wait for Gotoscene: about 40
// draws in 4 seconds.
void Upgradepage::ShuffleAIpics() {
    if (lr::Image* img = AIplayerimg.get(); img && !Alluserimgs.empty())
        img->sprite =
            Alluserimgs[static_cast<size_t>(lr::Random::Range(0, static_cast<int>(Alluserimgs.size())))];
    if (lr::Text* name = AIplayername.get(); name && !Alluernames.empty())
        name->text =
            Alluernames[static_cast<size_t>(lr::Random::Range(0, static_cast<int>(Alluernames.size())))];
    Invoke("ShuffleAIpics", 0.1f);
}

const lr::OpTable* Upgradepage::operations() const {
    // Timed calls go by these names, so they must match the strings given to Invoke and Openlater,
    // such as "Gotoscene" here or "Upgradeup" in Missionselectionpage.
    static const lr::OpTable table = lr::OpTable::of<Upgradepage>({
        {"Upgradeup", &Upgradepage::Upgradeup},
        {"UpgradeDown", &Upgradepage::UpgradeDown},
        {"Closepopup", &Upgradepage::Closepopup},
        {"Disablenow", &Upgradepage::Disablenow},
        {"CheckBikes", &Upgradepage::CheckBikes},
        {"CheckCashfunc", &Upgradepage::CheckCashfunc},
        {"Nextbuttonclicked", &Upgradepage::Nextbuttonclicked},
        {"Prevbuttonclicked", &Upgradepage::Prevbuttonclicked},
        {"Purchasebikenow", &Upgradepage::Purchasebikenow},
        {"Playbuttonclicked", &Upgradepage::Playbuttonclicked},
        {"Backbuttonclicked", &Upgradepage::Backbuttonclicked},
        {"ShowMenunow", &Upgradepage::ShowMenunow},
        {"Gotoscene", &Upgradepage::Gotoscene},
        {"ShuffleAIpics", &Upgradepage::ShuffleAIpics},
    });
    return &table;
}
