/*
 * Keeps delayed and repeating calls in one flat list and fires those that have come due, calling
 * the owner's operation by name. Adding appends and cancelling only sets a flag, so both may
 * happen from inside a running operation. Entries leave the list in the sweep that ends a pass,
 * which also drops timers whose owner has died.
 */
#include "engine/core/TimerQueue.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {

void TimerQueue::add(Behaviour& owner, std::string_view op, float delay, float period) {
    if (!owner.alive()) return;
    if (!owner.hasOperation(op)) {
        owner.missingOperation(period > 0.0f ? "InvokeRepeating" : "Invoke", op);
        return;
    }
    double now = Runtime::current().time().time();
    // The weak lifetime lets run() learn that the owner is gone without touching the raw pointer.
    // A negative delay counts as zero, and a period of zero or less is stored as -1, meaning once.
    timers_.push_back(Timer{&owner, owner.lifetime(), std::string(op), now + std::max(0.0f, delay),
                            period > 0.0f ? period : -1.0, nextSeq_++, false});
}

void TimerQueue::cancel(const Behaviour& owner, std::string_view op) {
    for (auto& t : timers_)
        if (t.owner == &owner && t.op == op) t.cancelled = true;
}

void TimerQueue::cancelAll(const Behaviour& owner) {
    for (auto& t : timers_)
        if (t.owner == &owner) t.cancelled = true;
}

bool TimerQueue::pending(const Behaviour& owner, std::string_view op) const {
    for (auto& t : timers_)
        if (!t.cancelled && t.owner == &owner && t.op == op) return true;
    return false;
}

bool TimerQueue::pendingAny(const Behaviour& owner) const {
    for (auto& t : timers_)
        if (!t.cancelled && t.owner == &owner) return true;
    return false;
}

void TimerQueue::run(double now) {
    const uint64_t passSeq = nextSeq_;
    due_.clear();
    // Due timers are gathered before any call is made, so one added by an operation waits for the
    // next pass even with zero delay.
    for (size_t i = 0; i < timers_.size(); ++i) {
        const Timer& t = timers_[i];
        if (!t.cancelled && t.seq < passSeq && t.due <= now + 1e-9) due_.push_back(i);
    }
    std::sort(due_.begin(), due_.end(), [this](size_t a, size_t b) {
        const Timer& x = timers_[a];
        const Timer& y = timers_[b];
        // Equal due times fall back to the sequence number, which keeps them in the order they
        // were queued.
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (size_t i : due_) {
        // Copy what we need: the call may add timers (and so move the vector).
        Timer& t = timers_[i];
        // An operation that ran earlier in this pass may have cancelled this timer.
        if (t.cancelled) continue;
        auto life = t.life.lock();
        if (!life || !life->alive) {
            t.cancelled = true;
            continue;
        }
        Behaviour* owner = t.owner;
        std::string op = t.op;
        if (t.period > 0.0) {
            t.due += t.period;
            // With period 0.5 and due 1.0, a pass at 1.2 sets 1.5; a pass at 2.7 finds 1.5 already
            // past and sets 3.2, so it fires once.
            if (t.due <= now) t.due = now + t.period;  // a long frame does not replay missed periods
            t.seq = nextSeq_++;
        } else {
            t.cancelled = true;
        }
        owner->callOperation(op);
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const Timer& t) {
                                     if (t.cancelled) return true;
                                     auto l = t.life.lock();
                                     return !l || !l->alive;
                                 }),
                  timers_.end());
}

}  // namespace lr
