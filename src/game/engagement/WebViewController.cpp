/*
 * Keeps track of which plug-in page is showing, so that one back key can either hide it or open
 * the exit page, and builds store links for package ids. XMLReader calls LoadDummyUrls once it has
 * read the exit and more-games links into the hub. The two flags are set when a page is requested
 * and cleared by the back key or by the plug-in's onHideWebView.
 */
#include "game/engagement/WebViewController.h"

#include <cctype>

#include "engine/platform/Application.h"
#include "game/engagement/AdManager.h"
#include "services/Services.h"

lr::Ref<WebViewController> WebViewController::instance;
std::string WebViewController::StorePagePattern;

namespace {
lr::services::WebViewBridge& plugin() {
    return lr::services::Services::webView();
}

// The id comes from the plug-in; whatever it holds stays one query value or path part of
// the store's address, never more of the link.
std::string escapedId(const std::string& id) {
    // Each byte outside the kept set becomes '%' and two hex digits: '&' is 0x26, so c >> 4 gives
    // 2 and c & 15 gives 6, written as "%26".
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would be invalid for isalnum and would index hex out of
    // range.
    for (unsigned char c : id) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string WebViewController::StorePageLink(const std::string& packageId) {
    const std::string id = escapedId(packageId);
    if (StorePagePattern.empty()) return "market://details?id=" + id;
    std::string link = StorePagePattern;
    // Replaces the first "{id}" only, 4 being its length; a pattern without it is returned as it
    // stands.
    if (size_t at = link.find("{id}"); at != std::string::npos) link.replace(at, 4, id);
    return link;
}

void WebViewController::Awake() {
    instance = this;
}

void WebViewController::Start() {
    plugin().SetToastObj();
}

void WebViewController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void WebViewController::LoadDummyUrls() {
    AdManager* hub = AdManager::instance.get();
    if (!hub) return;
    plugin().LoadDummyExitView(hub->ExitLink);
    plugin().LoadDummyMoreGamesView(hub->MgLink);
}

void WebViewController::ShowToastMsg(const std::string& msg) {
    plugin().ShowToastMessage(msg);
}

void WebViewController::ShowMoreGames() {
    AdManager* hub = AdManager::instance.get();
    showWebView = true;
    plugin().showMoreGamesView(hub ? hub->MgLink : std::string(), lr::Application::identifier());
}

void WebViewController::BackPressedAction() {
    if (showWebView) {
        plugin().hideWebView();
        showWebView = false;
    } else if (showExitView) {
        plugin().hideWebView();
        showExitView = false;
    } else {
        AdManager* hub = AdManager::instance.get();
        plugin().showExitView(hub ? hub->ExitLink : std::string(), lr::Application::identifier());
        showExitView = true;
    }
}

void WebViewController::OpenLink(const std::string& str) {
    lr::Application::OpenURL(StorePageLink(str));
}

void WebViewController::ExitApp(const std::string&) {
    lr::Application::Quit();
}

// Both flags are cleared, since one left set would make the next back press hide a page already
// gone instead of opening the exit page.
void WebViewController::onHideWebView(const std::string&) {
    showWebView = false;
    showExitView = false;
}

const lr::OpTable* WebViewController::operations() const {
    static const lr::OpTable table = lr::OpTable::of<WebViewController>({
        {"LoadDummyUrls", &WebViewController::LoadDummyUrls},
        {"ShowToastMsg", &WebViewController::ShowToastMsg},
        {"ShowMoreGames", &WebViewController::ShowMoreGames},
        {"BackPressedAction", &WebViewController::BackPressedAction},
        {"OpenLink", &WebViewController::OpenLink},
        {"ExitApp", &WebViewController::ExitApp},
        {"onHideWebView", &WebViewController::onHideWebView},
    });
    return &table;
}
