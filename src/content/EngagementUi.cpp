// The engagement pop-ups, built in code on a canvas of their own above every scene: each is a
// dimmed full screen with a card that slides in, laid out for the 1280x720 reference.
#include "content/EngagementUi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "content/HudParts.h"
#include "content/Pictures.h"
#include "engine/core/DataFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonTable.h"
#include "engine/render/Color.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Ui.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/CallbacksController.h"
#include "game/engagement/CoinsAddedPopUp.h"
#include "game/engagement/FullScreenController.h"
#include "game/engagement/LCMoreGames.h"
#include "game/engagement/MenuAdPage.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/SharePage.h"
#include "game/engagement/SocialBtnsController.h"
#include "game/engagement/WebViewController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/menu/NotificationController.h"
#include "game/menu/PlayServicesController.h"
#include "services/ServiceSettings.h"

using lr::Color;
using lr::GameObject;
using lr::Vec2;

namespace {

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kCard{0.09f, 0.11f, 0.16f, 1.0f};  // opaque: the page behind must not show through
const Color kGold = lr::hexColor(0xffc928);
const Color kGreen = lr::hexColor(0x2fb34a);
const Color kBlue = lr::hexColor(0x2f7de0);
const Color kGrey = lr::hexColor(0x4a5262);
const Color kStarOff = lr::hexColor(0x39404e);
const Color kMuted = lr::hexColor(0xb8c2d6);
const Vec2 kMiddle(0.5f);

// The race counts that unlock the ten achievements, in order.
const std::vector<int32_t> kAchievementRaces{1, 3, 5, 10, 15, 20, 30, 50, 75, 100};

// Makes a fixed-size element placed by its centre. With the default anchor, positions are offsets
// from the parent's middle with y upwards: y = 130 on a card 420 high is 80 below its top edge.
GameObject* node(GameObject* parent, const char* name, Vec2 position, Vec2 size, Vec2 anchor = kMiddle) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<lr::RectTransform>();
    rt->anchorAt(anchor, size);
    rt->setAnchoredPosition(position);
    return g;
}

// Without a sprite this is a plain rectangle. Pass false for catches when the picture lies over
// something that has to receive the press.
lr::Image* image(GameObject* g, const Color& colour, lr::SpriteRef sprite = nullptr, bool catches = true) {
    auto* img = g->AddComponent<lr::Image>();
    img->color = colour;
    img->sprite = std::move(sprite);
    // Tests img->sprite because the parameter has just been moved from. A sprite with a border is
    // drawn sliced, so its rounded corners keep their shape at any size.
    if (img->sprite && img->sprite->border != lr::Vec4(0.0f)) img->type = lr::Image::Type::Sliced;
    img->raycastTarget = catches;
    return img;
}

lr::Text* label(GameObject* parent, const char* name, const std::string& text, int size, Vec2 position,
                Vec2 box, const Color& colour = kWhite, bool bold = true) {
    return hudparts::words(node(parent, name, position, box), text, size, colour, bold);
}

// The click handler is named by a string, so the compiler does not check it: op has to match a
// name the target answers to, and renaming a handler means changing it here too. An empty caption
// makes no label.
lr::Button* button(GameObject* parent, const char* name, Vec2 position, Vec2 size, const Color& colour,
                   const std::string& caption, lr::Behaviour* target, const char* op, std::string arg = {}) {
    GameObject* g = node(parent, name, position, size);
    image(g, colour, lr::Sprites::roundedRect(20.0f));
    auto* b = g->AddComponent<lr::Button>();
    b->bind(lr::UiEvent::Click, target, op, std::move(arg));
    if (!caption.empty()) label(g, "Caption", caption, 28, Vec2(0.0f), size);
    return b;
}

