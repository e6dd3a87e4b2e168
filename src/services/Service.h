#pragma once
#include <functional>
#include <vector>

namespace lr::services {

/// Base of every outside service. Answers (events, results, call-backs) are never given
/// inside the call that asked for them: they are queued and delivered at the service's next
/// update, at the start of a frame, so callers can finish setting their own flags first.
/// Main thread only.
class Service {
  public:
    virtual ~Service() = default;

    /// One frame: advances the service's own clocks by `unscaledDt` seconds of real time
    /// (adverts and banners run on while the game is paused), then delivers what was queued.
    void update(float unscaledDt);
    size_t pendingDeliveries() const { return queue_.size(); }

  protected:
    /// Queues an answer for the next update.
    void post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
    virtual void onUpdate(float unscaledDt) { (void)unscaledDt; }

  private:
    std::vector<std::function<void()>> queue_;
};

}  // namespace lr::services
