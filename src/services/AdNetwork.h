#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Service.h"

namespace lr::services {

/// The configuration's codes of the three advertising networks.
enum AdNetworkCode : int { NoNetwork = 0, MediationNetwork = 1, DisplayNetwork = 2, VideoNetwork = 3 };

/// The two kinds of advert every network offers.
enum class AdFormat { Interstitial, RewardedVideo };

/// What a network reports about one advert, in this order for a show: Opened, Started,
/// ShowSucceeded, (Ended, Rewarded when a rewarded video was watched to the end), Closed.
/// A show that cannot happen reports ShowFailed alone.
enum class AdEvent {
    Loaded,
    LoadFailed,
    Opened,
    Started,
    ShowSucceeded,
    ShowFailed,
    Ended,
    Rewarded,
    Closed,
    Clicked,
    LeftApplication,
    AvailabilityChanged,  // `available` tells the new state of the rewarded video
};

/// Result handed to the callback of a show: the video network's way of reporting.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct AdEventInfo {
    AdFormat format;
    AdEvent event;
    std::string detail;  // why a load or show failed; empty otherwise
    bool available = false;
};

const char* toString(AdFormat f);
const char* toString(AdEvent e);
const char* toString(ShowResult r);
/// "mediation", "display", "video" or "none".
const char* networkName(int code);

/// One advertising network as the advert adapter sees it: initialise, load, ask whether an
/// advert is ready, show it, and hear about it through listeners (and, for a show, through
/// an optional result callback). Events arrive at the service's next update, never inside
/// the call. This base class is the network that is not there: it loads nothing, is never
/// ready and fails every show. Main thread only.
class AdNetwork : public Service {
  public:
    using Listener = std::function<void(const AdEventInfo&)>;
    using ResultCallback = std::function<void(ShowResult)>;

    explicit AdNetwork(int code = NoNetwork) : code_(code) {}

    int code() const { return code_; }
    const char* name() const { return networkName(code_); }

    /// Whether the network runs on this device at all.
    virtual bool isSupported() const { return false; }
    /// Starts the network for one format with the app's key or game id. Networks that keep
    /// their own adverts loaded begin loading here.
    virtual void initialize(const std::string& appKey, AdFormat format);
    /// Asks for an advert of this format for the given unit. Nothing happens while one is
    /// loading or ready.
    virtual void load(AdFormat format, const std::string& unitId);
    virtual bool isReady(AdFormat format) const;
    /// Shows the ready advert; `placement` names where (the video network's placements).
    virtual void show(AdFormat format, const std::string& placement = {}, ResultCallback onResult = {});
    /// Drops a loaded or loading advert of this format.
    virtual void discard(AdFormat format);
    /// The app went to the background or came back.
    virtual void setPaused(bool paused);
    /// Checks the network's set-up and writes the findings to the log.
    virtual void validateIntegration();

    /// Listeners get every event of this network; returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

  protected:
    /// Queues one event for every listener (delivered at the next update).
    void emit(AdFormat format, AdEvent event, std::string detail = {}, bool available = false);
    /// Queues the result of a show for its callback.
    void report(ResultCallback cb, ShowResult result);

  private:
    int code_;
    int nextListener_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace lr::services