/// A round close button in the card's upper right corner, inside its edge so that it can never
/// hang off the screen with a card that fills it.
GameObject* closeButton(GameObject* card, Vec2 cardSize, lr::Behaviour* target, const char* op = "Close",
                        float size = 64.0f) {
    const float inset = 14.0f + size * 0.5f;
    GameObject* g =
        node(card, "CloseBtn", Vec2(cardSize.x * 0.5f - inset, cardSize.y * 0.5f - inset), Vec2(size));
    image(g, lr::hexColor(0xd8413a), lr::Sprites::circle(128));
    auto* b = g->AddComponent<lr::Button>();
    b->bind(lr::UiEvent::Click, target, op);
    b->answersBack = true;
    label(g, "Caption", "\u2715", static_cast<int>(size * 0.45f), Vec2(0.0f), Vec2(size));
    return g;
}

/// A dimmed full-screen page (catching every press behind it) holding a card named "PopUp".
std::pair<GameObject*, GameObject*> page(GameObject* canvas, const char* name, Vec2 cardSize) {
    GameObject* p = GameObject::Create(name, canvas);
    p->AddComponent<lr::RectTransform>()->stretch();
    image(p, Color(0.0f, 0.0f, 0.0f, 0.6f));
    p->AddComponent<lr::BackStop>();  // the back key closes the pop-up or does nothing
    // The card slides within a holder, so its resting local position is (0, 0, 0).
    GameObject* holder = node(p, "PopUpHolder", Vec2(0.0f), cardSize);
    GameObject* card = GameObject::Create("PopUp", holder);
    card->AddComponent<lr::RectTransform>()->stretch();
    image(card, kCard, lr::Sprites::roundedRect(28.0f));
    return {p, card};
}

lr::SpriteRef starSprite() {
    // Painted on the first call and kept, so the empty and the filled stars share one sprite.
    static lr::SpriteRef sprite = lr::Sprites::paint(128, 128, [](float x, float y) {
        // Five points: the radius swings between the outer and the inner ring with the angle.
        const float dx = x - 64.0f, dy = y - 66.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The angle is 0 straight towards negative dy and grows from there, which puts one tip
        // exactly on that axis.
        const float a = std::atan2(dx, -dy);
        const float sector = lr::math::kPi * 2.0f / 5.0f;
        // atan2 can return a negative angle and fmod keeps the sign, so a full turn is added first
        // to keep the result from 0 to 1.
        float t = std::fmod(a + lr::math::kPi * 2.0f, sector) / sector;  // 0..1 across one point
        t = std::fabs(t - 0.5f) * 2.0f;                                  // 1 at a tip, 0 between
        // The edge lies 26 from the centre between two points and 62 at a tip. Squaring t makes
        // the points slender: halfway, at t = 0.5, the edge is at 35, where a straight blend would
        // give 44.
        const float edge = 26.0f + 36.0f * t * t;
        // Gives a soft rim one pixel wide: alpha is 0.5 exactly on the edge, and full or zero half
        // a pixel to either side.
        const float alpha = lr::math::clamp01(edge - r + 0.5f);
        return lr::Vec4(1.0f, 1.0f, 1.0f, alpha);
    });
    return sprite;
}

void buildCoinsAdded(GameObject* canvas, const AdManager* hub) {
    const Vec2 size(640.0f, 420.0f);
    auto [p, card] = page(canvas, "CoinsAddedPopUp", size);
    auto* popup = p->AddComponent<CoinsAddedPopUp>();
    popup->PopUp = card;
    // Room for two lines of thanks left of the close button, over the coin.
    popup->Desc = label(card, "Desc", "Thank you!", 32, Vec2(0.0f, 130.0f), Vec2(440.0f, 90.0f), kGold);
    image(node(card, "Coinicon", Vec2(0.0f, 38.0f), Vec2(80.0f)), kWhite, coinPicture(), false);
    popup->RewardDesc =
        label(card, "RewardDesc", "Your reward 0 Coins", 32, Vec2(0.0f, -40.0f), Vec2(580.0f, 50.0f));
    const int extra = hub ? hub->RewardToWatchAnotherVideo : 0;
    button(card, "WatchVideoBtn", Vec2(0.0f, -135.0f), Vec2(420.0f, 84.0f), kGreen,
           "WATCH VIDEO +" + std::to_string(extra), popup, "WatchVideoClick");
    popup->CloseBtn = closeButton(card, size, popup);
}

