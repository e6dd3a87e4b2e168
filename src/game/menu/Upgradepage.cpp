#include "game/menu/Upgradepage.h"

#include <limits>

#include "engine/store/Store.h"
#include "game/shared/GameNames.h"

using lr::PlayerPrefs;

lr::Ref<Upgradepage> Upgradepage::Obj;
int32_t Upgradepage::Bikeindexvalue = 0;

const std::string Upgradepage::Bikesunlocked = StoredKeys::Carsunlocked;
const std::string Upgradepage::Totalcash = StoredKeys::CarsTotalcash;
const std::string Upgradepage::Totalchallengesunlocked = StoredKeys::CarsTotalchallengesunlocked;
const std::string Upgradepage::Selecteduserpicindex = StoredKeys::CarsSelecteduserpicindex;
const std::string Upgradepage::Username = StoredKeys::CarsUsername;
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
}  // namespace

void Upgradepage::Initializedata() {
    if (!PlayerPrefs::HasKey(Bikesunlocked)) PlayerPrefs::SetString(Bikesunlocked, Freshbikesunlocked);
    if (!PlayerPrefs::HasKey(Totalcash)) PlayerPrefs::SetInt(Totalcash, 0);
    if (!PlayerPrefs::HasKey(Totalchallengesunlocked)) PlayerPrefs::SetInt(Totalchallengesunlocked, 1);
    if (!PlayerPrefs::HasKey(Selecteduserpicindex)) PlayerPrefs::SetInt(Selecteduserpicindex, 0);
}

void Upgradepage::Addcash(int Cashvalue) {
    PlayerPrefs::SetInt(Totalcash, clampedSum(CheckCash(), Cashvalue));
}

void Upgradepage::Deductcash(int Cashvalue) {
    PlayerPrefs::SetInt(Totalcash, clampedSum(CheckCash(), -static_cast<int64_t>(Cashvalue)));
}

int32_t Upgradepage::CheckCash() {
    return PlayerPrefs::GetInt(Totalcash, 0);
}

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

bool Upgradepage::IsBikeOwned(int index) {
    if (index < 0) return false;
    const std::string owned = PlayerPrefs::GetString(Bikesunlocked, Freshbikesunlocked);
    const auto i = static_cast<size_t>(index);
    return i < owned.size() && owned[i] == '1';
}
