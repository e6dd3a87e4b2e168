/*
 * Keeps the started routines in a list and resumes those whose wait is over. An entry owns the
 * root frame, while the handle that is resumed is the innermost nested routine, because that is
 * where the wait was recorded. Stopping empties an entry's root but leaves the entry in place
 * until the end of run, so indices stay valid while routines start and stop others.
 */
#include "engine/core/CoroutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"

namespace lr {

CoroutineScheduler::~CoroutineScheduler() { clear(); }

void CoroutineScheduler::clear() {
    for (auto& e : entries_) destroy(e);
    entries_.clear();
}

size_t CoroutineScheduler::size() const {
    size_t n = 0;
    // Stopped entries linger without a root until run removes them, so they are not counted.
    for (auto& e : entries_)
        if (e.root) ++n;
    return n;
}

Coroutine::Handle CoroutineScheduler::leaf(Coroutine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

CoroutineScheduler::Entry* CoroutineScheduler::find(uint64_t id) {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

void CoroutineScheduler::resumeEntry(uint64_t id, Coroutine::Handle h) {
    find(id)->running = true;
    h.resume();
    // A routine that ended or was stopped during resume is destroyed only now, when it is
    // suspended again.
    Entry* e = find(id);  // the vector may have grown meanwhile
    e->running = false;
    if (e->stopRequested || (e->root && e->root.done())) {
        e->stopRequested = false;
        destroy(*e);
    }
}

void CoroutineScheduler::destroy(Entry& e) {
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    if (e.root) {
        // Destroying the root frame destroys the nested routines it owns.
        Coroutine::Handle h = e.root;
        // Cleared before destroy, so destructors in the frame that call back in find nothing left
        // to destroy.
        e.root = {};
        h.destroy();
    }
}

uint64_t CoroutineScheduler::start(Behaviour& owner, Coroutine routine) {
    Coroutine::Handle h = routine.release();
    if (!h) return 0;
    uint64_t id = nextId_++;
    entries_.push_back(Entry{&owner, owner.lifetime(), h, id});
    resumeEntry(id, h);  // runs up to the first wait
    return id;
}

void CoroutineScheduler::stop(uint64_t id) {
    for (auto& e : entries_)
        if (e.id == id) destroy(e);
}

void CoroutineScheduler::stopAll(const Behaviour& owner) {
    for (auto& e : entries_)
        if (e.owner == &owner) destroy(e);
}

void CoroutineScheduler::run(uint64_t frame, double scaledTime, double unscaledTime, bool scaledRunning) {
    // Routines started during the pass are appended past n and wait for a later one.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!entries_[i].root) continue;
        {
            auto l = entries_[i].life.lock();
            if (!l || !l->alive) {
                destroy(entries_[i]);
                continue;
            }
        }
        Coroutine::Handle h = leaf(entries_[i].root);
        auto& p = h.promise();
        if (p.frame >= frame) continue;  // suspended in this very frame
        bool ready = false;
        switch (p.wait) {
            case Coroutine::Wait::None:
            case Coroutine::Wait::Frame: ready = true; break;
            // The tolerance absorbs rounding in summed time: ten steps of 0.1 give
            // 0.9999999999999999, which still meets a wait until 1.0.
            case Coroutine::Wait::Scaled: ready = scaledRunning && scaledTime + 1e-9 >= p.until; break;
            case Coroutine::Wait::Realtime: ready = unscaledTime + 1e-9 >= p.until; break;
            case Coroutine::Wait::Until: ready = !p.predicate || p.predicate(); break;
        }
        if (!ready) continue;
        p.wait = Coroutine::Wait::None;
        p.predicate = nullptr;
        resumeEntry(entries_[i].id, h);
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.root; }),
                   entries_.end());
}

}  // namespace lr