/// Shown while neither of two objects is: what fills a slot until one of them takes it.
class Untiltaken : public lr::Behaviour {
  public:
    lr::Ref<GameObject> first, second;
    void LateUpdate() override {
        const bool taken = (first && first->activeSelf()) || (second && second->activeSelf());
        if (gameObject().transform().childCount() > 0)
            for (lr::Transform* t : gameObject().transform().children()) t->gameObject().SetActive(!taken);
    }
};

void buildRate(GameObject* canvas) {
    const Vec2 size(680.0f, 420.0f);
    auto [p, card] = page(canvas, "RatePage", size);
    auto* rate = p->AddComponent<RatePage>();
    rate->PopUp = card;
    // The configuration's own words ask the question; the title only names the page.
    label(card, "Title", "RATE THE RIDE", 42, Vec2(0.0f, 160.0f), Vec2(620.0f, 60.0f), kGold);
    rate->Desc = label(card, "Desc", "Tap the stars to rate the ride!", 26, Vec2(0.0f, 92.0f),
                       Vec2(600.0f, 70.0f), kWhite, false);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        const Vec2 at((static_cast<float>(i) - 2.0f) * 112.0f, -2.0f);
        GameObject* star = node(card, name.c_str(), at, Vec2(100.0f));
        image(star, kStarOff, starSprite());
        auto* pick = star->AddComponent<lr::Button>();
        pick->bind(lr::UiEvent::Click, rate, "StarClick", std::to_string(i + 1));
        pick->isDefault = i == 4;
        GameObject* fillStar = GameObject::Create("FillStar", star);
        fillStar->AddComponent<lr::RectTransform>()->stretch();
        image(fillStar, kGold, starSprite(), false);
        fillStar->SetActive(false);
        rate->FillStars.push_back(fillStar);
    }
    rate->RateBtn = &button(card, "RateBtn", Vec2(0.0f, -140.0f), Vec2(360.0f, 84.0f), kGreen, "RATE NOW",
                            rate, "RateClick")
                         ->gameObject();
    rate->ThankYouBtn = &button(card, "ThankYouBtn", Vec2(0.0f, -140.0f), Vec2(360.0f, 84.0f), kBlue,
                                "THANK YOU", rate, "ThankYouClick")
                             ->gameObject();
    rate->RateBtn->SetActive(false);
    rate->ThankYouBtn->SetActive(false);
    // Until a star is tapped, the buttons' place says what to do.
    GameObject* slot = node(card, "Starslot", Vec2(0.0f, -140.0f), Vec2(560.0f, 84.0f));
    label(slot, "Starhint", "Tap a star: five if you love it", 24, Vec2(0.0f), Vec2(560.0f, 50.0f), kMuted, false);
    auto* hint = slot->AddComponent<Untiltaken>();
    hint->first = rate->RateBtn;
    hint->second = rate->ThankYouBtn;
    // No close button: the page is left by rating, so the player counts as asked and the
    // prompt does not come back at every level that lists it.
}

void buildShare(GameObject* canvas) {
    const Vec2 size(640.0f, 400.0f);
    auto [p, card] = page(canvas, "SharePage", size);
    auto* share = p->AddComponent<SharePage>();
    share->PopUp = card;
    label(card, "Title", "SHARE THE RIDE", 42, Vec2(0.0f, 130.0f), Vec2(480.0f, 60.0f),
          kGold);  // short of the close
    share->Desc = label(card, "Desc", "Tell your friends about Lanerush and race them on the highway!", 28,
                        Vec2(0.0f, 30.0f), Vec2(560.0f, 110.0f), kWhite, false);
    button(card, "ShareBtn", Vec2(0.0f, -120.0f), Vec2(360.0f, 84.0f), kBlue, "SHARE", share, "ShareClick")
        ->isDefault = true;
    share->CloseBtn = closeButton(card, size, share);
}

