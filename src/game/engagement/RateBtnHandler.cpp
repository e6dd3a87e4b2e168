/*
 * Opens the rate pop-up on a click and keeps the button in step with the stored IsRated value.
 * That value is read at start and at each enable, while RatePage's event covers a rating made in
 * between.
 */
#include "game/engagement/RateBtnHandler.h"

#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/RatePage.h"
#include "game/shared/StoredBool.h"

void RateBtnHandler::Start() {
    // The base adds the click listener, so leaving this call out would make the button dead.
    HubButton::Start();
    refresh();
}

void RateBtnHandler::OnEnable() {
    refresh();
    // Zero means not subscribed; this check keeps a repeated enable from subscribing twice.
    if (subscription_ != 0) return;
    lr::Ref<RateBtnHandler> self(this);
    subscription_ = RatePage::RateSuccessCallBack.Add([self] {
        if (RateBtnHandler* h = self.get()) h->OnRated();
    });
}

void RateBtnHandler::OnDisable() {
    if (subscription_ == 0) return;
    RatePage::RateSuccessCallBack.Remove(subscription_);
    subscription_ = 0;
}

void RateBtnHandler::Clicked() {
    if (AdManager* hub = AdManager::instance.get()) hub->ShowRatePopUp();
}

void RateBtnHandler::OnRated() {
    if (auto* button = gameObject().GetComponent<lr::Button>()) button->interactable = false;
}

void RateBtnHandler::refresh() {
    if (auto* button = gameObject().GetComponent<lr::Button>())
        button->interactable = lr::PlayerPrefs::GetString("IsRated", StoredBool::False) != StoredBool::True;
}

const lr::OpTable* RateBtnHandler::operations() const {
    static const lr::OpTable table = lr::OpTable::of<RateBtnHandler>({{"OnRated", &RateBtnHandler::OnRated}});
    return &table;
}
