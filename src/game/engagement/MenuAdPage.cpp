/*
 * Shows a picture advert over the menu after a delay. Open merely schedules showMenuAd, which
 * activates the page, fades the picture in and brings in the close button. SetMenuAdTexture
 * supplies the picture separately and does not open the page.
 */
#include "game/engagement/MenuAdPage.h"

#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/PageMotion.h"
#include "game/engagement/TextureSprite.h"

lr::Ref<MenuAdPage> MenuAdPage::instance;

void MenuAdPage::Awake() {
    instance = this;
    gameObject().SetActive(false);
}

void MenuAdPage::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void MenuAdPage::Open() {
    AdManager* hub = AdManager::instance.get();
    // Without a hub the delay is 1 s. The string matches the showMenuAd entry in operations().
    Invoke("showMenuAd", hub ? hub->menuAdDelay : 1.0f);
}

void MenuAdPage::showMenuAd() {
    gameObject().SetActive(true);
    if (MenuAdImg) {
        // From clear to full on real time, so a paused game still sees it.
        MenuAdImg->crossFadeAlpha(0.0f, 0.0f, true);
        MenuAdImg->crossFadeAlpha(1.0f, 1.0f, true);
    }
    if (CloseBtn) CloseBtn->transform().setLocalScale(lr::Vec3(1.0f));
    PageMotion::LateCloseButton(CloseBtn.get(), 0.4f);
}

void MenuAdPage::MenuAdClick() {
    if (AdManager* hub = AdManager::instance.get(); hub && !hub->MenuAdLinkTo.empty())
        lr::Application::OpenURL(hub->MenuAdLinkTo);
    // A tap closes the page even when there is no link to open.
    Close();
}

void MenuAdPage::Close() {
    gameObject().SetActive(false);
}

void MenuAdPage::SetMenuAdTexture() {
    AdManager* hub = AdManager::instance.get();
    // When the hub has no picture, the image keeps the sprite it had.
    if (!hub || !hub->menuAdImg || !MenuAdImg) return;
    MenuAdImg->sprite = TextureSprite::From(hub->menuAdImg);
}

const lr::OpTable* MenuAdPage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<MenuAdPage>({
        {"Open", &MenuAdPage::Open},
        {"showMenuAd", &MenuAdPage::showMenuAd},
        {"MenuAdClick", &MenuAdPage::MenuAdClick},
        {"Close", &MenuAdPage::Close},
        {"SetMenuAdTexture", &MenuAdPage::SetMenuAdTexture},
    });
    return &table;
}