void buildWelcomeGift(GameObject* canvas, const AdManager* hub) {
    const Vec2 size(640.0f, 420.0f);
    auto [p, card] = page(canvas, "WelcomeGiftPage", size);
    auto* gift = p->AddComponent<WelcomeGiftPage>();
    gift->PopUp = card;
    label(card, "Title", "WELCOME GIFT", 46, Vec2(0.0f, 140.0f), Vec2(580.0f, 64.0f), kGold);
    image(node(card, "Coinicon", Vec2(0.0f, 50.0f), Vec2(100.0f)), kWhite, coinPicture(), false);
    const int coins = hub ? hub->WelcomeGiftReward : 0;
    gift->Desc = label(card, "Desc", std::to_string(coins) + " coins to start your first ride!", 30,
                       Vec2(0.0f, -40.0f), Vec2(580.0f, 60.0f), kWhite, false);
    gift->ClaimBtn = button(card, "ClaimBtn", Vec2(0.0f, -140.0f), Vec2(360.0f, 84.0f), kGreen, "CLAIM", gift,
                            "claimBtnClick");
    gift->ClaimBtn->isDefault = true;
}

void buildMenuAd(GameObject* canvas) {
    GameObject* p = GameObject::Create("MenuAdPage", canvas);
    p->AddComponent<lr::RectTransform>()->stretch();
    image(p, Color(0.0f, 0.0f, 0.0f, 0.7f));
    p->AddComponent<lr::BackStop>();
    auto* ad = p->AddComponent<MenuAdPage>();
    const Vec2 size(960.0f, 540.0f);
    GameObject* picture = node(p, "MenuAdImg", Vec2(0.0f), size);
    ad->MenuAdImg = image(picture, kWhite);
    ad->MenuAdImg->preserveAspect = true;
    picture->AddComponent<lr::Button>()->bind(lr::UiEvent::Click, ad, "MenuAdClick");
    ad->CloseBtn = closeButton(picture, size, ad);
    // Enter waits for the close to come rather than opening the advert's link.
    ad->CloseBtn->GetComponent<lr::Button>()->isDefault = true;
}

void buildMoreGames(GameObject* canvas) {
    // A corner panel, not a page: the results behind it stay usable, and it sits right of
    // their card, which it must not cover, over the results' own button to all the games.
    const Vec2 size(280.0f, 270.0f);
    GameObject* panel = node(canvas, "LCMoreGames", Vec2(-160.0f, 230.0f), size, Vec2(1.0f, 0.0f));
    image(panel, kCard, lr::Sprites::roundedRect(22.0f));
    auto* more = panel->AddComponent<LCMoreGames>();
    label(panel, "Title", "TRY NEXT", 22, Vec2(-34.0f, 97.0f), Vec2(188.0f, 40.0f),
          kGold);  // clear of the close button
    for (int i = 0; i < 10; ++i) {
        const std::string name = "MGTile" + std::to_string(i + 1);
        GameObject* tile = node(panel, name.c_str(), Vec2(0.0f, -45.0f), Vec2(256.0f, 160.0f));
        image(tile, kWhite)->preserveAspect = true;
        tile->AddComponent<lr::Button>()->bind(lr::UiEvent::Click, more, "MGBtnClick", std::to_string(i));
        tile->SetActive(false);
        more->MGList.push_back(tile);
    }
    closeButton(panel, size, more, "Close", 52.0f);
}

}  // namespace

