/*
 * Checks the desktop web view, which shows a page inside the game with named buttons and passes
 * links to a replaceable opener. Button presses travel as method calls to the scene object named
 * AdManager, where a probe writes them down as name, space and argument once a frame has run.
 * Links and toasts are caught in lists instead.
 */
#include "ServiceFixture.h"
#include "engine/platform/Clipboard.h"
#include "services/DesktopWebViewBridge.h"

using namespace lr;
using namespace lr::services;
using lr::test::clickButton;
using lr::test::HubProbe;
using lr::test::ServiceTest;
using Strings = std::vector<std::string>;

namespace {

struct WebStandIn : ServiceTest {
    Strings opened, toasts;
    std::shared_ptr<DesktopWebViewBridge> web;
    HubProbe* hub = nullptr;
    WebStandIn() {
        LinkSettings links;
        links.share = "https://lanerush.example/get";
        web = std::make_shared<DesktopWebViewBridge>(links, "com.lanerush.game");
        // Replaces the real opener so that no browser starts; returning true reports the link as
        // opened.
        web->setLinkOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        web->setToastSink([this](const std::string& t) { toasts.push_back(t); });
        Services::setWebView(web);
        hub = GameObject::Create("AdManager")->AddComponent<HubProbe>();
    }
};

TEST_F(WebStandIn, PageButtonsSendTheCallBacksToAdManager) {
    web->LoadDummyMoreGamesView("https://lanerush.example/more");
    // Called with an empty link, so the address prepared by the line above is used.
    Services::webView().showMoreGamesView("", "com.lanerush.game");
    EXPECT_EQ(opened, Strings{"https://lanerush.example/more"}) << "the prepared page, in the browser";
    ASSERT_EQ(web->pageName(), "MoreGames");
    ASSERT_TRUE(clickButton(web->page(), "WebRate"));
    w.tick();
    EXPECT_EQ(hub->got, Strings{"OpenLink com.lanerush.game"});
    ASSERT_TRUE(clickButton(web->page(), "WebBack"));
    w.tick();
    EXPECT_EQ(web->pageName(), "");
    // The trailing space is the separator before an empty argument.
    EXPECT_EQ(hub->got.back(), "onHideWebView ");

    web->showExitView("https://lanerush.example/exit", "com.lanerush.game");
    EXPECT_EQ(opened.size(), 1u) << "the exit page waits in the game";
    // Opening the link leaves the page up, so its exit button can still be pressed.
    ASSERT_TRUE(clickButton(web->page(), "WebOpenPage"));
    ASSERT_TRUE(clickButton(web->page(), "WebExit"));
    w.tick();
    EXPECT_EQ(opened.back(), "https://lanerush.example/exit");
    EXPECT_EQ(hub->got.back(), "ExitApp ");
    web->hideWebView();
    EXPECT_EQ(web->pageName(), "");
}

TEST_F(WebStandIn, OnlyWebPagesAreOpened) {
    // Only the last link is a web address, and its capitals show that the scheme is compared
    // without regard to case.
    for (const char* link : {"file:relative/page.html", "javascript:alert(1)", "--help", "smb://host/share",
                             "HTTPS://lanerush.example/Up"}) {
        web->showMoreGamesView(link, "com.lanerush.game");
        clickButton(web->page(), "WebOpenPage");
    }
    // The accepted link appears twice, once from showing the page and once from its button.
    EXPECT_EQ(opened, (Strings{"HTTPS://lanerush.example/Up", "HTTPS://lanerush.example/Up"}));
    EXPECT_EQ(toasts.size(), 4u) << "each refused page says it is not available";
}

TEST_F(WebStandIn, ToastsAndSharingReachThePlayer) {
    web->ShowToastMessage("Video not ready to display");
    web->FBShare("https://lanerush.example/share?from=menu");
    EXPECT_EQ(Clipboard::text(), "https://lanerush.example/share?from=menu");
    web->shareIt(2);
    EXPECT_NE(Clipboard::text().find("https://lanerush.example/get"), std::string::npos);
    // One toast was asked for directly, and each of the two shares adds one.
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0], "Video not ready to display");
}

}  // namespace
