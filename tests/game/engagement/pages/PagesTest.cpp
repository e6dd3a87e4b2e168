/*
 * Drives the engagement layer's share page, social buttons, rate button, more-games tiles, menu
 * advert, web pages and full-screen switch, and checks what each leaves behind. A test usually
 * calls build() first, since the pages are reached through instance pointers that are read after
 * it. It then acts through the hub or by clicking a named button, moves time on with w.run, and
 * reads the results back. Those results are the opened links, the stored PlayerPrefs marks, the
 * calls recorded by the fake web bridge and the coin balance. Delayed effects are checked just
 * before and just after they are due.
 */
#include "PagesFixture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "game/engagement/FBLikeHandler.h"
#include "game/engagement/FBShareHandler.h"
#include "game/engagement/FullScreenController.h"
#include "game/engagement/InstagramFollowHandler.h"
#include "game/engagement/LCMoreGames.h"
#include "game/engagement/MenuAdPage.h"
#include "game/engagement/RateBtnHandler.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/SharePage.h"
#include "game/engagement/SocialBtnsController.h"
#include "game/engagement/TwitterFollowHandler.h"
#include "game/engagement/YoutubeSubscribeHandler.h"

using namespace lr;
using lr::test::PagesTest;
using Strings = std::vector<std::string>;

