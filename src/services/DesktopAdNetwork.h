#pragma once
#include <map>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Object.h"
#include "services/AdNetwork.h"
#include "services/ServiceSettings.h"

namespace lr {
class GameObject;
class Text;
class Image;
}  // namespace lr

namespace lr::services {

/// A stand-in advertising network for the desktop, one per network code. A load answers
/// after `loadDelaySeconds` and brings an advert with the network's fill rate. The mediation
/// network keeps a rewarded video in stock by itself and the video network both formats, as
/// such networks do; the display network loads only when asked. An interstitial is a
/// full-screen overlay whose close button ("AdClose") appears after the configured 1-2 s; a
/// rewarded video counts down and rewards only when watched to the end, and can be closed
/// early without a reward. The overlays run on real time; while one is on screen the game
/// stands still (time scale 0), as it does behind a phone's full-screen advert, and its
/// time scale comes back when the advert goes. Main thread only.
class DesktopAdNetwork : public AdNetwork {
  public:
    DesktopAdNetwork(int code, const AdSettings& settings, unsigned seed = 1);
    ~DesktopAdNetwork() override;

    bool isSupported() const override { return true; }
    void initialize(const std::string& appKey, AdFormat format) override;
    void load(AdFormat format, const std::string& unitId) override;
    bool isReady(AdFormat format) const override;
    void show(AdFormat format, const std::string& placement = {}, ResultCallback onResult = {}) override;
    void discard(AdFormat format) override;
    void setPaused(bool paused) override;
    void validateIntegration() override;

    /// What the player sees.
    bool showing() const { return showing_.has_value(); }
    GameObject* overlay() const;
    bool closeButtonShown() const;
    /// Seconds left of the rewarded video on screen (0 when none or watched).
    float secondsLeft() const;
    /// The close button's action: ends the advert on screen.
    void close();

  protected:
    void onUpdate(float unscaledDt) override;

  private:
    enum class State { Idle, Loading, Ready };
    struct Slot {
        State state = State::Idle;
        float left = 0.0f;
    };
    struct Showing {
        AdFormat format;
        ResultCallback onResult;
        float elapsed = 0.0f;
        bool watched = false;
        float timeScaleBefore = 1.0f;  // the game stands still behind the advert
        Ref<GameObject> root;
        Ref<GameObject> closeButton;
        Ref<Text> countdown;
        Ref<Text> closeCaption;
        Ref<Image> progress;
    };
    bool keepsStock(AdFormat format) const;
    void startLoad(AdFormat format);
    void buildOverlay(Showing& s);
    void finish(bool closedByPlayer);

    AdSettings settings_;
    std::mt19937 rng_;
    std::map<AdFormat, Slot> slots_;
    std::optional<Showing> showing_;
    std::string appKey_;
    int shown_ = 0;
};

}  // namespace lr::services
