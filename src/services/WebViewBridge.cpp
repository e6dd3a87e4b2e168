/*
 * Gives the web-view actions empty bodies for subclasses to override, and carries the plug-in's
 * answers back to the game as queued messages.
 */
#include "services/WebViewBridge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace lr::services {

void WebViewBridge::SetToastObj() {}
void WebViewBridge::ShowToastMessage(const std::string&) {}
void WebViewBridge::LoadDummyExitView(const std::string&) {}
void WebViewBridge::LoadDummyMoreGamesView(const std::string&) {}
void WebViewBridge::showMoreGamesView(const std::string&, const std::string&) {}
void WebViewBridge::showExitView(const std::string&, const std::string&) {}
void WebViewBridge::hideWebView() {}
void WebViewBridge::FBShare(const std::string&) {}
void WebViewBridge::shareIt(int) {}

void WebViewBridge::callBack(std::string_view name, std::string arg) {
    // The name is copied because a string_view may outlive its text before delivery. The target is
    // looked up only when the queued call runs, so an object created in the meantime is found.
    post([op = std::string(name), arg = std::move(arg)] {
        GameObject* target = GameObject::Find(callbackObject);
        if (!target) {
            Log::warning("web view: no object named " + std::string(callbackObject) + " for " + op);
            return;
        }
        target->SendMessage(op, arg);
    });
}

}  // namespace lr::services
