#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class Text;
}

/// The rate pop-up: five stars; four or five lead to the store page (and RateCoins 2 s
/// later), fewer to a thank-you. Either way the player counts as rated and the hub never
/// asks again. Hidden when created. Main thread only, except the subscriber list.
class RatePage : public lr::Behaviour {
  public:
    /// Subscribers that hear a rating. The list is replaced as a whole by compare-and-swap,
    /// so adding and removing are safe from any thread; notifying runs on the main thread.
    class SuccessEvent {
      public:
        using Subscriber = std::function<void()>;
        /// Adds a subscriber; returns the id that removes it.
        uint64_t Add(Subscriber fn);
        void Remove(uint64_t id);
        /// Calls every subscriber present when the call starts.
        void Invoke() const;
        size_t Count() const;

      private:
        using List = std::vector<std::pair<uint64_t, Subscriber>>;
        std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
        std::atomic<uint64_t> nextId_{1};
    };

    static lr::Ref<RatePage> instance;
    static SuccessEvent RateSuccessCallBack;

    lr::Ref<lr::GameObject> PopUp;
    std::vector<lr::Ref<lr::GameObject>> FillStars;  // filled stars, first star first
    lr::Ref<lr::GameObject> RateBtn;
    lr::Ref<lr::GameObject> ThankYouBtn;
    lr::Ref<lr::Text> Desc;

    void Awake() override;
    void OnDestroy() override;

    void Open();
    /// A star button, counted from 1: lights stars 1..n, then the rate or thank-you button.
    void StarClick(int StarCount);
    void RateClick();
    void ThankYouClick();
    void Close();
    const lr::OpTable* operations() const override;
};
