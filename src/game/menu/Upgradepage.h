#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"

/// The garage page. Its class-level part owns the player's stored progress: owned bikes, the
/// coin balance, open challenges and the profile picture, with the only operations that
/// change the balance. They work from any scene, with or without a garage present.
class Upgradepage : public lr::Behaviour {
  public:
    static lr::Ref<Upgradepage> Obj;
    static int32_t Bikeindexvalue;  // 0-based bike chosen in the garage; not stored

    // Names of the stored progress keys.
    static const std::string Bikesunlocked;
    static const std::string Totalcash;
    static const std::string Totalchallengesunlocked;
    static const std::string Selecteduserpicindex;
    static const std::string Username;

    /// "Carsunlocked" at first start: 23 characters, only bike 0 owned.
    static const std::string Freshbikesunlocked;

    /// Creates the missing progress keys, each only if absent.
    static void Initializedata();
    static void Addcash(int Cashvalue);
    static void Deductcash(int Cashvalue);
    /// The stored coin balance (0 when absent).
    static int32_t CheckCash();
    /// Marks bike `indexvalue` owned, extending a short owned-bike string with '0's.
    static void Unlockbikenow(int indexvalue);
    /// Whether bike `index` is owned; a character beyond the stored string reads as not owned.
    static bool IsBikeOwned(int index);
};