void buildEngagementPages(GameObject* hub, const lr::services::ServiceSettings& settings) {
    const AdManager* adManager = hub->GetComponent<AdManager>();
    // The pop-ups' motion needs the tween pass. Made now, because a service call-back (a
    // notification opened from the tray) can open the first pop-up while the runtime walks its
    // passes, and a pass added in the middle of that walk is not safe.
    lr::TweenSystem::of(lr::Runtime::current());

    hub->AddComponent<CallbacksController>();
    hub->AddComponent<WebViewController>();
    WebViewController::StorePagePattern = settings.links.storePage;
    hub->AddComponent<FullScreenController>();

    auto* notifications = hub->AddComponent<NotificationController>();
    notifications->BuiltInPushAppIds = settings.push.appIds;
    std::string error;
    if (!loadNotificationMessages(notificationMessagesPath(), *notifications, error))
        lr::Log::error(error + "; no reminder notifications in this run");

    auto* play = hub->AddComponent<PlayServicesController>();
    play->LeaderboardId = settings.leaderboards.leaderboardId;
    play->AchievementIdSettings = settings.leaderboards.achievementIds;
    play->UnlockAchievementsInLvls = kAchievementRaces;

    GameObject* canvas = GameObject::Create("EngagementCanvas", hub);
    // Above the loading screen, below the services' own overlays (adverts, banners, web pages).
    auto* layer = canvas->AddComponent<lr::Canvas>();
    layer->sortingOrder = 9500;
    layer->uprightWidth = hudparts::kUprightWidth;  // its corner panel lines up with the results' button
    canvas->AddComponent<lr::RectTransform>()->stretch();
    buildMoreGames(canvas);
    buildMenuAd(canvas);
    buildShare(canvas);
    buildRate(canvas);
    buildWelcomeGift(canvas, adManager);
    buildCoinsAdded(canvas, adManager);  // on top: it may open over any of the others
}

// The four buttons lie on one spot and start hidden, while the panel itself is left active and
// returned to the caller.
GameObject* buildSocialButtons(GameObject* parent) {
    const Vec2 size(108.0f, 108.0f);
    GameObject* panel = node(parent, "SocialBtns", Vec2(-150.0f, 64.0f), size, Vec2(1.0f, 0.0f));
    auto* social = panel->AddComponent<SocialBtnsController>();
    // The caption must not be empty, because the text size below is found by dividing by its
    // length.
    struct Network {
        const char* name;
        const char* caption;
        Color colour;
        const char* op;
        int32_t coins;
    };
    const Network networks[4] = {
        {"FacebookBtn", "LIKE", lr::hexColor(0x3b5998), "FacebookBtnClick", 100},
        {"YoutubeBtn", "SUBSCRIBE", lr::hexColor(0xd62d20), "YoutubeBtnClick", 100},
        {"TwitterBtn", "FOLLOW", lr::hexColor(0x1da1f2), "TwitterBtnClick", 100},
        {"InstagramBtn", "FOLLOW", lr::hexColor(0xc13584), "InstagramBtnClick", 100},
    };
    // The three arrays of member addresses run in the same order as networks, so one index means
    // the same network in each. A new entry, or a change of order, has to be made in all four.
    lr::Ref<GameObject>* buttons[4] = {&social->FacebookBtn, &social->YoutubeBtn, &social->TwitterBtn,
                                       &social->InstagramBtn};
    lr::Ref<lr::Text>* texts[4] = {&social->FBCoinsTxt, &social->YoutubeCoinsTxt, &social->TwitterCoinsTxt,
                                   &social->InstagramCoinsTxt};
    // The reward stored in the component and the number on the button both come from the table, so
    // they start out equal.
    int32_t* coins[4] = {&social->FBRewardCoins, &social->YoutubeRewardCoins, &social->TwitterRewardCoins,
                         &social->InstagramRewardCoins};
    for (int i = 0; i < 4; ++i) {
        const Network& n = networks[i];
        GameObject* b = node(panel, n.name, Vec2(0.0f), size);
        image(b, n.colour, lr::Sprites::circle(192));
        b->AddComponent<lr::Button>()->bind(lr::UiEvent::Click, social, n.op);
        // Long words get a smaller size, so every caption stays inside its circle.
        const int captionSize = std::min(22, 130 / static_cast<int>(std::strlen(n.caption)));
        label(b, "Caption", n.caption, captionSize, Vec2(0.0f, 22.0f), Vec2(130.0f, 36.0f));
        *texts[i] =
            label(b, "CoinsTxt", std::to_string(n.coins), 30, Vec2(0.0f, -22.0f), Vec2(140.0f, 40.0f), kGold);
        *buttons[i] = b;
        *coins[i] = n.coins;
        // Hidden only after its references are stored, so the component can show it later.
        b->SetActive(false);
    }
    return panel;
}

