/*
 * Plays adverts from scripts, with one load slot and one ready flag per format. A load, asked for
 * or automatic, goes through startLoad into loads_, is counted down by onUpdate and ends by
 * setting the ready flag or emitting a failure. A show uses that flag up and emits its whole run
 * of events within the one call.
 */
#include "services/FakeAdNetwork.h"

#include <algorithm>

namespace lr::services {

FakeAdNetwork::FakeAdNetwork(int code, bool supported) : AdNetwork(code), supported_(supported) {
    // Our own record of what listeners heard, for assertions on the order.
    addListener([this](const AdEventInfo& e) {
        events_.push_back(std::string(toString(e.format)) + " " + toString(e.event));
    });
}

// Values of 0 and 1 both end the load on the first update, as onUpdate subtracts before it tests;
// 3 counts 2, 1, 0 and ends on the third.
void FakeAdNetwork::scriptLoad(AdFormat format, bool succeeds, int afterUpdates) {
    loadScripts_[format].push_back({succeeds, std::max(0, afterUpdates)});
}

void FakeAdNetwork::scriptShow(AdFormat format, ShowResult result) {
    showScripts_[format].push_back(result);
}

// A load in progress is dropped, or it could later overturn the state set here. No event is
// emitted.
void FakeAdNetwork::setReady(AdFormat format, bool ready) {
    loads_.erase(format);
    ready_[format] = ready;
}

void FakeAdNetwork::initialize(const std::string& appKey, AdFormat format) {
    record(std::string("initialize ") + toString(format) + " " + appKey);
    if (autoLoad_[format]) startLoad(format);
}

void FakeAdNetwork::load(AdFormat format, const std::string& unitId) {
    record(std::string("load ") + toString(format) + " " + unitId);
    startLoad(format);
}

// Does nothing when an advert is ready or loading, so a repeated call does not use up a scripted
// outcome.
void FakeAdNetwork::startLoad(AdFormat format) {
    if (ready_[format] || loads_.count(format)) return;
    LoadScript s;
    auto& q = loadScripts_[format];
    if (!q.empty()) {
        s = q.front();
        q.pop_front();
    }
    loads_[format] = s;
}

bool FakeAdNetwork::isReady(AdFormat format) const {
    auto it = ready_.find(format);
    return it != ready_.end() && it->second;
}

void FakeAdNetwork::show(AdFormat format, const std::string& placement, ResultCallback onResult) {
    record(std::string("show ") + toString(format) + (placement.empty() ? "" : " " + placement));
    ShowResult result = ShowResult::Finished;
    auto& q = showScripts_[format];
    if (!isReady(format)) {
        // The script is consulted only for a ready advert; a show with nothing ready leaves the
        // next result in the queue.
        result = ShowResult::Failed;
    } else if (!q.empty()) {
        result = q.front();
        q.pop_front();
    }
    // Read before the flag is cleared, because it chooses the failure message below.
    const bool wasReady = isReady(format);
    ready_[format] = false;  // used up by the attempt, shown or not
    if (result == ShowResult::Failed) {
        emit(format, AdEvent::ShowFailed, wasReady ? "scripted failure" : "no advert ready");
        report(std::move(onResult), ShowResult::Failed);
        return;
    }
    if (format == AdFormat::RewardedVideo) emit(format, AdEvent::AvailabilityChanged, {}, false);
    emit(format, AdEvent::Opened);
    emit(format, AdEvent::Started);
    emit(format, AdEvent::ShowSucceeded);
    if (result == ShowResult::Finished && format == AdFormat::RewardedVideo) {
        emit(format, AdEvent::Ended);
        emit(format, AdEvent::Rewarded);
    }
    emit(format, AdEvent::Closed);
    report(std::move(onResult), result);
    if (autoLoad_[format]) startLoad(format);
}

// Silent for listeners. A scripted outcome already taken by the dropped load is not put back.
void FakeAdNetwork::discard(AdFormat format) {
    record(std::string("discard ") + toString(format));
    loads_.erase(format);
    ready_[format] = false;
}

void FakeAdNetwork::setPaused(bool paused) {
    record(std::string("pause ") + (paused ? "1" : "0"));
    paused_ = paused;
}

void FakeAdNetwork::validateIntegration() {
    record("validate");
}

void FakeAdNetwork::onUpdate(float) {
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (--it->second.afterUpdates > 0) {
            ++it;
            continue;
        }
        const AdFormat format = it->first;
        const bool ok = it->second.succeeds;
        // Erased before the events, so a listener that asks for a new load of this format is not
        // turned away by the old entry. The format and outcome are copied first because the entry
        // is gone afterwards.
        it = loads_.erase(it);
        if (ok) {
            ready_[format] = true;
            emit(format, AdEvent::Loaded);
            if (format == AdFormat::RewardedVideo) emit(format, AdEvent::AvailabilityChanged, {}, true);
        } else {
            emit(format, AdEvent::LoadFailed, "scripted failure");
        }
    }
}

}  // namespace lr::services
