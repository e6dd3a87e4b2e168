/*
 * Simulates an advertising network inside the game. Each format has a slot that goes from Idle to
 * Loading to Ready, and a separate record holds the one advert on screen. Loading requests just
 * set a slot's state; the per-frame update runs down the delay, rolls for a fill and advances the
 * advert on screen. show() empties the slot, freezes the game clock and builds the overlay.
 * close() and the update both end an advert through finish(), which restores the clock, reports
 * the result and restocks.
 */
#include "services/DesktopAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/OverlayKit.h"

namespace lr::services {
namespace {

// Our own adverts: the stand-in shows the game's own news instead of somebody's product.
const char* const kPitches[] = {
    "Night rides are back: neon lanes, twice the coins", "The Thunder 900 is waiting in your garage",
    "Fifteen challenges. How far can you go?",           "Race a rival to the checkpoint and win the pot",
    "Boost, weave, overtake: the highway never ends",
};

// Card background for a network code; a code outside the three known ones gets neutral grey.
Vec4 networkColour(int code) {
    switch (code) {
        case MediationNetwork:
            return {0.16f, 0.32f, 0.62f, 1.0f};
        case DisplayNetwork:
            return {0.55f, 0.2f, 0.45f, 1.0f};
        case VideoNetwork:
            return {0.15f, 0.5f, 0.35f, 1.0f};
        default:
            return {0.3f, 0.3f, 0.3f, 1.0f};
    }
}

}  // namespace

// The code is mixed into the seed so that networks built with the same seed draw different fill
// rolls, while each repeats its own sequence from run to run. Seed 1 with code 2 gives 1 + 2 *
// 7919 = 15839.
DesktopAdNetwork::DesktopAdNetwork(int code, const AdSettings& settings, unsigned seed)
    : AdNetwork(code), settings_(settings), rng_(seed + static_cast<unsigned>(code) * 7919u) {
    // Works on the member copy, so the caller's settings keep their value. A delay of 0.2 becomes
    // 1 and one of 5 becomes 2.
    settings_.closeButtonDelaySeconds = std::clamp(settings_.closeButtonDelaySeconds, 1.0f, 2.0f);
}

// The close button's action captures `this`, so the overlay must not outlive the network.
DesktopAdNetwork::~DesktopAdNetwork() {
    if (showing_) OverlayKit::close(showing_->root.get());
}

// Tells which formats are loaded without being asked: initialize() starts the first load and
// finish() the next one.
bool DesktopAdNetwork::keepsStock(AdFormat format) const {
    return code() == VideoNetwork || (code() == MediationNetwork && format == AdFormat::RewardedVideo);
}

void DesktopAdNetwork::initialize(const std::string& appKey, AdFormat format) {
    appKey_ = appKey;
    Log::info(std::string("ads: ") + name() + " network started for " + toString(format) + "s");
    if (keepsStock(format)) startLoad(format);
}

void DesktopAdNetwork::load(AdFormat format, const std::string& unitId) {
    Log::debug(std::string("ads: ") + name() + " loads a " + toString(format) + " for " + unitId);
    startLoad(format);
}

// Only an Idle slot starts a load. Asking again while one is Loading does not restart its delay,
// and a Ready advert is kept. The slot is created here on first use.
void DesktopAdNetwork::startLoad(AdFormat format) {
    Slot& s = slots_[format];
    if (s.state != State::Idle) return;
    s.state = State::Loading;
    s.left = settings_.loadDelaySeconds;
}

// Looks the slot up with find(), since operator[] would add one and cannot be used in a const
// method. A format that was never asked for is simply not ready.
bool DesktopAdNetwork::isReady(AdFormat format) const {
    auto it = slots_.find(format);
    return it != slots_.end() && it->second.state == State::Ready;
}

void DesktopAdNetwork::show(AdFormat format, const std::string&, ResultCallback onResult) {
    // A refusal leaves the slots alone, so an advert that is Ready while another is on screen can
    // still be shown later.
    if (!isReady(format) || showing_) {
        emit(format, AdEvent::ShowFailed, showing_ ? "another advert is on screen" : "no advert ready");
        report(std::move(onResult), ShowResult::Failed);
        return;
    }
    // Emptied before the events go out, so a load asked for from then on is accepted.
    slots_[format].state = State::Idle;
    if (format == AdFormat::RewardedVideo) emit(format, AdEvent::AvailabilityChanged, {}, false);
    // The result callback waits in the record until finish() reports the outcome.
    showing_ = Showing{format, std::move(onResult)};
    // A phone puts the game behind a full-screen advert and stops it there; so do we, or the
    // resume page would run out while its own video plays.
    Time& clock = Runtime::current().time();
    // Must be read before the clock is set to 0, or finish() would put back 0 and the game would
    // stay frozen.
    showing_->timeScaleBefore = clock.timeScale();
    clock.setTimeScale(0.0f);
    buildOverlay(*showing_);
    emit(format, AdEvent::Opened);
    emit(format, AdEvent::Started);
    emit(format, AdEvent::ShowSucceeded);
}

// Drops a load under way or a Ready advert without an event. An advert already on screen lives in
// showing_ and carries on.
void DesktopAdNetwork::discard(AdFormat format) {
    slots_[format] = Slot{};
}

void DesktopAdNetwork::setPaused(bool paused) {
    Log::debug(std::string("ads: ") + name() + (paused ? " paused" : " resumed"));
}

void DesktopAdNetwork::validateIntegration() {
    // The fill rate is rounded, not cut off, so a rate stored a hair under a whole percent still
    // prints as that percent.
    Log::info(std::string("ads: ") + name() + " network check: app key " +
              (appKey_.empty() ? "missing" : "'" + appKey_ + "'") + ", fill rate " +
              std::to_string(static_cast<int>(std::lround(settings_.fillRate[code()] * 100))) +
              "%, desktop stand-in");
}

GameObject* DesktopAdNetwork::overlay() const {
    return showing_ ? showing_->root.get() : nullptr;
}

bool DesktopAdNetwork::closeButtonShown() const {
    GameObject* b = showing_ ? showing_->closeButton.get() : nullptr;
    return b && b->activeSelf();
}

float DesktopAdNetwork::secondsLeft() const {
    if (!showing_ || showing_->format != AdFormat::RewardedVideo || showing_->watched) return 0.0f;
    // With a 15 s video and 4 s elapsed this gives 11.
    return std::max(0.0f, settings_.rewardedVideoSeconds - showing_->elapsed);
}

void DesktopAdNetwork::buildOverlay(Showing& s) {
    const bool rewarded = s.format == AdFormat::RewardedVideo;
    GameObject* root =
        OverlayKit::screen(std::string("Advert") + name(), OverlayKit::kAdOrder, {0, 0, 0, 0.88f});
    GameObject* card = OverlayKit::panel(root, "AdCard", {960, 540}, {0, 0}, networkColour(code()));
    OverlayKit::label(
        card, "AdHeader",
        std::string(rewarded ? "Rewarded video" : "Advertisement") + " \u00b7 " + name() + " network", 22,
        {560, 40}, {-170, 230}, TextAnchor::MiddleLeft, {1, 1, 1, 0.7f});  // short of the close
    // Walks through the pitches in turn and wraps round: with five of them, the sixth advert
    // (shown_ = 5) shows the first again.
    const size_t pitch = static_cast<size_t>(shown_++) % std::size(kPitches);
    Text* title = OverlayKit::label(card, "AdTitle", kPitches[pitch], 44, {860, 200}, {0, 40});
    title->bold = true;
    OverlayKit::label(card, "AdNote", "A stand-in advert of the desktop build", 20, {900, 30}, {0, -230},
                      TextAnchor::MiddleCenter, {1, 1, 1, 0.5f});
    // An interstitial leaves `progress` and `countdown` empty; onUpdate() returns before it would
    // use them.
    if (rewarded) {
        GameObject* track =
            OverlayKit::panel(card, "AdProgressTrack", {800, 16}, {0, -120}, {0, 0, 0, 0.35f});
        GameObject* bar = Runtime::current().createObject("AdProgress", track);
        // The bar covers the whole track, and its fill amount alone shows the progress.
        bar->AddComponent<RectTransform>()->stretch();
        auto* img = bar->AddComponent<Image>();
        img->type = Image::Type::Filled;
        img->fillMethod = Image::FillMethod::Horizontal;
        img->setFillAmount(0.0f);
        img->color = {1, 0.85f, 0.2f, 1};
        img->raycastTarget = false;
        s.progress = img;
        s.countdown = OverlayKit::label(card, "AdCountdown", "", 28, {800, 40}, {0, -160});
    }
    // Both variants end at the same right edge: 300 + 300 / 2 and 350 + 200 / 2 are both 450,
    // which is 30 inside the card's edge at 480.
    Button* closer = OverlayKit::button(card, "AdClose", rewarded ? "Skip (no reward)" : "Close \u00d7",
                                        {rewarded ? 300.0f : 200.0f, 60}, {rewarded ? 300.0f : 350.0f, 220},
                                        {0, 0, 0, 0.55f}, [this] { close(); });
    closer->isDefault = closer->answersBack = true;  // Enter and the back key close it once it shows
    // Kept so that onUpdate() can change "Skip (no reward)" to "Close" once the reward is earned.
    s.closeCaption = closer->gameObject().GetComponentInChildren<Text>();
    // An interstitial cannot be dismissed at once; a rewarded video can always be left.
    closer->gameObject().SetActive(rewarded);
    s.root = root;
    s.closeButton = &closer->gameObject();
}

void DesktopAdNetwork::close() {
    // The hidden button also blocks calls from code, so an interstitial cannot be closed before
    // its delay has passed. A second call finds nothing showing and does nothing.
    if (!showing_ || !closeButtonShown()) return;
    finish(true);
}

void DesktopAdNetwork::finish(bool closedByPlayer) {
    // The record is moved out and showing_ cleared first, so the Closed event and the result
    // callback already find the screen free for another advert.
    Showing s = std::move(*showing_);
    showing_.reset();
    OverlayKit::close(s.root.get());
    // The old scale goes back only if the clock is still stopped; a scale that something else has
    // set meanwhile is left as it is. The runtime may already be gone when the overlay was torn
    // down from outside.
    if (Runtime::hasCurrent() && Runtime::current().time().timeScale() == 0.0f)
        Runtime::current().time().setTimeScale(s.timeScaleBefore);
    if (!closedByPlayer)
        Log::warning(std::string("ads: the ") + name() + " advert went away before it was closed");
    emit(s.format, AdEvent::Closed);
    const bool rewarded = s.format == AdFormat::RewardedVideo;
    // Only a rewarded video left before its end counts as Skipped; an interstitial reports
    // Finished however it ended.
    report(std::move(s.onResult), rewarded && !s.watched ? ShowResult::Skipped : ShowResult::Finished);
    if (keepsStock(s.format)) startLoad(s.format);
}

void DesktopAdNetwork::onUpdate(float dt) {
    // Loads go on while an advert is on screen, because this loop runs before the check for one.
    for (auto& [format, slot] : slots_) {
        if (slot.state != State::Loading) continue;
        slot.left -= dt;
        if (slot.left > 0.0f) continue;
        std::uniform_real_distribution<float> roll(0.0f, 1.0f);
        // A rate of 0.8 fills about four loads in five, and a rate of 0 fills none. A load without
        // a fill returns to Idle and is not retried here.
        if (roll(rng_) < settings_.fillRate[code()]) {
            slot.state = State::Ready;
            emit(format, AdEvent::Loaded);
            if (format == AdFormat::RewardedVideo) emit(format, AdEvent::AvailabilityChanged, {}, true);
        } else {
            slot.state = State::Idle;
            emit(format, AdEvent::LoadFailed, "no fill");
        }
    }

    if (!showing_) return;
    Showing& s = *showing_;
    if (!s.root) {  // torn down from outside (the runtime went away)
        finish(false);
        return;
    }
    s.elapsed += dt;
    if (s.format == AdFormat::Interstitial) {
        if (GameObject* b = s.closeButton.get();
            b && !b->activeSelf() && s.elapsed >= settings_.closeButtonDelaySeconds)
            b->SetActive(true);
        return;
    }
    const float total = settings_.rewardedVideoSeconds;
    // `watched` lets the end and the reward go out once. The advert then stays up until the player
    // closes it.
    if (!s.watched && s.elapsed >= total) {
        s.watched = true;
        emit(s.format, AdEvent::Ended);
        emit(s.format, AdEvent::Rewarded);
        if (Text* c = s.closeCaption.get()) c->text = "Close";
    }
    if (Image* p = s.progress.get()) p->setFillAmount(std::min(1.0f, s.elapsed / total));
    // Rounded up, so with 14.2 s to go it reads 15 and it never shows 0 before the reward.
    if (Text* t = s.countdown.get())
        t->text = s.watched
                      ? "Reward earned!"
                      : "Reward in " + std::to_string(static_cast<int>(std::ceil(total - s.elapsed))) + " s";
}

}  // namespace lr::services
