#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace lr {

class Behaviour;

/// Runs the routines of behaviours: resumes each whose wait is over, once per frame.
class CoroutineScheduler {
public:
    ~CoroutineScheduler();
    uint64_t start(Behaviour& owner, Coroutine routine);
    void stop(uint64_t id);
    void stopAll(const Behaviour& owner);
    /// Resumes routines whose waits are over. `scaledRunning` is false while the time scale is 0.
    void run(uint64_t frame, double scaledTime, double unscaledTime, bool scaledRunning);
    size_t size() const;
    void clear();

private:
    struct Entry {
        Behaviour* owner;
        std::weak_ptr<Lifetime> life;
        Coroutine::Handle root;
        uint64_t id;
        bool running = false;        // inside resume(): its frame must not be destroyed now
        bool stopRequested = false;  // stopped while running: destroyed when it suspends
    };
    Entry* find(uint64_t id);
    void resumeEntry(uint64_t id, Coroutine::Handle h);
    static Coroutine::Handle leaf(Coroutine::Handle h);
    void destroy(Entry& e);
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace lr
