#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Sprite.h"

namespace lr {
class Animator;
class Image;
class Text;
}  // namespace lr

/// The garage page. Its class-level part owns the player's stored progress: owned bikes, the
/// coin balance, open challenges and the profile picture, with the only operations that
/// change the balance. They work from any scene, with or without a garage present.
/// The page itself shows the bikes on a row that glides before the garage camera, buys them
/// and starts the race with an owned one. Main thread only.
class Upgradepage : public lr::Behaviour {
  public:
    /// Stat bars of one bike, each 0..1.
    struct Vehicles {
        float Suspension = 0.0f;
        float Speed = 0.0f;
        float Powerr = 0.0f;
    };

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

    /// World units between two bikes of the row.
    static constexpr int Bikespacing = 10;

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

    // Set with the scene.
    lr::Ref<lr::Animator> Setanim;
    lr::Ref<lr::GameObject> Upgradecam;  // active only while the garage shows
    lr::Ref<lr::GameObject> Buytbutton;
    lr::Ref<lr::GameObject> Playbutton;
    lr::Ref<lr::GameObject> Loadingset;             // free rides and challenges
    lr::Ref<lr::GameObject> Multiplayerloadingset;  // the two riders before a multiplayer race
    std::vector<int32_t> Bikescosts;                // price in coins per bike; its length is the bike count
    lr::Ref<lr::Text> _Pricetext;
    lr::Ref<lr::Text> Availablecahtext;      // the balance
    lr::Ref<lr::GameObject> Allbikesobj;     // the row of bike models
    lr::Ref<lr::GameObject> Camobj;          // the garage camera's body
    lr::Ref<lr::GameObject> Camlookobj;      // where it looks
    std::vector<lr::SpriteRef> Alluserimgs;  // avatar pictures, for the player and the opponent
    std::vector<std::string> Alluernames;    // opponent names
    lr::Ref<lr::Image> Playerimg;
    lr::Ref<lr::Image> AIplayerimg;
    lr::Ref<lr::Text> Playername;
    lr::Ref<lr::Text> AIplayername;
    lr::Ref<lr::GameObject> Loginscreen;  // shown while the garage is open for a multiplayer race
    lr::Ref<lr::Image> Assignspeed;
    lr::Ref<lr::Image> Assignsuspension;
    lr::Ref<lr::Image> AssignPower;
    lr::Ref<lr::Image> Nextbutton;
    lr::Ref<lr::Image> Previousbutton;
    std::vector<Vehicles> Upgradevehicles;  // stat bars per bike

    void Awake() override;
    void LateUpdate() override;

    void Upgradeup();
    void UpgradeDown();
    void Closepopup();
    void Disablenow();
    void CheckBikes();
    void CheckCashfunc();

    // Buttons.
    void Nextbuttonclicked();
    void Prevbuttonclicked();
    void Purchasebikenow();
    void Playbuttonclicked();
    void Backbuttonclicked();
    void ShowMenunow();

    void Gotoscene();
    void ShuffleAIpics();

    const lr::OpTable* operations() const override;

  private:
    lr::Vec3 pos{0.0f};      // target position of the row
    float timevalue = 0.0f;  // seconds the multiplayer loading panel stays
    lr::Vec4 col{1.0f};      // colour of the arrow buttons
};
