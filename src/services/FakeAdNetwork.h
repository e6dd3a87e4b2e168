#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "services/AdNetwork.h"
#include "services/CallLog.h"

namespace lr::services {

/// An advertising network for tests: every load and show plays out as scripted, and every
/// call is recorded ("initialize interstitial key", "load rewarded video unit",
/// "show interstitial placement", "discard ...", "pause 1", "validate").
///
/// Loads take the next scripted outcome of their format (default: success after 1 update);
/// a show of a ready advert takes the next scripted result (default: Finished):
/// - Finished: Opened, Started, ShowSucceeded, then for a rewarded video Ended and Rewarded,
///   then Closed; the callback gets Finished.
/// - Skipped: Opened, Started, ShowSucceeded, Closed; the callback gets Skipped.
/// - Failed: ShowFailed; the callback gets Failed.
/// A show with nothing ready fails the same way. A ready advert is used up by a show,
/// whatever its outcome.
class FakeAdNetwork : public AdNetwork, public CallLog {
  public:
    explicit FakeAdNetwork(int code, bool supported = true);

    /// The next load of `format` succeeds or fails at the `afterUpdates`-th update (at least
    /// the first) after the call.
    void scriptLoad(AdFormat format, bool succeeds, int afterUpdates = 1);
    /// The next show of `format` (when ready) ends this way.
    void scriptShow(AdFormat format, ShowResult result);
    /// Makes an advert ready (or not) at once, without a load.
    void setReady(AdFormat format, bool ready);
    /// The network loads an advert by itself after initialize (as networks that keep their
    /// own stock do), and again after each show.
    void setAutoLoad(AdFormat format, bool on) { autoLoad_[format] = on; }

    /// Every event delivered to listeners so far, as "<format> <event>".
    const std::vector<std::string>& events() const { return events_; }
    bool isLoading(AdFormat format) const { return loads_.count(format) > 0; }
    bool paused() const { return paused_; }

    bool isSupported() const override { return supported_; }
    void initialize(const std::string& appKey, AdFormat format) override;
    void load(AdFormat format, const std::string& unitId) override;
    bool isReady(AdFormat format) const override;
    void show(AdFormat format, const std::string& placement = {}, ResultCallback onResult = {}) override;
    void discard(AdFormat format) override;
    void setPaused(bool paused) override;
    void validateIntegration() override;

  protected:
    void onUpdate(float unscaledDt) override;

  private:
    struct LoadScript {
        bool succeeds = true;
        int afterUpdates = 1;
    };
    void startLoad(AdFormat format);
    bool supported_;
    std::map<AdFormat, std::deque<LoadScript>> loadScripts_;
    std::map<AdFormat, std::deque<ShowResult>> showScripts_;
    std::map<AdFormat, LoadScript> loads_;  // in progress: updates left and outcome
    std::map<AdFormat, bool> ready_;
    std::map<AdFormat, bool> autoLoad_;
    std::vector<std::string> events_;
    bool paused_ = false;
};

}  // namespace lr::services
