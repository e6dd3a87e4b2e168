/*
 * Offers one follow reward at a time. Open writes the coin amounts on the labels and calls Choose,
 * which starts from a position kept in PlayerPrefs, skips used networks, shows one button and
 * stores the next position. Each button handler passes its amount to the hub and then calls Choose
 * again, so a tap moves the rotation on as an opening does.
 */
#include "game/engagement/SocialBtnsController.h"

#include <array>

#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/engagement/AdManager.h"
#include "game/shared/StoredBool.h"

lr::Ref<SocialBtnsController> SocialBtnsController::instance;

namespace {
// The position outlives the run under this exact key; respelling it would send the rotation back
// to 0.
constexpr const char* kTypeKey = "ScocialBtnType";
// Rotation order: 0 Facebook, 1 YouTube, 2 Twitter, 3 Instagram.
constexpr std::array<const char*, 4> kUsedKeys{"FacebookUsed", "YoutubeUsed", "TwitterUsed", "InstagramUsed"};

// A key that was never stored reads as False, so the network counts as unused. The index must be 0
// to 3.
bool unused(int network) {
    return lr::PlayerPrefs::GetString(kUsedKeys[network], StoredBool::False) == StoredBool::False;
}
}  // namespace

void SocialBtnsController::Awake() {
    instance = this;
}

void SocialBtnsController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void SocialBtnsController::OnEnable() {
    // Becoming visible is an opening too (the panel is built visible, its page may be shown).
    if (!opening_) Open();
}

void SocialBtnsController::Open() {
    // Keeps OnEnable from calling Open again while SetActive shows the panel, which would run
    // Choose twice and skip a network.
    opening_ = true;
    gameObject().SetActive(true);
    opening_ = false;
    auto label = [](const lr::Ref<lr::Text>& t, int coins) {
        if (t) t->setText(std::to_string(coins));
    };
    label(FBCoinsTxt, FBRewardCoins);
    label(YoutubeCoinsTxt, YoutubeRewardCoins);
    label(TwitterCoinsTxt, TwitterRewardCoins);
    label(InstagramCoinsTxt, InstagramRewardCoins);
    BtnType = lr::PlayerPrefs::GetInt(kTypeKey, 0);
    Choose();
}

void SocialBtnsController::Close() {
    gameObject().SetActive(false);
}

void SocialBtnsController::Choose() {
    // The order must match kUsedKeys, since BtnType indexes both.
    const std::array<lr::Ref<lr::GameObject>*, 4> buttons{&FacebookBtn, &YoutubeBtn, &TwitterBtn,
                                                          &InstagramBtn};
    // Each pass shows a button or moves one place on; with one network unused, six settle.
    for (int pass = 0; pass < 8; ++pass) {
        for (auto* b : buttons)
            if (*b) (*b)->SetActive(false);
        IsFoundPossibility = false;
        // With all four used, the buttons stay hidden and IsFoundPossibility stays false.
        if (!unused(0) && !unused(1) && !unused(2) && !unused(3)) return;
        BtnType = lr::PlayerPrefs::GetInt(kTypeKey, 0);
        if (BtnType >= 0 && BtnType <= 3 && unused(BtnType)) {
            if (*buttons[BtnType]) (*buttons[BtnType])->SetActive(true);
            IsFoundPossibility = true;
            // The stored position may reach 4. After Instagram at 3 it holds 4; the next call
            // finds 4 out of range, wraps to 0, and the following pass shows Facebook if that is
            // unused.
            lr::PlayerPrefs::SetInt(kTypeKey, BtnType + 1);
            return;
        }
        // A damaged negative position would only count up to 0; go there at once.
        BtnType = (BtnType + 1 > 3 || BtnType < 0) ? 0 : BtnType + 1;
        lr::PlayerPrefs::SetInt(kTypeKey, BtnType);
    }
}

void SocialBtnsController::FacebookBtnClick() {
    if (AdManager* hub = AdManager::instance.get()) hub->FBLike(FBRewardCoins);
    Choose();
}

void SocialBtnsController::YoutubeBtnClick() {
    if (AdManager* hub = AdManager::instance.get()) hub->YoutubeSubscribe(YoutubeRewardCoins);
    Choose();
}

void SocialBtnsController::TwitterBtnClick() {
    if (AdManager* hub = AdManager::instance.get()) hub->TwitterFollow(TwitterRewardCoins);
    Choose();
}

void SocialBtnsController::InstagramBtnClick() {
    if (AdManager* hub = AdManager::instance.get()) hub->InstagramFollow(InstagramRewardCoins);
    Choose();
}

const lr::OpTable* SocialBtnsController::operations() const {
    static const lr::OpTable table = lr::OpTable::of<SocialBtnsController>({
        {"Open", &SocialBtnsController::Open},
        {"Close", &SocialBtnsController::Close},
        {"FacebookBtnClick", &SocialBtnsController::FacebookBtnClick},
        {"YoutubeBtnClick", &SocialBtnsController::YoutubeBtnClick},
        {"TwitterBtnClick", &SocialBtnsController::TwitterBtnClick},
        {"InstagramBtnClick", &SocialBtnsController::InstagramBtnClick},
    });
    return &table;
}
