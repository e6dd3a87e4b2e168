#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace lr {

class Behaviour;

/// Delayed and repeating calls of a behaviour's operations by name, in scaled game time.
/// Timers run while their object is inactive and end when it is destroyed. A timer added
/// during a pass waits for the next pass. Main thread only.
class TimerQueue {
public:
    void add(Behaviour& owner, std::string_view op, float delay, float period);
    void cancel(const Behaviour& owner, std::string_view op);
    void cancelAll(const Behaviour& owner);
    bool pending(const Behaviour& owner, std::string_view op) const;
    bool pendingAny(const Behaviour& owner) const;
    /// Runs every timer due at `now`, earliest first.
    void run(double now);
    size_t size() const { return timers_.size(); }
    void clear() { timers_.clear(); }

private:
    struct Timer {
        Behaviour* owner;
        std::weak_ptr<Lifetime> life;
        std::string op;
        double due;
        double period;  // < 0: once
        uint64_t seq;
        bool cancelled;
    };
    std::vector<Timer> timers_;
    std::vector<size_t> due_;
    uint64_t nextSeq_ = 0;
};

}  // namespace lr
