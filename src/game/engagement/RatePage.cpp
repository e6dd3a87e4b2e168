/*
 * Asks for a star rating and records that the player has answered. Open resets the page, StarClick
 * chooses between two buttons, and either button stores IsRated, raises RateSuccessCallBack and
 * closes. SuccessEvent keeps its subscribers in an immutable list that Add and Remove replace as a
 * whole, so Invoke can walk its own snapshot without a lock.
 */
#include "game/engagement/RatePage.h"

#include "engine/platform/Application.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/PageMotion.h"
#include "game/engagement/WebViewController.h"
#include "game/shared/StoredBool.h"

lr::Ref<RatePage> RatePage::instance;
RatePage::SuccessEvent RatePage::RateSuccessCallBack;

namespace {
void show(const lr::Ref<lr::GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}
}  // namespace

uint64_t RatePage::SuccessEvent::Add(Subscriber fn) {
    const uint64_t id = nextId_.fetch_add(1);
    std::shared_ptr<const List> old = list_.load();
    for (;;) {
        auto next = std::make_shared<List>(*old);
        // Copied, not moved, because a failed exchange goes round again and needs fn once more.
        next->emplace_back(id, fn);
        // If another change got in first, the exchange fails and reloads old with the current
        // list, so the next round builds on that change and does not lose it.
        if (list_.compare_exchange_weak(old, std::shared_ptr<const List>(std::move(next)))) return id;
    }
}

void RatePage::SuccessEvent::Remove(uint64_t id) {
    std::shared_ptr<const List> old = list_.load();
    for (;;) {
        auto next = std::make_shared<List>();
        for (const auto& entry : *old)
            if (entry.first != id) next->push_back(entry);
        // Equal sizes mean the id was not in the list, so an unknown or already removed id changes
        // nothing.
        if (next->size() == old->size()) return;
        if (list_.compare_exchange_weak(old, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

void RatePage::SuccessEvent::Invoke() const {
    // A snapshot: subscribers that come or go during the call take effect next time.
    std::shared_ptr<const List> list = list_.load();
    for (const auto& entry : *list)
        if (entry.second) entry.second();
}

size_t RatePage::SuccessEvent::Count() const {
    return list_.load()->size();
}

void RatePage::Awake() {
    instance = this;
    gameObject().SetActive(false);
}

void RatePage::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void RatePage::Open() {
    gameObject().SetActive(true);
    // The page object is reused, so stars and buttons from the previous opening are cleared.
    for (auto& star : FillStars) show(star, false);
    show(ThankYouBtn, false);
    show(RateBtn, false);
    AdManager* hub = AdManager::instance.get();
    if (hub && !hub->RateDesc.empty() && Desc) Desc->setText(hub->RateDesc);
    PageMotion::SlideIn(PopUp.get());
}

void RatePage::StarClick(int StarCount) {
    show(ThankYouBtn, false);
    show(RateBtn, false);
    // Bounded by both the count and the list: a click on star 3 fills indexes 0 to 2.
    for (int i = 0; i < StarCount && i < static_cast<int>(FillStars.size()); ++i) show(FillStars[i], true);
    // 4 or 5 stars offer the store button; 3 or fewer offer the thank-you button.
    show(StarCount >= 4 ? RateBtn : ThankYouBtn, true);
}

void RatePage::RateClick() {
    // Stored before the event is raised, so a subscriber that reads IsRated finds it already true.
    lr::PlayerPrefs::SetString("IsRated", StoredBool::True);
    lr::Application::OpenURL(WebViewController::StorePageLink(lr::Application::identifier()));
    // The delayed payment runs on the hub, since this page is hidden a few lines below. A
    // RateCoins of 0 or less pays nothing.
    if (AdManager* hub = AdManager::instance.get(); hub && hub->RateCoins >= 1)
        hub->StartCoroutine(hub->AddCoinsWithDelay(2.0f, hub->RateCoins, AdManager::RewardDescType::Rating));
    RateSuccessCallBack.Invoke();
    Close();
}

void RatePage::ThankYouClick() {
    // A low rating also counts as rated, but opens no store page and pays no coins.
    lr::PlayerPrefs::SetString("IsRated", StoredBool::True);
    RateSuccessCallBack.Invoke();
    Close();
}

void RatePage::Close() {
    gameObject().SetActive(false);
}

const lr::OpTable* RatePage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<RatePage>({
        {"Open", &RatePage::Open},
        {"StarClick", &RatePage::StarClick},
        {"RateClick", &RatePage::RateClick},
        {"ThankYouClick", &RatePage::ThankYouClick},
        {"Close", &RatePage::Close},
    });
    return &table;
}