namespace {

using Pages = PagesTest;

// Makes a plain picture, 4 pixels high with 4 bytes to a pixel, so picture(9) holds 9 * 4 * 4 =
// 144 bytes. The width serves as its mark: a test reads the sprite's width to tell which picture
// arrived.
std::shared_ptr<Texture> picture(int w) {
    return Texture::fromPixels(w, 4, std::vector<uint8_t>(static_cast<size_t>(w) * 4 * 4, 200));
}

// The page is opened twice: first with no description set on the hub, which must leave the scene's
// own text, then with one that replaces it.
TEST_F(Pages, SharePaysAfterTwoSecondsAndKeepsTheSceneTextWithoutADescription) {
    build();
    SharePage& share = *SharePage::instance;
    const std::string sceneText = share.Desc->text;
    hub->ShowSharePopUp();
    EXPECT_EQ(share.Desc->text, sceneText);
    share.Close();

    hub->ShareDesc = "Bring a friend to the highway";
    hub->ShareCoins = 40;
    hub->ShowSharePopUp();
    EXPECT_EQ(share.Desc->text, "Bring a friend to the highway");
    ASSERT_TRUE(click(&share.gameObject(), "ShareBtn"));
    EXPECT_EQ(PlayerPrefs::GetString("IsFBShared"), "true");
    EXPECT_EQ(web->count("FBShare https://lanerush.example/get"), 1);
    EXPECT_FALSE(shown(&share.gameObject()));
    // The two runs bracket the wait: nothing is paid at 1.9 s, and all 40 coins are there at 2.1
    // s. A payment made at once or much later fails one of the two checks.
    w.run(1.9);
    EXPECT_EQ(Upgradepage::CheckCash(), 0);
    w.run(0.2);
    EXPECT_EQ(Upgradepage::CheckCash(), 40) << "only the page's reward, none for the share itself";
    EXPECT_EQ(coinsPopUp().Desc->text, "Thank you for Sharing!");
}

// Adds the social buttons, on a menu canvas of their own, to the built engagement layer. The layer
// comes first and has had its tick before the second BuildScope opens.
struct Social : PagesTest {
    SocialBtnsController* social = nullptr;
    void SetUp() override {
        build();
        BuildScope scope(w.rt);
        GameObject* menu = GameObject::Create("Mainmenu");
        menu->AddComponent<Canvas>();
        menu->AddComponent<RectTransform>()->stretch();
        social = buildSocialButtons(menu)->GetComponent<SocialBtnsController>();
    }
    /// The one button showing ("" when none).
    std::string showing() const {
        // Names are joined, so two buttons showing at once give "FacebookBtnYoutubeBtn" and fail a
        // comparison with either single name.
        std::string out;
        for (const auto* b :
             {&social->FacebookBtn, &social->YoutubeBtn, &social->TwitterBtn, &social->InstagramBtn})
            if (shown(*b)) out += (*b)->name;
        return out;
    }
    // Each close and open moves the rotation on by one unused network, so calling this changes the
    // stored position as well as reporting the button.
    std::string reopen() {
        social->Close();
        social->Open();
        return showing();
    }
};

// The order is Facebook, YouTube, Twitter, Instagram, and the stored position counts from 1 after
// Facebook's turn up to 4 after Instagram's. Marks and positions are written straight to
// PlayerPrefs here, which shows that every opening reads them afresh.
TEST_F(Social, RotationSkipsUsedNetworksAndWraps) {
    w.tick();  // built visible: opening at once
    EXPECT_EQ(showing(), "FacebookBtn") << "a fresh install starts with Facebook";
    EXPECT_EQ(social->FBCoinsTxt->text, "100");
    EXPECT_EQ(reopen(), "YoutubeBtn");
    PlayerPrefs::SetString("TwitterUsed", "true");
    EXPECT_EQ(reopen(), "InstagramBtn") << "Twitter was used";
    EXPECT_EQ(PlayerPrefs::GetInt("ScocialBtnType"), 4);
    EXPECT_EQ(reopen(), "FacebookBtn") << "4 wraps to the start";

    PlayerPrefs::SetInt("ScocialBtnType", 4);
    PlayerPrefs::SetString("FacebookUsed", "true");
    EXPECT_EQ(reopen(), "YoutubeBtn") << "wraps to the next unused network";
    // Facebook is still marked as used, so starting over at the first place moves on to YouTube.
    PlayerPrefs::SetInt("ScocialBtnType", -3);
    EXPECT_EQ(reopen(), "YoutubeBtn") << "a damaged position starts over";
}

// One click has three effects at different times: the link and the used mark come at once, the
// next network's button replaces the clicked one, and the 100 coins arrive about two seconds
// later.
TEST_F(Social, ClickFollowsPaysLaterAndShowsTheNextNetwork) {
    w.tick();
    ASSERT_TRUE(click(social->FacebookBtn.get(), "FacebookBtn"));
    EXPECT_EQ(links, Strings{"https://facebook.example/lanerush"});
    EXPECT_EQ(PlayerPrefs::GetString("FacebookUsed"), "true");
    EXPECT_EQ(showing(), "YoutubeBtn");
    w.run(2.1);
    EXPECT_EQ(Upgradepage::CheckCash(), 100);

    // Facebook was already marked by the click above, so these three complete the set and the
    // rotation has nothing left to offer.
    for (const char* key : {"YoutubeUsed", "TwitterUsed", "InstagramUsed"})
        PlayerPrefs::SetString(key, "true");
    EXPECT_EQ(reopen(), "") << "every network used: no button";
    EXPECT_FALSE(social->IsFoundPossibility);
}

// Gives each handler class a function of one common signature, so that the table below can hold
// them as plain function pointers. H must derive from HubButton and have a RewardCoins field.
template <class H>
HubButton* withCoins(GameObject* g, int coins) {
    H* h = g->AddComponent<H>();
    h->RewardCoins = coins;
    return h;
}

// Every row runs twice, with a reward of 0 and of 5, to show that the action and its stored mark
// do not depend on there being coins to pay.
TEST_F(Pages, ButtonComponentsCallTheirHubOperation) {
    build();
    struct Row {
        const char* name;
        HubButton* (*add)(GameObject*, int);
        const char* link;  // the page opened; "" for the share
        const char* usedKey;
    };
    const Row rows[] = {
        {"Like", &withCoins<FBLikeHandler>, "https://facebook.example/lanerush", "FacebookUsed"},
        {"Follow", &withCoins<TwitterFollowHandler>, "https://twitter.example/lanerush", "TwitterUsed"},
        {"Insta", &withCoins<InstagramFollowHandler>, "https://instagram.example/lanerush", "InstagramUsed"},
        {"Tube", &withCoins<YoutubeSubscribeHandler>, "https://youtube.example/lanerush", "YoutubeUsed"},
        {"Share", &withCoins<FBShareHandler>, "", ""},
    };
    for (const Row& row : rows) {
        for (int coins : {0, 5}) {  // 0: the action happens, nothing is paid
            GameObject* g = nullptr;
            {
                // The reward is set inside the scope, together with the components, and the tick
                // after it lets them start before the click.
                BuildScope scope(w.rt);
                g = GameObject::Create(row.name);
                g->AddComponent<Button>();
                row.add(g, coins);
            }
            w.tick();
            links.clear();
            // Clearing the mark makes the second pass of a row prove that its own click wrote it,
            // not the pass before.
            PlayerPrefs::DeleteKey(row.usedKey);
            // Balance and share count carry over from pass to pass, so both are compared with
            // their value before the click. After the first two rows, for example, the balance
            // already stands at 10.
            const int before = Upgradepage::CheckCash();
            const int shares = web->count("FBShare");
            ASSERT_TRUE(click(g, row.name));
            // A share goes to the web bridge and opens no link, so that row is checked by its
            // recorded call.
            if (*row.link) {
                EXPECT_EQ(links, Strings{row.link}) << row.name;
                EXPECT_EQ(PlayerPrefs::GetString(row.usedKey), "true") << row.name;
            } else {
                EXPECT_EQ(web->count("FBShare"), shares + 1);
            }
            w.run(2.1);
            EXPECT_EQ(Upgradepage::CheckCash() - before, coins) << row.name << " with " << coins;
        }
    }
}

TEST_F(Pages, RateButtonTurnsOffOnceRated) {
    build();
    // Builds a fresh rate button and ticks once, so the handler has had its start before the
    // button's state is read.
    auto makeButton = [this] {
        GameObject* g = nullptr;
        {
            BuildScope scope(w.rt);
            g = GameObject::Create("RateUs");
            g->AddComponent<Button>();
            g->AddComponent<RateBtnHandler>();
        }
        w.tick();
        return g->GetComponent<Button>();
    };
    Button* first = makeButton();
    EXPECT_TRUE(first->isInteractable());
    first->click();
    ASSERT_TRUE(shown(&RatePage::instance->gameObject())) << "the button opens the rate pop-up";
    // Two stars lead to the thank-you button; this low rating still counts as rated and switches
    // the button off.
    RatePage::instance->StarClick(2);
    RatePage::instance->ThankYouClick();
    EXPECT_FALSE(first->isInteractable()) << "told by the rating";
    EXPECT_FALSE(makeButton()->isInteractable()) << "a later button reads the stored rating";

    first->gameObject().SetActive(false);
    // The count is taken while the button is disabled and compared with the count after enabling,
    // so other listeners on the shared callback do not affect the result.
    const size_t listening = RatePage::RateSuccessCallBack.Count();
    first->gameObject().SetActive(true);
    EXPECT_EQ(RatePage::RateSuccessCallBack.Count(), listening + 1) << "it listens only while enabled";
}

TEST_F(Pages, MoreGamesTilesCycleAndOpenTheirLinks) {
    build();
    LCMoreGames& more = *LCMoreGames::instance;
    hub->ShowLCMoreGames();
    EXPECT_FALSE(shown(&more.gameObject())) << "no pictures: the panel stays shut";

    // Pictures and links are matched by index: tile 1 gets the 9-pixel picture and opens the link
    // ending in "b". Both lists are filled before CreateMGList builds the tiles from them.
    hub->MgImgList = {picture(8), picture(9), picture(10)};
    hub->MgLinkToList = {"https://games.example/a", "https://games.example/b", "https://games.example/c"};
    more.CreateMGList(3);
    EXPECT_TRUE(more.IsCreatedMGList);
    EXPECT_EQ(more.MGList[1]->GetComponent<Image>()->sprite->size().x, 9.0f);

    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        hub->ShowLCMoreGames();
        // The count guards against two tiles showing together, which the index alone would hide
        // because it keeps the last one found.
        int visible = -1, count = 0;
        for (size_t t = 0; t < more.MGList.size(); ++t)
            if (shown(more.MGList[t])) visible = static_cast<int>(t), ++count;
        EXPECT_EQ(count, 1);
        seen.push_back(visible);
        hub->HideLCMoreGames();
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    // The stored index is that of the tile last shown: four openings gave 0, 1, 2, 0, so the next
    // one shows tile 1, the one clicked below.
    EXPECT_EQ(PlayerPrefs::GetInt("LastShownMGIndex"), 0) << "the rotation is kept for the next run";

    hub->ShowLCMoreGames();
    ASSERT_TRUE(click(more.MGList[1].get(), more.MGList[1]->name));
    EXPECT_EQ(links, Strings{"https://games.example/b"});
}

TEST_F(Pages, MenuAdvertShowsAfterItsDelayAndOpensItsLink) {
    build();
    MenuAdPage& ad = *MenuAdPage::instance;
    hub->menuAdImg = picture(16);
    hub->MenuAdLinkTo = "https://games.example/featured";
    // The hub's picture has to be in place before this call, which puts it on the page's image.
    ad.SetMenuAdTexture();
    EXPECT_EQ(ad.MenuAdImg->sprite->size().x, 16.0f);

    ad.Open();
    // The page opens somewhere between 0.9 and 1.1 s. Right after that the picture is still below
    // half opacity, so the fade has begun but not finished.
    w.run(0.9);
    EXPECT_FALSE(shown(&ad.gameObject())) << "the menu shows first, for menuAdDelay";
    w.run(0.2);
    ASSERT_TRUE(shown(&ad.gameObject()));
    EXPECT_LT(ad.MenuAdImg->fadeAlpha(), 0.5f);
    // With the time scale at 0 a fade on game time would stand still; reaching full opacity within
    // a second shows that it does not use game time.
    w.rt.time().setTimeScale(0.0f);
    w.run(1.0);
    EXPECT_FLOAT_EQ(ad.MenuAdImg->fadeAlpha(), 1.0f) << "the fade runs on real time";
    w.rt.time().setTimeScale(1.0f);

    ASSERT_TRUE(click(&ad.gameObject(), "MenuAdImg"));
    EXPECT_EQ(links, Strings{"https://games.example/featured"});
    EXPECT_FALSE(shown(&ad.gameObject()));
}

TEST_F(Pages, BackKeyRoutesThroughTheWebPages) {
    build();
    WebViewController& bridge = *WebViewController::instance;
    hub->MgLink = "https://games.example/more";
    hub->ExitLink = "https://games.example/exit";
    // Both links must be set on the hub before this, as it hands them to the plug-in; they appear
    // in the two LoadDummy calls below.
    bridge.LoadDummyUrls();
    hub->ShowMoreGames();
    EXPECT_TRUE(bridge.showWebView);
    bridge.BackPressedAction();  // closes the more-games page
    bridge.BackPressedAction();  // opens the exit page
    EXPECT_TRUE(bridge.showExitView);
    bridge.BackPressedAction();  // closes it
    EXPECT_FALSE(bridge.showWebView || bridge.showExitView);
    // Comparing the complete list fixes the order and also catches an extra call. The show calls
    // carry the application identifier that the fixture set.
    EXPECT_EQ(web->calls(),
              (Strings{"SetToastObj", "LoadDummyExitView https://games.example/exit",
                       "LoadDummyMoreGamesView https://games.example/more",
                       "showMoreGamesView https://games.example/more com.lanerush.test", "hideWebView",
                       "showExitView https://games.example/exit com.lanerush.test", "hideWebView"}));

    // The plug-in's own close arrives as a message to the hub's object.
    hub->ShowMoreGames();
    // Here the page closes without BackPressedAction, so the bridge must clear its flag from the
    // message; otherwise the next back key would try to close a page that is gone.
    web->callBack("onHideWebView", "");
    w.tick();
    EXPECT_FALSE(bridge.showWebView);
    bridge.BackPressedAction();
    EXPECT_TRUE(bridge.showExitView) << "nothing was on screen any more: the exit page";
}

TEST_F(Pages, PluginCallBacksOpenTheStoreAndQuit) {
    build();
    web->callBack("OpenLink", "com.studio.racer");
    // The id is percent-encoded: "&" becomes %26, "=" becomes %3D and a space becomes %20. Left as
    // it is, "&id=other" would read as a second parameter of the address.
    web->callBack("OpenLink", "x&id=other --help");
    w.tick();
    EXPECT_EQ(links, (Strings{"market://details?id=com.studio.racer",
                              "market://details?id=x%26id%3Dother%20--help"}))
        << "the id stays one value of the store's address";
    // A set pattern replaces the market address, with the id put in place of {id}. The pattern is
    // static, and the fixture's destructor clears it.
    WebViewController::StorePagePattern = "https://store.example/app/{id}";
    web->callBack("OpenLink", "com.studio.racer");
    EXPECT_FALSE(Application::isQuitRequested());
    web->callBack("ExitApp", "");
    w.tick();
    EXPECT_EQ(links.back(), "https://store.example/app/com.studio.racer");
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST_F(Pages, FullScreenSwitchRunsOnTheFirstStartOnly) {
    // Both passes share one store, so the EnableFullScreen value saved by the first makes the
    // second a later start.
    for (bool firstStart : {true, false}) {
        Screen::setFullScreen(!firstStart);
        GameObject* g = nullptr;
        {
            BuildScope scope(w.rt);
            g = GameObject::Create("FullScreen");
            g->AddComponent<FullScreenController>();
        }
        if (firstStart) {
            EXPECT_FALSE(Screen::fullScreen()) << "left at once";
            w.run(1.1);
            EXPECT_TRUE(Screen::fullScreen()) << "and entered a second later";
            EXPECT_EQ(PlayerPrefs::GetInt("EnableFullScreen"), 1);
        } else {
            EXPECT_TRUE(Screen::fullScreen()) << "the second start leaves the screen alone";
            // Leaving full screen by hand and waiting past the one-second delay shows that no
            // switch is still pending on a later start.
            Screen::setFullScreen(false);
            w.run(1.1);
            EXPECT_FALSE(Screen::fullScreen());
        }
        Destroy(g);
    }
    // The screen mode is static state that the fixture does not reset, so the test puts it back
    // for the ones that follow.
    Screen::setFullScreen(false);
}

}  // namespace
