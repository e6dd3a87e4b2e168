#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "services/Services.h"
#include "services/ServicesSystem.h"
#include "support/TestWorld.h"

namespace lr::test {

/// A runtime that runs the services each frame, over a fresh in-memory store; every service
/// slot starts empty and is emptied again afterwards.
struct ServiceTest : ::testing::Test {
    std::unique_ptr<Store> store = Store::openMemory();
    TestWorld w;
    ServiceTest() {
        PlayerPrefs::use(store.get());
        services::Services::reset();
        w.rt.addSystem(std::make_unique<services::ServicesSystem>());
    }
    ~ServiceTest() override {
        services::Services::reset();
        PlayerPrefs::use(nullptr);
    }
};

/// Clicks the live button of that name, `root` itself or below it (its click listeners run at
/// once).
inline bool clickButton(GameObject* root, const std::string& name) {
    GameObject* g = !root ? nullptr : root->name == name ? root : root->findDeep(name);
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    if (!b || !b->isInteractable()) return false;
    b->click();
    return true;
}

/// Stands in for the hub: records the plug-in's call-backs sent to "AdManager".
struct HubProbe : Behaviour {
    std::vector<std::string> got;
    void OpenLink(std::string s) { got.push_back("OpenLink " + s); }
    void ExitApp(std::string s) { got.push_back("ExitApp " + s); }
    void onHideWebView(std::string s) { got.push_back("onHideWebView " + s); }
    const OpTable* operations() const override {
        static const OpTable t = OpTable::of<HubProbe>({{"OpenLink", &HubProbe::OpenLink},
                                                        {"ExitApp", &HubProbe::ExitApp},
                                                        {"onHideWebView", &HubProbe::onHideWebView}});
        return &t;
    }
};

}  // namespace lr::test