// Works all or nothing: values are checked and gathered in local variables, and the controller is
// touched only once the whole document has passed. The first problem ends the parse, with its
// place and reason in error.
bool parseNotificationMessages(const std::string& text, const std::string& fileName,
                               NotificationController& into, std::string& error) {
    // Returns false so that a check can report and leave in one statement. A message reads like
    // "notifications.json: messages[2].coins: missing for a Coins reward".
    auto fail = [&](const std::string& field, const std::string& what) {
        error = fileName + ": " + field + ": " + what;
        return false;
    };
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next line tests for.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("(document)", "not valid JSON");
    if (!doc.is_object()) return fail("(document)", "expected an object");

    // The value used when the file names no duration.
    int32_t duration = 48;
    if (doc.contains("duration")) {
        const auto& d = doc["duration"];
        // The type is tested first, because get would throw on a string. The range is tested as
        // long long, so a huge number is refused before it is narrowed to 32 bits. Both 3.5 and
        // "48" fail here.
        if (!d.is_number_integer() || d.get<long long>() < 1 || d.get<long long>() > 24 * 365)
            return fail("duration", "expected whole hours from 1 to 8760");
        duration = d.get<int32_t>();
    }
    if (!doc.contains("messages")) return fail("messages", "missing");
    const auto& list = doc["messages"];
    if (!list.is_array() || list.empty()) return fail("messages", "expected a list of at least one message");

    // Three parallel lists: entry i of each belongs to message i.
    std::vector<std::string> texts;
    std::vector<NotificationController::RewardType> kinds;
    std::vector<int32_t> amounts;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "messages[" + std::to_string(i) + "]";
        const auto& m = list[i];
        if (!m.is_object()) return fail(at, "expected an object");
        // The order matters: indexing a constant JSON object needs the key to exist, and get needs
        // a string, so each test guards the next.
        if (!m.contains("text") || !m["text"].is_string() || m["text"].get<std::string>().empty())
            return fail(at + ".text", "expected the message text");
        auto kind = NotificationController::RewardType::None;
        if (m.contains("reward")) {
            // Comparing JSON with a string is simply false for other types, so a reward of 5 or
            // null ends in the error below and needs no type test of its own.
            const auto& r = m["reward"];
            if (r == "Coins")
                kind = NotificationController::RewardType::Coins;
            else if (r != "None")
                return fail(at + ".reward", "expected \"None\" or \"Coins\", got " + r.dump());
        }
        // Stays 0 for a message without a reward, whose "coins" entry, if there is one, is not
        // looked at. The amount is stored all the same, to keep the three lists equally long.
        int32_t amount = 0;
        if (kind == NotificationController::RewardType::Coins) {
            if (!m.contains("coins")) return fail(at + ".coins", "missing for a Coins reward");
            const auto& c = m["coins"];
            // The same guard as for the duration: type first, then the range in 64 bits, then the
            // narrowing below.
            if (!c.is_number_integer() || c.get<long long>() < 1 || c.get<long long>() > 1000000)
                return fail(at + ".coins", "expected a whole number from 1 to 1000000, got " + c.dump());
            amount = c.get<int32_t>();
        }
        texts.push_back(m["text"].get<std::string>());
        kinds.push_back(kind);
        amounts.push_back(amount);
    }
    // Nothing from here on can reject the input, so the controller receives the duration and the
    // three lists as one matching set.
    into.duration = duration;
    into.LocalNotifications = std::move(texts);
    into.RewardTypeList = std::move(kinds);
    into.RewardCoins = std::move(amounts);
    return true;
}

bool loadNotificationMessages(const std::string& path, NotificationController& into, std::string& error) {
    std::string text;
    // Parsing is skipped when reading fails, so error then holds the reader's message. Only the
    // file's name, without its folder, is passed on for the parser's messages.
    return lr::readTextFile(path, text, error) &&
           parseNotificationMessages(text, lr::fileNameOf(path), into, error);
}

std::string notificationMessagesPath() {
    return lr::dataFile("notifications.json");
}
