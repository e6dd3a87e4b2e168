/*
 * Gives adverts' formats, events and results readable names, and supplies the behaviour of a
 * network with nothing to offer: loads fail, no format is ready and shows fail. Subclasses
 * override those answers but share the listener list and the two delivery helpers. emit and report
 * pass closures to post, so listeners and result callbacks run after the calling method has moved
 * on.
 */
#include "services/AdNetwork.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace lr::services {

const char* toString(AdFormat f) {
    return f == AdFormat::Interstitial ? "interstitial" : "rewarded video";
}

const char* toString(AdEvent e) {
    switch (e) {
        case AdEvent::Loaded:
            return "loaded";
        case AdEvent::LoadFailed:
            return "load failed";
        case AdEvent::Opened:
            return "opened";
        case AdEvent::Started:
            return "started";
        case AdEvent::ShowSucceeded:
            return "show succeeded";
        case AdEvent::ShowFailed:
            return "show failed";
        case AdEvent::Ended:
            return "ended";
        case AdEvent::Rewarded:
            return "rewarded";
        case AdEvent::Closed:
            return "closed";
        case AdEvent::Clicked:
            return "clicked";
        case AdEvent::LeftApplication:
            return "left the application";
        case AdEvent::AvailabilityChanged:
            return "availability changed";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new event lacks a name.
    return "?";
}

const char* toString(ShowResult r) {
    switch (r) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "?";
}

const char* networkName(int code) {
    switch (code) {
        case MediationNetwork:
            return "mediation";
        case DisplayNetwork:
            return "display";
        case VideoNetwork:
            return "video";
        default:
            return "none";
    }
}

void AdNetwork::initialize(const std::string&, AdFormat) {}

void AdNetwork::load(AdFormat format, const std::string&) {
    emit(format, AdEvent::LoadFailed, std::string("no ") + name() + " network on this device");
}

bool AdNetwork::isReady(AdFormat) const {
    return false;
}

// The event is queued before the result, and a caller that passed no callback gets the event
// alone.
void AdNetwork::show(AdFormat format, const std::string&, ResultCallback onResult) {
    emit(format, AdEvent::ShowFailed, "nothing to show");
    report(std::move(onResult), ShowResult::Failed);
}

void AdNetwork::discard(AdFormat) {}

void AdNetwork::setPaused(bool) {}

void AdNetwork::validateIntegration() {
    Log::info(std::string("ads: no ") + name() + " network is installed");
}

// Ids count up from 1 and are not handed out again on removal, so an old id cannot remove a later
// listener.
int AdNetwork::addListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void AdNetwork::removeListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; }),
        listeners_.end());
}

void AdNetwork::emit(AdFormat format, AdEvent event, std::string detail, bool available) {
    AdEventInfo info{format, event, std::move(detail), available};
    // listeners_ is read when the closure runs, so a listener added between emit and delivery
    // still gets the event.
    post([this, info] {
        // A listener may add or remove listeners: run over a copy, skipping removed ones.
        auto copy = listeners_;
        for (auto& entry : copy) {
            const auto id = entry.first;
            // Checked right before each call: if listener 1 removes listener 2, then 2 is skipped
            // in this same round. An empty function is skipped too, as calling it would throw.
            bool present =
                std::any_of(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; });
            if (present && entry.second) entry.second(info);
        }
    });
}

void AdNetwork::report(ResultCallback cb, ShowResult result) {
    if (cb) post([cb = std::move(cb), result] { cb(result); });
}

}  // namespace lr::services
